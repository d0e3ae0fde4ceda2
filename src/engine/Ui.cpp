/*
 * Works out where widgets stand on the reference canvas and turns pointer presses into button
 * clicks. Canvases register with the engine's UiEvents when attached, and the active ones are
 * sorted from bottom to top for hit testing. A hit test walks each canvas's tree in drawing order
 * and checks buttons against rects computed on demand from the parent chain. The press handler
 * remembers the button under the pointer between frames and clicks it on a matching release.
 */
#include "engine/Ui.h"

#include <algorithm>

#include "engine/Engine.h"

namespace engine {

// Recurses up through parents that have a RectTransform; a parent without one contributes its
// scale but leaves the full reference canvas as the parent rect. Nothing is cached, so a moved
// parent shows in the next call.
Rect RectTransform::WorldRect() const {
    Transform* t = transform();
    Rect parentRect{0, 0, Canvas::kReferenceWidth, Canvas::kReferenceHeight};
    Transform* p = t->parent();
    Vector3 parentScale = Vector3::One();
    const bool underCanvas = p && p->gameObject()->GetComponent<Canvas>();
    if (p && !underCanvas) {
        if (auto* prt = p->gameObject()->GetComponent<RectTransform>()) parentRect = prt->WorldRect();
        parentScale = p->lossyScale();
    }
    Vector2 aMin{parentRect.x + anchorMin.x * parentRect.width,
                 parentRect.y + anchorMin.y * parentRect.height};
    Vector2 aMax{parentRect.x + anchorMax.x * parentRect.width,
                 parentRect.y + anchorMax.y * parentRect.height};
    Vector3 s = t->lossyScale();
    // Scale applies to sizeDelta only, not to the span between the anchors. A stretched widget
    // with zero sizeDelta therefore keeps its parent's size at any scale.
    Vector2 size{(aMax.x - aMin.x) + sizeDelta.x * s.x, (aMax.y - aMin.y) + sizeDelta.y * s.y};
    // With the default anchors, pivot and size at scale 1, a local position of (50, 0) under a
    // canvas puts the pivot at (410, 640) and the rect's corner at (360, 590).
    Vector2 anchorRef{aMin.x + (aMax.x - aMin.x) * pivot.x, aMin.y + (aMax.y - aMin.y) * pivot.y};
    Vector2 pivotPos{anchorRef.x + t->localPosition().x * parentScale.x,
                     anchorRef.y + t->localPosition().y * parentScale.y};
    Rect r{pivotPos.x - pivot.x * size.x, pivotPos.y - pivot.y * size.y, size.x, size.y};
    // Only the widget directly under the canvas is shifted here. Its descendants get the shift
    // through parentRect, so applying it to them too would count it twice.
    if (underCanvas && Engine::HasCurrent()) {
        const Engine& e = Engine::Current();
        const float top = e.canvasReachTop(), bottom = e.canvasReachBottom();
        if (top > 0 || bottom > 0) {
            if (r.height >= Canvas::kReferenceHeight / 2) {
                // A large area (a map, a cover, a dimming piece) keeps meeting what stands above and
                // below it: each of its edges moves as a widget standing there would.
                const float lower = r.y + ReachShift(r.y, top, bottom);
                // The height is computed while r.y still holds the unshifted edge, so r.y must be
                // assigned last. With top 100 and bottom 50, a rect from 0 to 1280 becomes one
                // from -50 to 1380.
                r.height = r.y + r.height + ReachShift(r.y + r.height, top, bottom) - lower;
                r.y = lower;
            } else {
                r.y += ReachShift(r.y + r.height / 2, top, bottom);
            }
        }
    }
    return r;
}

float RectTransform::ReachShift(float centreY, float top, float bottom) {
    const float third = Canvas::kReferenceHeight / 3;
    // A centre at 800 gives a share of 0.875; with top 100 and bottom 60 the shift is -60 + 0.875
    // * 160 = 80.
    const float share = std::clamp((centreY - third) / third, 0.f, 1.f);
    return -bottom + share * (top + bottom);
}

namespace {
// Depth-first order of the widgets under canvases: later ones draw on top.
void Collect(GameObject* g, std::vector<Button*>& out) {
    // An inactive object hides its whole subtree.
    if (!g->activeSelf()) return;
    if (auto* b = g->GetComponent<Button>()) out.push_back(b);
    for (auto* c : g->transform()->children()) Collect(c->gameObject(), out);
}
}  // namespace

void Canvas::OnAttached() {
    if (Engine::HasCurrent()) Engine::Current().Ensure<UiEvents>().Add(this);
}

const std::vector<Ref<Canvas>>& UiEvents::canvases() {
    // Dropping dead handles here lets Active() dereference every entry without a null check.
    std::erase_if(canvases_, [](const Ref<Canvas>& c) { return !c.get(); });
    return canvases_;
}

std::vector<Canvas*> Canvas::Active() {
    std::vector<Canvas*> out;
    if (!Engine::HasCurrent()) return out;
    for (const Ref<Canvas>& ref : Engine::Current().Ensure<UiEvents>().canvases()) {
        Canvas* c = ref.get();
        GameObject* o = c->gameObject();
        // An object answers with its first canvas only, as GetComponent does.
        if (o->GetComponent<Canvas>() == c && o->activeInHierarchy()) out.push_back(c);
    }
    std::sort(out.begin(), out.end(), [](Canvas* a, Canvas* b) {
        if (a->sortingOrder != b->sortingOrder) return a->sortingOrder < b->sortingOrder;
        // std::sort is not stable, so the id settles equal sorting orders.
        return a->gameObject()->id() < b->gameObject()->id();
    });
    return out;
}

Button* UiEvents::ButtonAt(Vector2 point) {
    Button* top = nullptr;
    for (Canvas* canvas : Canvas::Active()) {
        std::vector<Button*> buttons;
        Collect(canvas->gameObject(), buttons);
        for (Button* b : buttons) {
            auto* rt = b->GetComponent<RectTransform>();
            if (!rt || !b->interactable) continue;
            // Later matches overwrite earlier ones, leaving the top-most button.
            if (rt->WorldRect().Contains(point)) top = b;
        }
    }
    return top;
}

Button* UiEvents::FindButton(const std::string& name) {
    if (name.find('/') == std::string::npos) {
        for (auto& o : Engine::Current().objects())
            if (o->name == name && o->activeInHierarchy())
                if (auto* b = o->GetComponent<Button>()) return b;
        return nullptr;
    }
    GameObject* g = GameObject::FindByPath(name);
    if (!g) return nullptr;
    if (auto* b = g->GetComponent<Button>()) return b;
    auto* rt = g->GetComponent<RectTransform>();
    return rt ? ButtonAt(rt->WorldRect().center()) : nullptr;
}

bool UiEvents::ClickSpot(const std::string& name, Vector2& out) {
    Button* b = FindButton(name);
    if (!b) return false;
    GameObject* g = name.find('/') == std::string::npos ? b->gameObject() : GameObject::FindByPath(name);
    auto* rt = g ? g->GetComponent<RectTransform>() : nullptr;
    if (!rt) rt = b->GetComponent<RectTransform>();
    if (!rt) return false;
    out = rt->WorldRect().center();
    return true;
}

void UiEvents::BeforeUpdate() {
    InputState& in = Engine::Current().input();
    // Handled before the release, so a press and release seen in the same frame still click. A
    // press over empty space stores null, and releasing it over a button does nothing.
    if (in.pointerDown) pressed_ = ButtonAt(in.pointer);
    if (in.pointerUp) {
        Button* under = ButtonAt(in.pointer);
        Button* pressed = pressed_.get();
        // Cleared before Press() runs the callback, so no press is still held while it executes.
        pressed_ = nullptr;
        if (pressed && pressed == under && pressed->interactable &&
            pressed->gameObject()->activeInHierarchy())
            pressed->Press();
    }
}

void UiEvents::OnComponentRemoved(Component* c) {
    if (pressed_.get() == c) pressed_ = nullptr;
}

}  // namespace engine
