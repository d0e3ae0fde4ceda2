#pragma once
// Small null-safe steps on the references the raffle's behaviours hold: a reference that the host
// screen lacks is skipped.
#include <string>

#include "engine/GameObject.h"
#include "engine/Math.h"
#include "engine/Object.h"
#include "engine/Services.h"
#include "engine/Ui.h"

namespace vozi::raffle {

using ObjectRef = engine::Ref<engine::GameObject>;
using TextRef = engine::Ref<engine::Text>;
using ImageRef = engine::Ref<engine::Image>;

inline void SetActive(const ObjectRef& obj, bool on) {
    if (engine::GameObject* g = obj.get()) g->SetActive(on);
}
inline void SetText(const TextRef& t, const std::string& s) {
    if (engine::Text* text = t.get()) text->text = s;
}
inline void SetLook(const TextRef& t, engine::Color c, int fontSize) {
    if (engine::Text* text = t.get()) {
        text->color = c;
        text->fontSize = fontSize;
    }
}
inline void SetColor(const TextRef& t, engine::Color c) {
    if (engine::Text* text = t.get()) text->color = c;
}
inline void SetColor(const ImageRef& i, engine::Color c) {
    if (engine::Image* image = i.get()) image->color = c;
}
inline void Vibrate() { engine::Services::Vibration().Vibrate(60); }

// Every "from" in `s` replaced by `to`.
inline std::string ReplaceAll(std::string s, const std::string& from, const std::string& to) {
    for (size_t at = s.find(from); !from.empty() && at != std::string::npos;
         at = s.find(from, at + to.size()))
        s.replace(at, from.size(), to);
    return s;
}

// The behaviour of type T on a referenced object, or null.
template <class T>
T* BehaviourOn(const ObjectRef& obj) {
    engine::GameObject* g = obj.get();
    return g ? g->GetComponent<T>() : nullptr;
}

}  // namespace vozi::raffle
