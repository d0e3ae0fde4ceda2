#pragma once
// What the sources of UiManager share: the play screen's colours and the small setters of its own
// that leave a missing object alone (the common ones are ui/SafeWidgets.h).
#include <string>

#include "engine/GameObject.h"
#include "engine/Math.h"
#include "engine/Object.h"
#include "engine/Services.h"
#include "engine/Ui.h"
#include "ui/SafeWidgets.h"

namespace vozi::uimanager {

using engine::Color;

inline const Color kFireLit = Color::Bytes(31, 241, 101, 255);
inline const Color kFireUnlit = Color::Bytes(31, 241, 101, 64);
inline const Color kStartTextColor = Color::Bytes(255, 255, 102, 255);
inline const Color kRed = Color(1, 0, 0, 1);
inline const Color kStarDimStatus = Color::Bytes(255, 255, 255, 64);
inline const Color kStarDimStart = Color::Bytes(0, 0, 0, 38);
inline const Color kStarShadowCleared = Color::Bytes(255, 255, 255, 0);
inline const Color kStarEarned1 = Color::Bytes(255, 229, 30, 238);
inline const Color kStarEarned2 = Color::Bytes(251, 153, 0, 238);
inline const Color kStarEarned3 = Color::Bytes(255, 37, 0, 238);

// A star object: its picture (an image, or a star glyph), and the shadow that goes with it.
inline void SetStarColor(const engine::Ref<engine::GameObject>& star, Color c) {
    engine::GameObject* g = star.get();
    if (!g) return;
    if (auto* image = g->GetComponent<engine::Image>())
        image->color = c;
    else if (auto* glyph = g->GetComponent<engine::Text>())
        glyph->color = c;
}
inline void SetStarShadow(const engine::Ref<engine::GameObject>& star, Color c) {
    if (engine::GameObject* g = star.get())
        if (auto* shadow = g->GetComponent<engine::Shadow>()) shadow->effectColor = c;
}
inline void SetInteractable(const engine::Ref<engine::GameObject>& obj, bool on) {
    if (engine::GameObject* g = obj.get())
        if (auto* b = g->GetComponent<engine::Button>()) b->interactable = on;
}
inline void SetLocalPosition(const engine::Ref<engine::GameObject>& obj, engine::Vector3 p) {
    if (engine::GameObject* g = obj.get()) g->transform()->SetLocalPosition(p);
}
inline void Vibrate(int ms) { engine::Services::Vibration().Vibrate(ms); }

inline std::string RuzivosText(int zombies) { return (zombies > 9 ? "x " : "x  ") + std::to_string(zombies); }

}  // namespace vozi::uimanager
