#pragma once
// Base of everything that lives in a scene, and the handles that outlive it safely.
#include <memory>
#include <string>

namespace engine {

class GameObject;
class Component;

class Object {
public:
    Object() : life_(std::make_shared<char>(0)) {}
    virtual ~Object() = default;
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    std::string name;

    // The life token: handles hold a weak reference; it ends when the object is deleted.
    std::weak_ptr<char> LifeToken() const { return life_; }
    bool IsDestroyed() const { return destroyed_; }

    // Marks for destruction after `delay` seconds (end of this frame when 0).
    static void Destroy(GameObject* obj, float delay = 0.f);
    static void Destroy(Component* comp, float delay = 0.f);
    static void DontDestroyOnLoad(GameObject* obj);

protected:
    friend class Engine;
    bool destroyed_ = false;  // destruction carried out (OnDestroy ran), memory about to go
    std::shared_ptr<char> life_;
};

// A handle to an object that may be destroyed: reads as null once it is gone, never dangles.
template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* p) : ptr_(p) {
        if (p) life_ = p->LifeToken();
    }
    template <class U>
    Ref(const Ref<U>& o) : Ref(static_cast<T*>(o.get())) {}

    T* get() const { return (ptr_ && !life_.expired()) ? ptr_ : nullptr; }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }
    bool operator==(const Ref& o) const { return get() == o.get(); }
    bool operator==(const T* p) const { return get() == p; }
    // True when the handle was set once and its object has gone since.
    bool WasDestroyed() const { return ptr_ && life_.expired(); }

private:
    T* ptr_ = nullptr;
    std::weak_ptr<char> life_;
};

}  // namespace engine
