#include "ui/LocalizationManager.h"

#include <cstddef>

#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/Resources.h"
#include "engine/Services.h"
#include "ui/TextTableParser.h"

namespace vozi {

namespace {
// The run's table, kept by the running engine: a new engine (a new run) reads the asset again.
struct TextTableSlot {
    std::unique_ptr<LocalizationManager> table;
};
}  // namespace

std::unique_ptr<LocalizationManager>& LocalizationManager::Instance() {
    return engine::Engine::CurrentRunState<TextTableSlot>().table;
}

LocalizationManager& LocalizationManager::GetInstance() {
    std::unique_ptr<LocalizationManager>& instance = Instance();
    if (!instance) instance.reset(new LocalizationManager(std::nullopt));
    return *instance;
}

void LocalizationManager::ResetForTests(std::optional<std::string> text) {
    if (text)
        Instance().reset(new LocalizationManager(text));
    else
        Instance().reset();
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
        engine::Debug::Log("Text table " + ENGLISH +
                           (table ? " has no texts" : " is missing or cannot be read") +
                           ": labels show their keys instead");
    }
}

void LocalizationManager::Build(const std::string& text) { dic = ParseTextTable(text, ENGLISH); }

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
