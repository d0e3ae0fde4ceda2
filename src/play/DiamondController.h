#pragma once
// A diamond over the track: once the camera no longer sees it (the ball has gone by), it is removed.
#include <string>

#include "engine/Behaviour.h"

namespace vozi {

class DiamondController : public engine::Behaviour {
public:
    void OnBecameInvisible() override;
    std::string TypeName() const override { return "DiamondController"; }
};

}  // namespace vozi
