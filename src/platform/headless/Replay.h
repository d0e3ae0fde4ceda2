#pragma once
// Recorded runs: the seed, the first scene, the wall clock at the start and every input by frame.
// Same build + same saved progress + the same recording = the same run, frame for frame.
//
//   vozi-replay 1
//   seed 42
//   scene 0
//   clock 1797983999
//   frame 120 down 360 400      pointer went down at canvas (360, 400)
//   frame 121 up 360 400        pointer released
//   frame 130 move 360 520      pointer moved while held (a drag)
//   frame 200 scroll 2          wheel notches or arrow-key steps, up positive
//   frame 300 back              back key
//   frame 400 clock 1797990000  wall clock set
#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

#include "engine/Engine.h"

namespace vozi::platform {

struct ReplayEvent {
    enum class Kind { Down, Up, Move, Scroll, Back, Clock };
    int64_t frame = 0;
    Kind kind = Kind::Down;
    float x = 0, y = 0;
    int64_t clock = 0;
    float scroll = 0;
};

struct Replay {
    uint64_t seed = 0;
    int scene = 0;
    int64_t clockStart = 0;
    std::vector<ReplayEvent> events;  // in frame order
};

// Reads a recording; false with `error` set when the file is missing or malformed.
bool LoadReplay(const std::string& path, Replay& out, std::string& error);

class ReplayRecorder {
public:
    bool Open(const std::string& path, uint64_t seed, int scene, int64_t clockStart);
    // Records what the front end fed in for the coming frame.
    void BeforeFrame(engine::Engine& eng, int64_t clockBefore);
    // A write of the recording failed (a full disk, a file-size limit): the recording is cut short.
    bool Failed() const { return open_ && !out_; }

private:
    std::ofstream out_;
    bool open_ = false;
    engine::Vector2 lastPointer_;
};

class ReplayPlayer {
public:
    explicit ReplayPlayer(Replay replay) : replay_(std::move(replay)) {}
    void BeforeFrame(engine::Engine& eng);
    bool Done() const { return next_ >= replay_.events.size(); }

private:
    Replay replay_;
    size_t next_ = 0;
};

}  // namespace vozi::platform
