#pragma once
// Scene objects: a name, a tag, an active flag, a transform and components.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <typeinfo>
#include <vector>

#include "engine/Math.h"
#include "engine/Object.h"

namespace engine {

class GameObject;
class Transform;
class Behaviour;

class Component : public Object {
public:
    GameObject* gameObject() const { return gameObject_; }
    Transform* transform() const;
    const std::string& tag() const;
    bool CompareTag(const std::string& t) const;
    template <class T>
    T* GetComponent() const;

    // Called by the owner when the component is added (data components set up here).
    virtual void OnAttached() {}
    // Called right before the component is deleted, for every component (behaviours and data).
    virtual void OnRemoved() {}
    // Destroyed and waiting for the end of the frame; GetComponent no longer finds it.
    bool removalPending() const { return pendingRemoval_; }

private:
    friend class GameObject;
    friend class Engine;
    GameObject* gameObject_ = nullptr;
    bool pendingRemoval_ = false;
};

class Transform {
public:
    explicit Transform(GameObject* owner) : owner_(owner) {}

    // The pose in the parent's frame. Writes go through the setters, which note the change (a
    // write of the same value bit for bit is no change).
    const Vector3& localPosition() const { return localPosition_; }
    const Quaternion& localRotation() const { return localRotation_; }
    const Vector3& localScale() const { return localScale_; }
    void SetLocalPosition(Vector3 p);
    void SetLocalRotation(Quaternion r);
    void SetLocalScale(Vector3 s);

    GameObject* gameObject() const { return owner_; }
    Transform* parent() const { return parent_; }
    const std::vector<Transform*>& children() const { return children_; }
    int childCount() const { return static_cast<int>(children_.size()); }
    Transform* GetChild(int i) const { return children_.at(static_cast<size_t>(i)); }
    Transform* Find(const std::string& childName) const;  // direct child by name
    void SetParent(Transform* newParent, bool worldPositionStays = true);

    Vector3 position() const;
    void SetPosition(Vector3 world);
    Quaternion rotation() const;
    void SetRotation(Quaternion world);
    Vector3 eulerAngles() const { return rotation().EulerAngles(); }
    void SetEulerAngles(Vector3 e) { SetRotation(Quaternion::Euler(e)); }
    Vector3 localEulerAngles() const { return localRotation_.EulerAngles(); }
    void SetLocalEulerAngles(Vector3 e) { SetLocalRotation(Quaternion::Euler(e)); }
    Vector3 lossyScale() const;
    void Translate(Vector3 worldDelta) { SetPosition(position() + worldDelta); }
    void Rotate(Vector3 eulerDeg) { SetLocalRotation(localRotation_ * Quaternion::Euler(eulerDeg)); }
    Vector3 TransformPoint(Vector3 local) const;
    Vector3 forward() const { return rotation() * Vector3::Forward(); }

    // A number that changes whenever this transform's world pose may have changed: its own local
    // pose or parent, or anything above it. Equal numbers mean an unchanged world pose.
    uint64_t poseVersion() const;
    // A count of the changes to the local pose or parent of watched transforms so far: while it
    // stands still no watched transform has moved. The physics world watches the transforms that
    // carry or hold up its solid colliders, so that a ray cast knows when it has to look again.
    static uint64_t watchedChangeCount();
    void Watch() { watched_ = true; }

    // While one of these lives nobody writes a transform, so each transform's version is worked
    // out once and then remembered (the physics sync reads the same chains many times over).
    class QuietReads {
    public:
        QuietReads();
        ~QuietReads();
        QuietReads(const QuietReads&) = delete;
        QuietReads& operator=(const QuietReads&) = delete;

    private:
        uint64_t outer_;
    };

private:
    friend class GameObject;
    GameObject* owner_;
    Transform* parent_ = nullptr;
    std::vector<Transform*> children_;

    void Changed();

    Vector3 localPosition_;
    Quaternion localRotation_;
    Vector3 localScale_ = Vector3::One();
    uint64_t localVersion_ = 0;  // renewed at every change of the local pose or parent
    bool watched_ = false;

    // The world pose as last worked out, kept while the local pose and everything above stay as
    // they were.
    struct PoseCache {
        uint64_t localVersion = 0;
        const Transform* parent = nullptr;
        uint64_t parentVersion = 0;
        uint64_t version = 0;  // 0: never filled
        bool hasPosition = false, hasRotation = false, hasScale = false;
        Vector3 position;
        Quaternion rotation;
        Vector3 lossyScale;
    };
    mutable PoseCache pose_;
    mutable uint64_t quietStamp_ = 0;  // the quiet spell in which pose_.version was last confirmed
};

class GameObject : public Object {
public:
    // Creates an object in the running engine's current scene.
    static GameObject* Create(const std::string& name, Transform* parent = nullptr);
    static GameObject* Find(const std::string& name);  // first active object with that name
    // The first active object whose path ends with `suffix` at a name boundary.
    static GameObject* FindByPath(const std::string& suffix);
    // The names from the root down to this object, joined by "/".
    std::string Path() const;
    static std::vector<GameObject*> FindGameObjectsWithTag(const std::string& tag);

    ~GameObject() override;

    std::string tag = "Untagged";
    int layer = 0;

    Transform* transform() { return &transform_; }
    const Transform* transform() const { return &transform_; }

    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const;
    void SetActive(bool active);
    // A number that changes whenever any object's own active flag changes.
    static uint64_t activationVersion();
    bool CompareTag(const std::string& t) const { return tag == t; }

    template <class T, class... Args>
    T* AddComponent(Args&&... args) {
        auto c = std::make_unique<T>(std::forward<Args>(args)...);
        T* raw = c.get();
        Attach(std::move(c));
        return raw;
    }
    template <class T>
    T* GetComponent() const {
        for (auto& c : components_)
            if (!c->pendingRemoval_)
                if (auto* t = dynamic_cast<T*>(c.get())) return t;
        return nullptr;
    }
    template <class T>
    T* GetComponentInChildren() const {
        if (auto* t = GetComponent<T>()) return t;
        for (auto* child : transform_.children())
            if (auto* t = child->gameObject()->GetComponentInChildren<T>()) return t;
        return nullptr;
    }
    // This object's component, else the nearest parent's.
    template <class T>
    T* GetComponentInParent() const {
        for (const Transform* t = &transform_; t; t = t->parent())
            if (auto* c = t->gameObject()->GetComponent<T>()) return c;
        return nullptr;
    }
    template <class T>
    std::vector<T*> GetComponentsInChildren() const {
        std::vector<T*> out;
        CollectInChildren<T>(out);
        return out;
    }
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }
    // The behaviours among the components, in the order they were added.
    const std::vector<Behaviour*>& behaviours() const { return behaviours_; }

    uint64_t id() const { return id_; }

private:
    friend class Engine;
    friend class Object;
    GameObject() : transform_(this) {}
    void Attach(std::unique_ptr<Component> c);
    template <class T>
    void CollectInChildren(std::vector<T*>& out) const {
        for (auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
        for (auto* child : transform_.children()) child->gameObject()->CollectInChildren<T>(out);
    }

    Transform transform_;
    std::vector<std::unique_ptr<Component>> components_;
    std::vector<Behaviour*> behaviours_;
    bool activeSelf_ = true;
    bool dontDestroyOnLoad_ = false;
    bool pendingDestroy_ = false;
    uint64_t id_ = 0;
    // activeInHierarchy as last worked out, good while no active flag or parent anywhere changed.
    mutable uint64_t activeStamp_ = 0;
    mutable bool activeCached_ = false;
};

template <class T>
T* Component::GetComponent() const {
    return gameObject_ ? gameObject_->GetComponent<T>() : nullptr;
}

}  // namespace engine
