#pragma once
// On the finish platform: when the ball arrives, the platform is released to the physics engine
// and turns slowly, while its first child (the banner) keeps its heading in the world.
#include <string>

#include "engine/Behaviour.h"

namespace vozi {

class FinishTrigger : public engine::Behaviour {
public:
    static constexpr float kTurnDegreesPerSecond = 5.f;

    bool isPlatStartRotating = false;

    void Start() override;
    void Update() override;
    void OnTriggerEnter(engine::Collider* other) override;
    std::string TypeName() const override { return "FinishTrigger"; }
};

}  // namespace vozi
