#include "content/Clips.h"

#include <utility>

#include "engine/Ui.h"

namespace vozi::content {

using engine::AnimationClip;
using engine::AnimationTrack;
using engine::GameObject;
using engine::Vector3;

engine::Animator* AnimatorOf(GameObject* g) {
    if (auto* a = g->GetComponent<engine::Animator>()) return a;
    return g->AddComponent<engine::Animator>();
}

AnimationClip Clip(std::vector<AnimationTrack> tracks, bool loop) {
    AnimationClip clip;
    clip.tracks = std::move(tracks);
    clip.loop = loop;
    return clip;
}

void Slide(GameObject* g, const std::string& state, Vector3 from, Vector3 to, float seconds) {
    AnimatorOf(g)->AddState(state, Clip({AnimationTrack::Position("", {{0, from}, {seconds, to}})}));
}

void SlideOff(GameObject* g, const std::string& state, Vector3 from, Vector3 to, float seconds) {
    const Vector3 way = to - from;
    const float length = way.Magnitude();
    const Vector3 far = length > 0 ? to + way * (engine::RectTransform::kScreenBleed / length) : to;
    AnimatorOf(g)->AddState(
        state, Clip({AnimationTrack::Position("", {{0, from}, {seconds, to}, {seconds + 0.001f, far}})}));
}

// Texts keep their size whatever the scale, so clips that shrink or grow a control also fade
// its texts (`texts`: paths below the animated object, "" for the object itself).
std::vector<AnimationTrack> Fades(const std::vector<std::string>& texts, float from, float to,
                                  float seconds) {
    std::vector<AnimationTrack> tracks;
    for (const auto& t : texts) tracks.push_back(AnimationTrack::Alpha(t, {{0, from}, {seconds, to}}));
    return tracks;
}

// Shrinks to nothing, its texts fading out with it.
void Vanish(GameObject* g, const std::string& state, const std::vector<std::string>& texts, float seconds) {
    std::vector<AnimationTrack> tracks = Fades(texts, 1, 0, seconds);
    tracks.push_back(AnimationTrack::Scale("", {{0, Vector3::One()}, {seconds, {0, 0, 1}}}));
    AnimatorOf(g)->AddState(state, Clip(std::move(tracks)));
}

// Grows back from nothing, its texts fading in.
void Appear(GameObject* g, const std::string& state, const std::vector<std::string>& texts, float seconds) {
    std::vector<AnimationTrack> tracks = Fades(texts, 0, 1, seconds);
    tracks.push_back(AnimationTrack::Scale("", {{0, {0, 0, 1}}, {seconds, Vector3::One()}}));
    AnimatorOf(g)->AddState(state, Clip(std::move(tracks)));
}

void Pulse(GameObject* g, const std::string& state, float amount) {
    AnimatorOf(g)->AddState(
        state, Clip({AnimationTrack::Scale(
                        "", {{0, Vector3::One()}, {0.35f, {amount, amount, 1}}, {0.7f, Vector3::One()}})},
                    true));
}

// A pop of children of the animator's object: each grows from small to full size while the
// texts on them (`texts`, full paths) fade in.
AnimationClip Pop(const std::vector<std::string>& paths, const std::vector<std::string>& texts,
                  float seconds) {
    std::vector<AnimationTrack> tracks = Fades(texts, 0, 1, seconds);
    for (const auto& p : paths)
        tracks.push_back(AnimationTrack::Scale(
            p, {{0, {0.6f, 0.6f, 1}}, {seconds * 0.7f, {1.08f, 1.08f, 1}}, {seconds, Vector3::One()}}));
    return Clip(std::move(tracks));
}

}  // namespace vozi::content
