/*
 * Caches the saved developer flag, where exactly 1 means on and a missing entry means off.
 */
#include "app/CommonUsage.h"

#include "engine/KeyValueStore.h"

namespace vozi {

int CommonUsage::cached_ = -1;

bool CommonUsage::isDeveloper() {
    if (cached_ == -1) cached_ = engine::Prefs::GetInt("isDeveloper", 0);
    return cached_ == 1;
}

void CommonUsage::ResetForNewRun() { cached_ = -1; }

}  // namespace vozi
