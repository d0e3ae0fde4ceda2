#include "engine/PhysicsInternal.h"

namespace engine {

namespace {
// The nearest hit so far of a ray tested against one collider after another.
struct RayBest {
    Vector3 origin, dir;
    float maxT;
    ColliderRecord* best = nullptr;
    float bestT = 0;
    Vector3 bestNormal;

    void Test(ColliderRecord* c) {
        if (!c->live || c->collider->isTrigger) return;
        Vector3 n;
        auto t = RayShape(c->world, origin, dir, best ? bestT : maxT, n);
        if (!t) return;
        if (!best || *t < bestT || (*t == bestT && c->serial < best->serial)) {
            best = c;
            bestT = *t;
            bestNormal = n;
        }
    }
};

// Whether the ray may meet the target's bounding sphere within maxDistance; the exact test decides.
inline bool MayHit(Vector3 center, float r, Vector3 o, Vector3 d, float maxDistance) {
    const Vector3 oc = center - o;
    const float dd = Vector3::Dot(oc, oc);
    const float along = Vector3::Dot(oc, d);
    if (dd - along * along > r * r + 1e-5f * dd) return false;  // passes the line too far off
    const float slack = 1e-5f * (std::fabs(along) + r);
    return along >= -r - slack && along - r - slack <= maxDistance;
}
}  // namespace

void PhysicsWorld::Impl::GatherRayTargets() {
    rayTargets.clear();
    auto add = [&](ColliderRecord* c) {
        const WorldShape& w = c->world;
        // The bounding sphere, with slack well past the rounding of the sums in the test below.
        const float r = (w.sphere ? w.radius : std::sqrt(Vector3::Dot(w.half, w.half))) * 1.001f + 1e-4f;
        rayTargets.push_back({w.center, r, c});
    };
    for (const auto& b : bodies)
        if (b->inWorld)
            for (ColliderRecord* c : b->solids) add(c);
    for (const auto& c : colliders)
        if (c->objectKind == kStaticObject && c->inWorld) add(c.get());
    rayTargetsSyncs = syncs;
    rayTargetsStamp = lastWorldStamp;
}

std::optional<RaycastHit> PhysicsWorld::Impl::Raycast(Vector3 o, Vector3 d, float maxDistance) {
    RayBest cb;
    cb.origin = o;
    cb.dir = d;
    cb.maxT = maxDistance;
    // Every solid thing in the world, as the broadphase holds it: the bodies' solid parts and the
    // static colliders. The track keeps few enough of them that a sphere test around each beats a
    // walk of the broadphase tree; the exact test decides, and the nearest hit (the older collider
    // on a tie) wins whatever the order.
    if (rayTargetsSyncs != syncs || rayTargetsStamp != lastWorldStamp) GatherRayTargets();
    for (const RayTarget& t : rayTargets)
        if (MayHit(t.center, t.radius, o, d, maxDistance)) cb.Test(t.collider);
    if (!cb.best) return std::nullopt;
    RaycastHit hit;
    hit.collider = cb.best->collider;
    hit.gameObject = hit.collider->gameObject();
    hit.transform = hit.gameObject->transform();
    hit.rigidbody = cb.best->owner ? cb.best->owner->rb : nullptr;
    hit.distance = cb.bestT;
    hit.point = o + d * cb.bestT;
    hit.normal = cb.bestNormal;
    return hit;
}

bool PhysicsWorld::Impl::RaycastAny(Vector3 o, Vector3 d, float maxDistance) {
    // The same candidates and the same exact test as Raycast, so a hit is found exactly when
    // Raycast finds one; which one comes first does not matter, so the loop may start anywhere.
    if (rayTargetsSyncs != syncs || rayTargetsStamp != lastWorldStamp) GatherRayTargets();
    const size_t n = rayTargets.size();
    if (anyHitStart >= n) anyHitStart = 0;
    for (size_t k = 0, i = anyHitStart; k < n; ++k, i = i + 1 == n ? 0 : i + 1) {
        const RayTarget& t = rayTargets[i];
        if (!MayHit(t.center, t.radius, o, d, maxDistance)) continue;
        const ColliderRecord* c = t.collider;
        if (!c->live || c->collider->isTrigger) continue;
        Vector3 normal;
        if (RayShape(c->world, o, d, maxDistance, normal)) {
            anyHitStart = i;
            return true;
        }
    }
    return false;
}

}  // namespace engine
