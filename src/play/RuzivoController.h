#pragma once
// A zombie standing on the track. It waits on its platform without gravity and drops when the
// platform falls away; crashing into it (score, knock-away, removal) is the ball's.
#include <string>

#include "engine/Behaviour.h"

namespace vozi {

class RuzivoController : public engine::Behaviour {
public:
    static constexpr float kGroundRay = 0.2f;
    static constexpr float kFallSpeed = 2.f;

    void Start() override;
    void Update() override;
    std::string TypeName() const override { return "RuzivoController"; }
};

}  // namespace vozi
