/*
 * Answers from a value cached per engine run; only 1 counts as on, and once 0 or 1 is cached,
 * later changes to the key go unseen.
 */
#include "services/CommonUsage.h"

#include "engine/Engine.h"
#include "engine/KeyValueStore.h"
#include "services/SavedKeys.h"

namespace vozi {

namespace {
struct DeveloperModeCache {
    int cached = -1;  // -1 until the first query
};
}  // namespace

bool CommonUsage::isDeveloper() {
    int& cached = engine::Engine::CurrentRunState<DeveloperModeCache>().cached;
    if (cached == -1) cached = SavedKeys::isDeveloper.Get();
    return cached == 1;
}

}  // namespace vozi
