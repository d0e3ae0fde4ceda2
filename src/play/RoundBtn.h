#pragma once
// A pressable scene object: it shrinks slightly while the pointer holds it down.
#include <optional>
#include <string>

#include "engine/Behaviour.h"
#include "engine/Math.h"

namespace vozi {

class RoundBtn : public engine::Behaviour {
public:
    static constexpr float kPressedScale = 0.97f;

    void Update() override;
    std::string TypeName() const override { return "RoundBtn"; }

    // The ray from the main camera through a point of the canvas (720 x 1280 units, origin
    // bottom-left), as the front end draws the scene; nothing without a camera.
    struct Ray {
        engine::Vector3 origin, direction;
    };
    static std::optional<Ray> PointerRay(engine::Vector2 canvasPoint);

private:
    // The pointer is over one of this object's colliders: the first solid thing under it is ours.
    bool PointerIsOnMe() const;

    bool held_ = false;
};

}  // namespace vozi
