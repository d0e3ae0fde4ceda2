/*
 * Sets one road image's colour once, at start, from the saved stars of the level it leads to.
 */
#include "stageselect/RoadController.h"

#include "engine/GameObject.h"
#include "engine/KeyValueStore.h"
#include "engine/Ui.h"
#include "services/SavedKeys.h"
#include "stageselect/StageSelectGroup.h"

namespace vozi {

const engine::Color RoadController::kLit = engine::Color::Bytes(255, 228, 153, 255);
const engine::Color RoadController::kDim = engine::Color::Bytes(0, 0, 0, 54);

// In world 2, segments 1 and 2 give 5, segment 3 gives 6, segment 4 gives 7, and segments 5 and 6
// give 9, the next world's first level.
int RoadController::LevelLeadTo(int g, int localRoadNum) {
    switch (localRoadNum) {
        case 1:
        case 2:
            return 4 * g - 3;
        case 3:
            return 4 * g - 2;
        case 4:
            return 4 * g - 1;
        case 5:
        case 6:
            return 4 * g + 1;
        default:
            return 0;
    }
}

void RoadController::Start() {
    const int level = LevelLeadTo(WorldAbove(gameObject()), LocalRoadNum);
    // With nothing saved this reads -1, so a level opened with 0 stars still lights its road.
    const int stars = SavedKeys::levelPassStar.GetOr(level, -1);
    if (auto* image = GetComponent<engine::Image>()) image->color = (stars >= 0 || level == 1) ? kLit : kDim;
}

}  // namespace vozi
