/*
 * Fills a label once at start from its key and format string. Start finds the text component on
 * the same object and gives Compose a scratch string, so the label changes only when Compose
 * returns true. Compose tries the formats in order, and its lookups go through the run's shared
 * text table. The saved level is read only once the plain key format has been ruled out.
 */
#include "ui/LocalizationText.h"

#include "engine/KeyValueStore.h"
#include "engine/Log.h"
#include "engine/Ui.h"
#include "levels/GameMapSetting.h"
#include "levels/LevelNumber.h"
#include "services/SavedKeys.h"
#include "services/SavedValues.h"
#include "ui/LocalizationManager.h"

namespace vozi {

std::string LocalizationText::GetString(const std::string& textKey) const {
    return LocalizationManager::GetInstance().GetValue(textKey);
}

void LocalizationText::Start() {
    auto* label = gameObject()->GetComponent<engine::Text>();
    if (!label) {
        engine::Debug::Log("LocalizationText on " + gameObject()->name + " has no text label");
        return;
    }
    std::string text;
    if (Compose(text)) label->text = text;
}

bool LocalizationText::Compose(std::string& out) const {
    if (specialString == "N" || specialString.empty()) {
        out = GetString(key);
        return true;
    }
    const int level = SavedLevelNum(1);
    if (specialString == "levelNum") {
        std::string suffix;
        const int world = LevelNumber::World(level);
        if (LevelNumber::HasEndlessMaps(level)) {
            suffix = " " + std::to_string(world) + " - 0";
        } else {
            // Position 4 is written as X: world 2 gives "  2 - X" there and "  2 - 3" at position
            // 3.
            const int position = LevelNumber::PositionInWorld(level);
            suffix = "  " + std::to_string(world) + " - " + (position == 4 ? "X" : std::to_string(position));
        }
        out = GetString(key) + suffix;
        return true;
    }
    if (specialString == "try_next_speed") {
        const int speedLevel = SavedSpeedLevel(SavedKeys::voziSpeedLevel, 0, LevelNumber::IsEndless(level));
        out = speedLevel < 3 ? GetString(key) : GetString("has_max_speed");
        return true;
    }
    if (specialString == "tap_to_continue") {
        out = level == 1 ? GetString("tap_tutorial") : GetString(key);
        return true;
    }
    if (specialString.find("num_behind") != std::string::npos) {
        // "num_behind^suffix": the suffix is the piece after the first "^", up to the next one.
        const std::size_t caret = specialString.find('^');
        if (caret == std::string::npos) {
            engine::Debug::Log("LocalizationText on " + gameObject()->name + ": \"" + specialString +
                               "\" has no \"^\" before its suffix; the label shows its key's text alone");
            out = GetString(key);
            return true;
        }
        // For "num_behind^abc^d" the first caret is at 10 and the next at 14, so 14 - 10 - 1 = 3
        // characters are taken, "abc". Without a second caret the suffix runs to the end.
        const std::size_t next = specialString.find('^', caret + 1);
        const std::string suffix =
            specialString.substr(caret + 1, next == std::string::npos ? std::string::npos : next - caret - 1);
        out = GetString(key) + " " + suffix;
        return true;
    }
    // An unknown format leaves `out` untouched, and false tells Start not to write to the label.
    return false;
}

}  // namespace vozi
