#include "engine/Physics.h"

#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cmath>
#include <unordered_map>
#include <vector>

#include "engine/Behaviour.h"
#include "engine/Log.h"

namespace engine {
namespace physics_detail {

// What a Bullet collision object stands for (its user index).
enum ObjectKind : int { kBodyObject = 1, kStaticObject = 2, kTriggerObject = 3 };

// Broadphase groups. Static and kinematic things never pair with each other; triggers pair
// with everything, so that the trigger pass sees every candidate.
constexpr int kGroupDynamic = 1;
constexpr int kGroupStatic = 2;
constexpr int kGroupKinematic = 4;
constexpr int kGroupTrigger = 64;
constexpr int kGroupAll = -1;

// Overlaps shallower than this are touches, not overlaps (platforms laid edge to edge).
constexpr float kTouch = 1e-5f;

struct WorldShape {
    bool sphere = false;
    Vector3 center;
    Quaternion rotation;
    Vector3 half;
    float radius = 0;
};

struct ShapeKey {
    uint64_t serial;
    bool sphere;
    Vector3 half;
    float radius;
    Vector3 relPos;
    Quaternion relRot;
    bool operator==(const ShapeKey&) const = default;
};

struct BodyRecord;

struct ColliderRecord {
    Collider* collider = nullptr;
    uint64_t serial = 0;
    bool sphere = false;
    bool live = false;
    BodyRecord* owner = nullptr;
    WorldShape world;
    uint64_t worldStamp = 0;  // renewed whenever `world` changes
    // The Bullet shape at the current size (shared with the body's compound when solid).
    std::unique_ptr<btCollisionShape> shape;
    Vector3 shapeHalf;
    float shapeRadius = -1;
    // Own collision object for triggers and for solid colliders with no body.
    std::unique_ptr<btCollisionObject> object;
    bool inWorld = false;
    int objectKind = 0;
    Vector3 pushedPos;
    Quaternion pushedRot;
    Vector3 relPos;
    Quaternion relRot;
    bool loggedSize = false;
    // The transforms from the collider's up to the root as last looked at, with the body on each
    // (null for none); looked up again when the chain or the set of bodies changes.
    std::vector<Transform*> chain;
    std::vector<BodyRecord*> chainBodies;
    uint64_t chainGeneration = 0;
    bool moving = false;  // on or under a dynamic body: moved by the step itself
    // What the last full look saw. While all of it still holds (same pose of every transform up
    // the chain, no active flag changed anywhere, same bodies, same collider fields) the record is
    // already right and a sync only hands the collider to its body again.
    bool seen = false;
    uint64_t seenPose = 0, seenActivation = 0, seenGeneration = 0;
    bool seenEnabled = false, seenTrigger = false;
    Vector3 seenCenter, seenSize;
    float seenRadius = 0;
};

struct BodyRecord {
    Rigidbody* rb = nullptr;
    uint64_t serial = 0;
    bool live = false;
    std::unique_ptr<btRigidBody> body;
    std::unique_ptr<btCompoundShape> compound;
    btEmptyShape empty;
    std::vector<ColliderRecord*> solids;
    std::vector<ShapeKey> shapeKey;
    bool built = false;
    bool inWorld = false;
    bool kinematic = false;
    float mass = 1;
    RigidbodyConstraints constraints = RigidbodyConstraints::None;
    Vector3 lastPos;
    Quaternion lastRot;
    bool poseKnown = false;
    uint64_t seenPose = 0;  // the transform's pose version when lastPos/lastRot were compared
    // Set when a collider of the body was looked at afresh (its part of the shape may differ);
    // cleared once the shape was compared with the built one.
    bool keysDirty = true;
    bool loggedMass = false;
    bool loggedVelocity = false;
};

}  // namespace physics_detail

using namespace physics_detail;

namespace {

btVector3 ToBt(Vector3 v) { return {v.x, v.y, v.z}; }
btQuaternion ToBt(Quaternion q) { return {q.x, q.y, q.z, q.w}; }
Vector3 FromBt(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
Quaternion FromBt(const btQuaternion& q) { return {q.x(), q.y(), q.z(), q.w()}; }

bool Finite(Vector3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

std::string Describe(const Component* c) {
    return c->gameObject() ? "\"" + c->gameObject()->name + "\"" : "(detached)";
}

// ---- exact shape tests in world space -----------------------------------------------------

Vector3 Axis(const Quaternion& q, int i) {
    return q * (i == 0 ? Vector3::Right() : i == 1 ? Vector3::Up() : Vector3::Forward());
}

bool SphereSphere(const WorldShape& a, const WorldShape& b) {
    Vector3 d = a.center - b.center;
    float reach = a.radius + b.radius - kTouch;
    return reach > 0 && Vector3::Dot(d, d) < reach * reach;
}

bool SphereBox(const WorldShape& s, const WorldShape& box) {
    Vector3 p = box.rotation.Inverse() * (s.center - box.center);
    Vector3 q{std::clamp(p.x, -box.half.x, box.half.x), std::clamp(p.y, -box.half.y, box.half.y),
              std::clamp(p.z, -box.half.z, box.half.z)};
    Vector3 d = p - q;
    float reach = s.radius - kTouch;
    if (reach <= 0) return false;
    if (p == q) {
        // Centre inside the box: overlapping unless it sits right on a face.
        return true;
    }
    return Vector3::Dot(d, d) < reach * reach;
}

// Separating axes; face axes exactly (touching faces do not overlap), edge axes with a small
// allowance so that parallel edges never fake a separation.
bool BoxBox(const WorldShape& a, const WorldShape& b) {
    Vector3 tw = b.center - a.center;
    if (a.rotation.IsIdentity() && b.rotation.IsIdentity() && Finite(tw)) {
        // Two unrotated boxes: the face axes decide alone (the edge axes then repeat them with a
        // wider allowance), and the sums below are the general ones with the zero terms left out.
        return std::fabs(tw.x) < a.half.x + b.half.x - kTouch &&
               std::fabs(tw.y) < a.half.y + b.half.y - kTouch &&
               std::fabs(tw.z) < a.half.z + b.half.z - kTouch;
    }
    Vector3 A[3] = {Axis(a.rotation, 0), Axis(a.rotation, 1), Axis(a.rotation, 2)};
    Vector3 B[3] = {Axis(b.rotation, 0), Axis(b.rotation, 1), Axis(b.rotation, 2)};
    float ea[3] = {a.half.x, a.half.y, a.half.z};
    float eb[3] = {b.half.x, b.half.y, b.half.z};
    float R[3][3], AR[3][3];
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) {
            R[i][j] = Vector3::Dot(A[i], B[j]);
            AR[i][j] = std::fabs(R[i][j]);
        }
    float t[3] = {Vector3::Dot(tw, A[0]), Vector3::Dot(tw, A[1]), Vector3::Dot(tw, A[2])};
    for (int i = 0; i < 3; ++i) {
        float rb = eb[0] * AR[i][0] + eb[1] * AR[i][1] + eb[2] * AR[i][2];
        if (std::fabs(t[i]) >= ea[i] + rb - kTouch) return false;
    }
    for (int j = 0; j < 3; ++j) {
        float ra = ea[0] * AR[0][j] + ea[1] * AR[1][j] + ea[2] * AR[2][j];
        float tj = t[0] * R[0][j] + t[1] * R[1][j] + t[2] * R[2][j];
        if (std::fabs(tj) >= ra + eb[j] - kTouch) return false;
    }
    constexpr float eps = 1e-5f;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) AR[i][j] += eps;
    for (int i = 0; i < 3; ++i) {
        int i1 = (i + 1) % 3, i2 = (i + 2) % 3;
        for (int j = 0; j < 3; ++j) {
            int j1 = (j + 1) % 3, j2 = (j + 2) % 3;
            float ra = ea[i1] * AR[i2][j] + ea[i2] * AR[i1][j];
            float rb = eb[j1] * AR[i][j2] + eb[j2] * AR[i][j1];
            float tl = t[i2] * R[i1][j] - t[i1] * R[i2][j];
            if (std::fabs(tl) > ra + rb) return false;
        }
    }
    return true;
}

bool Overlaps(const WorldShape& a, const WorldShape& b) {
    if (a.sphere && b.sphere) return SphereSphere(a, b);
    if (a.sphere) return SphereBox(a, b);
    if (b.sphere) return SphereBox(b, a);
    return BoxBox(a, b);
}

// Distance along the ray to the shape's surface; nothing when missed, behind, beyond maxT or
// when the ray starts inside the shape.
std::optional<float> RayShape(const WorldShape& s, Vector3 o, Vector3 d, float maxT, Vector3& normal) {
    if (s.sphere) {
        Vector3 oc = o - s.center;
        float b = Vector3::Dot(oc, d);
        float c = Vector3::Dot(oc, oc) - s.radius * s.radius;
        if (c < 0) return std::nullopt;  // starts inside
        float disc = b * b - c;
        if (disc < 0) return std::nullopt;
        float t = -b - std::sqrt(disc);
        if (t < 0 || t > maxT) return std::nullopt;
        normal = ((o + d * t) - s.center).Normalized();
        return t;
    }
    Quaternion inv = s.rotation.Inverse();
    Vector3 lo = inv * (o - s.center);
    Vector3 ld = inv * d;
    float h[3] = {s.half.x, s.half.y, s.half.z};
    float po[3] = {lo.x, lo.y, lo.z};
    float pd[3] = {ld.x, ld.y, ld.z};
    if (std::fabs(po[0]) < h[0] && std::fabs(po[1]) < h[1] && std::fabs(po[2]) < h[2]) return std::nullopt;
    float tmin = -std::numeric_limits<float>::infinity();
    float tmax = std::numeric_limits<float>::infinity();
    int axis = -1;
    float sign = 0;
    for (int i = 0; i < 3; ++i) {
        if (std::fabs(pd[i]) < 1e-12f) {
            if (po[i] < -h[i] || po[i] > h[i]) return std::nullopt;
            continue;
        }
        float t1 = (-h[i] - po[i]) / pd[i];
        float t2 = (h[i] - po[i]) / pd[i];
        float enterSign = -1;  // entering through the -h face
        if (t1 > t2) {
            std::swap(t1, t2);
            enterSign = 1;
        }
        if (t1 > tmin) {
            tmin = t1;
            axis = i;
            sign = enterSign;
        }
        tmax = std::min(tmax, t2);
    }
    if (axis < 0 || tmin > tmax || tmin < 0 || tmin > maxT) return std::nullopt;
    normal = Axis(s.rotation, axis) * sign;
    return tmin;
}

// Pose of a collider on `t` in the frame of its body's object `b` (t itself or an ancestor),
// from the local transforms, so that it stays exactly the same while only the body moves.
void RelativePose(Transform* t, Transform* b, Vector3 center, Vector3& relPos, Quaternion& relRot) {
    if (t == b) {
        relPos = center;
        relRot = Quaternion::Identity();
        return;
    }
    Vector3 p = t->localPosition();
    Quaternion r = t->localRotation();
    for (Transform* x = t->parent(); x && x != b; x = x->parent()) {
        p = x->localRotation() * Vector3::Scale(p, x->localScale()) + x->localPosition();
        r = x->localRotation() * r;
    }
    relPos = Vector3::Scale(p, b->lossyScale()) + r * center;
    relRot = r;
}

// ---- flat seams -------------------------------------------------------------------------------
//
// The track is made of separate boxes laid edge to edge, and a ball rolling across the seam of
// two of them must not notice it. Bullet rounds box edges by the collision margin and answers a
// sphere near an edge with a tilted normal, which kicks the ball up or back at every seam. So
// every sphere-box contact is redone here against the sharp box: over a face it is a face
// contact; past an edge it stays an edge contact only when no other box continues the face
// beyond that edge (a real edge, where the ball should roll off).

struct SeamContext {
    btDbvtBroadphase* broadphase = nullptr;
};
thread_local SeamContext gSeams;

constexpr float kSeamProbe = 2e-3f;  // how far past the edge the continuing face is looked for
constexpr float kSeamFlat = 2e-3f;   // how far apart two faces may be and still count as one plane

// Is there a solid box other than `self` whose face with outward normal `n` holds `point`?
struct FaceProbe : btBroadphaseAabbCallback {
    Vector3 point, n;
    const btCollisionObject* self = nullptr;
    const btCollisionShape* selfShape = nullptr;
    bool found = false;

    void Test(const ColliderRecord* c) {
        if (found || !c->live || c->sphere || c->collider->isTrigger || c->shape.get() == selfShape) return;
        const WorldShape& w = c->world;
        Vector3 p = w.rotation.Inverse() * (point - w.center);
        float pl[3] = {p.x, p.y, p.z};
        float h[3] = {w.half.x, w.half.y, w.half.z};
        for (int k = 0; k < 3; ++k) {
            float along = Vector3::Dot(Axis(w.rotation, k), n);
            if (std::fabs(along) < 0.9999f) continue;
            float face = along > 0 ? h[k] : -h[k];
            if (std::fabs(pl[k] - face) > kSeamFlat) return;
            for (int m = 0; m < 3; ++m)
                if (m != k && std::fabs(pl[m]) > h[m] + kSeamFlat) return;
            found = true;
            return;
        }
    }
    bool process(const btBroadphaseProxy* proxy) override {
        auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        if (o->getUserIndex() == kBodyObject)
            for (const ColliderRecord* c : static_cast<BodyRecord*>(o->getUserPointer())->solids) Test(c);
        else if (o->getUserIndex() == kStaticObject)
            Test(static_cast<const ColliderRecord*>(o->getUserPointer()));
        return !found;
    }
};

bool FaceContinues(const btCollisionObjectWrapper* box, Vector3 worldPoint, Vector3 worldNormal) {
    if (!gSeams.broadphase) return false;
    FaceProbe probe;
    probe.point = worldPoint;
    probe.n = worldNormal;
    probe.self = box->getCollisionObject();
    probe.selfShape = box->getCollisionShape();
    btVector3 p = ToBt(worldPoint);
    btVector3 r(kSeamFlat, kSeamFlat, kSeamFlat);
    gSeams.broadphase->aabbTest(p - r, p + r, probe);
    return probe.found;
}

bool OnContactAdded(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int,
                    const btCollisionObjectWrapper* w1, int, int) {
    const btCollisionObjectWrapper* sphereW = w0;
    const btCollisionObjectWrapper* boxW = w1;
    if (sphereW->getCollisionShape()->getShapeType() != SPHERE_SHAPE_PROXYTYPE) std::swap(sphereW, boxW);
    if (sphereW->getCollisionShape()->getShapeType() != SPHERE_SHAPE_PROXYTYPE ||
        boxW->getCollisionShape()->getShapeType() != BOX_SHAPE_PROXYTYPE)
        return false;
    float r = static_cast<const btSphereShape*>(sphereW->getCollisionShape())->getRadius();
    btVector3 H = static_cast<const btBoxShape*>(boxW->getCollisionShape())->getHalfExtentsWithMargin();
    const btTransform& boxT = boxW->getWorldTransform();
    btVector3 c = sphereW->getWorldTransform().getOrigin();
    btVector3 p = boxT.invXform(c);

    int clamped[3];
    int count = 0;
    for (int k = 0; k < 3; ++k)
        if (std::fabs(p[k]) > H[k]) clamped[count++] = k;
    if (count == 0) return false;  // centre inside the box: leave Bullet's answer
    // Faces the centre is outside of, the farthest first.
    auto outside = [&](int k) { return std::fabs(p[k]) - H[k]; };
    for (int i = 1; i < count; ++i)
        for (int j = i; j > 0 && outside(clamped[j]) > outside(clamped[j - 1]); --j)
            std::swap(clamped[j], clamped[j - 1]);

    btVector3 nLocal(0, 0, 0);
    btVector3 onBox = p;
    int face = -1;
    for (int i = 0; i < count && face < 0; ++i) {
        int k = clamped[i];
        if (count == 1) {
            face = k;
            break;
        }
        btVector3 n(0, 0, 0);
        n[k] = p[k] > 0 ? 1.f : -1.f;
        Vector3 nWorld = FromBt(boxT.getBasis() * n);
        bool continues = true;
        for (int j = 0; j < count && continues; ++j) {
            if (clamped[j] == k) continue;
            int e = clamped[j];
            // A point on this face's plane just past edge e, in line with the sphere.
            btVector3 probe = p;
            probe[k] = p[k] > 0 ? H[k] : -H[k];
            for (int m = 0; m < 3; ++m)
                if (m != k && m != e) probe[m] = std::clamp(probe[m], -H[m], H[m]);
            probe[e] = p[e] > 0 ? H[e] + kSeamProbe : -H[e] - kSeamProbe;
            continues = FaceContinues(boxW, FromBt(boxT(probe)), nWorld);
        }
        if (continues) face = k;
    }
    float distance;
    if (face >= 0) {
        nLocal[face] = p[face] > 0 ? 1.f : -1.f;
        onBox[face] = p[face] > 0 ? H[face] : -H[face];
        distance = std::fabs(p[face]) - H[face] - r;
    } else {
        btVector3 q(std::clamp(p.x(), -H.x(), H.x()), std::clamp(p.y(), -H.y(), H.y()),
                    std::clamp(p.z(), -H.z(), H.z()));
        btVector3 d = p - q;
        float len = d.length();
        nLocal = d / len;
        onBox = q;
        distance = len - r;
    }
    btVector3 n = boxT.getBasis() * nLocal;  // from the box towards the sphere
    btVector3 pointOnBox = boxT(onBox);
    btVector3 pointOnSphere = c - n * r;
    bool boxIsB = boxW == w1;
    cp.m_normalWorldOnB = boxIsB ? n : -n;
    cp.m_distance1 = distance;
    cp.m_positionWorldOnA = boxIsB ? pointOnSphere : pointOnBox;
    cp.m_positionWorldOnB = boxIsB ? pointOnBox : pointOnSphere;
    cp.m_localPointA = w0->getCollisionObject()->getWorldTransform().invXform(cp.m_positionWorldOnA);
    cp.m_localPointB = w1->getCollisionObject()->getWorldTransform().invXform(cp.m_positionWorldOnB);
    return true;
}

// Bullet's narrow phase runs for solid pairs only; the trigger pass does its own tests.
class Dispatcher : public btCollisionDispatcher {
public:
    using btCollisionDispatcher::btCollisionDispatcher;
    bool needsCollision(const btCollisionObject* a, const btCollisionObject* b) override {
        if (a->getUserIndex() == kTriggerObject || b->getUserIndex() == kTriggerObject) return false;
        return btCollisionDispatcher::needsCollision(a, b);
    }
};

Vector3 MaskAxes(Vector3 v, RigidbodyConstraints c, bool rotation) {
    using RC = RigidbodyConstraints;
    RC fx = rotation ? RC::FreezeRotationX : RC::FreezePositionX;
    RC fy = rotation ? RC::FreezeRotationY : RC::FreezePositionY;
    RC fz = rotation ? RC::FreezeRotationZ : RC::FreezePositionZ;
    return {HasConstraint(c, fx) ? 0.f : v.x, HasConstraint(c, fy) ? 0.f : v.y,
            HasConstraint(c, fz) ? 0.f : v.z};
}

// Behaviours that hear of a trigger contact of `self`: those of its object and, when the body
// sits on another object, those of the body's object.
void SendTrigger(Collider* self, Collider* other, bool enter) {
    GameObject* targets[2] = {self->gameObject(), nullptr};
    if (Rigidbody* rb = self->attachedRigidbody())
        if (rb->gameObject() != targets[0]) targets[1] = rb->gameObject();
    for (GameObject* g : targets) {
        if (!g || !g->activeInHierarchy()) continue;
        std::vector<Ref<Behaviour>> behaviours;
        for (auto& c : g->components())
            if (auto* b = dynamic_cast<Behaviour*>(c.get())) behaviours.emplace_back(b);
        for (auto& ref : behaviours) {
            Behaviour* b = ref.get();
            if (!b || !g->activeInHierarchy()) continue;
            if (enter)
                b->OnTriggerEnter(other);
            else
                b->OnTriggerExit(other);
        }
    }
}

}  // namespace

// ---- the world ------------------------------------------------------------------------------

// Bullet's default pools hold 4096 contact manifolds and 4096 pair algorithms (4.4 MB, every
// page touched as the free lists are laid out); the track never has more than a few dozen of
// either at once. Past the pools Bullet allocates from the heap, so a bigger scene still works.
btDefaultCollisionConstructionInfo SmallPools() {
    btDefaultCollisionConstructionInfo info;
    info.m_defaultMaxPersistentManifoldPoolSize = 256;
    info.m_defaultMaxCollisionAlgorithmPoolSize = 256;
    return info;
}

struct PhysicsWorld::Impl {
    btDefaultCollisionConfiguration config{SmallPools()};
    Dispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};

    std::vector<std::unique_ptr<BodyRecord>> bodies;         // registration order
    std::vector<std::unique_ptr<ColliderRecord>> colliders;  // registration order
    std::unordered_map<const GameObject*, BodyRecord*> bodyByObject;
    std::unordered_map<uint64_t, ColliderRecord*> colliderBySerial;
    std::vector<std::pair<uint64_t, uint64_t>> overlaps;  // sorted, lower serial first
    uint64_t lastWorldStamp = 0;
    // The exact overlap test of a pair of colliders, kept while neither has moved: most pairs the
    // trigger pass meets are platforms' triggers beside other platforms, at rest.
    struct OverlapMemo {
        uint64_t stampA = 0, stampB = 0, pass = 0;
        bool overlap = false;
    };
    struct PairHash {
        size_t operator()(const std::pair<uint64_t, uint64_t>& p) const {
            return static_cast<size_t>(p.first * 0x9E3779B97F4A7C15ull ^ p.second);
        }
    };
    std::unordered_map<std::pair<uint64_t, uint64_t>, OverlapMemo, PairHash> overlapMemo;
    uint64_t triggerPasses = 0;
    uint64_t nextSerial = 1;
    uint64_t bodyGeneration = 1;  // bumped whenever a body comes or goes
    uint64_t registrations = 0;   // bumped whenever a body or collider comes or goes
    // What the world looked like at the end of the last sync; while none of it has changed and no
    // collider's own fields have, a ray cast finds the world still up to date.
    struct SyncMark {
        bool valid = false;
        uint64_t transforms = 0, activation = 0, registrations = 0, generation = 0;
    } lastSync;

    ~Impl() {
        for (auto& c : colliders) RemoveObject(*c);
        for (auto& b : bodies) RemoveBody(*b);
    }

    void RemoveObject(ColliderRecord& c) {
        if (c.inWorld) world.removeCollisionObject(c.object.get());
        c.inWorld = false;
    }
    void RemoveBody(BodyRecord& b) {
        if (b.inWorld) world.removeRigidBody(b.body.get());
        b.inWorld = false;
    }
    // Takes the body's shape apart (a collider of it went away); it is rebuilt at the next sync.
    void Unbuild(BodyRecord& b) {
        RemoveBody(b);
        if (b.body) b.body->setCollisionShape(&b.empty);
        b.compound.reset();
        b.shapeKey.clear();
        b.built = false;
    }

    // Takes over what code changed. Ray casts leave out triggers, which they never hit, and the
    // bodies' speeds and gravity, which only the step reads.
    void Sync(Vector3 gravity, bool forStep = true);
    bool StillInSync() const;
    // The collider's enabled flag, centre and size or radius are those of its last full look.
    static bool FieldsAsSeen(const ColliderRecord& c);
    void SyncMoving();
    void SyncCollider(ColliderRecord& c);
    void LookAtCollider(ColliderRecord& c);
    bool Unchanged(const ColliderRecord& c) const;
    void PlaceCollider(ColliderRecord& c);
    void SyncBody(BodyRecord& b, Vector3 gravity, bool forStep);
    void BuildBody(BodyRecord& b);
    void WriteBack();
    void TriggerPass();
    std::optional<RaycastHit> Raycast(Vector3 o, Vector3 d, float maxDistance);
};

void PhysicsWorld::Impl::Sync(Vector3 gravity, bool forStep) {
    Transform::QuietReads quiet;  // nothing below writes a transform
    for (auto& b : bodies) b->solids.clear();
    for (auto& c : colliders)
        if (forStep || !c->collider->isTrigger || !c->inWorld) SyncCollider(*c);
    for (auto& b : bodies) {
        // A body built with no solid part and still without one holds nothing a ray could hit;
        // the step brings it up to date.
        if (!forStep && b->solids.empty() && b->built && b->shapeKey.empty()) continue;
        b->live = b->rb->gameObject()->activeInHierarchy();
        SyncBody(*b, gravity, forStep);
    }
    lastSync = {true, Transform::watchedChangeCount(), GameObject::activationVersion(), registrations,
                bodyGeneration};
}

bool PhysicsWorld::Impl::StillInSync() const {
    if (!lastSync.valid || lastSync.transforms != Transform::watchedChangeCount() ||
        lastSync.activation != GameObject::activationVersion() || lastSync.registrations != registrations ||
        lastSync.generation != bodyGeneration)
        return false;
    for (const auto& c : colliders) {
        if (!c->seen || c->collider->isTrigger != c->seenTrigger) return false;
        // A trigger stays out of every ray whatever its other fields.
        if (!c->seenTrigger && !FieldsAsSeen(*c)) return false;
    }
    return true;
}

bool PhysicsWorld::Impl::FieldsAsSeen(const ColliderRecord& c) {
    const Collider* col = c.collider;
    if (col->enabled != c.seenEnabled || !SameBits(col->center, c.seenCenter)) return false;
    return c.sphere ? SameBits(static_cast<const SphereCollider*>(col)->radius, c.seenRadius)
                    : SameBits(static_cast<const BoxCollider*>(col)->size, c.seenSize);
}

void PhysicsWorld::Impl::SyncMoving() {
    for (auto& c : colliders)
        if (c->live && c->moving) PlaceCollider(*c);
}

bool PhysicsWorld::Impl::Unchanged(const ColliderRecord& c) const {
    const Collider* col = c.collider;
    if (!c.seen || c.seenGeneration != bodyGeneration ||
        c.seenActivation != GameObject::activationVersion() || col->isTrigger != c.seenTrigger ||
        !FieldsAsSeen(c))
        return false;
    bool moving = false;
    for (const BodyRecord* b : c.chainBodies)
        if (b && !b->rb->isKinematic) moving = true;
    if (moving != c.moving) return false;
    // A collider with its own collision object must still be in the world.
    if (c.live && (col->isTrigger || !c.owner) && !c.inWorld) return false;
    return col->transform()->poseVersion() == c.seenPose;
}

void PhysicsWorld::Impl::SyncCollider(ColliderRecord& c) {
    if (Unchanged(c)) {
        if (c.live && !c.collider->isTrigger && c.owner) c.owner->solids.push_back(&c);
        return;
    }
    LookAtCollider(c);
    const Collider* col = c.collider;
    c.seen = true;
    c.seenGeneration = bodyGeneration;
    c.seenActivation = GameObject::activationVersion();
    c.seenEnabled = col->enabled;
    c.seenTrigger = col->isTrigger;
    c.seenCenter = col->center;
    if (c.sphere)
        c.seenRadius = static_cast<const SphereCollider*>(col)->radius;
    else
        c.seenSize = static_cast<const BoxCollider*>(col)->size;
    c.seenPose = col->transform()->poseVersion();
}

void PhysicsWorld::Impl::LookAtCollider(ColliderRecord& c) {
    Collider* col = c.collider;
    GameObject* go = col->gameObject();
    // One walk up the chain: the active flags, and whether the chain is still the one known.
    bool active = col->enabled;
    bool same = c.chainGeneration == bodyGeneration;
    size_t depth = 0;
    for (Transform* t = go->transform(); t; t = t->parent(), ++depth) {
        if (!t->gameObject()->activeSelf()) active = false;
        if (same && (depth >= c.chain.size() || c.chain[depth] != t)) same = false;
    }
    if (!same || depth != c.chain.size()) {
        c.chain.clear();
        c.chainBodies.clear();
        for (Transform* t = go->transform(); t; t = t->parent()) {
            auto it = bodyByObject.find(t->gameObject());
            c.chain.push_back(t);
            c.chainBodies.push_back(it != bodyByObject.end() ? it->second : nullptr);
        }
        c.chainGeneration = bodyGeneration;
    }
    // A move of anything that carries a solid collider may change what a ray hits.
    if (!col->isTrigger)
        for (Transform* t : c.chain) t->Watch();
    c.live = active;
    c.owner = nullptr;
    c.moving = false;
    for (BodyRecord* b : c.chainBodies) {
        if (!b) continue;
        if (!c.owner) c.owner = b;
        if (!b->rb->isKinematic) c.moving = true;
    }
    if (!c.live) {
        RemoveObject(c);
        return;
    }

    // Size, in world units; bad sizes are logged once and replaced by a small positive one.
    Vector3 half;
    float radius = 0;
    if (c.sphere) {
        radius = static_cast<SphereCollider*>(col)->radius;
        if (!(radius > 0) || !std::isfinite(radius)) {
            if (!c.loggedSize)
                Debug::Log("SphereCollider on " + Describe(col) + " has radius " + std::to_string(radius) +
                           "; using 0.001");
            c.loggedSize = true;
            radius = 0.001f;
        }
    } else {
        Vector3 s = static_cast<BoxCollider*>(col)->size;
        Vector3 fixed{std::isfinite(s.x) ? std::fabs(s.x) : 0.f, std::isfinite(s.y) ? std::fabs(s.y) : 0.f,
                      std::isfinite(s.z) ? std::fabs(s.z) : 0.f};
        fixed = {std::max(fixed.x, 0.001f), std::max(fixed.y, 0.001f), std::max(fixed.z, 0.001f)};
        if (!(fixed == s)) {
            if (!c.loggedSize)
                Debug::Log("BoxCollider on " + Describe(col) + " has size (" + std::to_string(s.x) + ", " +
                           std::to_string(s.y) + ", " + std::to_string(s.z) + "); using (" +
                           std::to_string(fixed.x) + ", " + std::to_string(fixed.y) + ", " +
                           std::to_string(fixed.z) + ")");
            c.loggedSize = true;
        }
        half = fixed * 0.5f;
    }
    bool resized = c.sphere ? radius != c.shapeRadius : !(half == c.shapeHalf);
    if (resized || !c.shape) {
        RemoveObject(c);
        // A body built with the old shape lets go of it before it is replaced.
        for (auto& b : bodies)
            if (std::any_of(b->shapeKey.begin(), b->shapeKey.end(),
                            [&](const ShapeKey& k) { return k.serial == c.serial; }))
                Unbuild(*b);
        if (c.sphere)
            c.shape = std::make_unique<btSphereShape>(radius);
        else
            c.shape = std::make_unique<btBoxShape>(ToBt(half));
        c.shapeHalf = half;
        c.shapeRadius = radius;
        if (c.object) c.object->setCollisionShape(c.shape.get());
    }

    bool ownObject = col->isTrigger || !c.owner;
    if (!ownObject) {
        RemoveObject(c);
        BodyRecord& b = *c.owner;
        RelativePose(go->transform(), b.rb->transform(), col->center, c.relPos, c.relRot);
        b.solids.push_back(&c);
        b.keysDirty = true;
        PlaceCollider(c);
        return;
    }
    int kind = col->isTrigger ? kTriggerObject : kStaticObject;
    if (!c.object) {
        c.object = std::make_unique<btCollisionObject>();
        c.object->setCollisionShape(c.shape.get());
        c.object->setUserPointer(&c);
        // Resting: Bullet leaves its bounds alone; Sync updates them when the collider moves.
        c.object->forceActivationState(ISLAND_SLEEPING);
    }
    if (c.inWorld && c.objectKind != kind) RemoveObject(c);
    c.objectKind = kind;
    c.object->setUserIndex(kind);
    int flags = btCollisionObject::CF_STATIC_OBJECT;
    if (col->isTrigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    c.object->setCollisionFlags(flags);
    if (!c.inWorld) {
        c.pushedPos = Vector3{std::nanf(""), 0, 0};  // placed below
        if (col->isTrigger)
            world.addCollisionObject(c.object.get(), kGroupTrigger, kGroupAll);
        else
            world.addCollisionObject(c.object.get(), kGroupStatic, kGroupDynamic | kGroupTrigger);
        c.inWorld = true;
    }
    PlaceCollider(c);
}

// The collider's shape in the world now; its own collision object follows when it moved.
void PhysicsWorld::Impl::PlaceCollider(ColliderRecord& c) {
    Transform* t = c.collider->transform();
    Quaternion rot = t->rotation();
    Vector3 pos = t->position() + rot * c.collider->center;
    const WorldShape w{c.sphere, pos, rot, c.shapeHalf, c.shapeRadius};
    if (!c.worldStamp || w.sphere != c.world.sphere || !SameBits(w.center, c.world.center) ||
        !SameBits(w.rotation, c.world.rotation) || !SameBits(w.half, c.world.half) ||
        !SameBits(w.radius, c.world.radius)) {
        c.world = w;
        c.worldStamp = ++lastWorldStamp;
    }
    if (!c.inWorld) return;
    if (pos == c.pushedPos && rot == c.pushedRot) return;
    c.object->setWorldTransform(btTransform(ToBt(rot), ToBt(pos)));
    c.pushedPos = pos;
    c.pushedRot = rot;
    world.updateSingleAabb(c.object.get());
}

void PhysicsWorld::Impl::BuildBody(BodyRecord& b) {
    btCollisionShape* shape = &b.empty;
    b.compound.reset();
    if (b.solids.size() == 1 && b.shapeKey[0].relPos == Vector3::Zero() &&
        b.shapeKey[0].relRot == Quaternion::Identity()) {
        shape = b.solids[0]->shape.get();
    } else if (!b.solids.empty()) {
        b.compound = std::make_unique<btCompoundShape>(false);
        for (ColliderRecord* c : b.solids)
            b.compound->addChildShape(btTransform(ToBt(c->relRot), ToBt(c->relPos)), c->shape.get());
        shape = b.compound.get();
    }
    if (!b.body) {
        btRigidBody::btRigidBodyConstructionInfo info(1, nullptr, shape, btVector3(0, 0, 0));
        info.m_friction = 0.5f;
        info.m_restitution = 0;
        b.body = std::make_unique<btRigidBody>(info);
        b.body->setUserIndex(kBodyObject);
        b.body->setUserPointer(&b);
        b.body->setFlags(b.body->getFlags() | BT_DISABLE_WORLD_GRAVITY);
    } else {
        b.body->setCollisionShape(shape);
    }
    b.built = true;
}

void PhysicsWorld::Impl::SyncBody(BodyRecord& b, Vector3 gravity, bool forStep) {
    Rigidbody* rb = b.rb;
    if (!b.live) {
        RemoveBody(b);
        return;
    }
    auto keyOf = [](const ColliderRecord* c) {
        return ShapeKey{c->serial, c->sphere, c->shapeHalf, c->shapeRadius, c->relPos, c->relRot};
    };
    // Colliders not looked at afresh kept their sizes and places, so the same ones in the same
    // order make the same shape.
    bool sameShape = b.built && b.solids.size() == b.shapeKey.size();
    for (size_t i = 0; sameShape && i < b.solids.size(); ++i)
        sameShape =
            b.keysDirty ? keyOf(b.solids[i]) == b.shapeKey[i] : b.solids[i]->serial == b.shapeKey[i].serial;
    b.keysDirty = false;
    float mass = rb->mass;
    if (!(mass > 0) || !std::isfinite(mass)) {
        if (!b.loggedMass)
            Debug::Log("Rigidbody on " + Describe(rb) + " has mass " + std::to_string(mass) + "; using 1");
        b.loggedMass = true;
        mass = 1;
    }
    bool reshape = !sameShape;
    bool retype = rb->isKinematic != b.kinematic || mass != b.mass || rb->constraints != b.constraints;
    if (reshape || retype || !b.inWorld) {
        RemoveBody(b);
        if (reshape) {
            b.shapeKey.clear();
            for (const ColliderRecord* c : b.solids) b.shapeKey.push_back(keyOf(c));
            BuildBody(b);
        }
        btRigidBody& body = *b.body;
        b.kinematic = rb->isKinematic;
        b.mass = mass;
        b.constraints = rb->constraints;
        int flags = (body.getCollisionFlags() &
                     ~(btCollisionObject::CF_KINEMATIC_OBJECT | btCollisionObject::CF_STATIC_OBJECT)) |
                    btCollisionObject::CF_CUSTOM_MATERIAL_CALLBACK;
        if (b.kinematic) {
            body.setCollisionFlags(flags | btCollisionObject::CF_KINEMATIC_OBJECT);
            body.setMassProps(0, btVector3(0, 0, 0));
            body.forceActivationState(ISLAND_SLEEPING);  // moved by Sync only, like static things
        } else {
            body.setCollisionFlags(flags);
            body.forceActivationState(DISABLE_DEACTIVATION);
            btVector3 inertia(0, 0, 0);
            body.getCollisionShape()->calculateLocalInertia(mass, inertia);
            body.setMassProps(mass, inertia);
        }
        Vector3 lf = MaskAxes(Vector3::One(), b.constraints, false);
        Vector3 af = MaskAxes(Vector3::One(), b.constraints, true);
        body.setLinearFactor(ToBt(lf));
        body.setAngularFactor(ToBt(af));
        body.updateInertiaTensor();
        b.poseKnown = false;
        if (b.kinematic)
            world.addRigidBody(&body, kGroupKinematic, kGroupDynamic | kGroupTrigger);
        else
            world.addRigidBody(&body, kGroupDynamic, kGroupAll);
        b.inWorld = true;
    }
    btRigidBody& body = *b.body;

    // Follow the transform when code moved it (or the body was just added).
    Transform* t = rb->transform();
    uint64_t version = t->poseVersion();
    if (!b.poseKnown || version != b.seenPose) {
        Vector3 pos = t->position();
        Quaternion rot = t->rotation();
        if (!b.poseKnown || !(pos == b.lastPos) || !(rot == b.lastRot)) {
            btTransform tr(ToBt(rot), ToBt(pos));
            body.setWorldTransform(tr);
            body.setInterpolationWorldTransform(tr);
            world.updateSingleAabb(&body);
            b.lastPos = pos;
            b.lastRot = rot;
            b.poseKnown = true;
        }
        b.seenPose = version;
    }

    if (!forStep) return;
    if (b.kinematic) {
        body.setLinearVelocity(btVector3(0, 0, 0));
        body.setAngularVelocity(btVector3(0, 0, 0));
        body.setGravity(btVector3(0, 0, 0));
        return;
    }
    body.setGravity(rb->useGravity ? ToBt(gravity) : btVector3(0, 0, 0));
    if (!Finite(rb->velocity) || !Finite(rb->angularVelocity)) {
        if (!b.loggedVelocity)
            Debug::Log("Rigidbody on " + Describe(rb) +
                       " was given a velocity that is not a number; using zero");
        b.loggedVelocity = true;
        if (!Finite(rb->velocity)) rb->velocity = Vector3::Zero();
        if (!Finite(rb->angularVelocity)) rb->angularVelocity = Vector3::Zero();
    }
    body.setLinearVelocity(ToBt(MaskAxes(rb->velocity, b.constraints, false)));
    body.setAngularVelocity(ToBt(MaskAxes(rb->angularVelocity, b.constraints, true)));
}

void PhysicsWorld::Impl::WriteBack() {
    for (auto& bp : bodies) {
        BodyRecord& b = *bp;
        if (!b.live || !b.inWorld || b.kinematic) continue;
        const btTransform& tr = b.body->getWorldTransform();
        Transform* t = b.rb->transform();
        t->SetPosition(FromBt(tr.getOrigin()));
        t->SetRotation(FromBt(tr.getRotation()));
        b.lastPos = t->position();
        b.lastRot = t->rotation();
        b.rb->velocity = FromBt(b.body->getLinearVelocity());
        b.rb->angularVelocity = FromBt(b.body->getAngularVelocity());
        world.updateSingleAabb(b.body.get());
    }
}

void PhysicsWorld::Impl::TriggerPass() {
    world.computeOverlappingPairs();
    ++triggerPasses;
    // Pairs no longer met are forgotten now and then.
    if (triggerPasses % 256 == 0)
        std::erase_if(overlapMemo, [&](const auto& e) { return e.second.pass + 1 < triggerPasses; });
    std::vector<std::pair<uint64_t, uint64_t>> now;
    auto collidersOf = [](const btCollisionObject* o,
                          ColliderRecord*& single) -> const std::vector<ColliderRecord*>* {
        if (o->getUserIndex() == kBodyObject) return &static_cast<BodyRecord*>(o->getUserPointer())->solids;
        single = static_cast<ColliderRecord*>(o->getUserPointer());
        return nullptr;
    };
    btBroadphasePairArray& pairs = broadphase.getOverlappingPairCache()->getOverlappingPairArray();
    for (int i = 0; i < pairs.size(); ++i) {
        auto* o0 = static_cast<const btCollisionObject*>(pairs[i].m_pProxy0->m_clientObject);
        auto* o1 = static_cast<const btCollisionObject*>(pairs[i].m_pProxy1->m_clientObject);
        if (o0->getUserIndex() != kTriggerObject && o1->getUserIndex() != kTriggerObject) continue;
        ColliderRecord* s0 = nullptr;
        ColliderRecord* s1 = nullptr;
        const auto* l0 = collidersOf(o0, s0);
        const auto* l1 = collidersOf(o1, s1);
        auto test = [&](ColliderRecord* a, ColliderRecord* b) {
            if (!a->live || !b->live) return;
            if (!a->collider->isTrigger && !b->collider->isTrigger) return;
            if (!a->owner && !b->owner) return;            // two static things never report
            if (a->owner && a->owner == b->owner) return;  // parts of one body
            bool overlap;
            if (!a->world.sphere && !b->world.sphere && a->world.rotation.IsIdentity() &&
                b->world.rotation.IsIdentity()) {
                overlap = Overlaps(a->world, b->world);  // cheaper than looking it up
            } else {
                OverlapMemo& m = overlapMemo[{a->serial, b->serial}];
                if (!m.pass || m.stampA != a->worldStamp || m.stampB != b->worldStamp) {
                    m.overlap = Overlaps(a->world, b->world);
                    m.stampA = a->worldStamp;
                    m.stampB = b->worldStamp;
                }
                m.pass = triggerPasses;
                overlap = m.overlap;
            }
            if (!overlap) return;
            now.emplace_back(std::min(a->serial, b->serial), std::max(a->serial, b->serial));
        };
        auto forEach = [](const std::vector<ColliderRecord*>* list, ColliderRecord* single, auto&& fn) {
            if (list)
                for (ColliderRecord* c : *list) fn(c);
            else
                fn(single);
        };
        forEach(l0, s0, [&](ColliderRecord* a) { forEach(l1, s1, [&](ColliderRecord* b) { test(a, b); }); });
    }
    std::sort(now.begin(), now.end());
    now.erase(std::unique(now.begin(), now.end()), now.end());

    struct Event {
        Ref<Collider> a, b;
        bool enter;
    };
    std::vector<Event> events;
    auto liveRecord = [&](uint64_t serial) -> ColliderRecord* {
        auto it = colliderBySerial.find(serial);
        return it != colliderBySerial.end() && it->second->live ? it->second : nullptr;
    };
    // Exits first: pairs that no longer overlap while both colliders are still in play. A pair
    // whose collider went away (destroyed, deactivated, disabled) ends without a message.
    std::vector<std::pair<uint64_t, uint64_t>> gone;
    std::set_difference(overlaps.begin(), overlaps.end(), now.begin(), now.end(), std::back_inserter(gone));
    for (auto& [s0, s1] : gone) {
        ColliderRecord* a = liveRecord(s0);
        ColliderRecord* b = liveRecord(s1);
        if (a && b) events.push_back({a->collider, b->collider, false});
    }
    std::vector<std::pair<uint64_t, uint64_t>> fresh;
    std::set_difference(now.begin(), now.end(), overlaps.begin(), overlaps.end(), std::back_inserter(fresh));
    for (auto& [s0, s1] : fresh) {
        ColliderRecord* a = liveRecord(s0);
        ColliderRecord* b = liveRecord(s1);
        events.push_back({a->collider, b->collider, true});
    }
    overlaps = std::move(now);

    for (auto& e : events) {
        Collider* a = e.a.get();
        Collider* b = e.b.get();
        if (!a || !b) continue;
        SendTrigger(a, b, e.enter);
        a = e.a.get();
        b = e.b.get();
        if (!a || !b) continue;
        SendTrigger(b, a, e.enter);
    }
}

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
}  // namespace

std::optional<RaycastHit> PhysicsWorld::Impl::Raycast(Vector3 o, Vector3 d, float maxDistance) {
    RayBest cb;
    cb.origin = o;
    cb.dir = d;
    cb.maxT = maxDistance;
    // Every solid thing in the world, as the broadphase holds it: the bodies' solid parts and the
    // static colliders. The track keeps few enough of them that a sphere test around each beats a
    // walk of the broadphase tree; the exact test decides, and the nearest hit (the older collider
    // on a tie) wins whatever the order.
    auto near = [&](const ColliderRecord* c) {
        const WorldShape& w = c->world;
        const Vector3 oc = w.center - o;
        const float dd = Vector3::Dot(oc, oc);
        // The bounding sphere, with slack well past the rounding of the sums below.
        const float r = (w.sphere ? w.radius : std::sqrt(Vector3::Dot(w.half, w.half))) * 1.001f + 1e-4f;
        const float along = Vector3::Dot(oc, d);
        if (dd - along * along > r * r + 1e-5f * dd) return false;  // passes the line too far off
        const float slack = 1e-5f * (std::fabs(along) + r);
        return along >= -r - slack && along - r - slack <= maxDistance;
    };
    for (const auto& b : bodies)
        if (b->inWorld)
            for (ColliderRecord* c : b->solids)
                if (near(c)) cb.Test(c);
    for (const auto& c : colliders)
        if (c->objectKind == kStaticObject && c->inWorld && near(c.get())) cb.Test(c.get());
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

// ---- PhysicsWorld -----------------------------------------------------------------------------

PhysicsWorld::PhysicsWorld() : impl_(std::make_unique<Impl>()) {
    impl_->world.setGravity(ToBt(gravity_));
    // Only moving bodies have their bounds refreshed by Bullet; Sync refreshes what code moved.
    impl_->world.setForceUpdateAllAabbs(false);
}

PhysicsWorld::~PhysicsWorld() {
    // Components outliving the world (never in practice: objects go before subsystems) forget it.
    for (auto& b : impl_->bodies) {
        b->rb->world_ = nullptr;
        b->rb->record_ = nullptr;
    }
    for (auto& c : impl_->colliders) {
        c->collider->world_ = nullptr;
        c->collider->record_ = nullptr;
    }
}

void PhysicsWorld::SetGravity(Vector3 g) {
    if (!Finite(g)) {
        Debug::Log("Physics gravity must be finite; keeping (" + std::to_string(gravity_.x) + ", " +
                   std::to_string(gravity_.y) + ", " + std::to_string(gravity_.z) + ")");
        return;
    }
    gravity_ = g;
    impl_->world.setGravity(ToBt(g));
}

void PhysicsWorld::Register(Rigidbody* rb) {
    if (rb->record_) return;
    auto rec = std::make_unique<BodyRecord>();
    rec->rb = rb;
    rec->serial = impl_->nextSerial++;
    rb->world_ = this;
    rb->record_ = rec.get();
    ++impl_->bodyGeneration;
    ++impl_->registrations;
    auto [it, added] = impl_->bodyByObject.emplace(rb->gameObject(), rec.get());
    if (!added) Debug::Log("Object " + Describe(rb) + " has a second Rigidbody; the first one moves it");
    impl_->bodies.push_back(std::move(rec));
}

void PhysicsWorld::Register(Collider* c) {
    if (c->record_) return;
    auto rec = std::make_unique<ColliderRecord>();
    rec->collider = c;
    rec->serial = impl_->nextSerial++;
    rec->sphere = dynamic_cast<SphereCollider*>(c) != nullptr;
    c->world_ = this;
    c->record_ = rec.get();
    ++impl_->registrations;
    impl_->colliderBySerial[rec->serial] = rec.get();
    impl_->colliders.push_back(std::move(rec));
}

void PhysicsWorld::OnComponentRemoved(Component* comp) {
    Impl& m = *impl_;
    ++m.registrations;
    if (auto* rb = dynamic_cast<Rigidbody*>(comp)) {
        BodyRecord* rec = rb->record_;
        if (!rec || rb->world_ != this) return;
        ++m.bodyGeneration;
        for (auto& c : m.colliders) {
            if (c->owner == rec) c->owner = nullptr;
            std::replace(c->chainBodies.begin(), c->chainBodies.end(), rec,
                         static_cast<BodyRecord*>(nullptr));
        }
        m.RemoveBody(*rec);
        auto it = m.bodyByObject.find(rb->gameObject());
        if (it != m.bodyByObject.end() && it->second == rec) m.bodyByObject.erase(it);
        // A second body on the same object takes over.
        for (auto& b : m.bodies)
            if (b.get() != rec && b->rb->gameObject() == rb->gameObject()) {
                m.bodyByObject[rb->gameObject()] = b.get();
                break;
            }
        std::erase_if(m.bodies, [&](auto& b) { return b.get() == rec; });
        rb->record_ = nullptr;
        rb->world_ = nullptr;
    } else if (auto* col = dynamic_cast<Collider*>(comp)) {
        ColliderRecord* rec = col->record_;
        if (!rec || col->world_ != this) return;
        m.RemoveObject(*rec);
        for (auto& b : m.bodies)
            if (std::find(b->solids.begin(), b->solids.end(), rec) != b->solids.end()) {
                std::erase(b->solids, rec);
                m.Unbuild(*b);
            }
        m.colliderBySerial.erase(rec->serial);
        std::erase_if(m.colliders, [&](auto& c) { return c.get() == rec; });
        col->record_ = nullptr;
        col->world_ = nullptr;
    }
}

void PhysicsWorld::OnSceneUnloaded() { impl_->overlaps.clear(); }

void PhysicsWorld::SyncTransforms() { impl_->Sync(gravity_); }

void PhysicsWorld::FixedStep(float dt) {
    if (Engine::HasCurrent()) Engine::Current().FlushAwake();
    Impl& m = *impl_;
    m.Sync(gravity_);
    gContactAddedCallback = OnContactAdded;
    gSeams.broadphase = &m.broadphase;
    m.world.stepSimulation(dt, 0);
    gSeams.broadphase = nullptr;
    m.WriteBack();
    m.SyncMoving();
    m.TriggerPass();
}

std::optional<RaycastHit> PhysicsWorld::Raycast(Vector3 origin, Vector3 direction, float maxDistance) {
    if (!Finite(origin) || !Finite(direction) || std::isnan(maxDistance)) {
        Debug::Log("Physics.Raycast was given a position, direction or distance that is not a number");
        return std::nullopt;
    }
    float len = direction.Magnitude();
    if (!(len > 1e-6f)) {
        Debug::Log("Physics.Raycast was given a zero direction");
        return std::nullopt;
    }
    if (maxDistance < 0) {
        Debug::Log("Physics.Raycast was given a negative distance " + std::to_string(maxDistance));
        return std::nullopt;
    }
    if (!impl_->StillInSync()) impl_->Sync(gravity_, false);
    return impl_->Raycast(origin, direction / len, maxDistance);
}

int PhysicsWorld::OverlapCount() const { return static_cast<int>(impl_->overlaps.size()); }

// ---- components and the facade ----------------------------------------------------------------

void Rigidbody::OnAttached() {
    if (Engine::HasCurrent()) Engine::Current().Ensure<PhysicsWorld>().Register(this);
}

bool Rigidbody::IsAtRest() const {
    if (isKinematic) return true;
    return Vector3::Dot(velocity, velocity) < 1e-8f;
}

void Collider::OnAttached() {
    if (Engine::HasCurrent()) Engine::Current().Ensure<PhysicsWorld>().Register(this);
}

Rigidbody* Collider::attachedRigidbody() const {
    for (Transform* t = transform(); t; t = t->parent())
        if (auto* rb = t->gameObject()->GetComponent<Rigidbody>()) return rb;
    return nullptr;
}

std::optional<RaycastHit> Physics::Raycast(Vector3 origin, Vector3 direction, float maxDistance) {
    return Engine::Current().Ensure<PhysicsWorld>().Raycast(origin, direction, maxDistance);
}
Vector3 Physics::gravity() { return Engine::Current().Ensure<PhysicsWorld>().gravity(); }
void Physics::SetGravity(Vector3 g) { Engine::Current().Ensure<PhysicsWorld>().SetGravity(g); }
void Physics::SyncTransforms() { Engine::Current().Ensure<PhysicsWorld>().SyncTransforms(); }

}  // namespace engine
