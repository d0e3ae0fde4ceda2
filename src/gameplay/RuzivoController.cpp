/*
 * Leaves both the gravity-free rest and the ground test to GroundCheck's helpers.
 */
#include "gameplay/RuzivoController.h"

#include "gameplay/GroundCheck.h"

namespace vozi {

void RuzivoController::Start() { HoldWithoutGravity(gameObject()); }

void RuzivoController::Update() { FallWhenGroundGone(gameObject(), kGroundRay, kFallSpeed); }

}  // namespace vozi
