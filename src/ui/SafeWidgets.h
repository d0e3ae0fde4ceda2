#pragma once
// Null-safe steps on the references behaviours hold to their scene's objects and widgets: a
// reference the scene left empty, or whose object is gone, is skipped. The screens, the raffle and
// the get-energy dialog all use these.
#include <string>

#include "engine/GameObject.h"
#include "engine/Math.h"
#include "engine/Object.h"
#include "engine/Ui.h"

namespace vozi {

inline void SetActive(const engine::Ref<engine::GameObject>& obj, bool on) {
    if (engine::GameObject* g = obj.get()) g->SetActive(on);
}
inline void Show(const engine::Ref<engine::GameObject>& obj, bool on = true) { SetActive(obj, on); }
inline void Hide(const engine::Ref<engine::GameObject>& obj) { SetActive(obj, false); }
// Whether the object is there and shown, its parents included.
inline bool Shown(const engine::Ref<engine::GameObject>& obj) {
    engine::GameObject* g = obj.get();
    return g && g->activeInHierarchy();
}

inline void SetText(const engine::Ref<engine::Text>& t, const std::string& s) {
    if (engine::Text* text = t.get()) text->text = s;
}
// The text of the object itself.
inline void SetText(const engine::Ref<engine::GameObject>& obj, const std::string& s) {
    if (engine::GameObject* g = obj.get())
        if (auto* t = g->GetComponent<engine::Text>()) t->text = s;
}
// The first text on the object or among its children (a button's label).
inline void SetTextBelow(const engine::Ref<engine::GameObject>& obj, const std::string& s) {
    if (engine::GameObject* g = obj.get())
        if (auto* t = g->GetComponentInChildren<engine::Text>()) t->text = s;
}

inline void SetColor(const engine::Ref<engine::Text>& t, engine::Color c) {
    if (engine::Text* text = t.get()) text->color = c;
}
inline void SetColor(const engine::Ref<engine::Image>& i, engine::Color c) {
    if (engine::Image* image = i.get()) image->color = c;
}
inline void SetInteractable(const engine::Ref<engine::Button>& b, bool on) {
    if (engine::Button* button = b.get()) button->interactable = on;
}

}  // namespace vozi
