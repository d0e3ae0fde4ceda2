/*
 * Turns a tap on a world's icon into a request for that world's tutorial pages, and finds which
 * world holds an object by searching upward from it.
 */
#include "stageselect/StageSelectGroup.h"

#include "services/LogManager.h"
#include "stageselect/StageSelectController.h"

namespace vozi {

void StageSelectGroup::ClickWorldIcon() {
    LogManager::LogEvent("ClickWorldIcon", "groupNum", GroupNum);
    if (StageSelectController* c = StageSelectController::instance.get()) c->ResetAndShowTutorial(GroupNum);
}

int WorldAbove(const engine::GameObject* obj) {
    if (!obj) return 0;
    const StageSelectGroup* g = obj->GetComponentInParent<StageSelectGroup>();
    return g ? g->GroupNum : 0;
}

}  // namespace vozi
