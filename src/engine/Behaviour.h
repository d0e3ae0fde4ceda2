#pragma once
// Behaviours: components with the engine's hooks and calls scheduled by method name.
#include <functional>
#include <map>
#include <string>

#include "engine/GameObject.h"

namespace engine {

class Collider;

class Behaviour : public Component {
public:
    bool enabled = true;
    // Runs Update also while the game is paused (what shows above a paused game).
    bool updateWhilePaused = false;
    bool isActiveAndEnabled() const;

    // Hooks, in frame order. Awake runs once when the object is first active after creation;
    // Start runs once before the first Update.
    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void OnDisable() {}
    virtual void Start() {}
    virtual void FixedUpdate() {}
    virtual void OnTriggerEnter(Collider* /*other*/) {}
    virtual void OnTriggerExit(Collider* /*other*/) {}
    virtual void Update() {}
    virtual void LateUpdate() {}
    virtual void OnApplicationPause(bool /*pausing*/) {}
    virtual void OnBecameInvisible() {}
    virtual void OnDestroy() {}

    // Calls a registered method of this behaviour by name after `delay` seconds of game time.
    void Invoke(const std::string& method, float delay);
    // Calls it after `delay`, then every `period` seconds until cancelled.
    void InvokeRepeating(const std::string& method, float delay, float period);
    // Cancels every pending call of that method on this behaviour.
    void CancelInvoke(const std::string& method);
    void CancelInvoke();  // all methods of this behaviour
    bool IsInvoking(const std::string& method) const;

    // Starts a routine of this behaviour: `step` runs now and then once per frame (after Update)
    // until it returns true; it ends with the behaviour.
    void StartRoutine(std::function<bool()> step);

    // Runs a registered method now; false (and a log line) when no such method is registered.
    bool CallMethod(const std::string& method);
    bool HasMethod(const std::string& method) const { return methods_.count(method) != 0; }

    // Class name used in log lines; behaviours override it.
    virtual std::string TypeName() const { return "Behaviour"; }

protected:
    // The one place a behaviour lists what may be called by name.
    template <class T>
    void RegisterMethod(const std::string& method, void (T::*fn)()) {
        T* self = static_cast<T*>(this);
        methods_[method] = [self, fn] { (self->*fn)(); };
    }
    void RegisterMethod(const std::string& method, std::function<void()> fn) {
        methods_[method] = std::move(fn);
    }

private:
    friend class Engine;
    std::map<std::string, std::function<void()>> methods_;
    bool awoken_ = false;
    bool started_ = false;
    bool enabledSeen_ = false;  // OnEnable has been sent for the current active span
};

}  // namespace engine
