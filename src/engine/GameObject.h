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

private:
    friend class GameObject;
    friend class Engine;
    GameObject* gameObject_ = nullptr;
    bool pendingRemoval_ = false;
};

class Transform {
public:
    explicit Transform(GameObject* owner) : owner_(owner) {}

    Vector3 localPosition;
    Quaternion localRotation;
    Vector3 localScale = Vector3::One();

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
    Vector3 localEulerAngles() const { return localRotation.EulerAngles(); }
    void SetLocalEulerAngles(Vector3 e) { localRotation = Quaternion::Euler(e); }
    Vector3 lossyScale() const;
    void Translate(Vector3 worldDelta) { SetPosition(position() + worldDelta); }
    void Rotate(Vector3 eulerDeg) { localRotation = localRotation * Quaternion::Euler(eulerDeg); }
    Vector3 TransformPoint(Vector3 local) const;
    Vector3 forward() const { return rotation() * Vector3::Forward(); }

    // A number that changes whenever this transform's world pose may have changed: its own local
    // fields or parent, or anything above it. Equal numbers mean an unchanged world pose.
    uint64_t poseVersion() const;

private:
    friend class GameObject;
    GameObject* owner_;
    Transform* parent_ = nullptr;
    std::vector<Transform*> children_;

    // The world pose as last worked out, kept while the local fields (compared bit for bit) and
    // everything above stay as they were. The local fields are plain data anyone may write, so the
    // cache checks them on every read rather than being told.
    struct PoseCache {
        Vector3 localPosition;
        Quaternion localRotation;
        Vector3 localScale;
        const Transform* parent = nullptr;
        uint64_t parentVersion = 0;
        uint64_t version = 0;  // 0: never filled
        bool hasPosition = false, hasRotation = false, hasScale = false;
        Vector3 position;
        Quaternion rotation;
        Vector3 lossyScale;
    };
    mutable PoseCache pose_;
};

class GameObject : public Object {
public:
    // Creates an object in the running engine's current scene.
    static GameObject* Create(const std::string& name, Transform* parent = nullptr);
    static GameObject* Find(const std::string& name);  // first active object with that name
    static GameObject* FindWithTag(const std::string& tag);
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

    bool dontDestroyOnLoad() const { return dontDestroyOnLoad_; }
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
    void PropagateActive(bool wasActive);

    Transform transform_;
    std::vector<std::unique_ptr<Component>> components_;
    std::vector<Behaviour*> behaviours_;
    bool activeSelf_ = true;
    bool dontDestroyOnLoad_ = false;
    bool pendingDestroy_ = false;
    uint64_t id_ = 0;
};

template <class T>
T* Component::GetComponent() const {
    return gameObject_ ? gameObject_->GetComponent<T>() : nullptr;
}

}  // namespace engine
