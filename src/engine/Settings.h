#pragma once
// Deployment settings: ad unit ids, the push app id, the winner host, store and survey links.
// Shipped in assets/settings.json; a settings.json in the data directory overrides single keys.
#include <map>
#include <string>

namespace engine {

class Settings {
public:
    static std::string Get(const std::string& key, const std::string& fallback = "");
    // Loads the shipped file, then the override; logs and keeps defaults on a bad file.
    static void Load(const std::string& shippedPath, const std::string& overridePath);
    static void Set(const std::string& key, const std::string& value);  // tests
    static void Clear();
    static const std::map<std::string, std::string>& All();

    // Reads the text of a settings file (a flat JSON object of strings; keys starting with "_" are
    // notes) into `out`; false, with a log line naming `source`, when the text is not such an object.
    static bool Parse(const std::string& text, const std::string& source,
                      std::map<std::string, std::string>& out);
};

}  // namespace engine
