#pragma once
// The rules of level numbers, in one place. Normal levels are 1 to 16, four worlds of four; the
// endless level of world w is w * 1000. Everything that asks "endless?", "which world?", "which
// place in its world?" or "what comes next?" asks here.
namespace vozi::LevelNumber {

inline constexpr int kLevelsPerWorld = 4;
inline constexpr int kLastLevel = 16;
inline constexpr int kEndlessStep = 1000;  // world w's endless level is w * 1000

// The game flow and the screens count every number above the normal range as endless.
constexpr bool IsEndless(int levelNum) { return levelNum > 900; }

// The catalogue and the spawner draw endless maps from 1000 on. For every level number that occurs
// (1-16, 1000-4000) this agrees with IsEndless.
constexpr bool HasEndlessMaps(int levelNum) { return levelNum >= kEndlessStep; }

// The world: levelNum / 1000 for endless levels, else (levelNum - 1) / 4 + 1.
constexpr int World(int levelNum) {
    return HasEndlessMaps(levelNum) ? levelNum / kEndlessStep : (levelNum - 1) / kLevelsPerWorld + 1;
}

// The place of a normal level in its world, 1 to 4 (4: the world's fourth level, bought on the
// stage-select screen).
constexpr int PositionInWorld(int levelNum) {
    const int p = levelNum % kLevelsPerWorld;
    return p == 0 ? kLevelsPerWorld : p;
}
constexpr bool IsFourthOfWorld(int levelNum) { return levelNum % kLevelsPerWorld == 0; }

// The level after `levelNum` on the usual road: the third level of a world leads to the first of
// the next (the fourth is skipped), every other normal level to the one after it.
constexpr int FollowingLevel(int levelNum) {
    return levelNum % kLevelsPerWorld == 3 ? levelNum + 2 : levelNum + 1;
}

// The stage-select screen numbers a world's buttons by place: 1 to 4, and kEndlessPlace for the
// world's endless level. Every place from 900 on counts as the endless one.
inline constexpr int kEndlessPlace = 1000;
constexpr bool IsEndlessPlace(int place) { return place >= 900; }

// The level at place `place` of world `world`: (world - 1) * 4 + place, or world * 1000.
constexpr int LevelOfPlace(int world, int place) {
    return IsEndlessPlace(place) ? world * place : place + kLevelsPerWorld * world - kLevelsPerWorld;
}

// The level a finished level moves the saved level number on to; 0 when it stays (endless levels,
// and 15 and 16, the last two of the last world).
constexpr int NextToPlay(int levelNum) {
    if (IsEndless(levelNum) || levelNum == 15 || levelNum == 16) return 0;
    return FollowingLevel(levelNum);
}

// The level a star on `levelNum` opens; -1 for endless levels and fourth levels, which open none.
constexpr int OpenedByStar(int levelNum) {
    if (IsEndless(levelNum) || IsFourthOfWorld(levelNum)) return -1;
    return FollowingLevel(levelNum);
}

}  // namespace vozi::LevelNumber
