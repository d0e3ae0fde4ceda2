/*
 * Turns pointer drags and wheel steps into changes of the content's local y. Update notes where a
 * press and the content started, and both routes end in ScrollTo, which does nothing without
 * content.
 */
#include "stageselect/StageMapScroll.h"

#include <algorithm>
#include <cmath>

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Input.h"
#include "engine/Ui.h"

namespace vozi {

float StageMapScroll::y() const {
    engine::GameObject* c = content.get();
    return c ? c->transform()->localPosition().y : 0.f;
}

void StageMapScroll::ScrollTo(float target) {
    engine::GameObject* c = content.get();
    if (!c) return;
    engine::Vector3 p = c->transform()->localPosition();
    // std::clamp needs its lower bound first, so the two ends are sorted here and may be set in
    // either order.
    p.y = std::clamp(target, std::min(minY, maxY), std::max(minY, maxY));
    c->transform()->SetLocalPosition(p);
}

void StageMapScroll::Update() {
    engine::GameObject* b = blocker.get();
    const bool blocked = b && b->activeInHierarchy();
    engine::InputState& in = engine::Engine::Current().input();
    if (in.pointerDown) {
        tracking_ = !blocked && in.pointer.y < viewTop;
        dragging_ = false;
        downY_ = in.pointer.y;
        startY_ = y();
    }
    if (tracking_ && (in.pointerHeld || in.pointerUp)) {
        const float dy = in.pointer.y - downY_;
        if (!dragging_ && std::fabs(dy) >= kDragStart) {
            dragging_ = true;
            if (auto* ui = engine::Engine::Current().GetSubsystem<engine::UiEvents>()) ui->CancelPress();
        }
        // The position is measured from the press, not the last frame: pressed at 300 with the
        // content at 100, a pointer at 320 puts it at 120.
        if (dragging_) ScrollTo(startY_ + dy);
    }
    if (in.pointerUp) tracking_ = false;
    // Wheel up and the up arrow show what lies above: the content moves down.
    if (!blocked && in.scroll != 0) ScrollTo(y() - in.scroll * wheelStep);
}

}  // namespace vozi
