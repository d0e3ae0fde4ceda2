#pragma once
// The ball: its speed levels and their look, the platform under it, what a tap does, the speed
// hold, and its life cycle (start, fall, respawn, continue, finish) with its trigger contacts.
#include <array>
#include <string>
#include <vector>

#include "engine/Behaviour.h"
#include "engine/Math.h"
#include "engine/Object.h"
#include "engine/Physics.h"
#include "engine/Renderer.h"
#include "engine/Template.h"

namespace vozi {

class VoziController : public engine::Behaviour {
public:
    // Speed levels 1..7 are the normal range; endless play raises the level up to 9.
    static constexpr int kMaxSpeedLevel = 9;
    // Vertical speed times the travel speed of a jump: the time in the air grows as the ball gets
    // faster, so a jump always covers 111.600006 / gravity units.
    static constexpr float kJumpImpulse = 111.600006f;
    // The upward speed of a jump at ball speed `speed`.
    static float JumpUpSpeed(float speed) { return kJumpImpulse / (2.f * speed); }
    // Below this speed along an axis the ball does not count as moving along it (the margin of the
    // speed hold).
    static constexpr float kMovingAlong = 0.1f;

    // Scene settings.
    engine::Ref<engine::GameObject> VoziShadow;  // flat shadow moved under the ball
    engine::Template Coin;                       // flies up from a crashed zombie or diamond

    int life = 3;
    float speed = 4.2f;
    int speedLevel = 1;
    bool gameStart = false;
    bool voziDie = false;
    engine::Ref<engine::Rigidbody> rb;
    std::string voziMode = "normal";  // "normal", "jump", "stop" or "cannotControl"
    bool hasSetSpeed = false;
    bool isJumping = false;
    bool isStop = false;
    bool shouldResetVelocity = false;
    std::string goDirection;  // axis of the last jump or stop platform under the ball

    // Looks by speed level (scene settings); Speed8 and Speed9 are the endless-only levels.
    engine::Material Speed1, Speed2, Speed3, Speed4, Speed5, Speed6, Speed7, Speed8, Speed9;
    // Speed by speed level 0..9 (entry 0 repeats entry 1).
    std::array<float, kMaxSpeedLevel + 1> speedLevelToSpeed{4.2f, 4.2f, 5.6f,  7.0f,  7.8f,
                                                            8.6f, 9.4f, 10.0f, 10.5f, 11.0f};
    std::vector<engine::Material> speedLevelToMaterial;  // filled when the scene starts

    int levelNum = 0;
    int happyJumpNum = 0;
    bool isVoziHappyJumping = false;
    std::array<float, 9> happyJumpX{-1.2f, 1.0f, 1.41f, 1.0f, 0.0f, -1.0f, -1.41f, -1.0f, 0.0f};
    std::array<float, 9> happyJumpZ{0.6f, 1.0f, 0.0f, -1.0f, -1.41f, -1.0f, 0.0f, 1.0f, 1.41f};
    engine::Vector3 VoziResetPos;

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnTriggerEnter(engine::Collider* other) override;
    void OnTriggerExit(engine::Collider* other) override;
    std::string TypeName() const override { return "VoziController"; }

    // Bound to the play screen's controls.
    void SetVoziSpeedFromClick(int sl);  // the speed buttons
    void VoziStart();                    // the start control
    void VoziContinue();                 // the continue control after a respawn

    // The game flow's continue after a game over.
    void VoziResetFromGameOver();

    // Repeated by name while celebrating at the finish.
    void VoziHappyJump();

private:
    void SetVoziSpeed(int sl);
    void setNextVoziMode();
    // Everything a press of the primary pointer does to the ball, by mode; the frame step calls it.
    void HandleTap();
    void switchDirection();
    void voziJump();
    void voziStopOrGo();
    void changeSpeed();
    // Applies the speed and the look of a speed level (clamped to the tables).
    void ApplySpeedLevel(int sl);

    // Takes one energy unit for a start or a continue; false (nothing spent) when the meter is empty.
    bool SpendEnergy();
    void VoziFall();
    void VoziReset();
    void VoziFinish(const std::string& from);
    void StartHappyJumps();
    void SetVelocity(engine::Vector3 v);
    engine::Vector3 Velocity() const;
    // Down on the track: the ground right under the ball and not rising.
    bool Landed() const;

    std::string GetString(const std::string& key) const;

    float rollRadius_ = 0.5f;  // the ball's sphere, for the spin that goes with a velocity
    float groundGap_ = 0.f;    // height of the ball's centre over the ground the last ray found
    static constexpr float kLandingSlack = 0.05f;
};

}  // namespace vozi
