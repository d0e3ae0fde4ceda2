/*
 * Builds widgets in layers: Widget and FullScreen make an object with its rectangle, Picture,
 * Caption and Clickable each add one component to it, and Label, ButtonWidget and DimCover combine
 * these. Returning the object or the new component lets the caller go on setting it up. FitDigits
 * and CountOverTimer go on working after the build: their LateUpdate reads a label's current text
 * and adjusts the font size or the height to it.
 */
#include "content/Widgets.h"

#include <algorithm>
#include <utility>

#include "content/Palette.h"
#include "ui/LocalizationText.h"

namespace vozi::content {

using engine::Color;
using engine::GameObject;
using engine::Transform;
using engine::Vector2;

GameObject* Canvas(const std::string& name) {
    GameObject* c = GameObject::Create(name);
    c->AddComponent<engine::Canvas>();
    return c;
}

GameObject* Widget(const std::string& name, Transform* parent, Vector2 pos, Vector2 size) {
    GameObject* g = GameObject::Create(name, parent);
    g->AddComponent<engine::RectTransform>()->sizeDelta = size;
    g->transform()->SetLocalPosition({pos.x, pos.y, 0});
    return g;
}

GameObject* FullScreen(const std::string& name, Transform* parent) {
    GameObject* g = GameObject::Create(name, parent);
    g->AddComponent<engine::RectTransform>()->StretchOverScreen();
    return g;
}

engine::Image* Picture(GameObject* g, Color color, const std::string& sprite) {
    auto* image = g->AddComponent<engine::Image>();
    image->color = color;
    image->sprite = sprite;
    return image;
}

engine::Text* Caption(GameObject* g, const std::string& text, int fontSize, Color color, bool bold) {
    auto* t = g->AddComponent<engine::Text>();
    t->text = text;
    t->fontSize = fontSize;
    t->color = color;
    t->bold = bold;
    return t;
}

void Shadowed(engine::Text* t) {
    auto* s = t->gameObject()->AddComponent<engine::Shadow>();
    s->effectColor = kTextShadow;
    s->effectDistance = {3, -3};
}

engine::Text* Label(const std::string& name, Transform* parent, Vector2 pos, Vector2 size, int fontSize,
                    Color color, const std::string& text, bool bold) {
    return Caption(Widget(name, parent, pos, size), text, fontSize, color, bold);
}

// The label is made with an empty text; the LocalizationText beside it holds the key it is to be
// filled by.
engine::Text* TableLabel(const std::string& name, Transform* parent, Vector2 pos, Vector2 size, int fontSize,
                         Color color, const std::string& key, bool bold, const std::string& special) {
    engine::Text* t = Label(name, parent, pos, size, fontSize, color, {}, bold);
    auto* l = t->gameObject()->AddComponent<LocalizationText>();
    l->key = key;
    l->specialString = special;
    return t;
}

// The font size is 0.8 of the box's edge, rounded down: a box of 48 gives 38.
engine::Text* Glyph(const std::string& name, Transform* parent, Vector2 pos, float size,
                    const std::string& glyph, Color color) {
    return Label(name, parent, pos, {size, size}, static_cast<int>(size * 0.8f), color, glyph, true);
}

engine::Button* Clickable(GameObject* g, std::function<void()> onClick) {
    auto* b = g->AddComponent<engine::Button>();
    b->onClick = std::move(onClick);
    return b;
}

// Looks the button up on the object, so call it after Clickable or ButtonWidget; a null object or
// one without a button is left alone.
void MainControl(GameObject* g, int rank) {
    if (auto* b = g ? g->GetComponent<engine::Button>() : nullptr) b->mainControl = rank;
}

GameObject* ButtonWidget(const std::string& name, Transform* parent, Vector2 pos, Vector2 size, Color color,
                         std::function<void()> onClick) {
    GameObject* g = Widget(name, parent, pos, size);
    Picture(g, color);
    Clickable(g, std::move(onClick));
    return g;
}

GameObject* DimCover(const std::string& name, Transform* parent) {
    GameObject* cover = FullScreen(name, parent);
    Picture(cover, kDim);
    return cover;
}

GameObject* DimCover(const std::string& name, Transform* parent, std::function<void()> onPress) {
    GameObject* cover = DimCover(name, parent);
    Clickable(cover, std::move(onPress));
    return cover;
}

// A size other than the one written here last time must come from outside, so it becomes the new
// upper limit. Without `lastSet_` the shrunken size would be taken for the label's own, and the
// font could never grow back when the number gets shorter.
void FitDigits::LateUpdate() {
    auto* t = gameObject()->GetComponent<engine::Text>();
    auto* rt = gameObject()->GetComponent<engine::RectTransform>();
    if (!t || !rt) return;
    if (lastSet_ == -1 || t->fontSize != lastSet_) fontSize = t->fontSize;  // the size the game chose
    // Counts at least one character, so an empty text does not divide by zero. `size()` counts
    // bytes, which equals characters for digits.
    const float chars = static_cast<float>(std::max<size_t>(t->text.size(), 1));
    // For example, seven digits in a width of 140 give 140 / (0.7 * 7) = 28.57, so a label of size
    // 36 drops to 28.
    const int fitting = static_cast<int>(rt->sizeDelta.x / (digitEm * chars));
    // The font stops shrinking at 8. A label whose own size is below 8 keeps that size, as
    // `std::clamp` needs a lower bound no greater than the upper one.
    t->fontSize = std::clamp(fitting, std::min(8, fontSize), fontSize);
    lastSet_ = t->fontSize;
}

engine::Text* FitToWidth(engine::Text* label) {
    auto* fit = label->gameObject()->AddComponent<FitDigits>();
    fit->fontSize = label->fontSize;
    return label;
}

void CountOverTimer::LateUpdate() {
    const engine::Text* t = timer.get();
    engine::Transform* me = transform();
    const engine::Vector3 p = me->localPosition();
    // A timer that is gone counts as an empty one.
    const float y = t && !t->text.empty() ? withTimerY : aloneY;
    if (p.y != y) me->SetLocalPosition({p.x, y, p.z});
}

// Takes the count's present height as `withTimerY`, so the count must already stand at its place
// above the timer when this is called.
void KeepCountOverTimer(engine::Text* count, engine::Text* timer, float aloneY) {
    auto* keep = count->gameObject()->AddComponent<CountOverTimer>();
    keep->timer = timer;
    keep->withTimerY = count->transform()->localPosition().y;
    keep->aloneY = aloneY;
}

}  // namespace vozi::content
