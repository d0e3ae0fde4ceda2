/*
 * Switches on the play screen's tap icon and plays its "TapIconNotBlink" state when a collider
 * tagged "Vozi" enters; without a UiManager or an icon nothing happens.
 */
#include "play/TapTrigger.h"

#include "engine/Animator.h"
#include "engine/GameObject.h"
#include "engine/Physics.h"
#include "play/UiManager.h"

namespace vozi {

void TapTrigger::OnTriggerEnter(engine::Collider* other) {
    if (!other || !other->gameObject() || !other->gameObject()->CompareTag("Vozi")) return;
    UiManager* ui = UiManager::instance.get();
    engine::GameObject* icon = ui ? ui->tapIcon.get() : nullptr;
    if (!icon) return;
    icon->SetActive(true);
    if (auto* animator = icon->GetComponent<engine::Animator>()) animator->Play("TapIconNotBlink");
}

}  // namespace vozi
