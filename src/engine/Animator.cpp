/*
 * Plays named keyframe clips on a tree of game objects. Starting a state looks up the object for
 * each track once and applies the pose at time zero; after that each late update moves the time
 * on, samples every track and writes the values to the objects found. The clip, the targets and
 * the per-track memos share one index, so they have to be rebuilt together whenever the playing
 * clip changes. Problems such as an unknown state or a missing path are logged once per animator
 * and otherwise tolerated.
 */
#include "engine/Animator.h"

#include <algorithm>
#include <cmath>

#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/Renderer.h"
#include "engine/Ui.h"

namespace engine {

// ---- tracks -------------------------------------------------------------------------------------

namespace {
// Values a property doesn't need stay 0; alpha and active tracks use only the first slot.
AnimationKey Key(float t, float a, float b = 0, float c = 0, float d = 0) {
    AnimationKey k;
    k.time = t;
    k.value[0] = a;
    k.value[1] = b;
    k.value[2] = c;
    k.value[3] = d;
    return k;
}

template <class T, class Fn>
AnimationTrack MakeTrack(std::string path, AnimatedProperty prop,
                         const std::vector<std::pair<float, T>>& keys, Fn toKey) {
    AnimationTrack t;
    t.path = std::move(path);
    t.property = prop;
    for (auto& [time, v] : keys) t.keys.push_back(toKey(time, v));
    // Sample searches by time, so keys must be in order. The sort is stable so that two keys at
    // the same time keep the order given, which makes a jump: in mid-track the value runs up to
    // the first of them and carries on from the second.
    std::stable_sort(t.keys.begin(), t.keys.end(),
                     [](const AnimationKey& a, const AnimationKey& b) { return a.time < b.time; });
    return t;
}

auto VecKey = [](float t, Vector3 v) { return Key(t, v.x, v.y, v.z); };
}  // namespace

AnimationTrack AnimationTrack::Position(std::string path,
                                        const std::vector<std::pair<float, Vector3>>& keys) {
    return MakeTrack(std::move(path), AnimatedProperty::LocalPosition, keys, VecKey);
}
AnimationTrack AnimationTrack::Scale(std::string path, const std::vector<std::pair<float, Vector3>>& keys) {
    return MakeTrack(std::move(path), AnimatedProperty::LocalScale, keys, VecKey);
}
AnimationTrack AnimationTrack::Rotation(std::string path,
                                        const std::vector<std::pair<float, Vector3>>& eulerKeys) {
    return MakeTrack(std::move(path), AnimatedProperty::LocalRotation, eulerKeys, VecKey);
}
AnimationTrack AnimationTrack::Colour(std::string path, const std::vector<std::pair<float, Color>>& keys) {
    return MakeTrack(std::move(path), AnimatedProperty::Color, keys,
                     [](float t, Color c) { return Key(t, c.r, c.g, c.b, c.a); });
}
AnimationTrack AnimationTrack::Alpha(std::string path, const std::vector<std::pair<float, float>>& keys) {
    return MakeTrack(std::move(path), AnimatedProperty::Alpha, keys,
                     [](float t, float a) { return Key(t, a); });
}
AnimationTrack AnimationTrack::Active(std::string path, const std::vector<std::pair<float, bool>>& keys) {
    return MakeTrack(std::move(path), AnimatedProperty::Active, keys,
                     [](float t, bool on) { return Key(t, on ? 1.f : 0.f); });
}

float AnimationClip::length() const {
    // The longest track sets the length, while shorter ones hold their last key until then. Relies
    // on keys being in time order; a clip without keys has length 0.
    float len = 0;
    for (auto& t : tracks)
        if (!t.keys.empty()) len = std::max(len, t.keys.back().time);
    return len;
}

namespace {
// The track's value at time t: linear between keys, held outside them; the active flag steps.
void Sample(const AnimationTrack& track, float t, float out[4]) {
    const auto& k = track.keys;
    auto copy = [&](const AnimationKey& key) { std::copy(key.value, key.value + 4, out); };
    // The track must have at least one key, which AddState ensures by dropping empty tracks. These
    // two returns also guarantee that the search below finds a key with another one before it, so
    // both next and next - 1 can be read.
    if (t <= k.front().time) return copy(k.front());
    if (t >= k.back().time) return copy(k.back());
    auto next = std::upper_bound(k.begin(), k.end(), t,
                                 [](float v, const AnimationKey& key) { return v < key.time; });
    const AnimationKey& b = *next;
    const AnimationKey& a = *(next - 1);
    // An active track keeps the earlier key's value until the next key's time is reached, with no
    // blending.
    if (track.property == AnimatedProperty::Active || b.time <= a.time) return copy(a);
    // With keys at 0 s and 2 s holding 10 and 20, t = 0.5 gives f = 0.25 and a value of 12.5.
    float f = (t - a.time) / (b.time - a.time);
    for (int i = 0; i < 4; ++i) out[i] = a.value[i] + (b.value[i] - a.value[i]) * f;
}

// The colour the object shows, whichever widget or renderer carries it, and that component.
Color* ColourOf(GameObject* g, Component*& owner) {
    owner = nullptr;
    // The first match wins, so an object with both an image and a text has its image coloured. The
    // returned pointer points into the component and is good only while that component lives,
    // which is why the owner is handed back as well.
    if (auto* img = g->GetComponent<Image>()) return owner = img, &img->color;
    if (auto* text = g->GetComponent<Text>()) return owner = text, &text->color;
    if (auto* sprite = g->GetComponent<SpriteRenderer>()) return owner = sprite, &sprite->color;
    if (auto* mesh = g->GetComponent<MeshRenderer>()) return owner = mesh, &mesh->material.color;
    return nullptr;
}

std::string Describe(const Animator* a) { return "\"" + a->gameObject()->name + "\""; }
}  // namespace

// ---- the animator -------------------------------------------------------------------------------

void Animator::AddState(const std::string& name, AnimationClip clip) {
    for (auto& t : clip.tracks)
        if (t.keys.empty())
            Debug::Log("Animator on " + Describe(this) + ": state \"" + name +
                       "\" has a track with no keys; it does nothing");
    // Sample reads the first and last key without checking, so empty tracks must not reach it.
    std::erase_if(clip.tracks, [](const AnimationTrack& t) { return t.keys.empty(); });
    states_[name] = std::move(clip);
    // The assignment reuses the map entry, so clip_ still points at it, but targets_ and memos_
    // were made for the old tracks. Restarting rebuilds them, and sets the time back to 0.
    if (name == current_) StartState(name);  // the playing clip changed under us
}

void Animator::Play(const std::string& stateName) {
    if (!HasState(stateName)) {
        // The insert succeeds only the first time, which limits the log to one line per name. The
        // prefix keeps state names apart from the path and colour entries in the same set. The
        // current state plays on untouched.
        if (reported_.insert("state:" + stateName).second)
            Debug::Log("Animator on " + Describe(this) + " has no state \"" + stateName + "\"");
        return;
    }
    StartState(stateName);
}

void Animator::StartState(const std::string& name) {
    current_ = name;
    // The name must exist, as at() throws otherwise; Play and AddState both make sure of it. Map
    // entries don't move when others are added, so the pointer stays good.
    clip_ = &states_.at(name);
    time_ = 0;
    finished_ = false;
    clipLength_ = clip_->length();
    targets_.clear();
    memos_.assign(clip_->tracks.size(), TrackMemo{});
    for (auto& track : clip_->tracks) {
        Transform* t = transform();
        std::string rest = track.path;
        // Walks down one name per turn: "Child/Grandchild" finds "Child", then "Grandchild" below
        // it. An empty path skips the loop and stays on the animator's own object; a missing child
        // gives null and ends the walk.
        while (t && !rest.empty()) {
            size_t slash = rest.find('/');
            t = t->Find(rest.substr(0, slash));
            rest = slash == std::string::npos ? "" : rest.substr(slash + 1);
        }
        if (!t && reported_.insert("path:" + name + ":" + track.path).second)
            Debug::Log("Animator on " + Describe(this) + ": state \"" + name + "\" animates \"" + track.path +
                       "\", which is not there");
        // A missing object still gets a null entry, so that targets_[i] keeps matching track i.
        // Apply skips it.
        targets_.emplace_back(t ? t->gameObject() : nullptr);
    }
    Apply();
}

void Animator::Apply() {
    if (!clip_) return;
    float t = time_;
    const AnimationClip* clip = clip_;
    // Writing a property may lead to another state being started. The targets and memos then
    // belong to the new clip, so the loop stops as soon as clip_ differs from the one it began
    // with.
    for (size_t i = 0; i < clip->tracks.size() && clip_ == clip; ++i) {
        GameObject* g = targets_[i].get();
        if (!g) continue;
        const AnimationTrack& track = clip->tracks[i];
        float v[4];
        Sample(track, t, v);
        Transform* tr = g->transform();
        switch (track.property) {
            case AnimatedProperty::LocalPosition:
                tr->SetLocalPosition({v[0], v[1], v[2]});
                break;
            case AnimatedProperty::LocalScale:
                tr->SetLocalScale({v[0], v[1], v[2]});
                break;
            case AnimatedProperty::LocalRotation: {
                // A held or repeating pose asks for the same angles frame after frame.
                TrackMemo& m = memos_[i];
                const Vector3 euler{v[0], v[1], v[2]};
                // A fresh memo holds no computed rotation yet, so turnSet forces the first
                // conversion even if the angles happen to equal the memo's initial ones.
                if (!m.turnSet || !SameBits(m.euler, euler)) {
                    m.rotation = Quaternion::Euler(euler);
                    m.euler = euler;
                    m.turnSet = true;
                }
                tr->SetLocalRotation(m.rotation);
                break;
            }
            case AnimatedProperty::Color:
            case AnimatedProperty::Alpha: {
                // Components come by adding (the count changes) and go by a destroy that first
                // marks them, then takes them out (the count changes).
                TrackMemo& m = memos_[i];
                Component* owner = m.colourOwner.get();
                // The cached colour pointer is reused only while the object, its component count
                // and the owning component all still hold; otherwise it could point into a
                // destroyed component. A failed search is remembered too, and is repeated only
                // once the count changes.
                if (m.colourObject != g || m.colourComponents != g->components().size() ||
                    (m.colour && (!owner || owner->removalPending()))) {
                    m.colour = ColourOf(g, owner);
                    m.colourOwner = Ref<Component>(owner);
                    m.colourObject = g;
                    m.colourComponents = g->components().size();
                }
                // A colour track writes all four channels and an alpha track only the last. Tracks
                // run in clip order, so for both on one object the alpha track must come after the
                // colour track to have an effect.
                if (Color* c = m.colour) {
                    if (track.property == AnimatedProperty::Color)
                        *c = {v[0], v[1], v[2], v[3]};
                    else
                        c->a = v[0];
                } else if (reported_.insert("colour:" + current_ + ":" + track.path).second) {
                    Debug::Log("Animator on " + Describe(this) + ": state \"" + current_ + "\" colours \"" +
                               track.path + "\", which has no image, text or renderer");
                }
                break;
            }
            case AnimatedProperty::Active:
                g->SetActive(v[0] >= 0.5f);
                break;
        }
    }
}

void Animator::Advance(float dt) {
    if (!clip_ || finished_) return;
    time_ += dt * speed;
    float len = clipLength_;
    if (clip_->loop) {
        // Keeps the overshoot so that a loop doesn't drift: with a length of 2, a time of 2.3
        // becomes 0.3. A length of 0 is left out because fmod by zero gives NaN.
        if (len > 0) time_ = std::fmod(time_, len);
    } else if (time_ >= len) {
        // Clamping makes the last pose land exactly on the clip's end, however long the frame was.
        // The overshoot is dropped, and a following state starts from 0.
        time_ = len;
        finished_ = true;
        Apply();
        // Apply may itself have started another state, which clears finished_; the check keeps the
        // ended clip's successor from replacing it. If the successor is unknown, Play only logs it
        // and the last pose stays.
        if (finished_ && !clip_->next.empty()) Play(clip_->next);
        return;
    }
    Apply();
}

void Animator::OnEnable() {
    // The default state's clip has to be added before this runs. Otherwise Play logs it as unknown
    // and nothing starts, and adding the clip later doesn't start it by itself.
    if (!defaultState.empty()) Play(defaultState);
}

void Animator::LateUpdate() { Advance(Engine::Current().deltaTime()); }

}  // namespace engine
