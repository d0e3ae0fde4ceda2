#include "play/RoundBtn.h"

#include <cmath>

#include "engine/GameObject.h"
#include "engine/Input.h"
#include "engine/Physics.h"
#include "engine/Renderer.h"
#include "engine/Ui.h"

namespace vozi {

std::optional<RoundBtn::Ray> RoundBtn::PointerRay(engine::Vector2 canvasPoint) {
    engine::Camera* camera = engine::Camera::main();
    if (!camera) return std::nullopt;
    // From -1 (left, bottom) to 1 (right, top) of the view.
    const float u = canvasPoint.x / engine::Canvas::kReferenceWidth * 2.f - 1.f;
    const float v = canvasPoint.y / engine::Canvas::kReferenceHeight * 2.f - 1.f;
    const float tanHalf = std::tan(camera->fieldOfView * 0.5f * engine::Mathf::Deg2Rad);
    // The camera looks along its +z with y up, and the front end shows its -x on the right.
    const engine::Vector3 local{-u * tanHalf * camera->aspect, v * tanHalf, 1.f};
    engine::Transform* t = camera->transform();
    return Ray{t->position(), (t->rotation() * local).Normalized()};
}

bool RoundBtn::PointerIsOnMe() const {
    const auto ray = PointerRay(engine::Input::mousePosition());
    if (!ray) return false;
    const auto hit = engine::Physics::Raycast(ray->origin, ray->direction);
    return hit && hit->collider && hit->collider->gameObject() == gameObject();
}

void RoundBtn::Update() {
    if (engine::Input::GetMouseButtonDown(0) && PointerIsOnMe()) {
        held_ = true;
        transform()->SetLocalScale({kPressedScale, kPressedScale, kPressedScale});
    }
    // The release counts wherever the pointer is by then, as long as the press was on the object.
    if (held_ && engine::Input::GetMouseButtonUp(0)) {
        held_ = false;
        transform()->SetLocalScale(engine::Vector3::One());
    }
}

}  // namespace vozi
