#pragma once
// Object templates: named builders of object trees, made into the scene by Instantiate.
//
// Content registers a builder under a name; the builder creates the root object (and its
// children, colliders, bodies, renderers and behaviours with their fields) at the origin and
// returns the root. Instantiate places the root at the given world position and rotation and
// runs the new behaviours' Awake (and OnEnable) before it returns, so the caller may set fields
// that Start then reads.
#include <functional>
#include <string>

#include "engine/GameObject.h"
#include "engine/Math.h"

namespace engine {

// A template as a behaviour field holds it: a name, and optionally its own builder. A template
// without a builder is looked up by name in the registry when it is instantiated.
class Template {
public:
    using Builder = std::function<GameObject*()>;

    Template() = default;
    explicit Template(std::string name) : name_(std::move(name)) {}
    Template(std::string name, Builder builder) : name_(std::move(name)), builder_(std::move(builder)) {}

    const std::string& name() const { return name_; }
    bool IsSet() const { return !name_.empty() || builder_ != nullptr; }
    // Builds the tree at the origin: the root, or null (with a log line) when there is no builder.
    GameObject* Build() const;

    // The registry. Registering a name again replaces its builder.
    static void Register(const std::string& name, Builder builder);
    static bool Has(const std::string& name);
    static void Unregister(const std::string& name);
    // The registered template of that name (an unset template when there is none).
    static Template Get(const std::string& name);

private:
    std::string name_;
    Builder builder_;
};

// Makes a template's tree at a world position and rotation, under `parent` when given. Null, with
// a log line, for an unknown or unset template or a builder that made nothing.
GameObject* Instantiate(const Template& t, Vector3 position, Quaternion rotation = Quaternion::Identity(),
                        Transform* parent = nullptr);
GameObject* Instantiate(const std::string& templateName, Vector3 position,
                        Quaternion rotation = Quaternion::Identity(), Transform* parent = nullptr);

}  // namespace engine
