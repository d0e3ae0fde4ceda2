#pragma once
// The flight of flying and moving jump platforms: back and forth across the track from the home
// position, 2 units to one side, home, 2 units to the other side and home again, pausing 0.8 s at
// every stop. The track builder decides the axis, the start phase and a start delay before the
// platform starts, or leaves the motion switched off; the platform stops for good once the ball
// has left it.
#include <cmath>
#include <string>

#include "engine/Behaviour.h"
#include "engine/Math.h"
#include "engine/Object.h"
#include "engine/Physics.h"

namespace vozi {

class FlyPlatform : public engine::Behaviour {
public:
    static constexpr float kPauseSeconds = 0.8f;  // the pause at every stop
    static constexpr float kReach = 2.f;          // how far the platform flies from home

    // The cycle of eight phases: where each sends the platform, as a multiple of the offset from
    // home, and whether the platform then pauses there (true) or travels to it (false).
    struct Phase {
        float reach;
        bool pause;
    };
    static constexpr int kPhases = 8;
    static constexpr Phase kCycle[kPhases] = {
        {0, true}, {1, false}, {1, true}, {0, false}, {0, true}, {-1, false}, {-1, true}, {0, false},
    };
    // The phase `state` runs; `state` moves on to the next one.
    static Phase TakePhase(int& state) {
        const Phase phase = kCycle[state];
        state = (state + 1) % kPhases;
        return phase;
    }
    // One frame of travel from `at` towards `destination`, `stepLength` long: arrived (the platform
    // is then put exactly on the destination) or the move to make.
    struct Travel {
        bool arrived;
        engine::Vector3 move;
    };
    static Travel TravelStep(engine::Vector3 at, engine::Vector3 destination, float stepLength) {
        const engine::Vector3 d = destination - at;
        const float dd = engine::Vector3::Dot(d, d);
        if (dd < stepLength * stepLength) return {true, {}};
        return {false, d / std::sqrt(dd) * stepLength};
    }
    // Where a platform starting in `state` begins, as a multiple of the offset: phases 2 and 3 at
    // the far stop on the positive side, 6 and 7 on the negative side.
    static constexpr float StartReach(int state) {
        if (state == 2 || state == 3) return 1;
        if (state == 6 || state == 7) return -1;
        return 0;
    }

    bool isMovingStart = false;     // the first destination has been chosen
    bool disableMove = true;        // the platform never moves; the track builder clears it for flying ones
    bool shouldStopMoving = false;  // stop for good (the ball has left the platform)
    std::string moveDirection;      // axis of motion, "x" or "z" (any other text: z); empty means no motion
    engine::Vector3 pos;            // home position, taken when the platform starts
    engine::Vector3 destination;    // current target position
    bool isTakingBreak = false;     // paused at a stop
    int state = 0;                  // phase 0..7 of the cycle
    int forceState = -1;            // start phase chosen by the track builder; negative: random
    float moveSpeed = 4.f;          // units per second
    double initTime = 0;            // game time (seconds) when the platform started
    int blockTime = 0;              // milliseconds after initTime before the motion may begin

    FlyPlatform();

    void Start() override;
    void Update() override;
    std::string TypeName() const override { return "FlyPlatform"; }

    // The offset of the outer stops from home: (2, 0, 0) along "x", else (0, 0, 2).
    engine::Vector3 Offset() const;

private:
    void setInitState();
    // Runs the current phase of the cycle and moves on to the next; scheduled by name for the pauses.
    void setPlatformDestination();

    engine::Ref<engine::Rigidbody> rb;
};

}  // namespace vozi
