#pragma once
// The trigger on every track platform (a child of the platform object). It knows whether the ball is
// on its platform, lights the jump or stop platform's look when the player taps, and when the ball
// leaves the platform it scores 10, moves the progress bar, asks the track builder for one more cell
// and lets its platform drop away.
#include <string>

#include "engine/Behaviour.h"
#include "engine/Object.h"
#include "engine/Physics.h"
#include "engine/Renderer.h"

namespace vozi {

class TriggerChecker : public engine::Behaviour {
public:
    // Points for every platform the ball leaves.
    static constexpr int kPassScore = 10;
    // How long a jump platform stays lit after a tap, and how long after the ball has left it a
    // platform starts to fall; a fallen platform is removed this long after it started falling.
    static constexpr float kJumpLitSeconds = 0.25f;
    static constexpr float kFallDelaySeconds = 0.12f;
    static constexpr float kFallenLifeSeconds = 2.f;

    engine::Material StopOn;            // stop platform holding the ball
    engine::Material StopOff;           // stop platform letting it roll
    engine::Material JumpOn;            // jump platform lit by a tap
    engine::Material JumpOff;           // jump platform at rest
    bool isMagnetOn = false;            // the stop platform shows its holding look
    engine::Ref<engine::Rigidbody> rb;  // the platform's body (nearest parent with one)
    bool hasVozi = false;               // the ball is inside this trigger
    bool hasExit = false;               // the ball has left once; later exits are ignored

    TriggerChecker();

    // Takes the platform's body and makes it kinematic without gravity: it moves only by code.
    void Start() override;
    void Update() override;
    void OnTriggerEnter(engine::Collider* other) override;
    void OnTriggerExit(engine::Collider* other) override;
    std::string TypeName() const override { return "TriggerChecker"; }

    // Puts a stop platform into its holding state (true) or out of it, look included.
    void setPlatOn(bool on);

    // Scheduled by name: the jump platform's look back at rest; the platform released to fall.
    void resetJumpPlatMaterial();
    void FallDown();

private:
    // The platform: this trigger's parent object, and the renderer that shows its look.
    engine::GameObject* Platform() const;
    engine::MeshRenderer* PlatformRenderer() const;
    void ShowLook(const engine::Material& look) const;
};

}  // namespace vozi
