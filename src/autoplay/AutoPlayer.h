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

namespace vozi::autoplay {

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
};

// A press of the primary pointer: the frame it went down in (the first frame of the scene is 1) and
// the screen point; the finger lifts in the next frame.
struct RecordedPress {
    int64_t frame = 0;
    float x = 0, y = 0;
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
