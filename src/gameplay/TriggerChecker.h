#pragma once
// The trigger on every track platform (a child of the platform object): it knows whether the ball
// is on its platform and shows the stop platform's holding look. This first version carries the
// fields, the scene-start set-up and the switch the track builder uses; taps, the exit step and the
// fall of the platform come with the ball's contacts.
#include <string>

#include "engine/Behaviour.h"
#include "engine/Object.h"
#include "engine/Physics.h"
#include "engine/Renderer.h"

namespace vozi {

class TriggerChecker : public engine::Behaviour {
public:
    engine::Material StopOn;   // stop platform holding the ball
    engine::Material StopOff;  // stop platform letting it roll
    engine::Material JumpOn;   // jump platform lit by a tap
    engine::Material JumpOff;  // jump platform at rest
    bool isMagnetOn = false;   // the stop platform shows its holding look
    engine::Ref<engine::Rigidbody> rb;  // the platform's body (nearest parent with one)
    bool hasVozi = false;      // the ball is inside this trigger
    bool hasExit = false;      // the ball has left once; later exits are ignored

    // Takes the platform's body and makes it kinematic without gravity: it moves only by code.
    void Start() override;

    // Puts a stop platform into its holding state (true) or out of it, look included.
    void setPlatOn(bool on);

    std::string TypeName() const override { return "TriggerChecker"; }
};

}  // namespace vozi
