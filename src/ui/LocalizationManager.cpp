#include "ui/LocalizationManager.h"

#include <cstddef>

#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/Resources.h"
#include "engine/Services.h"

namespace vozi {

std::unique_ptr<LocalizationManager> LocalizationManager::_instance;

LocalizationManager& LocalizationManager::GetInstance() {
    if (!_instance) _instance.reset(new LocalizationManager(std::nullopt));
    return *_instance;
}

void LocalizationManager::ResetForTests(std::optional<std::string> text) {
    if (text)
        _instance.reset(new LocalizationManager(text));
    else
        _instance.reset();
}

LocalizationManager::LocalizationManager(const std::optional<std::string>& text) {
    language = ENGLISH;
    dic.clear();
    // The device's language is asked for but not used: there is one table.
    if (engine::Engine::HasCurrent()) (void)engine::Services::App().SystemLanguage();
    language = ENGLISH;

    std::optional<std::string> table = text ? text : engine::Resources::LoadText(ENGLISH);
    if (table) Build(*table);
    // Without a single text every label would be blank; showing the keys keeps the screens usable.
    if (dic.empty()) {
        showKeys = true;
        engine::Debug::Log("Text table " + ENGLISH + (table ? " has no texts" : " is missing or cannot be read") +
                           ": labels show their keys instead");
    }
}

// One line per line feed: the key is the text before the first "=", the value the text up to the
// next "=" or the end of the line. Nothing is trimmed, so a carriage return stays in the value.
// Lines that cannot be an entry are skipped with a log line and the rest still loads:
//  - a line without "=" (the empty piece after a final line feed is not a line and is ignored);
//  - a line with an empty key;
//  - a repeated key: the first value stays, so a later line cannot silently change a text.
void LocalizationManager::Build(const std::string& text) {
    std::unordered_map<std::string, int> firstLine;
    std::size_t begin = 0;
    int lineNo = 0;
    while (begin <= text.size()) {
        std::size_t end = text.find('\n', begin);
        const bool last = end == std::string::npos;
        if (last) end = text.size();
        const std::string line = text.substr(begin, end - begin);
        ++lineNo;
        begin = end + 1;
        if (last && line.empty()) break;

        const std::string where = "Text table " + ENGLISH + " line " + std::to_string(lineNo);
        const std::size_t eq = line.find('=');
        if (eq == std::string::npos) {
            engine::Debug::Log(where + " has no \"=\": skipped");
            continue;
        }
        std::string key = line.substr(0, eq);
        if (key.empty()) {
            engine::Debug::Log(where + " has no key before \"=\": skipped");
            continue;
        }
        const std::size_t next = line.find('=', eq + 1);
        std::string value =
            line.substr(eq + 1, next == std::string::npos ? std::string::npos : next - eq - 1);
        if (auto it = firstLine.find(key); it != firstLine.end()) {
            engine::Debug::Log(where + " repeats the key \"" + key + "\" of line " +
                               std::to_string(it->second) + ": skipped, the first text is kept");
            continue;
        }
        firstLine.emplace(key, lineNo);
        dic.emplace(std::move(key), std::move(value));
    }
}

std::string LocalizationManager::GetValue(const std::string& key) const {
    auto it = dic.find(key);
    if (it == dic.end()) return showKeys ? key : std::string();
    std::string value = it->second;
    for (char& c : value)
        if (c == '^') c = '\n';
    return value;
}

bool LocalizationManager::HasKey(const std::string& key) const { return dic.count(key) != 0; }

}  // namespace vozi
