#pragma once
// The flight of flying and moving jump platforms: back and forth across the track from the home
// position, 2 units to one side and 2 to the other, pausing at every stop. This first version holds
// the fields that the track builder writes before the platform starts (axis, phase, start delay, the
// switch); the motion itself comes with the track objects' behaviour.
#include <string>

#include "engine/Behaviour.h"
#include "engine/Math.h"

namespace vozi {

class FlyPlatform : public engine::Behaviour {
public:
    bool isMovingStart = false;     // the first destination has been chosen
    bool disableMove = true;        // the platform never moves; the track builder clears it for flying ones
    bool shouldStopMoving = false;  // stop for good (the ball has left the platform)
    std::string moveDirection;      // axis of motion, "x" or "z"; empty means no motion
    engine::Vector3 pos;            // home position, taken when the platform starts
    engine::Vector3 destination;    // current target position
    bool isTakingBreak = false;     // paused at a stop
    int state = 0;                  // phase 0..7 of the cycle
    int forceState = -1;            // start phase chosen by the track builder; negative: random
    float moveSpeed = 4.f;          // units per second
    double initTime = 0;            // game time (seconds) when the platform started
    int blockTime = 0;              // milliseconds after initTime before the motion may begin

    std::string TypeName() const override { return "FlyPlatform"; }
};

}  // namespace vozi
