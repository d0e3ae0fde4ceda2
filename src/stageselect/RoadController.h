#pragma once
// A road segment between two level buttons of the stage-select screen: lit when the level it
// leads to is open, dim otherwise.
#include <string>

#include "engine/Behaviour.h"
#include "engine/Math.h"

namespace vozi {

class RoadController : public engine::Behaviour {
public:
    int LocalRoadNum = 0;  // scene setting: 1 to 6 along the world's road

    static const engine::Color kLit;
    static const engine::Color kDim;

    void Start() override;
    std::string TypeName() const override { return "RoadController"; }

    // The level that segment `localRoadNum` of world `groupNum` leads to; 0 for no segment.
    static int LevelLeadTo(int groupNum, int localRoadNum);
};

}  // namespace vozi
