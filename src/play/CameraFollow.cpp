/*
 * Moves the camera part of the way towards the ball's position minus offset at each fixed step,
 * unless notFollow is set.
 */
#include "play/CameraFollow.h"

#include "engine/GameObject.h"
#include "engine/Time.h"

namespace vozi {

void CameraFollow::Start() {
    offset = {7.6f, -13.f, 7.6f};
    notFollow = false;
    gameFinish = false;
}

void CameraFollow::FixedUpdate() {
    if (!notFollow) Follow();
}

void CameraFollow::Follow() {
    engine::GameObject* ball = vozi.get();
    if (!ball) return;
    engine::Transform* self = transform();
    const engine::Vector3 current = self->position();
    engine::Vector3 target = ball->transform()->position() - offset;
    if (gameFinish) target.y = current.y;
    // At rate 5 a 0.02 s step closes a tenth of the gap; clamping prevents overshoot.
    const float t = engine::Mathf::Clamp01(lerpRate * engine::Time::deltaTime());
    self->SetPosition(engine::Vector3::Lerp(current, target, t));
}

}  // namespace vozi
