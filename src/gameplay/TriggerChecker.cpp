#include "gameplay/TriggerChecker.h"

#include "engine/GameObject.h"

namespace vozi {
namespace {

// The first component of type T on `from` or on one of its parents.
template <class T>
T* NearestUpwards(engine::Transform* from) {
    // The search begins at `from` itself, so the platform's own component wins over an ancestor's;
    // a null `from` gives null.
    for (engine::Transform* t = from; t; t = t->parent())
        if (T* c = t->gameObject()->GetComponent<T>()) return c;
    return nullptr;
}

}  // namespace

void TriggerChecker::Start() {
    rb = NearestUpwards<engine::Rigidbody>(transform()->parent());
    if (rb) {
        rb->useGravity = false;
        // Kinematic keeps the platform from being pushed until FallDown releases it.
        rb->isKinematic = true;
    }
    hasVozi = false;
}

void TriggerChecker::setPlatOn(bool on) {
    isMagnetOn = on;
    if (auto* renderer = NearestUpwards<engine::MeshRenderer>(transform()->parent()))
        renderer->material = on ? StopOn : StopOff;
}

}  // namespace vozi
