#pragma once
// How tight a level is: the autoplayer plays an attempt, and then every press it needed (turns,
// jumps, halts on stop platforms, leaving them) is moved frame by frame, earlier and later, in the
// real simulation, the presses after it re-aimed by the autoplayer as a player would re-aim them,
// until the attempt no longer finishes. The frames a press may move either way are its window.
//
// Each moved attempt is a fork of the attempt being measured, taken a little before the press is
// due, so only the few seconds around the press are played again. A moved attempt that comes back
// to the measured one (the same frame, the ball where it was with the same speed, every platform
// and object of the track where it was, as many presses made) plays on exactly as it did: it counts
// as finished there. An endless run has no finish: a moved one still rolling 40 cells after the fork
// counts as finished. Where processes cannot be forked nothing is moved and the windows are unknown.
#include <cstdint>
#include <string>
#include <vector>

#include "autoplay/AutoPlayer.h"
#include "engine/Math.h"

namespace vozi::autoplay {

// Frames a press is moved at most either way (one second).
inline constexpr int kWindowCap = 60;
inline constexpr double kFrameSeconds = 1.0 / 60.0;

// A cell as the track builder laid it in the measured attempt.
struct LaidCellInfo {
    int laid = 0;   // 1 for the first cell laid
    int index = 0;  // cell of its map
    std::string map;
    std::string entry, objectEntry;
    engine::Vector3 position;  // the cell's place
    engine::Vector3 platform;  // where its platform was laid (a flying one may start beside the cell)
    char kind = 'N';           // N B J I F S Q (normal, blank, jump, moving jump, flying, stop, finish)
    char axis = 'z';           // the way a jump or stop platform points
    int64_t laidFrame = 0;
    int64_t inViewFrame = -1;  // the first frame its platform's middle was on screen
};

// Something else on the track: 'f' a false platform (its kind in `kind`), 'z' a zombie, 'd' a
// diamond, 'c' a checkpoint (with its percentage), 'v' a speed trigger, 'r' the level's star.
struct TrackPiece {
    char what = 0;
    char kind = 0;
    engine::Vector3 at;
    int percent = 0;
};

struct MeasuredPress {
    RecordedPress press;
    double due = 0;      // game time of the press in the measured attempt
    int speedLevel = 1;  // the ball's speed level then
    int laid = 0;        // the laid cell it was for (LaidCellInfo::laid), 0 when unknown
    int early = 0;       // frames it may come earlier, and later, and the attempt still finishes
    int late = 0;
    bool earlyOpen = false;  // the search stopped at its cap or at the press before, not at a failure
    bool lateOpen = false;
    bool measured = false;  // false when nothing could be moved
    double inView = -1;     // seconds its cell had been on screen when the press was due (-1: never)
    int Frames() const { return early + late + 1; }  // frames in which the press works
    double Seconds() const { return Frames() * kFrameSeconds; }
};

struct AttemptMeasure {
    int levelNum = 1;
    int speedLevel = 1;
    uint64_t seed = 1;
    bool passed = false;
    std::string what;
    double seconds = 0;
    int cellsLaid = 0;
    int probes = 0;           // moved attempts played
    int rejoined = 0;         // of them, those that came back to the measured attempt
    int64_t probeFrames = 0;  // frames they played
    std::vector<LaidCellInfo> cells;
    std::vector<TrackPiece> pieces;
    std::vector<MeasuredPress> presses;  // the presses measured, in order
};

// Cores to spare, shared by every process of a run the way make shares them: a pipe holding one byte
// per free core. Taking one never waits (the read end is non-blocking); whoever took one gives it back.
struct JobTokens {
    int readFd = -1, writeFd = -1;
    bool Take() const;
    void Give() const;
};

// Plays `options` (its watch and cellLaid are the measure's own) and measures every press of the
// passing attempt; nothing is measured when no attempt passes. With `tokens`, the presses are
// measured on spare cores while the attempt plays on (each press by a fork of its own).
AttemptMeasure MeasureAttempt(AutoPlayOptions options, int cap = kWindowCap,
                              const JobTokens* tokens = nullptr);

}  // namespace vozi::autoplay
