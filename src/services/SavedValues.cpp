/*
 * Reads saved numbers and stamps through range checks, so callers never see a value outside the
 * limits set here. Most corrections affect only the returned value; a stamp later than the given
 * time is also rewritten in the store.
 */
#include "services/SavedValues.h"

#include <algorithm>
#include <charconv>

#include "engine/Engine.h"
#include "engine/KeyValueStore.h"
#include "engine/Log.h"
#include "engine/Math.h"

namespace vozi {
namespace {
using engine::Prefs;

constexpr int kMaxNormalSpeedLevel = 7;
constexpr int kMaxEndlessSpeedLevel = 9;
constexpr int64_t kLatestStamp = 253402300799;  // 9999-12-31T23:59:59

}  // namespace

void LogOncePerRun(const std::string& line) {
    // With no current engine there is no record of earlier lines, so the line is logged every
    // time.
    if (!engine::Engine::HasCurrent() || engine::Engine::Current().FirstTime(line)) engine::Debug::Log(line);
}

int SavedEnergy() {
    const int full = SavedKeys::energyNum.readDefault;
    return std::clamp(SavedKeys::energyNum.Get(), 0, full);
}

namespace {
int SpeedLevelStoredAs(const std::string& key, int defaultValue, bool endless) {
    const int stored = Prefs::GetInt(key, defaultValue);
    // Tested before the clamp so that a default outside the range survives: default 0 stays 0,
    // while a stored 12 becomes 7, or 9 on an endless level.
    if (stored == defaultValue) return stored;  // missing, or stored as the default: the same to the game
    return std::clamp(stored, 1, endless ? kMaxEndlessSpeedLevel : kMaxNormalSpeedLevel);
}
}  // namespace

int SavedSpeedLevel(const SavedKeys::IntKey& key, int defaultValue, bool endless) {
    return SpeedLevelStoredAs(key.name, defaultValue, endless);
}

int SavedSpeedLevel(const SavedKeys::LevelIntKey& key, int levelNum, int defaultValue, bool endless) {
    return SpeedLevelStoredAs(key.For(levelNum), defaultValue, endless);
}

int64_t SavedStamp(const std::string& key) {
    const std::string text = Prefs::GetString(key, "0");
    int64_t value = 0;
    auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The whole text must be a number: "12x" stops early, and empty or overflowing text sets ec.
    if (ec != std::errc() || ptr != text.data() + text.size()) return 0;
    if (value < 0 || value > kLatestStamp) {
        LogOncePerRun("Saved time stamp " + key + " = " + text + " is out of range; counted as none");
        return 0;
    }
    return value;
}

int64_t SavedStampNotAfter(const std::string& key, int64_t now) {
    const int64_t value = SavedStamp(key);
    if (value > now) {
        // Writing back lets the wait run down. With 5000 stored and now 1000, the stamp becomes
        // 1000, and a call at 1060 sees 60 seconds passed instead of none.
        Prefs::SetString(key, std::to_string(now));
        return now;
    }
    return value;
}

void AddToSavedCounter(const std::string& key, int defaultValue, int n) {
    Prefs::SetInt(key, engine::SaturatingAdd(Prefs::GetInt(key, defaultValue), n));
}

}  // namespace vozi
