#pragma once
// A finger on the canvas for the tests: a press and a release at one point, one frame each.
#include "engine/Engine.h"
#include "engine/Ui.h"

namespace fakes {

inline void PressAt(engine::Engine& eng, engine::Vector2 p, float frame = 1.f / 60.f) {
    engine::InputState& in = eng.input();
    in.pointer = p;
    in.pointerDown = in.pointerHeld = true;
    eng.Frame(frame);
    in.pointerHeld = false;
    in.pointerUp = true;
    eng.Frame(frame);
}

}  // namespace fakes
