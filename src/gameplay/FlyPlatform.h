#pragma once
// The flight of flying and moving jump platforms: back and forth across the track from the home
// position, 2 units to one side, home, 2 units to the other side and home again, pausing 0.8 s at
// every stop. The track builder decides the axis, the start phase and a start delay before the
// platform starts, or leaves the motion switched off; the platform stops for good once the ball
// has left it.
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
