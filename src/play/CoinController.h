#pragma once
// The coin that flies up from a crashed zombie or diamond, spinning, and is gone once it falls fast.
#include <string>

#include "engine/Behaviour.h"
#include "engine/Object.h"
#include "engine/Physics.h"

namespace vozi {

class CoinController : public engine::Behaviour {
public:
    static constexpr int kMinLaunchSpeed = 14;  // launch speed 14..17 units per second upwards
    static constexpr int kMaxLaunchSpeed = 17;
    static constexpr float kGoneBelow = -7.f;  // removed once falling faster than this

    engine::Ref<engine::Rigidbody> rb;  // its own body

    void Start() override;
    void Update() override;
    std::string TypeName() const override { return "CoinController"; }
};

}  // namespace vozi
