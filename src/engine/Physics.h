#pragma once
// Rigid bodies, colliders, triggers and ray casts. The simulation runs in the engine's fixed
// step (0.02 s) inside PhysicsWorld, a Subsystem; see docs/physics.md for the rules.
//
// - A Rigidbody and the colliders on its object and its children (up to the next object with a
//   body of its own) form one body. Colliders with no body above them are static.
// - Bodies follow their object's transform: a transform moved by code is taken over at the next
//   step (or ray cast), velocity kept. The transform of a dynamic body follows the simulation.
// - Collider sizes are world units: the object's scale does not change them; its rotation does.
// - Trigger messages are sent after each step, exits before enters, in a fixed order.
#include <cstdint>
#include <limits>
#include <memory>
#include <optional>

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Math.h"

namespace engine {

class Collider;
class PhysicsWorld;
namespace physics_detail {
struct BodyRecord;
struct ColliderRecord;
}  // namespace physics_detail

enum class RigidbodyConstraints : uint32_t {
    None = 0,
    FreezePositionX = 1u << 1,
    FreezePositionY = 1u << 2,
    FreezePositionZ = 1u << 3,
    FreezeRotationX = 1u << 4,
    FreezeRotationY = 1u << 5,
    FreezeRotationZ = 1u << 6,
    FreezePosition = (1u << 1) | (1u << 2) | (1u << 3),
    FreezeRotation = (1u << 4) | (1u << 5) | (1u << 6),
    FreezeAll = FreezePosition | FreezeRotation,
};
constexpr RigidbodyConstraints operator|(RigidbodyConstraints a, RigidbodyConstraints b) {
    return static_cast<RigidbodyConstraints>(static_cast<uint32_t>(a) | static_cast<uint32_t>(b));
}
constexpr bool HasConstraint(RigidbodyConstraints set, RigidbodyConstraints flag) {
    return (static_cast<uint32_t>(set) & static_cast<uint32_t>(flag)) == static_cast<uint32_t>(flag);
}

// A simulated body. Plain fields: whatever the game writes is taken over at the next step, and
// after each step `velocity` and `angularVelocity` hold the simulated values.
class Rigidbody : public Component {
public:
    Vector3 velocity;         // units per second
    Vector3 angularVelocity;  // radians per second
    bool useGravity = true;
    bool isKinematic = false;  // moved only by code; pushes dynamic bodies, never falls
    RigidbodyConstraints constraints = RigidbodyConstraints::None;
    float mass = 1.f;  // kilograms; a mass of zero or less is logged and read as 1

    // At rest: moving slower than 0.0001 units per second (a kinematic body always is).
    bool IsAtRest() const;

    void OnAttached() override;

private:
    friend class PhysicsWorld;
    PhysicsWorld* world_ = nullptr;
    physics_detail::BodyRecord* record_ = nullptr;
};

// Base of the box and sphere colliders.
class Collider : public Component {
public:
    bool isTrigger = false;  // reports overlaps, never pushes
    bool enabled = true;     // a disabled collider is out of the simulation, like an inactive one
    Vector3 center;          // offset from the object's position along its axes, world units

    // The body this collider belongs to: the nearest Rigidbody on its object or a parent.
    Rigidbody* attachedRigidbody() const;

    void OnAttached() override;

protected:
    Collider() = default;

private:
    friend class PhysicsWorld;
    PhysicsWorld* world_ = nullptr;
    physics_detail::ColliderRecord* record_ = nullptr;
};

class BoxCollider : public Collider {
public:
    Vector3 size = Vector3::One();  // full edge lengths, world units
};

class SphereCollider : public Collider {
public:
    float radius = 0.5f;  // world units
};

struct RaycastHit {
    Collider* collider = nullptr;
    GameObject* gameObject = nullptr;  // the collider's object
    Transform* transform = nullptr;    // the collider's transform
    Rigidbody* rigidbody = nullptr;    // the body the collider belongs to, if any
    Vector3 point;
    Vector3 normal;
    float distance = 0;
};

// The physics of the running engine: ray casts and the gravity setting.
class Physics {
public:
    static constexpr float kInfinity = std::numeric_limits<float>::infinity();

    // The first solid collider along the ray, within maxDistance. Triggers are ignored, and so
    // is any collider the ray starts inside. Nothing for a zero direction or bad numbers.
    static std::optional<RaycastHit> Raycast(Vector3 origin, Vector3 direction,
                                             float maxDistance = kInfinity);
    // Whether Raycast would find anything, for callers that only ask if there is ground below:
    // it stops at the first solid collider the ray meets instead of looking for the nearest.
    static bool RaycastAny(Vector3 origin, Vector3 direction, float maxDistance = kInfinity);

    static Vector3 gravity();
    static void SetGravity(Vector3 g);
    // Takes over transforms moved by code at once (ray casts and steps do this themselves).
    static void SyncTransforms();
};

// The simulation: a Subsystem owned by the engine; `Engine::Current().Ensure<PhysicsWorld>()`.
class PhysicsWorld : public Subsystem {
public:
    PhysicsWorld();
    ~PhysicsWorld() override;

    void FixedStep(float dt) override;
    void OnComponentRemoved(Component* c) override;
    void OnSceneUnloaded() override;

    Vector3 gravity() const { return gravity_; }
    void SetGravity(Vector3 g);

    std::optional<RaycastHit> Raycast(Vector3 origin, Vector3 direction, float maxDistance);
    bool RaycastAny(Vector3 origin, Vector3 direction, float maxDistance);
    void SyncTransforms();

    // Bodies and colliders register themselves when they are added to an object.
    void Register(Rigidbody* rb);
    void Register(Collider* c);

    // Number of trigger overlaps currently known (tests and diagnostics).
    int OverlapCount() const;

    // A running hash of the simulation, for proving that a change to the physics code left the
    // game bit for bit the same: once kept, every step mixes in the pose and speeds of every body
    // and the world pose of every live collider, to the last bit, and the trigger overlaps.
    // Zero while not kept.
    void KeepStepDigest(bool keep);
    uint64_t StepDigest() const;

    static constexpr Vector3 kDefaultGravity{0, -9.81f, 0};

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
    Vector3 gravity_ = kDefaultGravity;
};

}  // namespace engine
