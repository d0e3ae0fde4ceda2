/*
 * Runs the engine's frame clock and a flying platform's phases ahead on copied values, so a
 * forecast leaves the scene untouched. FlightWatch has to observe every frame to date the start of
 * a pause; its Mirror() passes that time with the platform's visible state to FlightMirror::Of,
 * and FlightPath steps the resulting snapshot. In each forecast frame the clock advances first,
 * because Frame needs the game time at the frame's end. Phases, reaches and travel steps are taken
 * from FlyPlatform itself, so what must stay in step with it here is their order.
 */
#include "autoplay/AutoPlayerForecast.h"

#include <cmath>

#include "engine/Engine.h"
#include "play/FlyPlatform.h"

namespace vozi::autoplay {

using engine::GameObject;

int FrameClock::Advance() {
    // The engine's own arithmetic: the frame time is a float added to double sums.
    const float dt = frame_;
    time_ += dt;
    accumulator_ += dt;
    int steps = 0;
    // The tolerance counts a step when rounding leaves the sum a hair short of it; the accumulator
    // may then end slightly below zero.
    while (accumulator_ >= engine::Engine::kFixedStep - 1e-6) {
        accumulator_ -= engine::Engine::kFixedStep;
        ++steps;
    }
    return steps;
}

FlightMirror FlightMirror::Of(const FlyPlatform& platform, engine::Vector3 at, double pauseDue,
                              bool started) {
    FlightMirror m;
    m.moves_ = !platform.disableMove && !platform.shouldStopMoving && !platform.moveDirection.empty();
    m.at_ = at;
    if (!started) {
        // It takes its home and its start phase when it starts, in the next frame.
        m.pendingStart_ = true;
        m.forceState_ = platform.forceState;
        // A moving platform without a forced state is marked unknown. Frame would start it at
        // phase 0 regardless, so check known() before relying on its path.
        m.known_ = !m.moves_ || platform.forceState >= 0;
        m.home_ = at;
        m.offset_ = platform.Offset();
        m.speed_ = platform.moveSpeed;
        m.blockTime_ = platform.blockTime;
        return m;
    }
    m.home_ = platform.pos;
    m.offset_ = platform.Offset();
    m.destination_ = platform.destination;
    m.started_ = platform.isMovingStart;
    m.onBreak_ = platform.isTakingBreak;
    m.state_ = platform.state;
    m.pauseDue_ = pauseDue;
    m.speed_ = platform.moveSpeed;
    m.initTime_ = platform.initTime;
    m.blockTime_ = platform.blockTime;
    return m;
}

// A pausing phase only arms pauseDue_ and leaves onBreak_ alone, which holds the platform still; a
// phase without a pause clears onBreak_ and lets travel begin.
void FlightMirror::NextPhase(double time) {
    if (stopped_) return;
    const FlyPlatform::Phase phase = FlyPlatform::TakePhase(state_);
    destination_ = home_ + offset_ * phase.reach;
    if (phase.pause)
        pauseDue_ = time + static_cast<double>(FlyPlatform::kPauseSeconds);
    else
        onBreak_ = false;
}

void FlightMirror::Frame(double time, float frameSeconds) {
    if (pendingStart_) {
        pendingStart_ = false;
        initTime_ = time;
        if (!moves_) return;
        started_ = false;
        onBreak_ = true;
        state_ = forceState_ >= 0 ? forceState_ % FlyPlatform::kPhases : 0;
        at_ = home_ + offset_ * FlyPlatform::StartReach(state_);
    }
    if (!moves_) return;
    // The platform's Update.
    const double elapsedMs = std::floor((time - initTime_) * 1000.0 + 1e-6);
    // Whole milliseconds are compared: with a block time of 500, a difference of 0.4999999999 s is
    // floored to 500 and passes.
    if (elapsedMs >= blockTime_) {
        if (!started_) {
            NextPhase(time);
            // The frame that runs the first phase does not travel; movement can begin in the next
            // one.
            started_ = true;
        } else if (!onBreak_ && !(at_ == destination_)) {
            const FlyPlatform::Travel step =
                FlyPlatform::TravelStep(at_, destination_, speed_ * frameSeconds);
            if (step.arrived) {
                // Landing exactly on the destination keeps the equality test above reliable. What
                // is left of this frame's step is dropped.
                at_ = destination_;
                onBreak_ = true;
                NextPhase(time);
            } else {
                at_ = at_ + step.move;
            }
        }
    }
    // The pause's scheduled call, after every Update of the frame.
    if (pauseDue_ >= 0 && pauseDue_ <= time + 1e-6) {
        // Cleared before NextPhase, which may arm a new pause that a later reset would wipe out.
        pauseDue_ = -1;
        NextPhase(time);
    }
}

void FlightWatch::Observe(double time) {
    GameObject* platform = platform_.get();
    FlyPlatform* fly = platform ? platform->GetComponent<FlyPlatform>() : nullptr;
    if (!fly) return;
    // A phase ran in this frame (at most one does); an even one begins a pause.
    if (fly->isMovingStart && (fly->state != lastState_ || !lastMoving_)) {
        // The state already points at the phase to come, so the one that ran is one back, wrapping
        // round: state 0 gives kPhases - 1.
        const int ran = (fly->state + FlyPlatform::kPhases - 1) % FlyPlatform::kPhases;
        pauseDue_ =
            FlyPlatform::kCycle[ran].pause ? time + static_cast<double>(FlyPlatform::kPauseSeconds) : -1;
    }
    lastState_ = fly->state;
    lastMoving_ = fly->isMovingStart;
}

std::optional<FlightMirror> FlightWatch::Mirror() const {
    GameObject* platform = platform_.get();
    FlyPlatform* fly = platform ? platform->GetComponent<FlyPlatform>() : nullptr;
    if (!fly) return std::nullopt;
    // No flying platform has its home at the origin: an unset home means it has not started.
    const bool started = fly->isMovingStart || !(fly->pos == engine::Vector3::Zero());
    return FlightMirror::Of(*fly, platform->transform()->position(), fly->isTakingBreak ? pauseDue_ : -1,
                            started);
}

// Mirror and clock are copies, so the caller's own stay at the present. The path has frames + 1
// entries, and entry k is the position k frames from now.
std::vector<engine::Vector3> FlightPath(FlightMirror mirror, FrameClock clock, int frames) {
    std::vector<engine::Vector3> path;
    path.reserve(static_cast<std::size_t>(frames) + 1);
    path.push_back(mirror.at());
    for (int i = 0; i < frames; ++i) {
        clock.Advance();
        mirror.Frame(clock.time(), clock.frameSeconds());
        path.push_back(mirror.at());
    }
    return path;
}

}  // namespace vozi::autoplay
