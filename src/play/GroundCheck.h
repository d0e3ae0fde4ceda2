#pragma once
// What the checkpoint and the zombie share: they rest on a platform without gravity, and drop when
// the platform under them has fallen away.
#include "engine/GameObject.h"

namespace vozi {

// Switches gravity off on the nearest body of `self` (its own or a parent's).
void HoldWithoutGravity(engine::GameObject* self);

// The ground test of one frame. Only while `self`'s own body is at rest: a ray of `rayLength`
// straight down from its position; when it hits nothing solid, `self` is sent down at `fallSpeed`
// with gravity on and destroyed 3 s later. True when it let go.
bool FallWhenGroundGone(engine::GameObject* self, float rayLength, float fallSpeed);

}  // namespace vozi
