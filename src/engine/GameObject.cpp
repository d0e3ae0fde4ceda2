/*
 * Works out what an object inherits from its parents (world pose, active state, path) and passes
 * lookups, activation and timed calls on to the running engine. Writes to a transform only take a
 * new number in Changed; the world getters then call poseVersion, which compares numbers up to the
 * root and drops cached parts that no longer fit. Active state is cached too, but against one
 * counter shared by the whole process, so a single change outdates every object's answer. Lookups
 * and scheduling need a running engine, because Engine::Current aborts without one, while
 * SetActive and Attach ask HasCurrent first.
 */
#include "engine/GameObject.h"

#include <algorithm>

#include "engine/Behaviour.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/Renderer.h"

namespace engine {

namespace {
// Starts at 1 so that a new object's activeStamp_ of 0 never matches and its first query does the
// walk.
uint64_t gHierarchyVersion = 1;  // bumped at every change of an active flag or a parent
}  // namespace

// ---- Component --------------------------------------------------------------------------------

Transform* Component::transform() const { return gameObject_ ? gameObject_->transform() : nullptr; }
// Needs an owner, unlike CompareTag, which answers false without one.
const std::string& Component::tag() const { return gameObject_->tag; }
bool Component::CompareTag(const std::string& t) const { return gameObject_ && gameObject_->tag == t; }

// ---- Transform --------------------------------------------------------------------------------

Transform* Transform::Find(const std::string& childName) const {
    for (auto* c : children_)
        if (c->gameObject()->name == childName) return c;
    return nullptr;
}

void Transform::SetParent(Transform* newParent, bool worldPositionStays) {
    if (newParent == parent_) return;
    for (Transform* p = newParent; p; p = p->parent_)
        if (p == this) return;  // never parent under our own subtree
    // The world pose has to be read before the links change; afterwards the getters would answer
    // for the new parent.
    Vector3 worldPos = position();
    Quaternion worldRot = rotation();
    Vector3 worldScale = lossyScale();
    if (parent_) std::erase(parent_->children_, this);
    parent_ = newParent;
    if (parent_) parent_->children_.push_back(this);
    // Active state depends on the parents, so every cached activeInHierarchy answer must go stale
    // here as well.
    ++gHierarchyVersion;
    Changed();
    // Without this the local values stay as they are and the world pose follows the new parent.
    if (worldPositionStays) {
        SetPosition(worldPos);
        SetRotation(worldRot);
        Vector3 ps = parent_ ? parent_->lossyScale() : Vector3::One();
        // Divides the new parent's scale out: world scale 6 under a parent of scale 2 gives local
        // 3. An axis the parent scales to 0 takes the world value undivided.
        SetLocalScale({ps.x != 0 ? worldScale.x / ps.x : worldScale.x,
                       ps.y != 0 ? worldScale.y / ps.y : worldScale.y,
                       ps.z != 0 ? worldScale.z / ps.z : worldScale.z});
    }
}

Vector3 Transform::TransformPoint(Vector3 local) const {
    Vector3 p = localRotation_ * Vector3::Scale(local, localScale_) + localPosition_;
    return parent_ ? parent_->TransformPoint(p) : p;
}

namespace {
// One counter feeds both local and world pose versions of all transforms, so no number is handed
// out twice and an equal number can't come from another parent or an older state.
uint64_t gLastPoseVersion = 0;
uint64_t gWatchedChangeCount = 0;
uint64_t gQuietStamp = 0;  // 0: writes may happen
uint64_t gLastQuietStamp = 0;

}  // namespace

uint64_t Transform::watchedChangeCount() { return gWatchedChangeCount; }

void Transform::Changed() {
    localVersion_ = ++gLastPoseVersion;
    if (watched_) ++gWatchedChangeCount;
}

void Transform::SetLocalPosition(Vector3 p) {
    // Skipping equal writes keeps the cached poses of the whole subtree valid and
    // watchedChangeCount still.
    if (SameBits(p, localPosition_)) return;
    localPosition_ = p;
    Changed();
}

void Transform::SetLocalRotation(Quaternion r) {
    if (SameBits(r, localRotation_)) return;
    localRotation_ = r;
    Changed();
}

void Transform::SetLocalScale(Vector3 s) {
    if (SameBits(s, localScale_)) return;
    localScale_ = s;
    Changed();
}

Transform::QuietReads::QuietReads() : outer_(gQuietStamp) {
    // A nested guard keeps the outer stamp, and its destructor puts that same stamp back; only the
    // outermost returns it to 0. Each outermost guard takes a fresh stamp, so confirmations from
    // an earlier spell don't count.
    if (!outer_) gQuietStamp = ++gLastQuietStamp;
}
Transform::QuietReads::~QuietReads() { gQuietStamp = outer_; }

// Recurses to the root first, so a change anywhere above arrives as a different parentVersion. If
// a parent's version goes from 5 to 8, the child sees 8 against its stored 5, takes a new number
// itself and clears its has flags, which in turn outdates its own children when they are next
// asked.
uint64_t Transform::poseVersion() const {
    if (gQuietStamp && quietStamp_ == gQuietStamp) return pose_.version;
    quietStamp_ = gQuietStamp;
    uint64_t above = parent_ ? parent_->poseVersion() : 0;
    PoseCache& c = pose_;
    if (c.version == 0 || c.localVersion != localVersion_ || c.parent != parent_ ||
        c.parentVersion != above) {
        c.localVersion = localVersion_;
        c.parent = parent_;
        c.parentVersion = above;
        c.version = ++gLastPoseVersion;
        c.hasPosition = c.hasRotation = c.hasScale = false;
    }
    return c.version;
}

Vector3 Transform::position() const {
    if (!parent_) return localPosition_;
    // Called for its side effect: it clears hasPosition if the cached value is out of date.
    poseVersion();
    if (!pose_.hasPosition) {
        pose_.position = parent_->TransformPoint(localPosition_);
        pose_.hasPosition = true;
    }
    return pose_.position;
}

void Transform::SetPosition(Vector3 world) {
    if (!parent_) {
        SetLocalPosition(world);
        return;
    }
    // Undoes TransformPoint in reverse order: offset, rotation, then scale. With an unrotated
    // parent at x = 10 and scale 2, world x = 16 gives rel 6 and local 3, and 3 * 2 + 10 is 16
    // again. A zero scale axis is left undivided.
    Vector3 rel = parent_->rotation().Inverse() * (world - parent_->position());
    Vector3 s = parent_->lossyScale();
    SetLocalPosition(
        {s.x != 0 ? rel.x / s.x : rel.x, s.y != 0 ? rel.y / s.y : rel.y, s.z != 0 ? rel.z / s.z : rel.z});
}

Quaternion Transform::rotation() const {
    if (!parent_) return localRotation_;
    poseVersion();
    if (!pose_.hasRotation) {
        pose_.rotation = parent_->rotation() * localRotation_;
        pose_.hasRotation = true;
    }
    return pose_.rotation;
}

void Transform::SetRotation(Quaternion world) {
    SetLocalRotation(parent_ ? parent_->rotation().Inverse() * world : world);
}

Vector3 Transform::lossyScale() const {
    if (!parent_) return localScale_;
    poseVersion();
    if (!pose_.hasScale) {
        // Multiplies axis by axis; rotations between the levels play no part.
        pose_.lossyScale = Vector3::Scale(parent_->lossyScale(), localScale_);
        pose_.hasScale = true;
    }
    return pose_.lossyScale;
}

// ---- GameObject -------------------------------------------------------------------------------

GameObject* GameObject::Create(const std::string& name, Transform* parent) {
    return Engine::Current().CreateObject(name, parent);
}

GameObject* GameObject::Find(const std::string& name) {
    for (auto& o : Engine::Current().objects())
        if (o->name == name && o->activeInHierarchy() && !o->pendingDestroy_) return o.get();
    return nullptr;
}

std::string GameObject::Path() const {
    std::string path = name;
    for (const Transform* t = transform_.parent(); t; t = t->parent())
        path = t->gameObject()->name + "/" + path;
    return path;
}

GameObject* GameObject::FindByPath(const std::string& suffix) {
    if (suffix.empty()) return nullptr;
    for (auto& o : Engine::Current().objects()) {
        if (!o->activeInHierarchy() || o->pendingDestroy_) continue;
        // Cheap test first: the last name must match the suffix's end.
        if (suffix.size() < o->name.size() ||
            suffix.compare(suffix.size() - o->name.size(), o->name.size(), o->name) != 0)
            continue;
        const std::string path = o->Path();
        if (path.size() < suffix.size() ||
            path.compare(path.size() - suffix.size(), suffix.size(), suffix) != 0)
            continue;
        // The match must begin at a whole name: "A/B" fits "Root/A/B", where index 8 - 3 - 1 = 4
        // holds '/', but not "XA/B", where index 0 holds 'X'. Equal lengths are tested first, as
        // there is no character before the match then.
        if (path.size() == suffix.size() || path[path.size() - suffix.size() - 1] == '/') return o.get();
    }
    return nullptr;
}

std::vector<GameObject*> GameObject::FindGameObjectsWithTag(const std::string& tag) {
    std::vector<GameObject*> out;
    for (auto& o : Engine::Current().objects())
        if (o->tag == tag && o->activeInHierarchy() && !o->pendingDestroy_) out.push_back(o.get());
    return out;
}

GameObject::~GameObject() = default;

bool GameObject::activeInHierarchy() const {
    if (activeStamp_ == gHierarchyVersion) return activeCached_;
    bool active = true;
    for (const Transform* t = &transform_; t && active; t = t->parent())
        if (!t->gameObject()->activeSelf_) active = false;
    activeCached_ = active;
    activeStamp_ = gHierarchyVersion;
    return active;
}

namespace {
uint64_t gActivationVersion = 1;
}

uint64_t GameObject::activationVersion() { return gActivationVersion; }

// The engine hears only of a change in the effective state: switching an object under an inactive
// parent changes its own flag and both counters but notifies nobody.
void GameObject::SetActive(bool active) {
    if (activeSelf_ == active) return;
    bool wasActive = activeInHierarchy();
    activeSelf_ = active;
    ++gActivationVersion;
    // Must come before the second activeInHierarchy call, which would otherwise return the answer
    // cached by the first.
    ++gHierarchyVersion;
    bool nowActive = activeInHierarchy();
    if (wasActive != nowActive && Engine::HasCurrent()) Engine::Current().NotifyActivation(this, nowActive);
}

void GameObject::Attach(std::unique_ptr<Component> c) {
    // Owner and list entry are set before OnAttached, so the hook can already reach its object and
    // find the component there.
    c->gameObject_ = this;
    Component* raw = c.get();
    components_.push_back(std::move(c));
    raw->OnAttached();
    if (auto* b = dynamic_cast<Behaviour*>(raw)) {
        behaviours_.push_back(b);
        if (Engine::HasCurrent()) {
            Engine::Current().QueueAwake(raw);
            if (auto* vis = Engine::Current().GetSubsystem<RenderVisibility>()) vis->OnBehaviourAdded(this);
        }
    }
}

// ---- Behaviour --------------------------------------------------------------------------------

bool Behaviour::isActiveAndEnabled() const {
    return enabled && gameObject() && gameObject()->activeInHierarchy();
}

void Behaviour::Invoke(const std::string& method, float delay) {
    // A negative period marks a call that runs once.
    Engine::Current().Schedule(this, method, delay, -1);
}
void Behaviour::InvokeRepeating(const std::string& method, float delay, float period) {
    Engine::Current().Schedule(this, method, delay, period);
}
void Behaviour::CancelInvoke(const std::string& method) {
    // Engine::Cancel takes an empty name to mean all calls, so an empty name must not get through
    // from here.
    if (method.empty()) return;
    Engine::Current().Cancel(this, method);
}
void Behaviour::CancelInvoke() { Engine::Current().Cancel(this, ""); }
void Behaviour::StartRoutine(std::function<bool()> step) {
    Engine::Current().StartRoutine(this, std::move(step));
}
bool Behaviour::IsInvoking(const std::string& method) const {
    return Engine::Current().IsScheduled(this, method);
}

bool Behaviour::CallMethod(const std::string& method) {
    auto it = methods_.find(method);
    if (it == methods_.end()) {
        Debug::Log("Trying to Invoke method: " + TypeName() + "." + method + " couldn't be called.");
        return false;
    }
    auto fn = it->second;  // the call may register or remove methods
    fn();
    return true;
}

}  // namespace engine
