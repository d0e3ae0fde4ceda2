#include "play/TrackFraming.h"

#include <algorithm>
#include <cmath>

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Renderer.h"
#include "engine/Time.h"
#include "levels/PlatformSpawner.h"
#include "play/CameraFollow.h"
#include "play/VoziController.h"

namespace vozi {

using engine::GameObject;
using engine::Vector3;

namespace {

// A cell that has started to drop away below this is left behind.
constexpr float kDroppedBelow = -0.3f;
// Below this the ball is falling off the track (it rests at 1).
constexpr float kFallingBelow = 0.75f;

// The drawn corners of an object and of everything active hanging from it.
void AddDrawn(const GameObject* obj, std::vector<Vector3>& out) {
    if (!obj || !obj->activeInHierarchy() || obj->IsDestroyed()) return;
    engine::DrawnCorners(*obj, out);
    for (const engine::Transform* child : obj->transform()->children()) AddDrawn(child->gameObject(), out);
}

}  // namespace

TrackFraming::Picture TrackFraming::Fit(const std::vector<Vector3>& points, engine::Quaternion rotation,
                                        float aspect, Picture current, bool glide, float dt, float top,
                                        float bottom) const {
    if (points.empty()) return current;
    const engine::Quaternion toView = rotation.Inverse();
    float u0 = 1e30f, u1 = -1e30f, v0 = 1e30f, v1 = -1e30f, depth = 0;
    for (const Vector3& p : points) {
        const Vector3 q = toView * p;
        u0 = std::min(u0, q.x);
        u1 = std::max(u1, q.x);
        v0 = std::min(v0, q.y);
        v1 = std::max(v1, q.y);
        depth += q.z;
    }
    depth /= static_cast<float>(points.size());
    aspect = std::max(aspect, 1e-3f);
    const float high = std::max(1.f - top - bottom, 0.1f);
    const float wide = std::max(1.f - 2 * marginSide, 0.1f);
    // The smallest half height that holds every point inside the margins.
    const float need = std::max((v1 - v0) / (2 * high), (u1 - u0) / (2 * aspect * wide));
    const float wanted = std::max(need, closestSize);
    const float share = glide ? std::min(1.f, glideRate * dt) : 1.f;
    const Vector3 was = toView * current.point;
    float size = glide ? current.size + (wanted - current.size) * share : wanted;
    size = std::max(size, need);
    // The points' middle sits in the middle of the free part of the screen.
    float u = (u0 + u1) / 2;
    float v = (v0 + v1) / 2 - size * (bottom - top);
    if (glide) {
        u = was.x + (u - was.x) * share;
        v = was.y + (v - was.y) * share;
    }
    // Whatever the glide, every point stays inside the margins.
    const float halfWide = size * aspect * wide;
    u = std::clamp(u, u1 - halfWide, std::max(u1 - halfWide, u0 + halfWide));
    const float vLow = v1 - size + 2 * size * top, vHigh = v0 + size - 2 * size * bottom;
    v = std::clamp(v, vLow, std::max(vLow, vHigh));
    return Picture{rotation * Vector3{u, v, depth}, size};
}

void TrackFraming::RiseNewCells() {
    PlatformSpawner* spawner = PlatformSpawner::instance.get();
    if (!spawner) return;
    // Objects gone since the last frame leave the set, so that a new one at the same address counts.
    const std::size_t before = seenList_.size();
    std::erase_if(seenList_, [](const engine::Ref<GameObject>& r) { return !r.get(); });
    if (seenList_.size() != before) {
        seen_.clear();
        for (const auto& r : seenList_) seen_.insert(r.get());
    }
    engine::Engine& eng = engine::Engine::Current();
    auto look = [&](const std::vector<engine::Ref<GameObject>>& list) {
        for (const auto& ref : list) {
            GameObject* g = ref.get();
            if (!g || !seen_.insert(g).second) continue;
            seenList_.emplace_back(g);
            // What was there when the scene started stands in place; what is laid later rises into place.
            if (started_) eng.interpolation().Arrive(g, {0, riseFrom, 0}, eng.time(), riseSeconds);
        }
    };
    look(spawner->Platforms());
    look(spawner->Objects());
    started_ = true;
}

void TrackFraming::LateUpdate() {
    RiseNewCells();
    auto* camera = GetComponent<engine::Camera>();
    GameObject* ball = vozi.get();
    PlatformSpawner* spawner = PlatformSpawner::instance.get();
    if (!camera || !ball || !spawner) return;
    const CameraFollow* follow = GetComponent<CameraFollow>();
    const Vector3 at = ball->transform()->position();
    // A ball falling off, or a camera told to stand still, leaves the picture as it is.
    if (hasPicture_ && ((follow && follow->notFollow) || at.y < kFallingBelow)) return;

    std::vector<Vector3> points;
    AddDrawn(ball, points);
    const float ballSum = at.x + at.z;
    for (const auto& ref : spawner->Platforms()) {
        const GameObject* g = ref.get();
        if (!g) continue;
        const Vector3 p = g->transform()->position();
        // From the ball's own cell onwards (a cell is 2 across), not yet dropping away.
        if (p.x + p.z < ballSum - 1.2f || p.y < kDroppedBelow) continue;
        AddDrawn(g, points);
    }
    for (const auto& ref : spawner->Objects()) {
        const GameObject* g = ref.get();
        if (!g) continue;
        const Vector3 p = g->transform()->position();
        // What stands ahead; a zombie knocked flying is let go.
        if (p.x + p.z < ballSum + 0.5f || p.y < kDroppedBelow || p.y > 4.f) continue;
        AddDrawn(g, points);
    }
    const float aspect = engine::Engine::Current().screenAspect();
    const auto* vozi = ball->GetComponent<VoziController>();
    const bool waiting = vozi && !vozi->gameStart;
    picture_ =
        Fit(points, camera->transform()->rotation(), aspect, picture_, hasPicture_, engine::Time::deltaTime(),
            waiting ? startMarginTop : marginTop, waiting ? startMarginBottom : marginBottom);
    hasPicture_ = true;
    camera->framed = true;
    camera->framingPoint = picture_.point;
    camera->framingSize = picture_.size;
}

}  // namespace vozi
