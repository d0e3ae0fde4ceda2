/*
 * Frees the parent platform's body at the first touch of an object tagged Vozi, then turns the
 * platform a little each frame.
 */
#include "play/FinishTrigger.h"

#include "engine/GameObject.h"
#include "engine/Physics.h"
#include "engine/Time.h"

namespace vozi {

void FinishTrigger::Start() { isPlatStartRotating = false; }

void FinishTrigger::OnTriggerEnter(engine::Collider* other) {
    if (isPlatStartRotating || !other || !other->gameObject() || !other->gameObject()->CompareTag("Vozi"))
        return;
    engine::Transform* parent = transform()->parent();
    if (auto* body = parent ? parent->gameObject()->GetComponentInParent<engine::Rigidbody>() : nullptr)
        body->isKinematic = false;
    // Also acts as a latch: later contacts return early.
    isPlatStartRotating = true;
}

void FinishTrigger::Update() {
    if (!isPlatStartRotating) return;
    engine::Transform* platform = transform()->parent();
    if (!platform) return;
    const float turn = kTurnDegreesPerSecond * engine::Time::deltaTime();
    platform->Rotate({0, -turn, 0});
    // The child inherits the platform's turn, so an equal opposite turn cancels it: 0.02 s gives
    // -0.1 and +0.1 degrees.
    if (platform->childCount() > 0) platform->GetChild(0)->Rotate({0, turn, 0});
}

}  // namespace vozi
