#pragma once
// Interface widgets on a portrait reference canvas (720 x 1280 units, origin bottom-left).
// A widget's place is its RectTransform: anchors in the parent's rect, a pivot, a size, and the
// object's Transform.localPosition() as the offset of its pivot from the anchor point, so moving a
// widget is a plain local-position change.
#include <functional>
#include <string>

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Math.h"

namespace engine {

struct Rect {
    float x = 0, y = 0, width = 0, height = 0;  // bottom-left corner and size
    bool Contains(Vector2 p) const { return p.x >= x && p.x <= x + width && p.y >= y && p.y <= y + height; }
    Vector2 center() const { return {x + width / 2, y + height / 2}; }
};

class Canvas : public Component {
public:
    static constexpr float kReferenceWidth = 720.f;
    static constexpr float kReferenceHeight = 1280.f;
    int sortingOrder = 0;  // higher canvases draw (and take presses) on top

    // The active canvases, lowest sorting order first; equal orders in the order their objects
    // were made (the later one on top).
    static std::vector<Canvas*> Active();

    void OnAttached() override;
};

class RectTransform : public Component {
public:
    Vector2 anchorMin{0.5f, 0.5f};
    Vector2 anchorMax{0.5f, 0.5f};
    Vector2 pivot{0.5f, 0.5f};
    Vector2 sizeDelta{100, 100};

    // The widget's rect in canvas units (scale of the transform chain applied to the size). A
    // widget right under a canvas moves with the screen's reach past the canvas (Engine::
    // SetCanvasReach) by ReachShift of its own middle, and what lies under it moves with it; one
    // at least half the canvas tall (a map, a cover) stretches instead, each edge moved by the
    // ReachShift of where it stands.
    Rect WorldRect() const;
    // How far a widget right under a canvas whose middle stands at `centreY` moves up: by all of
    // `top` in the canvas's top third (the counters stay at the screen's top edge), down by all of
    // `bottom` in its bottom third, in between by a share that runs evenly from one to the other
    // (a widget in the middle of a screen reaching as far each way stays where it is).
    static float ReachShift(float centreY, float top, float bottom);
    void SetAnchors(Vector2 min, Vector2 max) {
        anchorMin = min;
        anchorMax = max;
    }
    // Stretches over the whole parent rect.
    void Stretch() {
        anchorMin = {0, 0};
        anchorMax = {1, 1};
        sizeDelta = {0, 0};
    }
    // Stretches over the whole parent rect and far past it on every side, evenly, so that a
    // cover of the canvas also fills the bars that a screen of another shape shows around the
    // canvas (and takes the presses there). What sits in its middle stays where it was.
    void StretchOverScreen() {
        Stretch();
        sizeDelta = {2 * kScreenBleed, 2 * kScreenBleed};
    }
    // How far past the reference canvas such a cover reaches on each side: enough for a screen
    // from 1:10 (a tall strip) to 5:1 (a wide one).
    static constexpr float kScreenBleed = 3200;
};

enum class TextAnchor {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight
};

class Text : public Component {
public:
    std::string text;
    Color color = Color::Black();
    int fontSize = 36;
    TextAnchor alignment = TextAnchor::MiddleCenter;
    bool bold = false;
};

class Image : public Component {
public:
    Color color = Color::White();
    std::string sprite;      // sprite name; empty draws a plain rectangle
    float fillAmount = 1.f;  // 0..1, filled from the left
    bool raycastTarget = true;
    bool filled = false;  // true: only fillAmount of the width is drawn
};

class Shadow : public Component {
public:
    Vector2 effectDistance{2, -2};
    Color effectColor{0, 0, 0, 0.5f};
};

class Button : public Component {
public:
    bool interactable = true;
    // Above 0: a main control of its screen, which a key press reaches (the highest reachable one).
    int mainControl = 0;
    std::function<void()> onClick;
    // Runs the bound operation (used by the press path; tests call it through a click).
    void Press() {
        if (onClick) onClick();
    }
};

// Turns pointer presses into button clicks: a press went down over a button and was released
// over the same one (the top-most active, interactable button under the pointer).
class UiEvents : public Subsystem {
public:
    void BeforeUpdate() override;
    void OnComponentRemoved(Component* c) override;
    void OnSceneUnloaded() override { pressed_ = nullptr; }

    // The top-most active interactable button under a canvas point, or null.
    static Button* ButtonAt(Vector2 point);
    // The first active button on an object named `name`, or null. A name with "/" in it is a
    // path suffix ("StageSelectBtn4/LockIcon", "World2/StageSelectBtn2000"): the first active
    // object whose path ends so; its own button, else the top-most button under its middle.
    static Button* FindButton(const std::string& name);
    // Where a press on `name` (a name or a path suffix, as FindButton takes it) lands: the
    // button's middle, or the middle of the object the path names; false when no button is there.
    static bool ClickSpot(const std::string& name, Vector2& out);
    // Forgets the press that is down, so that its release clicks nothing (a drag that scrolls).
    void CancelPress() { pressed_ = nullptr; }

    void Add(Canvas* c) { canvases_.emplace_back(c); }
    const std::vector<Ref<Canvas>>& canvases();

private:
    Ref<Button> pressed_;
    std::vector<Ref<Canvas>> canvases_;  // attach order; handles of removed ones are dropped
};

}  // namespace engine
