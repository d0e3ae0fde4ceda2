#include "platform/InputTranslator.h"

#include "engine/Engine.h"
#include "engine/Ui.h"

namespace vozi::platform {

void InputTranslator::PointerDown(engine::Vector2 p) {
    if (held_) return;  // one pointer: a second press while one is down is not a press
    held_ = true;
    holder_ = Source::Pointer;
    queue_.push_back({Event::Kind::Down, p});
}

void InputTranslator::PointerUp(engine::Vector2 p) {
    if (!held_ || holder_ != Source::Pointer) return;
    held_ = false;
    queue_.push_back({Event::Kind::Up, p});
}

void InputTranslator::PointerMove(engine::Vector2 p) {
    if (held_ && holder_ != Source::Pointer) return;  // a key press stays on its spot
    queue_.push_back({Event::Kind::Move, p});
}

void InputTranslator::ConfirmDown(Source source) {
    if (held_) return;
    held_ = true;
    holder_ = source;
    // The spot is looked for when a frame takes the press, so that it meets what shows then (a
    // second key press behind a first that closes a cover finds the control below the cover).
    queue_.push_back({Event::Kind::Down, {}, true});
}

void InputTranslator::ConfirmUp(Source source) {
    if (!held_ || holder_ != source) return;
    held_ = false;
    queue_.push_back({Event::Kind::Up, {}, true});
}

void InputTranslator::Back() { queue_.push_back({Event::Kind::Back, {}}); }

void InputTranslator::BeforeFrame(engine::InputState& in) {
    in.scroll += scroll_;
    scroll_ = 0;
    // At most one change of the pointer per frame: a press seen by this frame is released on the next.
    bool changed = false;
    while (!queue_.empty()) {
        const Event e = queue_.front();
        if (e.kind == Event::Kind::Back) {
            in.backDown = true;
        } else if (changed) {
            break;
        } else if (e.kind == Event::Kind::Move) {
            in.pointer = e.at;
        } else if (e.kind == Event::Kind::Down) {
            if (e.atKeySpot) keySpot_ = KeySpot();
            in.pointer = e.atKeySpot ? keySpot_ : e.at;
            in.pointerDown = in.pointerHeld = true;
            changed = true;
        } else {
            in.pointer = e.atKeySpot ? keySpot_ : e.at;
            in.pointerHeld = false;
            in.pointerUp = true;
            changed = true;
        }
        queue_.pop_front();
    }
}

engine::Vector2 InputTranslator::FreeSpot() {
    const engine::Vector2 candidates[] = {{360, 400}, {360, 640},  {120, 200},
                                          {600, 200}, {360, 1000}, {60, 60}};
    for (auto p : candidates)
        if (!engine::UiEvents::ButtonAt(p)) return p;
    return candidates[0];
}

engine::Vector2 InputTranslator::KeySpot() {
    if (!engine::Engine::HasCurrent()) return FreeSpot();
    // The reachable main controls: each must be the top-most control at its own middle.
    engine::Button* best = nullptr;
    engine::Vector2 bestAt;
    for (const auto& o : engine::Engine::Current().objects()) {
        if (!o->activeInHierarchy()) continue;
        auto* b = o->GetComponent<engine::Button>();
        if (!b || b->mainControl <= 0 || !b->interactable) continue;
        if (best && b->mainControl <= best->mainControl) continue;
        auto* rt = o->GetComponent<engine::RectTransform>();
        if (!rt) continue;
        const engine::Vector2 at = rt->WorldRect().center();
        if (engine::UiEvents::ButtonAt(at) != b) continue;
        best = b;
        bestAt = at;
    }
    return best ? bestAt : FreeSpot();
}

}  // namespace vozi::platform
