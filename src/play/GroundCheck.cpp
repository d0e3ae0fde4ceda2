#include "play/GroundCheck.h"

#include "engine/Math.h"
#include "engine/Physics.h"

namespace vozi {
namespace {

constexpr float kFallenLifeSeconds = 3.f;
// Below this speed a body counts as resting (the engine's own measure of rest).
constexpr float kRestSpeed = 0.0001f;

}  // namespace

void HoldWithoutGravity(engine::GameObject* self) {
    if (auto* body = self ? self->GetComponentInParent<engine::Rigidbody>() : nullptr)
        body->useGravity = false;
}

bool FallWhenGroundGone(engine::GameObject* self, float rayLength, float fallSpeed) {
    if (!self) return false;
    auto* own = self->GetComponent<engine::Rigidbody>();
    // A body that moves (knocked away by the ball, or already falling) is left alone. The velocity
    // field is read rather than the body kind: a kinematic body given a fall speed is not at rest.
    if (!own || engine::Vector3::Dot(own->velocity, own->velocity) >= kRestSpeed * kRestSpeed) return false;
    if (engine::Physics::RaycastAny(self->transform()->position(), engine::Vector3::Down(), rayLength))
        return false;
    own->velocity = {0, -fallSpeed, 0};
    if (auto* body = self->GetComponentInParent<engine::Rigidbody>()) body->useGravity = true;
    engine::Object::Destroy(self, kFallenLifeSeconds);
    return true;
}

}  // namespace vozi
