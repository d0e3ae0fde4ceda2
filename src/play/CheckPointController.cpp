/*
 * Shows percent on two digit sprites, leaves gravity and falling to shared helpers, and has the
 * score recorded when the ball enters the trigger.
 */
#include "play/CheckPointController.h"

#include "engine/GameObject.h"
#include "engine/Physics.h"
#include "engine/Renderer.h"
#include "play/GroundCheck.h"
#include "play/ScoreManager.h"

namespace vozi {
namespace {

void ShowDigit(const engine::Ref<engine::GameObject>& digit, const std::string& sprite) {
    if (!digit) return;
    if (auto* renderer = digit->GetComponent<engine::SpriteRenderer>()) renderer->sprite = sprite;
}

}  // namespace

void CheckPointController::Start() {
    HoldWithoutGravity(gameObject());
    NumSpriteList = {Num_0, Num_1, Num_2, Num_3, Num_4, Num_5, Num_6, Num_7, Num_8, Num_9};
    // Two digits can show 0 to 99, and the test also keeps both list indices within 0 to 9. So 7
    // shows as 0 and 7, 42 as 4 and 2, while 100 or -1 gives both digits an empty sprite name.
    const bool twoDigits = percent >= 0 && percent <= 99;
    ShowDigit(Digit1, twoDigits ? NumSpriteList[static_cast<std::size_t>(percent / 10)] : std::string());
    ShowDigit(Digit2, twoDigits ? NumSpriteList[static_cast<std::size_t>(percent % 10)] : std::string());
}

void CheckPointController::Update() { FallWhenGroundGone(gameObject(), kGroundRay, kFallSpeed); }

void CheckPointController::OnTriggerEnter(engine::Collider* other) {
    // The ball counts the checkpoint for its respawn itself; here the score is put aside.
    if (other && other->gameObject() && other->gameObject()->CompareTag("Vozi"))
        if (ScoreManager* score = ScoreManager::instance.get()) score->SetCheckPointRecord();
}

}  // namespace vozi
