#pragma once
// A small trigger that follows the centre of the ball and rewards passing exactly through a
// platform's "Perfect" zone: an effect when it enters and when it leaves the zone, and 4 points
// when it leaves.
#include <string>

#include "engine/Behaviour.h"
#include "engine/Math.h"
#include "engine/Object.h"
#include "engine/Template.h"

namespace vozi {

class VoziCenterTrigger : public engine::Behaviour {
public:
    static constexpr int kPerfectScore = 4;
    static constexpr float kEffectSeconds = 3.f;

    engine::Ref<engine::GameObject> Vozi;  // the ball
    engine::Template particle;             // the effect shown in a "Perfect" zone
    engine::Vector3 shift{0.03f, 0, 0.03f};

    void Start() override;
    void Update() override;
    void OnTriggerEnter(engine::Collider* other) override;
    void OnTriggerExit(engine::Collider* other) override;
    std::string TypeName() const override { return "VoziCenterTrigger"; }

private:
    void Follow();
    void ShowEffect();
};

}  // namespace vozi
