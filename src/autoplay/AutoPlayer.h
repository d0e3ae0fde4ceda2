#pragma once
// The autoplayer: plays one attempt at a level through the real play scene, with the same ball,
// physics and track builder a player gets, its only power being to press at chosen frames. It
// starts the attempt with the start control, reads the track ahead from the track builder (turns,
// jump platforms, stop platforms, flying platforms), and times its presses with a forecast of the
// ball and the flying platforms over the next seconds. Where that is not enough it searches: it
// plays the attempt again from the start (the same seed and presses give the same run) with
// another choice at one of the presses before the failure.
#include <cstdint>
#include <functional>
#include <iosfwd>
#include <string>
#include <vector>

#include "levels/PlatformSpawner.h"

namespace vozi::autoplay {

struct AttemptWatch;

struct AutoPlayOptions {
    int levelNum = 1;
    int speedLevel = 1;             // saved as "lastVoziSpeedLevel" + level before the scene starts
    uint64_t seed = 1;              // the engine's seed: directions, flight phases, zombies, endless maps
    int endlessCells = 400;         // an endless level passes once the track builder has laid this many
    double maxSeconds = 1500;       // game time one attempt may take
    int maxRuns = 16;               // attempts the search may play, the first one included
    std::ostream* trace = nullptr;  // one line per press and per wait decision, when set
    bool stepDigest = false;        // keep the physics world's step digest (see the result's)
    // Called after every frame of every attempt played, the search's included, with the attempt's
    // engine current: for tests that watch the play (what is drawn where, say).
    std::function<void()> onFrame;
    const GameMap* map = nullptr;  // lays this map instead of the level's (a hand-made test map)
    // For tools that measure an attempt (how far each press may move, see PressWindows.h): told of
    // every cell as it is laid, and after every frame.
    std::function<void(const PlatformSpawner::LaidCell&)> cellLaid;
    std::function<void(AttemptWatch&)> watch;
};

// A press of the primary pointer: the frame it went down in (the first frame of the scene is 1) and
// the screen point; the finger lifts in the next frame.
struct RecordedPress {
    int64_t frame = 0;
    float x = 0, y = 0;
    // What the press was for: 's' the start control, 'c' a cover over it, 't' a turn, 'j' a jump,
    // 'h' halting on a stop platform, 'l' leaving one; and the route spot and map cell it was for.
    char kind = 0;
    int spot = -1;
    int cell = -1;
};

// A press moved to a frame of the watcher's choosing: the press after the first `index` ones goes
// down in `frame` (held back until then, or brought forward to it), doing what `kind` did at `spot`
// in the attempt it was recorded in; no other press goes down before it.
struct ForcedPress {
    std::size_t index = 0;
    int64_t frame = -1;  // -1: none
    char kind = 0;
    int spot = -1;
};

// What the watcher hears after every frame, and the press it may force.
struct AttemptWatch {
    int64_t frame = 0;        // frames run
    std::size_t presses = 0;  // presses gone down so far
    int outcome = 0;          // 0 still playing, 1 passed, -1 failed
    double seconds = 0;       // game time
    ForcedPress force;        // set by the watcher; kept from frame to frame
    // Set by the watcher: a jump due while the ball is still in the air from the last one waits
    // until it is down, as a player re-aiming after a moved press would (the bot's own timing
    // presses in the middle of the platform).
    bool jumpWhenDown = false;
};

struct AutoPlayResult {
    bool passed = false;
    std::string what;                    // "finished", "reached 400 cells", or what went wrong
    double seconds = 0;                  // game time of the attempt
    int cellIndex = -1;                  // map cell where it went wrong (-1: none)
    std::string cellEntry;               // that cell's platform entry
    std::string mapName;                 // the map the cell belongs to
    int cellsLaid = 0;                   // cells the track builder laid
    int speedLevel = 0;                  // the ball's speed level at the end
    int speedTriggers = 0;               // speed triggers the ball took
    int runs = 0;                        // attempts played (the search's included)
    std::vector<RecordedPress> presses;  // the presses of the attempt reported
    // With `stepDigest` set: the physics world's step digest over every attempt played, the
    // search's included, in order (zero otherwise).
    uint64_t stepDigest = 0;
};

// Plays the level until it passes or the search gives up; reports the passing attempt, or the one
// that got furthest.
AutoPlayResult AutoPlay(const AutoPlayOptions& options);

// Plays the attempt again from its presses alone, with no forecast: what a designer replays to watch
// a failure, and the bare cost of a headless run.
AutoPlayResult ReplayPresses(const AutoPlayOptions& options, const std::vector<RecordedPress>& presses);

}  // namespace vozi::autoplay
