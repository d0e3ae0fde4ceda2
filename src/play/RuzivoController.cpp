/*
 * Hands the zombie's object to the shared ground helpers, at start and every frame.
 */
#include "play/RuzivoController.h"

#include "play/GroundCheck.h"

namespace vozi {

void RuzivoController::Start() { HoldWithoutGravity(gameObject()); }

void RuzivoController::Update() { FallWhenGroundGone(gameObject(), kGroundRay, kFallSpeed); }

}  // namespace vozi
