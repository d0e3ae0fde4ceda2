#pragma once
// The one instance of a manager that lives for the whole run: the first one keeps its object across
// scene loads and becomes `instance`; a later copy (a scene that carries its own) destroys its
// object. `what` names the manager in the log ("ads", "sound"); with none the lines are bare.
#include <string>

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Object.h"

namespace engine {

template <class T>
void KeepSurvivingInstance(T* self, Ref<T>& instance, const std::string& what) {
    Object::DontDestroyOnLoad(self->gameObject());
    const std::string who = what.empty() ? "" : what + " ";
    if (!instance) {
        Debug::Log(who + "instance null");
        instance = self;
    } else if (instance.get() == self) {
        Debug::Log(who + "instance have");
    } else {
        Debug::Log(who + "instance destroy");
        Object::Destroy(self->gameObject());
    }
}

}  // namespace engine
