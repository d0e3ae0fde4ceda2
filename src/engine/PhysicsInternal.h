#pragma once
// Private to the physics world's sources: the records it keeps of every body and collider, the
// world itself, and the pieces its sources share. Physics.cpp holds the world's public face,
// PhysicsSync.cpp the sync with its change caches, PhysicsShapes.cpp the exact shape tests,
// PhysicsSeams.cpp the seam contact fix, PhysicsTriggers.cpp the trigger pass and PhysicsRays.cpp
// the ray casts.
#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/Behaviour.h"
#include "engine/Log.h"
#include "engine/Physics.h"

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
    size_t seenIndex = SIZE_MAX;  // the record's entry in the world's packed seen fields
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
    // The last step left it where it was: kinematic, out of the world, or asleep.
    bool stillInStep = true;
};

inline btVector3 ToBt(Vector3 v) { return {v.x, v.y, v.z}; }
inline btQuaternion ToBt(Quaternion q) { return {q.x, q.y, q.z, q.w}; }
inline Vector3 FromBt(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
inline Quaternion FromBt(const btQuaternion& q) { return {q.x(), q.y(), q.z(), q.w()}; }

inline bool Finite(Vector3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

std::string Describe(const Component* c);

// Exact shape tests in world space.
Vector3 Axis(const Quaternion& q, int i);
bool Overlaps(const WorldShape& a, const WorldShape& b);
// Distance along the ray to the shape's surface; nothing when missed, behind, beyond maxT or
// when the ray starts inside the shape.
std::optional<float> RayShape(const WorldShape& s, Vector3 o, Vector3 d, float maxT, Vector3& normal);
// Pose of a collider on `t` in the frame of its body's object `b` (t itself or an ancestor).
void RelativePose(Transform* t, Transform* b, Vector3 center, Vector3& relPos, Quaternion& relRot);

// One step of the dynamics world with every sphere-box contact redone against the sharp box.
void StepWithSeams(btDiscreteDynamicsWorld& world, btDbvtBroadphase& broadphase, float dt);

// Bullet's narrow phase runs for solid pairs only; the trigger pass does its own tests.
class Dispatcher : public btCollisionDispatcher {
public:
    using btCollisionDispatcher::btCollisionDispatcher;
    bool needsCollision(const btCollisionObject* a, const btCollisionObject* b) override {
        if (a->getUserIndex() == kTriggerObject || b->getUserIndex() == kTriggerObject) return false;
        return btCollisionDispatcher::needsCollision(a, b);
    }
};

btDefaultCollisionConstructionInfo SmallPools();

}  // namespace physics_detail

using namespace physics_detail;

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
    std::vector<std::pair<uint64_t, uint64_t>> overlaps;         // sorted, lower serial first
    std::vector<std::pair<uint64_t, uint64_t>> overlapsScratch;  // the pass's own, kept for its buffer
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
    bool keepDigest = false;
    uint64_t digest = 0;
    uint64_t nextSerial = 1;
    uint64_t bodyGeneration = 1;  // bumped whenever a body comes or goes
    uint64_t registrations = 0;   // bumped whenever a body or collider comes or goes
    // What the world looked like at the end of the last sync; while none of it has changed and no
    // collider's own fields have, a ray cast finds the world still up to date.
    struct SyncMark {
        bool valid = false;
        uint64_t transforms = 0, activation = 0, registrations = 0, generation = 0;
    } lastSync;
    uint64_t syncs = 0;  // bumped at the end of every sync
    // The fields of every collider as its last full look saw them, packed for the check a ray
    // makes before it trusts the world. A fresh look writes its collider's entry; the whole list
    // is built again after colliders came or went.
    struct SeenFields {
        const Collider* collider;
        Vector3 center, size;
        float radius;
        bool trigger, enabled, sphere;
    };
    std::vector<SeenFields> seenFields;
    bool allSeen = false;  // every collider had a full look when seenFields was built
    uint64_t looks = 0;    // bumped whenever a look could not write its entry in place
    uint64_t seenFieldsLooks = 0, seenFieldsRegistrations = 0;
    void PackSeenFields();
    // What a ray cast may hit, packed for the loop over them: every solid collider of a body in
    // the world and every static collider, with the bounding sphere of its place. Built again
    // when a sync ran or a collider's place changed since it was built.
    struct RayTarget {
        Vector3 center;
        float radius;
        ColliderRecord* collider;
    };
    std::vector<RayTarget> rayTargets;
    uint64_t rayTargetsSyncs = 0, rayTargetsStamp = 0;
    // Where the last ray that only asked for any hit found one: the next such ray starts looking
    // there (things cast from one after another mostly stand on neighbouring cells).
    size_t anyHitStart = 0;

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
    // A body after what code changed: gone, reshaped or retyped (taken out and put back), moved,
    // and for a step its speeds and gravity (a dynamic body) or its hold (a kinematic one).
    void SyncBody(BodyRecord& b, Vector3 gravity, bool forStep);
    bool ShapeStillFits(BodyRecord& b);  // the same colliders, sizes and places as the built shape
    float UsableMass(BodyRecord& b);     // the rigidbody's mass, 1 (logged once) when it is not one
    void ReAddBody(BodyRecord& b, bool reshape, float mass);
    bool FollowTransform(BodyRecord& b);  // true when code moved it since the last step
    void HoldKinematicForStep(BodyRecord& b, bool moved);
    void SetSpeedsForStep(BodyRecord& b, Vector3 gravity);
    void BuildBody(BodyRecord& b);
    void WriteBack();
    void TriggerPass();
    void MixDigest();
    std::optional<RaycastHit> Raycast(Vector3 o, Vector3 d, float maxDistance);
    bool RaycastAny(Vector3 o, Vector3 d, float maxDistance);
    void GatherRayTargets();
};

}  // namespace engine
