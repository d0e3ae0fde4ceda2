#pragma once
// Small null-safe steps on the references the raffle's behaviours hold: a reference that the host
// screen lacks is skipped. The steps every screen takes (show, set a text or a colour) and the
// placeholder fill are the shared ones.
#include <string>

#include "engine/GameObject.h"
#include "engine/Math.h"
#include "engine/Object.h"
#include "engine/Services.h"
#include "engine/Ui.h"
#include "ui/SafeWidgets.h"
#include "ui/TextReplace.h"

namespace vozi::raffle {

using ObjectRef = engine::Ref<engine::GameObject>;
using TextRef = engine::Ref<engine::Text>;
using ImageRef = engine::Ref<engine::Image>;

inline void SetLook(const TextRef& t, engine::Color c, int fontSize) {
    if (engine::Text* text = t.get()) {
        text->color = c;
        text->fontSize = fontSize;
    }
}
inline void Vibrate() { engine::Services::Vibration().Vibrate(60); }

// The behaviour of type T on a referenced object, or null.
template <class T>
T* BehaviourOn(const ObjectRef& obj) {
    engine::GameObject* g = obj.get();
    return g ? g->GetComponent<T>() : nullptr;
}

}  // namespace vozi::raffle
