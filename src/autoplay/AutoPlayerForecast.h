#pragma once
// The autoplayer's forecast of the next few seconds: the engine's frame clock (which frames take a
// physics step) and the flight of a flying platform, frame by frame, the way the engine and
// FlyPlatform will run them. The autoplayer times its presses with these; the tests hold them to
// what the real engine and platform do.
#include <optional>
#include <vector>

#include "engine/GameObject.h"
#include "engine/Math.h"
#include "engine/Object.h"

namespace vozi {
class FlyPlatform;
}

namespace vozi::autoplay {

// The engine's clock as it runs frames of one length: the game time after each frame and the
// number of fixed steps each frame takes, with the engine's own arithmetic.
class FrameClock {
public:
    explicit FrameClock(float frameSeconds = 1.f / 60.f) : frame_(frameSeconds) {}
    // Runs one frame; returns the fixed steps it took (0 or 1 at 60 frames per second).
    int Advance();
    double time() const { return time_; }
    float frameSeconds() const { return frame_; }

private:
    float frame_;
    double time_ = 0;
    double accumulator_ = 0;
};

// One flying platform's flight, frame by frame, from what the platform shows (position, phase,
// whether it is paused) and the time its current pause began.
class FlightMirror {
public:
    // `pauseDue`: game time at which the current pause ends (< 0 when it is not paused, or the
    // motion has not begun). A platform laid during the last frame has not started yet (`started`
    // false): it starts in the next frame, at `at`.
    static FlightMirror Of(const FlyPlatform& platform, engine::Vector3 at, double pauseDue,
                           bool started = true);

    // Runs the platform's part of a frame ending at game time `time` (its Update, then a due pause
    // call).
    void Frame(double time, float frameSeconds);
    engine::Vector3 at() const { return at_; }
    bool moves() const { return moves_; }
    // False for a platform that has yet to draw its own random start phase.
    bool known() const { return known_; }

private:
    void NextPhase(double time);

    bool moves_ = false;  // false: it stands where it is for good
    bool known_ = true;
    bool pendingStart_ = false;
    int forceState_ = -1;
    engine::Vector3 home_, offset_, at_, destination_;
    bool started_ = false, onBreak_ = true, stopped_ = false;
    int state_ = 0;
    double pauseDue_ = -1;
    float speed_ = 4.f;
    double initTime_ = 0;
    int blockTime_ = 0;
};

// Watches a flying platform from the frame it is laid, for the one thing it does not show: when its
// current pause ends. Observe() after every frame; Mirror() whenever a forecast is wanted.
class FlightWatch {
public:
    explicit FlightWatch(engine::GameObject* platform) : platform_(platform) {}
    void Observe(double time);
    // The flight from now on; nothing once the platform has gone (or has no flight).
    std::optional<FlightMirror> Mirror() const;
    engine::GameObject* platform() const { return platform_.get(); }

private:
    engine::Ref<engine::GameObject> platform_;
    int lastState_ = -1;
    bool lastMoving_ = false;
    double pauseDue_ = -1;
};

// Positions of a platform after each of the next `frames` frames (entry 0: now).
std::vector<engine::Vector3> FlightPath(FlightMirror mirror, FrameClock clock, int frames);

}  // namespace vozi::autoplay
