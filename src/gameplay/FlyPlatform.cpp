#include "gameplay/FlyPlatform.h"

#include <cmath>

#include "engine/GameObject.h"
#include "engine/Random.h"
#include "engine/Time.h"

namespace vozi {
namespace {

constexpr int kPhases = 8;

// Where each phase of the cycle sends the platform, as a multiple of the offset from home, and
// whether the platform then pauses there (true) or travels to it (false).
struct Phase {
    float reach;
    bool pause;
};
constexpr Phase kCycle[kPhases] = {
    {0, true}, {1, false}, {1, true}, {0, false}, {0, true}, {-1, false}, {-1, true}, {0, false},
};

}  // namespace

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
    // Phases 2 and 3 begin at the far stop on the positive side, 6 and 7 on the negative side.
    float startReach = 0;
    if (state == 2 || state == 3) startReach = 1;
    if (state == 6 || state == 7) startReach = -1;
    transform()->SetPosition(pos + Offset() * startReach);
}

void FlyPlatform::setPlatformDestination() {
    if (shouldStopMoving) return;
    if (engine::Rigidbody* body = rb.get()) {
        body->useGravity = false;
        body->isKinematic = false;
    }
    const Phase phase = kCycle[state];
    destination = pos + Offset() * phase.reach;
    state = (state + 1) % kPhases;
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
    const engine::Vector3 d = destination - at;
    const float stepLength = moveSpeed * engine::Time::deltaTime();
    const float dd = engine::Vector3::Dot(d, d);
    if (dd < stepLength * stepLength) {
        t->SetPosition(destination);
        isTakingBreak = true;
        setPlatformDestination();
    } else {
        t->Translate(d / std::sqrt(dd) * stepLength);
    }
}

}  // namespace vozi
