/*
 * Keeps the deployment settings as strings in one process-wide map and fills it from JSON files.
 * Load empties the map, then sends the shipped file and the override through ReadFile and Parse,
 * so the later file wins key by key. Each file is taken whole or not at all, and a rejected one
 * leaves the other's values in place.
 */
#include "engine/Settings.h"

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "engine/Log.h"

namespace engine {
namespace {
std::map<std::string, std::string>& Values() {
    static std::map<std::string, std::string> values;
    return values;
}

// Reads a settings file into `out`; false (with a log line) when the file is bad.
bool ReadFile(const std::string& path, bool mustExist, std::map<std::string, std::string>& out) {
    std::error_code ec;
    const auto status = std::filesystem::status(path, ec);
    if (std::filesystem::exists(status) && !std::filesystem::is_regular_file(status)) {
        Debug::Log("Settings file " + path + " is not a regular file; ignoring it");
        return false;
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        // Only the shipped file is expected to exist; a missing override is normal and stays
        // silent.
        if (mustExist) Debug::Log("Settings file " + path + " is missing; using built-in defaults");
        return false;
    }
    std::stringstream ss;
    ss << in.rdbuf();
    return Settings::Parse(ss.str(), "Settings file " + path, out);
}
}  // namespace

std::string Settings::Get(const std::string& key, const std::string& fallback) {
    auto it = Values().find(key);
    // A key stored with an empty value returns that empty string, not the fallback.
    return it == Values().end() ? fallback : it->second;
}

void Settings::Load(const std::string& shippedPath, const std::string& overridePath) {
    // Values from an earlier Set are lost too, so call Set after Load.
    Values().clear();
    ReadFile(shippedPath, true, Values());
    // With a=1, b=2 shipped and b=3 here, the result is a=1, b=3.
    if (!overridePath.empty()) ReadFile(overridePath, false, Values());
}

bool Settings::Parse(const std::string& text, const std::string& source,
                     std::map<std::string, std::string>& out) {
    // The false turns exceptions off: malformed or empty text comes back as a discarded value,
    // tested next.
    nlohmann::json doc = nlohmann::json::parse(text, nullptr, false);
    if (doc.is_discarded() || !doc.is_object()) {
        Debug::Log(source + " is not a JSON object; ignoring it");
        return false;
    }
    // Collected apart first, so a non-string value found late leaves `out` untouched.
    std::map<std::string, std::string> read;
    for (auto& [key, value] : doc.items()) {
        // Skipped before the type check, so a note may hold any JSON value.
        if (key.rfind("_", 0) == 0) continue;  // "_comment" and similar notes
        if (!value.is_string()) {
            Debug::Log(source + ": \"" + key + "\" is not a string; ignoring the file");
            return false;
        }
        read[key] = value.get<std::string>();
    }
    for (auto& [k, v] : read) out[k] = v;
    return true;
}

void Settings::Set(const std::string& key, const std::string& value) { Values()[key] = value; }
void Settings::Clear() { Values().clear(); }
// This is the live map, so later changes show through the reference.
const std::map<std::string, std::string>& Settings::All() { return Values(); }

}  // namespace engine
