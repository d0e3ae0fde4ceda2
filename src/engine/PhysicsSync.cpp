/*
 * Brings the Bullet world in line with the scene before a step or a ray cast, and carries the
 * step's results back afterwards. Sync empties the bodies' lists of solids, lets the colliders put
 * themselves back, and only then compares each body's shape, type and pose with what was gathered,
 * so colliders must come before bodies. Pose versions, generation counters and copies of the
 * collider fields let untouched records skip nearly all of this. After a step, WriteBack moves the
 * transforms and marks which bodies moved, and SyncMoving reads those marks to place their
 * colliders again.
 */
#include "engine/PhysicsInternal.h"

namespace engine {
namespace {

// Zeroes the components whose axis is frozen; `rotation` picks which set of freeze flags counts.
// With FreezePositionY, (3, -2, 1) becomes (3, 0, 1), and Vector3::One() becomes (1, 0, 1), which
// ReAddBody hands to Bullet as a factor per axis.
Vector3 MaskAxes(Vector3 v, RigidbodyConstraints c, bool rotation) {
    using RC = RigidbodyConstraints;
    RC fx = rotation ? RC::FreezeRotationX : RC::FreezePositionX;
    RC fy = rotation ? RC::FreezeRotationY : RC::FreezePositionY;
    RC fz = rotation ? RC::FreezeRotationZ : RC::FreezePositionZ;
    return {HasConstraint(c, fx) ? 0.f : v.x, HasConstraint(c, fy) ? 0.f : v.y,
            HasConstraint(c, fz) ? 0.f : v.z};
}

// Below this speed (squared), in units and radians a second, a body without gravity is at rest.
constexpr float kRestSpeed2 = 1e-8f;

}  // namespace

void PhysicsWorld::Impl::Sync(Vector3 gravity, bool forStep) {
    Transform::QuietReads quiet;  // nothing below writes a transform
    // The lists are refilled from nothing in registration order, so the order of a body's solids
    // is stable between syncs and can be compared with its shapeKey entry by entry.
    for (auto& b : bodies) b->solids.clear();
    // A ray sync still visits a trigger that is out of the world: a newly registered one would
    // otherwise stay unseen, keep allSeen false and make StillInSync fail for every ray until the
    // next step.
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
    // The solids lists were rebuilt, so this makes the next ray gather its targets again.
    ++syncs;
    // A fresh look that wrote its entry in place leaves `looks` alone, so a collider that merely
    // changed does not cause the whole list to be packed again.
    if (seenFieldsLooks != looks || seenFieldsRegistrations != registrations || seenFields.empty())
        PackSeenFields();
}

// Copies the seen fields in the order of `colliders` and gives each record its index, which
// SyncCollider uses to overwrite a single entry later. The two counters stored at the end say
// which state the list belongs to.
void PhysicsWorld::Impl::PackSeenFields() {
    seenFields.clear();
    allSeen = true;
    for (const auto& c : colliders) {
        if (!c->seen) allSeen = false;
        c->seenIndex = seenFields.size();
        seenFields.push_back({c->collider, c->seenCenter, c->seenSize, c->seenRadius, c->seenTrigger,
                              c->seenEnabled, c->sphere});
    }
    seenFieldsLooks = looks;
    seenFieldsRegistrations = registrations;
}

// Goes from cheap to dear: a few counters first, which catch moves of watched transforms,
// activation changes and registrations, then a pass over the packed fields, because code writes
// collider fields directly and no counter records that.
bool PhysicsWorld::Impl::StillInSync() const {
    if (!lastSync.valid || lastSync.transforms != Transform::watchedChangeCount() ||
        lastSync.activation != GameObject::activationVersion() || lastSync.registrations != registrations ||
        lastSync.generation != bodyGeneration)
        return false;
    if (!allSeen || seenFieldsLooks != looks || seenFieldsRegistrations != registrations) return false;
    for (const SeenFields& f : seenFields) {
        const Collider* col = f.collider;
        // Compared before the shortcut for triggers, since a switch in either direction adds or
        // removes something a ray can hit.
        if (col->isTrigger != f.trigger) return false;
        if (f.trigger) continue;  // a trigger stays out of every ray whatever its other fields
        if (col->enabled != f.enabled || !SameBits(col->center, f.center)) return false;
        if (f.sphere ? !SameBits(static_cast<const SphereCollider*>(col)->radius, f.radius)
                     : !SameBits(static_cast<const BoxCollider*>(col)->size, f.size))
            return false;
    }
    return true;
}

// Leaves isTrigger out; Unchanged compares that itself. Only the size field that belongs to the
// collider's kind is read, as the cast is valid for that kind alone.
bool PhysicsWorld::Impl::FieldsAsSeen(const ColliderRecord& c) {
    const Collider* col = c.collider;
    if (col->enabled != c.seenEnabled || !SameBits(col->center, c.seenCenter)) return false;
    return c.sphere ? SameBits(static_cast<const SphereCollider*>(col)->radius, c.seenRadius)
                    : SameBits(static_cast<const BoxCollider*>(col)->size, c.seenSize);
}

// Places the colliders that the step carried along. It needs WriteBack to have run first, for the
// new transforms and the stillInStep marks. Sizes and places relative to the body are not touched
// by a step, so no full look is needed.
void PhysicsWorld::Impl::SyncMoving() {
    for (auto& c : colliders)
        if (c->live && c->moving) {
            // Under bodies that all slept through the step it is where the sync put it.
            if (std::all_of(c->chainBodies.begin(), c->chainBodies.end(),
                            [](const BodyRecord* b) { return !b || b->stillInStep; }))
                continue;
            PlaceCollider(*c);
            // Nothing but the step moved it since the sync, and its place now follows the step.
            c->seenPose = c->collider->transform()->poseVersion();
        }
    // The step's write-back is all that changed since the sync, and the records follow it: a ray
    // cast before anything else moves finds the world up to date.
    lastSync = {true, Transform::watchedChangeCount(), GameObject::activationVersion(), registrations,
                bodyGeneration};
}

// True when the record can be used as it is. The counters and fields are checked first; the pose
// version of the collider's own transform stands for the whole chain above it.
bool PhysicsWorld::Impl::Unchanged(const ColliderRecord& c) const {
    const Collider* col = c.collider;
    if (!c.seen || c.seenGeneration != bodyGeneration ||
        c.seenActivation != GameObject::activationVersion() || col->isTrigger != c.seenTrigger ||
        !FieldsAsSeen(c))
        return false;
    // isKinematic is a plain field that can flip without any counter moving, so the flag is worked
    // out again from the known bodies and compared.
    bool moving = false;
    for (const BodyRecord* b : c.chainBodies)
        if (b && !b->rb->isKinematic) moving = true;
    if (moving != c.moving) return false;
    // A collider with its own collision object must still be in the world.
    if (c.live && (col->isTrigger || !c.owner) && !c.inWorld) return false;
    return col->transform()->poseVersion() == c.seenPose;
}

// An unchanged solid only rejoins its body's list, which Sync has just emptied; without that the
// body would seem to have lost a part and be rebuilt. Otherwise the collider gets a full look, and
// what it was based on is recorded for the next Unchanged.
void PhysicsWorld::Impl::SyncCollider(ColliderRecord& c) {
    if (Unchanged(c)) {
        if (c.live && !c.collider->isTrigger && c.owner) c.owner->solids.push_back(&c);
        return;
    }
    LookAtCollider(c);
    const Collider* col = c.collider;
    const bool firstLook = !c.seen;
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
    // The entry may be overwritten only while the packed list matches the current registrations
    // and the slot really holds this collider. A first look always counts in `looks` instead, so
    // that the list is packed again and allSeen is worked out anew.
    if (!firstLook && seenFieldsRegistrations == registrations && c.seenIndex < seenFields.size() &&
        seenFields[c.seenIndex].collider == col)
        seenFields[c.seenIndex] = {col,           c.seenCenter,  c.seenSize, c.seenRadius,
                                   c.seenTrigger, c.seenEnabled, c.sphere};
    else
        ++looks;
}

// Works out everything about one collider: whether it is active, which body owns it, its usable
// size, its Bullet shape, and whether it is a part of a body or has a collision object of its own.
// A solid with a body ends up in owner->solids; triggers and solids without a body are put into
// the world here.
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
    // The depth test catches a chain that got shorter: if A, B, C was known and the walk now finds
    // A, B, both entries match, but the depth of 2 differs from the stored 3.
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
    // The chain runs upwards from the collider, so the first body found is the nearest one and
    // becomes the owner. Any dynamic body further up still makes the collider moving, even when
    // its owner is kinematic.
    for (BodyRecord* b : c.chainBodies) {
        if (!b) continue;
        if (!c.owner) c.owner = b;
        if (!b->rb->isKinematic) c.moving = true;
    }
    // An inactive collider is not added to its body's solids; ShapeStillFits then finds a part
    // missing and the body is rebuilt without it.
    if (!c.live) {
        RemoveObject(c);
        return;
    }

    // Size, in world units; bad sizes are logged once and replaced by a small positive one.
    Vector3 half;
    float radius = 0;
    if (c.sphere) {
        radius = static_cast<SphereCollider*>(col)->radius;
        // Written as !(radius > 0) so that NaN is caught along with zero and negative values;
        // infinity needs the second test.
        if (!(radius > 0) || !std::isfinite(radius)) {
            if (!c.loggedSize)
                Debug::Log("SphereCollider on " + Describe(col) + " has radius " + std::to_string(radius) +
                           "; using 0.001");
            c.loggedSize = true;
            radius = 0.001f;
        }
    } else {
        Vector3 s = static_cast<BoxCollider*>(col)->size;
        // Negative sizes are mirrored, non-finite ones become 0, and all are raised to at least
        // 0.001. A size of (2, -3, NaN) becomes (2, 3, 0.001), which gives half extents of (1,
        // 1.5, 0.0005).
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
        // The collision object holds a plain pointer to the shape, so it leaves the world before
        // the shape is freed. Bodies are then searched by their built shapeKey rather than through
        // c.owner, because the body still using the shape may be a former owner.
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
        // The collider may have been a trigger or without a body before; its own object must go,
        // or it would be in the world twice.
        RemoveObject(c);
        BodyRecord& b = *c.owner;
        RelativePose(go->transform(), b.rb->transform(), col->center, c.relPos, c.relRot);
        b.solids.push_back(&c);
        // Makes ShapeStillFits compare sizes and places too, not just serials, since the full look
        // may have changed them.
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
    // Bullet takes the broadphase group and mask when an object is added, so a switch between
    // trigger and static needs it taken out and added again.
    if (c.inWorld && c.objectKind != kind) RemoveObject(c);
    c.objectKind = kind;
    c.object->setUserIndex(kind);
    int flags = btCollisionObject::CF_STATIC_OBJECT;
    if (col->isTrigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    c.object->setCollisionFlags(flags);
    if (!c.inWorld) {
        // NaN equals no position, so PlaceCollider cannot take its early return and is sure to
        // push the transform and bounds of the newly added object.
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
    // The centre is turned with the transform but not scaled: at (4, 0, 0), unrotated and with
    // scale 2, a centre of (0, 1, 0) lands at (4, 1, 0). RelativePose treats it the same way, so
    // the body's parts and `world` agree.
    Vector3 pos = t->position() + rot * c.collider->center;
    const WorldShape w{c.sphere, pos, rot, c.shapeHalf, c.shapeRadius};
    // The stamp is renewed only on a real change, with 0 meaning never placed. Ray targets are
    // gathered again whenever lastWorldStamp moves, so a needless stamp would cost a rebuild.
    if (!c.worldStamp || w.sphere != c.world.sphere || !SameBits(w.center, c.world.center) ||
        !SameBits(w.rotation, c.world.rotation) || !SameBits(w.half, c.world.half) ||
        !SameBits(w.radius, c.world.radius)) {
        c.world = w;
        c.worldStamp = ++lastWorldStamp;
    }
    // Parts of a body have no object in the world; for them only `world` is kept up to date.
    if (!c.inWorld) return;
    if (pos == c.pushedPos && rot == c.pushedRot) return;
    c.object->setWorldTransform(btTransform(ToBt(rot), ToBt(pos)));
    c.pushedPos = pos;
    c.pushedRot = rot;
    world.updateSingleAabb(c.object.get());
}

// Gives the body its shape: the empty one for no solids, the collider's own shape for a single
// solid sitting exactly at the body's origin, and a compound otherwise. It expects shapeKey to be
// filled from the current solids and the body to be out of the world, since the old compound is
// freed before the body gets its new shape.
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
        // The mass of 1 and zero inertia are placeholders; ReAddBody sets the real ones right
        // after.
        btRigidBody::btRigidBodyConstructionInfo info(1, nullptr, shape, btVector3(0, 0, 0));
        info.m_friction = 0.5f;
        info.m_restitution = 0;
        b.body = std::make_unique<btRigidBody>(info);
        b.body->setUserIndex(kBodyObject);
        b.body->setUserPointer(&b);
        // Without this flag Bullet would put the world's gravity on the body when it is added;
        // here SetSpeedsForStep sets it for each body according to useGravity.
        b.body->setFlags(b.body->getFlags() | BT_DISABLE_WORLD_GRAVITY);
    } else {
        b.body->setCollisionShape(shape);
    }
    b.built = true;
}

void PhysicsWorld::Impl::SyncBody(BodyRecord& b, Vector3 gravity, bool forStep) {
    if (!b.live) {
        RemoveBody(b);
        return;
    }
    const bool reshape = !ShapeStillFits(b);
    const float mass = UsableMass(b);
    Rigidbody* rb = b.rb;
    // Compared with the usable mass, not the raw field: a mass of NaN differs from everything,
    // itself included, and would have the body added again at every sync.
    const bool retype = rb->isKinematic != b.kinematic || mass != b.mass || rb->constraints != b.constraints;
    if (reshape || retype || !b.inWorld) ReAddBody(b, reshape, mass);
    // Must follow ReAddBody, which forgets the known pose and relies on this call to place the
    // body.
    const bool moved = FollowTransform(b);
    if (!forStep) return;
    if (b.kinematic)
        HoldKinematicForStep(b, moved);
    else
        SetSpeedsForStep(b, gravity);
}

namespace {
ShapeKey KeyOf(const ColliderRecord* c) {
    return ShapeKey{c->serial, c->sphere, c->shapeHalf, c->shapeRadius, c->relPos, c->relRot};
}
}  // namespace

bool PhysicsWorld::Impl::ShapeStillFits(BodyRecord& b) {
    // Colliders not looked at afresh kept their sizes and places, so the same ones in the same
    // order make the same shape.
    bool sameShape = b.built && b.solids.size() == b.shapeKey.size();
    // Order counts as well as content: a shape built from serials 3 and 7 does not fit solids
    // listed as 7 and 3.
    for (size_t i = 0; sameShape && i < b.solids.size(); ++i)
        sameShape =
            b.keysDirty ? KeyOf(b.solids[i]) == b.shapeKey[i] : b.solids[i]->serial == b.shapeKey[i].serial;
    b.keysDirty = false;
    return sameShape;
}

float PhysicsWorld::Impl::UsableMass(BodyRecord& b) {
    const float mass = b.rb->mass;
    if (mass > 0 && std::isfinite(mass)) return mass;
    if (!b.loggedMass)
        Debug::Log("Rigidbody on " + Describe(b.rb) + " has mass " + std::to_string(mass) + "; using 1");
    b.loggedMass = true;
    return 1;
}

// Takes the body out, applies its shape, type, mass and constraints, and adds it back. It is done
// out of the world because the collision groups are fixed on adding and differ between kinematic
// and dynamic bodies.
void PhysicsWorld::Impl::ReAddBody(BodyRecord& b, bool reshape, float mass) {
    Rigidbody* rb = b.rb;
    RemoveBody(b);
    if (reshape) {
        b.shapeKey.clear();
        for (const ColliderRecord* c : b.solids) b.shapeKey.push_back(KeyOf(c));
        BuildBody(b);
    }
    btRigidBody& body = *b.body;
    b.kinematic = rb->isKinematic;
    b.mass = mass;
    b.constraints = rb->constraints;
    // Both type flags are cleared first, so that a body turned from kinematic to dynamic keeps
    // neither. Bullet calls the contact added callback only for objects with the custom material
    // flag, so the seam fix of StepWithSeams depends on it.
    int flags = (body.getCollisionFlags() &
                 ~(btCollisionObject::CF_KINEMATIC_OBJECT | btCollisionObject::CF_STATIC_OBJECT)) |
                btCollisionObject::CF_CUSTOM_MATERIAL_CALLBACK;
    if (b.kinematic) {
        body.setCollisionFlags(flags | btCollisionObject::CF_KINEMATIC_OBJECT);
        body.setMassProps(0, btVector3(0, 0, 0));
        body.forceActivationState(ISLAND_SLEEPING);  // moved by Sync only, like static things
    } else {
        body.setCollisionFlags(flags);
        // Bullet must not put a dynamic body to sleep by its own timer; SetSpeedsForStep decides
        // at each step whether it rests.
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

bool PhysicsWorld::Impl::FollowTransform(BodyRecord& b) {
    // Follow the transform when code moved it (or the body was just added).
    btRigidBody& body = *b.body;
    Transform* t = b.rb->transform();
    uint64_t version = t->poseVersion();
    bool moved = false;  // from where the last step had it
    // The version check spares reading the world pose. A new version alone proves no move, as it
    // may come with the same pose, so the values are compared next.
    if (!b.poseKnown || version != b.seenPose) {
        Vector3 pos = t->position();
        Quaternion rot = t->rotation();
        if (!b.poseKnown || !(pos == b.lastPos) || !(rot == b.lastRot)) {
            // A body that was just added is placed but not reported as moved, so a kinematic one
            // starts out asleep.
            moved = b.poseKnown;
            btTransform tr(ToBt(rot), ToBt(pos));
            body.setWorldTransform(tr);
            // Bullet derives a kinematic body's speed from the gap between these two transforms;
            // setting both leaves no gap and so no speed.
            body.setInterpolationWorldTransform(tr);
            world.updateSingleAabb(&body);
            b.lastPos = pos;
            b.lastRot = rot;
            b.poseKnown = true;
        }
        b.seenPose = version;
    }
    return moved;
}

void PhysicsWorld::Impl::HoldKinematicForStep(BodyRecord& b, bool moved) {
    btRigidBody& body = *b.body;
    body.setLinearVelocity(btVector3(0, 0, 0));
    body.setAngularVelocity(btVector3(0, 0, 0));
    body.setGravity(btVector3(0, 0, 0));
    // Moved by code for this step: awake, so that it pushes what rests against it (and wakes it);
    // otherwise asleep, like static things.
    const int state = moved ? ACTIVE_TAG : ISLAND_SLEEPING;
    if (body.getActivationState() != state) body.forceActivationState(state);
}

// Hands the rigidbody's gravity and speeds to Bullet for the coming step. A non-finite speed is
// also zeroed on the rigidbody itself, so game code reads back the value used.
void PhysicsWorld::Impl::SetSpeedsForStep(BodyRecord& b, Vector3 gravity) {
    btRigidBody& body = *b.body;
    Rigidbody* rb = b.rb;
    body.setGravity(rb->useGravity ? ToBt(gravity) : btVector3(0, 0, 0));
    if (!Finite(rb->velocity) || !Finite(rb->angularVelocity)) {
        if (!b.loggedVelocity)
            Debug::Log("Rigidbody on " + Describe(rb) +
                       " was given a velocity that is not a number; using zero");
        b.loggedVelocity = true;
        if (!Finite(rb->velocity)) rb->velocity = Vector3::Zero();
        if (!Finite(rb->angularVelocity)) rb->angularVelocity = Vector3::Zero();
    }
    const Vector3 v = MaskAxes(rb->velocity, b.constraints, false);
    const Vector3 w = MaskAxes(rb->angularVelocity, b.constraints, true);
    // A body with no gravity and (next to) no speed is at rest: Bullet leaves it asleep, so it is
    // neither moved nor tested against what rests with it, and wakes it in the step anything
    // moving touches it.
    const bool resting =
        !rb->useGravity && Vector3::Dot(v, v) < kRestSpeed2 && Vector3::Dot(w, w) < kRestSpeed2;
    // The masked speeds count, so a body without gravity whose only speed is along a frozen axis
    // rests too. The limit is 0.0001 units a second: 0.00005 squares to 2.5e-9 and rests, 0.0002
    // squares to 4e-8 and does not.
    if (resting) {
        // The forcing call is needed, as Bullet's plain setActivationState does not leave
        // DISABLE_DEACTIVATION, the state ReAddBody gives dynamic bodies.
        if (body.getActivationState() != ISLAND_SLEEPING) body.forceActivationState(ISLAND_SLEEPING);
        body.setLinearVelocity(btVector3(0, 0, 0));
        body.setAngularVelocity(btVector3(0, 0, 0));
        return;
    }
    if (body.getActivationState() != DISABLE_DEACTIVATION) body.forceActivationState(DISABLE_DEACTIVATION);
    body.setLinearVelocity(ToBt(v));
    body.setAngularVelocity(ToBt(w));
}

// Copies the step's poses and speeds from the dynamic bodies that were awake to their transforms
// and rigidbodies, and sets stillInStep on every body for SyncMoving.
void PhysicsWorld::Impl::WriteBack() {
    for (auto& bp : bodies) {
        BodyRecord& b = *bp;
        b.stillInStep = true;
        if (!b.live || !b.inWorld || b.kinematic) continue;
        Transform* t = b.rb->transform();
        if (b.body->getActivationState() == ISLAND_SLEEPING) {
            // Slept through the step: where code put it, still.
            b.rb->velocity = Vector3::Zero();
            b.rb->angularVelocity = Vector3::Zero();
            continue;
        }
        b.stillInStep = false;
        const btTransform& tr = b.body->getWorldTransform();
        t->SetPosition(FromBt(tr.getOrigin()));
        t->SetRotation(FromBt(tr.getRotation()));
        // Read back from the transform instead of Bullet, since the conversion through a parent
        // may round. With the version taken after both writes, the next FollowTransform sees no
        // move by code.
        b.lastPos = t->position();
        b.lastRot = t->rotation();
        b.seenPose = t->poseVersion();
        b.rb->velocity = FromBt(b.body->getLinearVelocity());
        b.rb->angularVelocity = FromBt(b.body->getAngularVelocity());
        // Bullet computed its bounds before it moved the body in the step; this brings them up to
        // the final pose.
        world.updateSingleAabb(b.body.get());
    }
}

}  // namespace engine
