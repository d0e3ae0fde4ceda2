#pragma once
// The widget kit every screen is built with: rectangles in canvas units, pictures, captions,
// labels filled from the text table, glyph pictures, buttons, the full-screen dimming cover, and
// the handle-safe binding of a control to a behaviour's operation.
#include <functional>
#include <string>

#include "engine/Behaviour.h"
#include "engine/GameObject.h"
#include "engine/Math.h"
#include "engine/Object.h"
#include "engine/Ui.h"

namespace vozi::content {

// A screen's canvas: portrait reference units, later objects drawn on top.
engine::GameObject* Canvas(const std::string& name);

// A rectangle of `size` at `pos` in its parent.
engine::GameObject* Widget(const std::string& name, engine::Transform* parent, engine::Vector2 pos,
                           engine::Vector2 size);
// A rectangle that fills its parent and, on a screen of another shape than the canvas, the bars
// around it too (its middle is the parent's middle).
engine::GameObject* FullScreen(const std::string& name, engine::Transform* parent);

engine::Image* Picture(engine::GameObject* g, engine::Color color, const std::string& sprite = {});
engine::Text* Caption(engine::GameObject* g, const std::string& text, int fontSize, engine::Color color,
                      bool bold = false);
// Texts that lie over the 3D world get a dark shadow to stay readable.
void Shadowed(engine::Text* t);
engine::Text* Label(const std::string& name, engine::Transform* parent, engine::Vector2 pos,
                    engine::Vector2 size, int fontSize, engine::Color color, const std::string& text = {},
                    bool bold = false);
// A label filled from the text table when it starts.
engine::Text* TableLabel(const std::string& name, engine::Transform* parent, engine::Vector2 pos,
                         engine::Vector2 size, int fontSize, engine::Color color, const std::string& key,
                         bool bold = false, const std::string& special = {});
// A picture drawn with a glyph of the font (stars, hearts, arrows).
engine::Text* Glyph(const std::string& name, engine::Transform* parent, engine::Vector2 pos, float size,
                    const std::string& glyph, engine::Color color);

engine::Button* Clickable(engine::GameObject* g, std::function<void()> onClick);
// Marks a control as its screen's main one for key presses; the higher `rank` wins where several show.
void MainControl(engine::GameObject* g, int rank);
engine::GameObject* ButtonWidget(const std::string& name, engine::Transform* parent, engine::Vector2 pos,
                                 engine::Vector2 size, engine::Color color, std::function<void()> onClick);

// The dimming laid over the screen behind an overlay. With `onPress` it takes every press under
// the overlay (and runs `onPress`, when that is set); without, presses go through.
engine::GameObject* DimCover(const std::string& name, engine::Transform* parent);
engine::GameObject* DimCover(const std::string& name, engine::Transform* parent,
                             std::function<void()> onPress);

// Keeps a number's label inside its width: for a number too long for it the font shrinks below the
// label's own size (a bold digit is at most `digitEm` of the font size wide), so seven digits stay
// on their card. A size the game sets on the label is its own size from then on.
class FitDigits : public engine::Behaviour {
public:
    int fontSize = 36;  // the label's own size
    float digitEm = 0.7f;
    void LateUpdate() override;
    std::string TypeName() const override { return "FitDigits"; }

private:
    int lastSet_ = -1;
};
engine::Text* FitToWidth(engine::Text* label);

// A count with a timer under it (the energy meter): the count sits at `withTimerY` while the timer
// shows and in the middle of its box (`aloneY`) while the timer is empty.
class CountOverTimer : public engine::Behaviour {
public:
    engine::Ref<engine::Text> timer;
    float withTimerY = 0, aloneY = 0;
    void LateUpdate() override;
    std::string TypeName() const override { return "CountOverTimer"; }
};
void KeepCountOverTimer(engine::Text* count, engine::Text* timer, float aloneY);

// A control's operation on a behaviour, through a handle: a press after the behaviour has gone
// does nothing.
template <class T>
std::function<void()> Call(T* target, void (T::*fn)()) {
    return [ref = engine::Ref<T>(target), fn] {
        if (T* t = ref.get()) (t->*fn)();
    };
}

}  // namespace vozi::content
