#pragma once
// The checkpoint flag beside the track, showing how far into the level it stands as two digits.
// This first version shows the digits; the score record and the fall when the ground goes come with
// the track objects' behaviour.
#include <string>
#include <vector>

#include "engine/Behaviour.h"
#include "engine/Object.h"

namespace vozi {

class CheckPointController : public engine::Behaviour {
public:
    int percent = -1;  // share of the level reached here, written by the track builder
    engine::Ref<engine::GameObject> Digit1;  // tens digit (a sprite renderer)
    engine::Ref<engine::GameObject> Digit2;  // units digit (a sprite renderer)
    std::string Num_0, Num_1, Num_2, Num_3, Num_4, Num_5, Num_6, Num_7, Num_8, Num_9;  // digit sprites
    std::vector<std::string> NumSpriteList;  // Num_0 .. Num_9, filled when the checkpoint starts

    // Switches gravity off on its body, fills NumSpriteList and shows `percent`. Only 0..99 has two
    // digits to show; any other value (the unset -1, 100 or more) leaves both digits blank.
    void Start() override;

    std::string TypeName() const override { return "CheckPointController"; }
};

}  // namespace vozi
