/*
 * Keeps the trigger at the ball's position plus a fixed shift and turns contacts with "Perfect"
 * zones into effects and points, through the score manager if there is one.
 */
#include "play/VoziCenterTrigger.h"

#include "engine/GameObject.h"
#include "engine/Physics.h"
#include "play/ScoreManager.h"

namespace vozi {
namespace {

bool IsPerfectZone(const engine::Collider* c) {
    return c && c->gameObject() && c->gameObject()->CompareTag("Perfect");
}

}  // namespace

// Follows once at start too, so the trigger is in place before the first Update.
void VoziCenterTrigger::Start() { Follow(); }

void VoziCenterTrigger::Update() { Follow(); }

void VoziCenterTrigger::Follow() {
    if (engine::GameObject* ball = Vozi.get())
        transform()->SetPosition(ball->transform()->position() + shift);
}

void VoziCenterTrigger::ShowEffect() {
    engine::GameObject* ball = Vozi.get();
    if (!ball) return;
    // Each copy is destroyed after kEffectSeconds, so a run through many zones does not pile up
    // effect objects.
    if (engine::GameObject* effect = engine::Instantiate(
            particle, ball->transform()->position() + engine::Vector3{-0.2f, 0.5f, -0.2f}))
        engine::Object::Destroy(effect, kEffectSeconds);
}

void VoziCenterTrigger::OnTriggerEnter(engine::Collider* other) {
    if (IsPerfectZone(other)) ShowEffect();
}

void VoziCenterTrigger::OnTriggerExit(engine::Collider* other) {
    if (!IsPerfectZone(other)) return;
    ShowEffect();
    if (ScoreManager* score = ScoreManager::instance.get()) score->incrementScore(kPerfectScore);
}

}  // namespace vozi
