#pragma once
// Saved values as the game may use them. The store can hold anything a player or another program
// put there; these readers keep each value in the range the game is built for, so that no stored
// number can break a screen, overflow a sum or lock the player out.
#include <cstdint>
#include <string>

#include "services/SavedKeys.h"

namespace vozi {

// "energyNum" (default 9) held to 0..9.
int SavedEnergy();

// A stored speed level held to 1..7 (1..9 on an endless level); a missing key (or one holding the
// default) reads `defaultValue` as it is. Read sites of "voziSpeedLevel" differ in their default,
// so each says its own.
int SavedSpeedLevel(const SavedKeys::IntKey& key, int defaultValue, bool endless);
// The same for a level's own key ("lastVoziSpeedLevel" + level).
int SavedSpeedLevel(const SavedKeys::LevelIntKey& key, int levelNum, int defaultValue, bool endless);

// A saved time stamp (a decimal string, "0" when missing): text that is not a stamp, or a stamp
// before 1970 or after the year 9999, counts as none (0). A stamp later than now is kept as it is:
// the energy meter grants nothing until the clock passes it, so setting the clock back and forward
// again earns nothing.
int64_t SavedStamp(const std::string& key);

// The same, but a stamp later than `now` (the clock was set back, or the stamp was made up) is
// treated as `now` and written back as such, so the wait it starts is never longer than the
// game's own (the tutorials' repeat and the video's cool-down).
int64_t SavedStampNotAfter(const std::string& key, int64_t now);

// key = key + n, held at the ends of the int range instead of wrapping.
void AddToSavedCounter(const std::string& key, int defaultValue, int n);
inline void AddToSavedCounter(const SavedKeys::IntKey& key, int n) {
    AddToSavedCounter(key.name, key.readDefault, n);
}

// Logs `line` once per run.
void LogOncePerRun(const std::string& line);

}  // namespace vozi
