#include "play/CoinController.h"

#include "engine/Animator.h"
#include "engine/GameObject.h"
#include "engine/Random.h"

namespace vozi {

void CoinController::Start() {
    rb = GetComponent<engine::Rigidbody>();
    if (rb)
        rb->velocity = {0, static_cast<float>(engine::Random::Range(kMinLaunchSpeed, kMaxLaunchSpeed + 1)),
                        0};
    // One of six spins, so that coins of one crash do not turn in step.
    if (auto* animator = GetComponent<engine::Animator>())
        animator->Play("CoinSpin" + std::to_string(engine::Random::Range(1, 7)));
}

void CoinController::Update() {
    if (rb && rb->velocity.y < kGoneBelow) engine::Object::Destroy(gameObject());
}

}  // namespace vozi
