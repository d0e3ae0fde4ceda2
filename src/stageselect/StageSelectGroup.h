#pragma once
// One world on the stage-select screen: sits on the world's icon, carries the world number that
// the level buttons and road segments below it read, and opens the world's tutorial pages.
#include <string>

#include "engine/Behaviour.h"

namespace vozi {

class StageSelectGroup : public engine::Behaviour {
public:
    int GroupNum = 0;  // scene setting: the world, 1 to 4

    // Bound to the world icon.
    void ClickWorldIcon();
    std::string TypeName() const override { return "StageSelectGroup"; }
};

// The world number of the nearest world above `obj` (0 when none holds it).
int WorldAbove(const engine::GameObject* obj);

}  // namespace vozi
