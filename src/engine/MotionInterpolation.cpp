/*
 * Works out drawn poses from poses recorded around a physics step. BeforeStep rebuilds the list of
 * tracked objects with their old poses, AfterStep adds the new ones, and SetFraction chooses the
 * point between them that Pose reads. Pose starts from the object's own transform, replaces or
 * shifts it where a recorded step or a leader applies, and adds any arrival offset last. The
 * transforms themselves are only read.
 */
#include "engine/MotionInterpolation.h"

#include <algorithm>
#include <cmath>

#include "engine/Engine.h"
#include "engine/Physics.h"
#include "engine/Renderer.h"

namespace engine {

namespace {
// A step that moved a thing further than this was a jump to a new place, not motion.
constexpr float kJumpDistance = 3.f;

// Blends the components and rescales to unit length. A quaternion and its negation are the same
// rotation, so b is negated when the dot product is negative; otherwise the blend would turn the
// long way.
Quaternion Nlerp(Quaternion a, Quaternion b, float t) {
    // The shorter way round.
    if (a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w < 0) b = {-b.x, -b.y, -b.z, -b.w};
    Quaternion q{a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t, a.w + (b.w - a.w) * t};
    const float n = std::sqrt(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w);
    // Unit inputs cannot get here for t in 0..1, as their blend keeps a length of at least about
    // 0.7. The check keeps degenerate input from dividing by zero.
    if (n < 1e-6f) return b;
    return {q.x / n, q.y / n, q.z / n, q.w / n};
}
}  // namespace

void MotionInterpolation::SetEnabled(bool on) {
    enabled_ = on;
    if (!on) {
        // Drops recorded poses so that switching on again cannot blend from old ones. Followers
        // and arrivals are kept.
        entries_.clear();
        index_.clear();
    }
}

void MotionInterpolation::BeforeStep(const std::vector<std::unique_ptr<GameObject>>& objects) {
    // Starting afresh at each step means that when a frame runs two steps, only the last one is
    // blended.
    entries_.clear();
    index_.clear();
    for (const auto& o : objects) {
        if (!o->activeInHierarchy()) continue;
        if (!o->GetComponent<Rigidbody>() && !o->GetComponent<Camera>()) continue;
        Transform* t = o->transform();
        Entry e;
        e.obj = o.get();
        e.prevPos = t->position();
        e.prevRot = t->rotation();
        // Stores a position in the vector, not a pointer, because growing the vector moves its
        // entries.
        index_[o.get()] = entries_.size();
        entries_.push_back(e);
    }
}

void MotionInterpolation::AfterStep() {
    for (Entry& e : entries_) {
        GameObject* g = e.obj.get();
        // The object may have been deleted during the step; its entry then stays unstepped and is
        // never used.
        if (!g) continue;
        e.curPos = g->transform()->position();
        e.curRot = g->transform()->rotation();
        e.stepped = true;
    }
}

void MotionInterpolation::SetFraction(float alpha) { alpha_ = std::clamp(alpha, 0.f, 1.f); }

void MotionInterpolation::DrawWith(GameObject* follower, GameObject* leader) {
    // Pairs that lost either object are dropped here, even when the call adds none.
    std::erase_if(followers_, [](const auto& f) { return !f.first.get() || !f.second.get(); });
    if (follower && leader) followers_.emplace_back(follower, leader);
}

bool MotionInterpolation::Interpolated(const GameObject* obj, Vector3& position, Quaternion& rotation) const {
    auto it = index_.find(obj);
    if (it == index_.end()) return false;
    const Entry& e = entries_[it->second];
    // The map is keyed by address, which a new object may reuse after the old one is deleted. The
    // handle reads null for the old object, so the newcomer does not inherit its poses.
    if (!e.stepped || e.obj.get() != obj) return false;
    const Transform* t = obj->transform();
    // Moved by code since the step: drawn where it is.
    if (!SameBits(t->position(), e.curPos) || !SameBits(t->rotation(), e.curRot)) return false;
    if (Vector3::Distance(e.curPos, e.prevPos) > kJumpDistance) return false;
    // The outputs are written only on success, so a caller's values survive a false return. A step
    // from x = 1 to x = 1.4 at fraction 0.25 is drawn at 1.1.
    position = Vector3::Lerp(e.prevPos, e.curPos, alpha_);
    rotation = Nlerp(e.prevRot, e.curRot, alpha_);
    return true;
}

void MotionInterpolation::Arrive(GameObject* obj, Vector3 from, double start, float seconds) {
    // Arrivals that are over, or whose object is gone, make room first.
    std::erase_if(arrivals_, [start](const auto& kv) {
        const Arrival& a = kv.second;
        // `start` doubles as the current time for judging which arrivals are over.
        return a.obj.get() != kv.first || start - a.start >= a.seconds;
    });
    if (!obj || seconds <= 0.f) return;
    // A second arrival for the same object replaces the first.
    arrivals_[obj] = Arrival{Ref<GameObject>(obj), from, start, seconds};
}

Vector3 MotionInterpolation::ArrivalOffset(const GameObject* obj, double now) const {
    if (arrivals_.empty()) return {};
    // Climbs from the object towards the root and lets the nearest arrival decide; offsets of
    // several ancestors are not added up.
    for (const Transform* t = obj->transform(); t; t = t->parent()) {
        auto it = arrivals_.find(t->gameObject());
        if (it == arrivals_.end() || it->second.obj.get() != it->first) continue;
        const Arrival& a = it->second;
        const float done = static_cast<float>((now - a.start) / a.seconds);
        if (done >= 1.f) return {};
        // Before its start an arrival is held at the full offset. Halfway through, 0.5 cubed
        // leaves an eighth: an offset of 4 units is down to 0.5.
        const float left = 1.f - std::max(done, 0.f);
        return a.from * (left * left * left);  // a cubic easing out: quick at first, settling softly
    }
    return {};
}

void MotionInterpolation::Pose(const GameObject* obj, Vector3& position, Quaternion& rotation) const {
    const Transform* t = obj->transform();
    position = t->position();
    rotation = t->rotation();
    // The transform's own pose is filled in first because PoseWithin leaves it alone when there is
    // nothing to blend.
    PoseWithin(obj, position, rotation);
    if (!arrivals_.empty()) position = position + ArrivalOffset(obj, Engine::Current().time());
}

void MotionInterpolation::PoseWithin(const GameObject* obj, Vector3& position, Quaternion& rotation) const {
    if (!enabled_) return;
    if (Interpolated(obj, position, rotation)) return;
    for (const auto& [follower, leader] : followers_) {
        if (follower.get() != obj) continue;
        const GameObject* l = leader.get();
        Vector3 lp;
        Quaternion lr;
        // Adds the leader's shift between stepped and drawn position: a leader stepped to x = 10
        // but drawn at 9.8 moves its follower by -0.2. The follower's rotation stays its own.
        if (l && Interpolated(l, lp, lr)) position = position + (lp - l->transform()->position());
        return;
    }
}

}  // namespace engine
