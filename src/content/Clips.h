#pragma once
// The screens' animator clips: short tweens of position, scale and alpha that the behaviours play
// by state name (slides of panels, controls that vanish and appear, pulses, pops of results).
#include <string>
#include <vector>

#include "engine/Animator.h"
#include "engine/GameObject.h"

namespace vozi::content {

// The object's animator, added when it has none.
engine::Animator* AnimatorOf(engine::GameObject* g);
engine::AnimationClip Clip(std::vector<engine::AnimationTrack> tracks, bool loop = false);
// Moves the object from `from` to `to`.
void Slide(engine::GameObject* g, const std::string& state, engine::Vector3 from, engine::Vector3 to,
           float seconds);
// Moves the object from `from` to `to`, just off the canvas, and then on out of sight past the
// bars that a screen of another shape shows around the canvas.
void SlideOff(engine::GameObject* g, const std::string& state, engine::Vector3 from, engine::Vector3 to,
              float seconds);
// Texts keep their size whatever the scale, so clips that shrink or grow a control also fade
// its texts (`texts`: paths below the animated object, "" for the object itself).
std::vector<engine::AnimationTrack> Fades(const std::vector<std::string>& texts, float from, float to,
                                          float seconds);
// Shrinks to nothing, its texts fading out with it.
void Vanish(engine::GameObject* g, const std::string& state, const std::vector<std::string>& texts,
            float seconds);
// Grows back from nothing, its texts fading in.
void Appear(engine::GameObject* g, const std::string& state, const std::vector<std::string>& texts,
            float seconds);
// Swells and settles, again and again.
void Pulse(engine::GameObject* g, const std::string& state, float amount = 1.12f);
// A pop of children of the animator's object: each grows from small to full size while the
// texts on them (`texts`, full paths) fade in.
engine::AnimationClip Pop(const std::vector<std::string>& paths, const std::vector<std::string>& texts,
                          float seconds = 0.25f);

}  // namespace vozi::content
