/*
 * Rebuilds the outline's visibility, colour, size and place from the ball at each late update,
 * keeping no state between frames.
 */
#include "content/BallOutline.h"

#include <algorithm>

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Renderer.h"

namespace vozi::content {

namespace {
const engine::Color kDarkRing = engine::Color::Bytes(24, 26, 44);
const engine::Color kLightRing = engine::Color::Bytes(250, 250, 255);
}  // namespace

void BallOutline::LateUpdate() {
    engine::GameObject* target = ball.get();
    engine::Camera* camera = engine::Camera::main();
    auto* own = GetComponent<engine::MeshRenderer>();
    if (!target || !camera || !own) return;
    const auto* look = target->GetComponent<engine::MeshRenderer>();
    own->enabled = look && look->enabled && target->activeInHierarchy();
    if (!own->enabled) return;
    const engine::Color c = look->material.color;
    // Brightness from 0 to 1, green weighing most: bytes (30, 30, 40) give about 0.12, so the ring
    // is light.
    const float light = 0.3f * c.r + 0.59f * c.g + 0.11f * c.b;
    own->material.color = light > 0.45f ? kDarkRing : kLightRing;
    const engine::Vector3 size = target->transform()->lossyScale();
    // The ring sticks out on both sides of the diameter, hence twice: size 1 and ring 0.14 give
    // 1.28. The floor prevents division by zero.
    const float grow = 1.f + 2.f * ring / std::max(size.x, 1e-3f);
    transform()->SetLocalScale(size * grow);
    transform()->SetPosition(target->transform()->position() + camera->transform()->forward() * behind);
}

}  // namespace vozi::content
