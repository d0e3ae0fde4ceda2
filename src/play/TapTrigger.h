#pragma once
// A marker on the track of the first level: when the ball reaches it, the play screen shows its
// tap hint.
#include <string>

#include "engine/Behaviour.h"

namespace vozi {

class TapTrigger : public engine::Behaviour {
public:
    void OnTriggerEnter(engine::Collider* other) override;
    std::string TypeName() const override { return "TapTrigger"; }
};

}  // namespace vozi
