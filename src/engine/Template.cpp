/*
 * Keeps one map from names to builder functions for the whole process and turns a template into a
 * placed object tree. Instantiate checks the placement, has Build pick and run a builder, then
 * parents, places and wakes the root. A missing builder or an empty result is logged and comes
 * back as null.
 */
#include "engine/Template.h"

#include <cmath>
#include <map>

#include "engine/Engine.h"
#include "engine/Log.h"

namespace engine {
namespace {
std::map<std::string, Template::Builder>& Registry() {
    // Constructed on the first call, so a Register run by another file's static initialiser finds
    // the map ready.
    static std::map<std::string, Template::Builder> registry;
    return registry;
}
}  // namespace

void Template::Register(const std::string& name, Builder builder) {
    if (name.empty() || !builder) {
        Debug::Log("Template.Register needs a name and a builder; \"" + name + "\" not registered");
        return;
    }
    Registry()[name] = std::move(builder);
}

bool Template::Has(const std::string& name) { return Registry().count(name) != 0; }

void Template::Unregister(const std::string& name) { Registry().erase(name); }

Template Template::Get(const std::string& name) {
    auto it = Registry().find(name);
    if (it == Registry().end()) return Template();
    // The result carries a copy of the builder, so a later Register or Unregister of the name does
    // not change it; a template holding just a name sees such changes.
    return Template(name, it->second);
}

GameObject* Template::Build() const {
    // Runs from a local copy, so a builder that replaces or unregisters its own name does not
    // destroy the function being executed.
    Builder builder = builder_;
    if (!builder && !name_.empty()) {
        auto it = Registry().find(name_);
        if (it != Registry().end()) builder = it->second;
    }
    if (!builder) {
        Debug::Log(name_.empty() ? std::string("Instantiate: the template is not set")
                                 : "Instantiate: no template named \"" + name_ + "\"");
        return nullptr;
    }
    GameObject* root = builder();
    if (!root) Debug::Log("Instantiate: the template \"" + name_ + "\" made no object");
    return root;
}

GameObject* Instantiate(const Template& t, Vector3 position, Quaternion rotation, Transform* parent) {
    if (!std::isfinite(position.x) || !std::isfinite(position.y) || !std::isfinite(position.z)) {
        Debug::Log("Instantiate: \"" + t.name() +
                   "\" was given a position that is not a number; using the origin");
        position = Vector3::Zero();
    }
    float norm =
        rotation.x * rotation.x + rotation.y * rotation.y + rotation.z * rotation.z + rotation.w * rotation.w;
    // The norm is the squared length: an all-zero quaternion gives 0 and is replaced, while (0.5,
    // 0.5, 0.5, 0.5) gives 1 and passes.
    if (!std::isfinite(norm) || norm < 1e-6f) {
        Debug::Log("Instantiate: \"" + t.name() +
                   "\" was given a rotation that is not a rotation; using none");
        rotation = Quaternion::Identity();
    }
    GameObject* root = t.Build();
    if (!root) return nullptr;
    // The parent comes first so that the world placement below is set with it in place, and Awake
    // runs last so that it sees both.
    if (parent) root->transform()->SetParent(parent, false);
    root->transform()->SetPosition(position);
    root->transform()->SetRotation(rotation);
    Engine::Current().FlushAwake();
    return root;
}

GameObject* Instantiate(const std::string& templateName, Vector3 position, Quaternion rotation,
                        Transform* parent) {
    return Instantiate(Template(templateName), position, rotation, parent);
}

}  // namespace engine
