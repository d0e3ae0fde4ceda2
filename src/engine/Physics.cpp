/*
 * Keeps a Bullet world in line with the engine's Rigidbody and Collider components, steps it, and
 * answers ray casts. Components register when attached; the world owns a record for each while the
 * component holds a plain pointer to it, so both are cleared together on removal or when the world
 * goes. FixedStep takes in what code changed, steps Bullet and hands the results back. Ray casts
 * may come between steps and sync first if needed. The static Physics calls pass on to the current
 * engine's world.
 */
#include "engine/PhysicsInternal.h"

namespace engine {

namespace physics_detail {

// Bullet's default pools hold 4096 contact manifolds and 4096 pair algorithms (4.4 MB, every
// page touched as the free lists are laid out); the track never has more than a few dozen of
// either at once. Past the pools Bullet allocates from the heap, so a bigger scene still works.
btDefaultCollisionConstructionInfo SmallPools() {
    btDefaultCollisionConstructionInfo info;
    info.m_defaultMaxPersistentManifoldPoolSize = 256;
    info.m_defaultMaxCollisionAlgorithmPoolSize = 256;
    return info;
}

}  // namespace physics_detail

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
    // Kept here as well as in Bullet, because Sync is given this copy.
    gravity_ = g;
    impl_->world.setGravity(ToBt(g));
}

void PhysicsWorld::Register(Rigidbody* rb) {
    if (rb->record_) return;
    auto rec = std::make_unique<BodyRecord>();
    rec->rb = rb;
    // Bodies and colliders draw from one counter, so a serial names one record of either kind.
    rec->serial = impl_->nextSerial++;
    rb->world_ = this;
    rb->record_ = rec.get();
    ++impl_->bodyGeneration;
    ++impl_->registrations;
    // emplace leaves an existing entry alone, which is what keeps the first body in charge.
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
    // Raised before the type checks, so the removal of any component counts, not just of physics
    // ones.
    ++m.registrations;
    if (auto* rb = dynamic_cast<Rigidbody*>(comp)) {
        BodyRecord* rec = rb->record_;
        if (!rec || rb->world_ != this) return;
        ++m.bodyGeneration;
        for (auto& c : m.colliders) {
            if (c->owner == rec) c->owner = nullptr;
            // Nulled in place, so the chain keeps its length and order; the cast gives
            // std::replace the same type for both values.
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
        // Frees the record, so it comes after the colliders and the map have let go of it.
        std::erase_if(m.bodies, [&](auto& b) { return b.get() == rec; });
        rb->record_ = nullptr;
        rb->world_ = nullptr;
    } else if (auto* col = dynamic_cast<Collider*>(comp)) {
        ColliderRecord* rec = col->record_;
        if (!rec || col->world_ != this) return;
        m.RemoveObject(*rec);
        for (auto& b : m.bodies)
            if (std::find(b->solids.begin(), b->solids.end(), rec) != b->solids.end()) {
                // The body must drop its pointer before the record is freed below, and having lost
                // a part it is handed to Unbuild.
                std::erase(b->solids, rec);
                m.Unbuild(*b);
            }
        // Reads the serial from the record, so it must come before the erase that frees it.
        m.colliderBySerial.erase(rec->serial);
        std::erase_if(m.colliders, [&](auto& c) { return c.get() == rec; });
        col->record_ = nullptr;
        col->world_ = nullptr;
    }
}

// Clears the known overlaps without sending any exit messages from here.
void PhysicsWorld::OnSceneUnloaded() { impl_->overlaps.clear(); }

void PhysicsWorld::SyncTransforms() { impl_->Sync(gravity_); }

void PhysicsWorld::FixedStep(float dt) {
    if (Engine::HasCurrent()) Engine::Current().FlushAwake();
    Impl& m = *impl_;
    // The order matters: Sync brings in what code wrote before Bullet moves anything, WriteBack
    // follows the step whose results it hands over, and the trigger pass then works on the poses
    // after the step.
    m.Sync(gravity_);
    StepWithSeams(m.world, m.broadphase, dt);
    m.WriteBack();
    m.SyncMoving();
    m.TriggerPass();
    // Last, so that the digest covers the poses and overlaps this step produced.
    if (m.keepDigest) m.MixDigest();
}

void PhysicsWorld::KeepStepDigest(bool keep) { impl_->keepDigest = keep; }
uint64_t PhysicsWorld::StepDigest() const { return impl_->digest; }

namespace {
// FNV-1a over the bytes of plain values.
struct Fnv {
    uint64_t& h;
    template <typename T>
    void Add(const T& v) {
        const auto* p = reinterpret_cast<const unsigned char*>(&v);
        // Each byte counts, so even the sign of a zero changes the hash; the product wraps modulo
        // 2^64, and the order of the Add calls matters.
        for (size_t i = 0; i < sizeof v; ++i) h = (h ^ p[i]) * 0x100000001B3ull;
    }
};
}  // namespace

void PhysicsWorld::Impl::MixDigest() {
    // Zero means nothing has been mixed in yet; later steps go on from the last value instead of
    // starting over.
    if (!digest) digest = 0xCBF29CE484222325ull;
    Fnv f{digest};
    f.Add(triggerPasses);
    for (const auto& b : bodies) {
        f.Add(b->serial);
        const Transform* t = b->rb->transform();
        const Vector3 pos = t->position();
        const Quaternion rot = t->rotation();
        f.Add(pos);
        f.Add(rot);
        f.Add(b->rb->velocity);
        f.Add(b->rb->angularVelocity);
        // One byte, 0 or 1, so a body that drops out of the world changes the input even when its
        // pose stays the same.
        f.Add(static_cast<uint8_t>(b->live && b->inWorld));
    }
    for (const auto& c : colliders) {
        if (!c->live) continue;
        f.Add(c->serial);
        f.Add(c->world.center);
        f.Add(c->world.rotation);
    }
    for (const auto& [a, b] : overlaps) {
        f.Add(a);
        f.Add(b);
    }
}

namespace {
// A ray's direction made unit length; nothing (and a log line) for a ray that cannot be cast.
std::optional<Vector3> RayDirection(Vector3 origin, Vector3 direction, float maxDistance) {
    // Only NaN is refused for the distance, since infinity is the facade's default and means no
    // limit.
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
    // (0, -2, 0) becomes (0, -1, 0), so the length of the direction does not stretch maxDistance.
    return direction / len;
}
}  // namespace

std::optional<RaycastHit> PhysicsWorld::Raycast(Vector3 origin, Vector3 direction, float maxDistance) {
    const auto dir = RayDirection(origin, direction, maxDistance);
    if (!dir) return std::nullopt;
    // Lets a ray see transforms moved since the last step, and skips the sync when StillInSync
    // finds it unneeded.
    if (!impl_->StillInSync()) impl_->Sync(gravity_, false);
    return impl_->Raycast(origin, *dir, maxDistance);
}

bool PhysicsWorld::RaycastAny(Vector3 origin, Vector3 direction, float maxDistance) {
    const auto dir = RayDirection(origin, direction, maxDistance);
    if (!dir) return false;
    if (!impl_->StillInSync()) impl_->Sync(gravity_, false);
    return impl_->RaycastAny(origin, *dir, maxDistance);
}

int PhysicsWorld::OverlapCount() const { return static_cast<int>(impl_->overlaps.size()); }

// ---- components and the facade ----------------------------------------------------------------

void Rigidbody::OnAttached() {
    // Without a current engine the component stays unregistered, its world_ and record_ null.
    if (Engine::HasCurrent()) Engine::Current().Ensure<PhysicsWorld>().Register(this);
}

bool Rigidbody::IsAtRest() const {
    if (isKinematic) return true;
    // Squared speeds are compared, which spares a root: the limit 1e-8 is 0.0001 squared. Spin is
    // not looked at, so a body turning on the spot counts as at rest.
    return Vector3::Dot(velocity, velocity) < 1e-8f;
}

void Collider::OnAttached() {
    if (Engine::HasCurrent()) Engine::Current().Ensure<PhysicsWorld>().Register(this);
}

Rigidbody* Collider::attachedRigidbody() const {
    // Starts at the collider's own object, so a body there wins over one on a parent; with none up
    // to the root the result is null.
    for (Transform* t = transform(); t; t = t->parent())
        if (auto* rb = t->gameObject()->GetComponent<Rigidbody>()) return rb;
    return nullptr;
}

std::optional<RaycastHit> Physics::Raycast(Vector3 origin, Vector3 direction, float maxDistance) {
    // Unlike OnAttached, the facade does not check HasCurrent, so its callers need a current
    // engine.
    return Engine::Current().Ensure<PhysicsWorld>().Raycast(origin, direction, maxDistance);
}
bool Physics::RaycastAny(Vector3 origin, Vector3 direction, float maxDistance) {
    return Engine::Current().Ensure<PhysicsWorld>().RaycastAny(origin, direction, maxDistance);
}
Vector3 Physics::gravity() { return Engine::Current().Ensure<PhysicsWorld>().gravity(); }
void Physics::SetGravity(Vector3 g) { Engine::Current().Ensure<PhysicsWorld>().SetGravity(g); }
void Physics::SyncTransforms() { Engine::Current().Ensure<PhysicsWorld>().SyncTransforms(); }

}  // namespace engine
