/*
 * Destroys the diamond's whole object when the engine reports it invisible.
 */
#include "play/DiamondController.h"

#include "engine/GameObject.h"

namespace vozi {

void DiamondController::OnBecameInvisible() { engine::Object::Destroy(gameObject()); }

}  // namespace vozi
