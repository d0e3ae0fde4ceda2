#pragma once
// Saved progress: every key's name, in one place, and the default its readers use. Where read
// sites of one key use different defaults the difference is behaviour, so such a key names its
// usual default and the other sites say theirs (GetOr). Composite keys are a prefix followed by a
// level number. Tests spell the keys out: they are the contract with the stored data.
#include <cstdint>
#include <string>

#include "engine/KeyValueStore.h"

namespace vozi::SavedKeys {

struct IntKey {
    const char* name;
    int readDefault;
    int Get() const { return engine::Prefs::GetInt(name, readDefault); }
    int GetOr(int fallback) const { return engine::Prefs::GetInt(name, fallback); }
    void Set(int value) const { engine::Prefs::SetInt(name, value); }
};

struct StringKey {
    const char* name;
    const char* readDefault;
    std::string Get() const { return engine::Prefs::GetString(name, readDefault); }
};

// A time stamp: whole seconds as decimal text, "0" (or missing) meaning none; read it with
// SavedStamp or SavedStampNotAfter (services/SavedValues.h).
struct StampKey {
    const char* name;
    void Set(int64_t seconds) const { engine::Prefs::SetString(name, std::to_string(seconds)); }
};

// A prefix followed by the level number in decimal.
struct LevelIntKey {
    const char* prefix;
    int readDefault;
    std::string For(int levelNum) const { return prefix + std::to_string(levelNum); }
    int Get(int levelNum) const { return engine::Prefs::GetInt(For(levelNum), readDefault); }
    int GetOr(int levelNum, int fallback) const { return engine::Prefs::GetInt(For(levelNum), fallback); }
    void Set(int levelNum, int value) const { engine::Prefs::SetInt(For(levelNum), value); }
};

// A prefix followed by a raffle draw's kind ("newUser", "hour", "day").
struct KindIntKey {
    const char* prefix;
    int readDefault;
    std::string For(const std::string& kind) const { return prefix + kind; }
    int Get(const std::string& kind) const { return engine::Prefs::GetInt(For(kind), readDefault); }
    void Set(const std::string& kind, int value) const { engine::Prefs::SetInt(For(kind), value); }
};
struct KindStringKey {
    const char* prefix;
    const char* readDefault;
    std::string For(const std::string& kind) const { return prefix + kind; }
    std::string Get(const std::string& kind) const {
        return engine::Prefs::GetString(For(kind), readDefault);
    }
    std::string GetOr(const std::string& kind, const std::string& fallback) const {
        return engine::Prefs::GetString(For(kind), fallback);
    }
    void Set(const std::string& kind, const std::string& value) const {
        engine::Prefs::SetString(For(kind), value);
    }
};

// Progress through the levels.
inline constexpr IntKey levelNum{"levelNum", 1};  // 0 at the score keeper, -1 at start-up's test
inline constexpr IntKey lastScene{"lastScene", 2};
inline constexpr LevelIntKey levelPassStar{"levelPassStar", 0};  // -1 at the level buttons
inline constexpr LevelIntKey highScore{"highScore", 0};
inline constexpr IntKey starNum{"starNum", 0};                // -1 at the unlock test
inline constexpr IntKey voziSpeedLevel{"voziSpeedLevel", 1};  // 0 in the analytics record
inline constexpr LevelIntKey lastVoziSpeedLevel{"lastVoziSpeedLevel", 1};
inline constexpr IntKey gameTimes{"gameTimes", 0};

// Currencies.
inline constexpr IntKey zombiesNum{"zombiesNum", 0};  // -1 at start-up's test
inline constexpr IntKey ticketsNum{"ticketsNum", 0};  // -1 at start-up's test

// Energy: 0 to 9 units, a missing key reading as a full meter.
inline constexpr IntKey energyNum{"energyNum", 9};
inline constexpr StampKey lastGetEnergyTs{"lastGetEnergyTs"};
inline constexpr StampKey lastCloseRewardVideoTs{"lastCloseRewardVideoTs"};

// The front ends' mute switch (M), 1 when muted.
inline constexpr IntKey desktopMuted{"desktopMuted", 0};

// Flags and prompts.
inline constexpr IntKey isDeveloper{"isDeveloper", 0};
inline constexpr IntKey isLogEnable{"isLogEnable", -1};
inline constexpr IntKey notShowRaffle{"notShowRaffle", 0};
inline constexpr IntKey startNum{"startNum", 0};  // the first-visit introduction: -1 once it has ended
inline constexpr IntKey hasClickRaffleBtn{"hasClickRaffleBtn", 0};
inline constexpr IntKey StarRate{"StarRate", -1};
// Shown beside the stage-select screen's video button in developer mode.
inline constexpr StringKey RefererString{"RefererString", "None"};
// The raffle: the player's id, the prizes won, and per draw kind the winner shown (-1 none; for
// "newUser" anything else also marks that draw done), the period of the latest entries and their count.
inline constexpr IntKey MyRaffleId{"MyRaffleId", -1};
inline constexpr IntKey totalMoney{"totalMoney", 0};
inline constexpr KindIntKey WinnerId{"WinnerId_", -1};
inline constexpr KindStringKey lastAttendTimeStr{"lastAttendTimeStr_", "none"};  // "" at the winner request
inline constexpr KindIntKey lastEntriesNum{"lastEntriesNum_", 0};
// A level's tutorial: + level number + "a" when the level already has stars.
inline std::string lastTutorialTs(const std::string& id) { return "lastTutorialTs" + id; }

}  // namespace vozi::SavedKeys
