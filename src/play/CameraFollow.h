#pragma once
// The play scene's main camera: keeps a fixed offset above and behind the ball, stands still while
// the ball falls off for good, and keeps its height while the ball celebrates at the finish.
#include <string>

#include "engine/Behaviour.h"
#include "engine/Math.h"
#include "engine/Object.h"

namespace vozi {

class CameraFollow : public engine::Behaviour {
public:
    engine::Ref<engine::GameObject> vozi;  // scene setting: the ball
    engine::Vector3 offset{7.6f, -13.f, 7.6f};
    float lerpRate = 5.f;     // scene setting: share of the way closed per second
    bool notFollow = false;   // the camera stands still (set by the ball)
    bool gameFinish = false;  // the camera keeps its height (set by the ball)

    void Start() override;
    void FixedUpdate() override;
    void Follow();
    std::string TypeName() const override { return "CameraFollow"; }
};

}  // namespace vozi
