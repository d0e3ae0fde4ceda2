#pragma once
// A row of controls that stays centred: its shown children stand side by side, `gap` apart,
// around the row's middle, so a control that is hidden leaves no hole and a lone one sits in the
// middle (by their sizes, so a control that swells while pressed moves nobody). The row is laid
// out when it shows and after every frame while it shows.
#include <string>

#include "engine/Behaviour.h"

namespace vozi::content {

class ControlRow : public engine::Behaviour {
public:
    float gap = 40;  // canvas units between two neighbours

    void OnEnable() override { Arrange(); }
    void LateUpdate() override { Arrange(); }
    void Arrange();
    std::string TypeName() const override { return "ControlRow"; }
};

}  // namespace vozi::content
