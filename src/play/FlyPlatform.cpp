/*
 * Flies a platform through a cycle of phases driven by two methods in turn. Update moves towards
 * the destination until a step arrives, then calls setPlatformDestination to take the next phase.
 * A pause phase schedules that method again, while a travel phase clears isTakingBreak and so lets
 * Update move.
 */
#include "play/FlyPlatform.h"

#include <cmath>

#include "engine/GameObject.h"
#include "engine/Random.h"
#include "engine/Time.h"

namespace vozi {

FlyPlatform::FlyPlatform() { RegisterMethod("setPlatformDestination", &FlyPlatform::setPlatformDestination); }

engine::Vector3 FlyPlatform::Offset() const {
    return moveDirection == "x" ? engine::Vector3{kReach, 0, 0} : engine::Vector3{0, 0, kReach};
}

void FlyPlatform::Start() {
    initTime = engine::Time::time();
    rb = GetComponent<engine::Rigidbody>();
    if (rb) {
        rb->useGravity = false;
        rb->isKinematic = disableMove;
    }
    if (disableMove) return;
    isMovingStart = false;
    shouldStopMoving = false;
    isTakingBreak = true;
    pos = transform()->position();
    setInitState();
}

void FlyPlatform::setInitState() {
    state = forceState >= 0 ? forceState % kPhases : engine::Random::Range(0, kPhases);
    // A forceState of 10 gives state 2: the platform starts 2 units out on the positive side, and
    // its first phase is the pause there.
    transform()->SetPosition(pos + Offset() * StartReach(state));
}

void FlyPlatform::setPlatformDestination() {
    // A call scheduled before the stop can still arrive here and must not begin another leg.
    if (shouldStopMoving) return;
    if (engine::Rigidbody* body = rb.get()) {
        body->useGravity = false;
        body->isKinematic = false;
    }
    const Phase phase = TakePhase(state);
    destination = pos + Offset() * phase.reach;
    if (phase.pause) {
        Invoke("setPlatformDestination", kPauseSeconds);
    } else {
        isTakingBreak = false;
    }
}

void FlyPlatform::Update() {
    if (disableMove || shouldStopMoving || moveDirection.empty()) return;
    // Whole milliseconds since the platform started (the small margin keeps 1.5 s from reading 1499).
    const double elapsedMs = std::floor((engine::Time::time() - initTime) * 1000.0 + 1e-6);
    if (elapsedMs < blockTime) return;
    if (!isMovingStart) {
        setPlatformDestination();
        isMovingStart = true;
        return;
    }
    if (isTakingBreak) return;

    engine::Transform* t = transform();
    const engine::Vector3 at = t->position();
    if (at == destination) return;
    // At 4 units per second, a 0.02 s frame steps 0.08 units; anything nearer than that snaps to
    // the stop instead of overshooting.
    const Travel step = TravelStep(at, destination, moveSpeed * engine::Time::deltaTime());
    if (step.arrived) {
        t->SetPosition(destination);
        isTakingBreak = true;
        setPlatformDestination();
    } else {
        t->Translate(step.move);
    }
}

}  // namespace vozi
