#pragma once
// Turns a front end's raw input (mouse, touch, keys, controller buttons) into the one pointer and
// back key the game reads. Every press is a press and a release over one spot: the pointer's own,
// or, for a key or a controller button, the screen's main control when one shows (the top-most
// control marked as such: an ad's or a cover's close, start, continue, resume, next) and a free
// spot of the screen otherwise, so that a keyboard alone can play. A press goes down on one frame
// and comes up on a later one, however quickly the two events came. No window library's types
// appear here, so every front end shares it.
#include <deque>

#include "engine/Input.h"
#include "engine/Math.h"

namespace vozi::platform {

class InputTranslator {
public:
    // What pressed: the pointer itself, or a key or button that stands for it.
    enum class Source { Pointer, Keyboard, Controller };

    void PointerDown(engine::Vector2 canvasPoint);
    void PointerUp(engine::Vector2 canvasPoint);
    void PointerMove(engine::Vector2 canvasPoint);
    // Space, Enter or a controller's confirm button went down or up (key repeats are not presses).
    void ConfirmDown(Source source);
    void ConfirmUp(Source source);
    void Back();
    // Wheel notches or arrow-key steps, up positive; they add up until the next frame.
    void Scroll(float notches) { scroll_ += notches; }

    // Feeds what has come since the last frame into the engine's input, before the frame.
    void BeforeFrame(engine::InputState& in);

    // The spot a key press lands on now: the main control's middle, or a free spot.
    static engine::Vector2 KeySpot();
    // A spot with no control under it (a plain screen press).
    static engine::Vector2 FreeSpot();

private:
    struct Event {
        enum class Kind { Down, Up, Move, Back } kind;
        engine::Vector2 at;
        bool atKeySpot = false;  // a key's press: its spot is found when the frame takes it
    };
    std::deque<Event> queue_;
    bool held_ = false;                // a press is down, as the queue will have it
    Source holder_ = Source::Pointer;  // what holds it
    engine::Vector2 keySpot_;
    float scroll_ = 0;
};

}  // namespace vozi::platform
