/*
 * Appends events to a file, one JSON object per line. Append builds its line first, then opens,
 * writes and closes the file under the mutex, so threads sharing an EventLog cannot mix their
 * lines.
 */
#include "platform/services/EventLog.h"

#include <cstdio>
#include <filesystem>
#include <nlohmann/json.hpp>

#include "engine/Log.h"
#include "engine/Time.h"

namespace vozi::platform {

bool EventLog::Append(const std::string& log, const std::string& name,
                      const std::vector<engine::EventParameter>& params) {
    nlohmann::ordered_json line;
    line["log"] = log;
    line["name"] = name;
    // Made an object explicitly: a default JSON value is null, so an event without parameters
    // would not get {}.
    nlohmann::ordered_json p = nlohmann::ordered_json::object();
    for (const auto& param : params) {
        if (param.isNumber)
            p[param.name] = param.number;
        else
            p[param.name] = param.text;
    }
    line["params"] = p;
    line["time"] = engine::Clock::Format(engine::Clock::Now());
    // An indent of -1 keeps the object on one line, and line breaks inside strings are escaped.
    std::string text = line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";

    std::lock_guard<std::mutex> lock(mutex_);
    std::FILE* f = RegularFile() ? std::fopen(path_.c_str(), "a") : nullptr;
    if (!f) {
        // Only the first failure is logged; later events still try the file again.
        if (!warned_) engine::Debug::Log("Cannot write events to " + path_);
        warned_ = true;
        return false;
    }
    bool ok = std::fwrite(text.data(), 1, text.size(), f) == text.size();
    // fclose stands first so that it runs even after a short write. It flushes the buffer, so a
    // full disk may show only here.
    ok = (std::fclose(f) == 0) && ok;
    return ok;
}

// A named pipe or device in place of the file would block every event; only a regular file (or none
// yet) is written.
bool EventLog::RegularFile() const {
    std::error_code ec;
    const auto status = std::filesystem::status(path_, ec);
    return !std::filesystem::exists(status) || std::filesystem::is_regular_file(status);
}

bool EventLog::Writable() {
    std::lock_guard<std::mutex> lock(mutex_);
    if (!RegularFile()) return false;
    // Append mode leaves existing events alone but creates a missing file.
    std::FILE* f = std::fopen(path_.c_str(), "a");
    if (!f) return false;
    std::fclose(f);
    return true;
}

}  // namespace vozi::platform
