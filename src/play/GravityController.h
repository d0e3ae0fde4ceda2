#pragma once
// A behaviour that does nothing; scene objects may carry it.
#include <string>

#include "engine/Behaviour.h"

namespace vozi {

class GravityController : public engine::Behaviour {
public:
    std::string TypeName() const override { return "GravityController"; }
};

}  // namespace vozi
