/*
 * Follows the ball across one platform through a trigger that is the platform's child. Entering
 * sets hasVozi, which lets taps in Update change the platform's look; the first exit sets hasExit,
 * scores, extends the track, moves the progress bar and schedules FallDown. The platform's tag
 * decides how it reacts to taps and whether its flight is stopped.
 */
#include "play/TriggerChecker.h"

#include <string>

#include "engine/GameObject.h"
#include "engine/Input.h"
#include "engine/Log.h"
#include "levels/PlatformSpawner.h"
#include "play/FlyPlatform.h"
#include "play/ScoreManager.h"
#include "play/UiManager.h"

namespace vozi {
namespace {

// The first component of type T on `from` or on one of its parents.
template <class T>
T* NearestUpwards(engine::Transform* from) {
    for (engine::Transform* t = from; t; t = t->parent())
        if (T* c = t->gameObject()->GetComponent<T>()) return c;
    return nullptr;
}

bool IsBall(const engine::Collider* c) { return c && c->gameObject() && c->gameObject()->CompareTag("Vozi"); }

}  // namespace

TriggerChecker::TriggerChecker() {
    RegisterMethod("resetJumpPlatMaterial", &TriggerChecker::resetJumpPlatMaterial);
    RegisterMethod("FallDown", &TriggerChecker::FallDown);
}

engine::GameObject* TriggerChecker::Platform() const {
    engine::Transform* parent = transform()->parent();
    return parent ? parent->gameObject() : nullptr;
}

engine::MeshRenderer* TriggerChecker::PlatformRenderer() const {
    return NearestUpwards<engine::MeshRenderer>(transform()->parent());
}

void TriggerChecker::ShowLook(const engine::Material& look) const {
    if (engine::MeshRenderer* renderer = PlatformRenderer()) renderer->material = look;
}

void TriggerChecker::Start() {
    // The search starts at the parent, so a body on the trigger object itself is not picked up.
    // FallDown later releases this same body.
    rb = NearestUpwards<engine::Rigidbody>(transform()->parent());
    if (rb) {
        rb->useGravity = false;
        rb->isKinematic = true;
    }
    hasVozi = false;
}

void TriggerChecker::setPlatOn(bool on) {
    isMagnetOn = on;
    ShowLook(on ? StopOn : StopOff);
}

void TriggerChecker::Update() {
    // A tap counts only on the frame the button goes down and only while the ball is inside this
    // trigger.
    if (!hasVozi || !engine::Input::GetMouseButtonDown(0)) return;
    engine::GameObject* platform = Platform();
    if (!platform) return;
    if (platform->CompareTag("jumpPlat")) {
        ShowLook(JumpOn);
        Invoke("resetJumpPlatMaterial", kJumpLitSeconds);
    } else if (platform->CompareTag("stopPlat")) {
        // Each tap flips the state: from the initial false, the first tap shows StopOn and the
        // second StopOff.
        setPlatOn(!isMagnetOn);
    }
}

void TriggerChecker::resetJumpPlatMaterial() { ShowLook(JumpOff); }

void TriggerChecker::OnTriggerEnter(engine::Collider* other) {
    if (IsBall(other)) hasVozi = true;
}

void TriggerChecker::OnTriggerExit(engine::Collider* other) {
    // Every platform counts once: a ball bouncing out and back in is not scored again.
    if (hasExit || !IsBall(other)) return;
    // Set before anything else happens, so one platform can schedule only one fall and add only
    // one score.
    hasExit = true;

    // A moving platform stops where it is once the ball has left it.
    if (engine::GameObject* platform = Platform();
        platform && (platform->CompareTag("flyPlat") || platform->CompareTag("jumpPlat")))
        if (auto* flight = platform->GetComponent<FlyPlatform>()) flight->shouldStopMoving = true;

    Invoke("FallDown", kFallDelaySeconds);
    hasVozi = false;

    PlatformSpawner* spawner = PlatformSpawner::instance.get();
    if (spawner) spawner->SpawnPlatforms(0);
    engine::Debug::Log(gameObject()->tag + " : " + other->gameObject()->tag);
    if (ScoreManager* score = ScoreManager::instance.get()) score->incrementScore(kPassScore);

    // The score above does not depend on the track builder, but the progress count does, so the
    // method ends here without one.
    if (!spawner) return;
    spawner->hasPassedPlatsNum += 1;
    // With 20 cells, the fifth platform left gives 5 / 20 = 0.25. An empty or absent map gives 0
    // cells, which skips the division, and a count beyond the map leaves the bar where it was.
    const std::size_t cells = spawner->gameMap ? spawner->gameMap->platforms.size() : 0;
    const int passed = spawner->hasPassedPlatsNum;
    if (cells >= 1 && passed <= static_cast<int>(cells))
        if (UiManager* ui = UiManager::instance.get())
            ui->resetVoziProgress(static_cast<float>(passed) / static_cast<float>(cells));
}

void TriggerChecker::FallDown() {
    // Undoes the hold that Start put on the body and starts it moving down at 2 units per second.
    // Without a body the platform is still removed below.
    if (engine::Rigidbody* body = rb.get()) {
        body->useGravity = true;
        body->isKinematic = false;
        body->constraints = engine::RigidbodyConstraints::None;
        body->velocity = {0, -2, 0};
    }
    if (engine::GameObject* platform = Platform()) {
        // Left behind by the ball, the platform falls for show: its zones have nothing more to tell.
        for (engine::Collider* c : platform->GetComponentsInChildren<engine::Collider>())
            if (c->isTrigger) c->enabled = false;
        engine::Object::Destroy(platform, kFallenLifeSeconds);
    }
}

}  // namespace vozi
