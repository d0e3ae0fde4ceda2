#pragma once
// The checkpoint flag beside the track: shows how far into the level it stands as two digits,
// records the score when the ball passes it, and drops when its platform falls away.
#include <string>
#include <vector>

#include "engine/Behaviour.h"
#include "engine/Object.h"

namespace vozi {

class CheckPointController : public engine::Behaviour {
public:
    static constexpr float kGroundRay = 0.1f;
    static constexpr float kFallSpeed = 4.f;

    int percent = -1;                        // share of the level reached here, written by the track builder
    engine::Ref<engine::GameObject> Digit1;  // tens digit (a sprite renderer)
    engine::Ref<engine::GameObject> Digit2;  // units digit (a sprite renderer)
    std::string Num_0, Num_1, Num_2, Num_3, Num_4, Num_5, Num_6, Num_7, Num_8, Num_9;  // digit sprites
    std::vector<std::string> NumSpriteList;  // Num_0 .. Num_9, filled when the checkpoint starts

    // Switches gravity off on its body, fills NumSpriteList and shows `percent`. Only 0..99 has two
    // digits to show; any other value (the unset -1, 100 or more) leaves both digits blank.
    void Start() override;
    void Update() override;
    void OnTriggerEnter(engine::Collider* other) override;
    std::string TypeName() const override { return "CheckPointController"; }
};

}  // namespace vozi
