/*
 * Moves the ball from taps, speed levels and contacts. Each frame after the start a ray downwards
 * finds the platform below and sets the mode, and a tap then becomes a turn, a jump or a stop
 * according to that mode. A start or a resume from game over must first spend energy; a fall costs
 * a life and ends in a respawn or in game over, and a finish trigger ends the run. voziDie is
 * shared by falling and finishing: while it is set, taps and further falls are ignored.
 */
#include "play/VoziController.h"

#include <algorithm>
#include <cmath>

#include "app/Energy.h"
#include "engine/Animator.h"
#include "engine/GameObject.h"
#include "engine/Input.h"
#include "engine/KeyValueStore.h"
#include "engine/Log.h"
#include "engine/Random.h"
#include "engine/Services.h"
#include "engine/Time.h"
#include "engine/Ui.h"
#include "levels/GameMapSetting.h"
#include "levels/LevelNumber.h"
#include "levels/PlatformSpawner.h"
#include "play/BallRules.h"
#include "play/CameraFollow.h"
#include "play/GameManager.h"
#include "play/ScoreManager.h"
#include "play/UiManager.h"
#include "services/LogManager.h"
#include "services/SavedKeys.h"
#include "services/SavedValues.h"
#include "services/SoundManager.h"
#include "ui/LocalizationManager.h"

namespace vozi {

using engine::Vector3;

namespace {
void PlaySound(const std::string& name) {
    if (SoundManager* sound = SoundManager::instance.get()) sound->Play(name);
}

CameraFollow* MainCameraFollow() {
    if (engine::Camera* cam = engine::Camera::main()) return cam->GetComponent<CameraFollow>();
    return nullptr;
}

void SetCameraNotFollow(bool on) {
    if (CameraFollow* follow = MainCameraFollow()) follow->notFollow = on;
}
}  // namespace

// ---- start-up ---------------------------------------------------------------------------------

void VoziController::Awake() {
    rb = GetComponent<engine::Rigidbody>();
    // The radius serves both the rolling spin in SetVelocity and the ground test in Landed, so it
    // has to match the collider.
    if (auto* sphere = GetComponent<engine::SphereCollider>()) rollRadius_ = sphere->radius;
    // InvokeRepeating finds the method by this name.
    RegisterMethod("VoziHappyJump", &VoziController::VoziHappyJump);
}

void VoziController::Start() {
    // The index is the speed level. Levels 0 and 1 share Speed1, and from there level n uses the
    // material of the same number.
    speedLevelToMaterial = {Speed1, Speed1, Speed2, Speed3, Speed4, Speed5, Speed6, Speed7, Speed8, Speed9};
    gameStart = false;
    voziDie = false;
    hasSetSpeed = false;
    isJumping = false;
    isStop = false;
    shouldResetVelocity = false;
    voziMode = "normal";
    levelNum = SavedLevelNum(1);
}

std::string VoziController::GetString(const std::string& key) const {
    return LocalizationManager::GetInstance().GetValue(key);
}

// ---- velocity ---------------------------------------------------------------------------------

Vector3 VoziController::Velocity() const { return rb ? rb->velocity : Vector3{}; }

// Every velocity the ball gives itself comes with the spin of rolling at that velocity, so the
// contact with the platform has nothing to correct: no drift after a turn, no loss of speed.
void VoziController::SetVelocity(Vector3 v) {
    engine::Rigidbody* body = rb.get();
    if (!body) return;
    body->velocity = v;
    // The spin axis is across the direction of travel, and the vertical part adds none. With
    // radius 0.5, a velocity of 8 along x gives -16 about z, and 8 along z gives 16 about x.
    body->angularVelocity = {v.z / rollRadius_, 0.f, -v.x / rollRadius_};
}

// ---- speed levels -----------------------------------------------------------------------------

void VoziController::ApplySpeedLevel(int sl) {
    const auto index = static_cast<size_t>(std::clamp(sl, 0, kMaxSpeedLevel));
    speed = speedLevelToSpeed[index];
    // The table is filled in Start. If it is shorter than the level, the material stays as it is
    // while the speed still changes.
    if (index < speedLevelToMaterial.size())
        if (auto* renderer = GetComponent<engine::MeshRenderer>())
            renderer->material = speedLevelToMaterial[index];
}

void VoziController::SetVoziSpeedFromClick(int sl) {
    LogManager::LogEvent("ClickSetVoziSpeed", "StageNum", levelNum);
    SetVoziSpeed(sl);
}

void VoziController::SetVoziSpeed(int sl) {
    // A damaged saved level must not read past the tables.
    sl = std::clamp(sl, 0, kMaxSpeedLevel);
    speedLevel = sl;
    ApplySpeedLevel(sl);
    if (UiManager* ui = UiManager::instance.get())
        if (engine::GameObject* label = ui->nowSpeed.get())
            if (auto* text = label->GetComponent<engine::Text>())
                text->text = GetString("speed") + ": " + std::to_string(sl);
    SavedKeys::voziSpeedLevel.Set(sl);
    // Stored per level as well, since the first Update of a level reads this record back.
    SavedKeys::lastVoziSpeedLevel.Set(levelNum, sl);
    // The ball hops in place: any movement along the track is dropped, which suits a choice made
    // before the start.
    SetVelocity({0, 8, 0});
    PlaySound("VoziSwitchSound");
}

// Raises the speed while the ball is rolling, so unlike SetVoziSpeed it makes no hop and leaves
// the velocity alone. Update then brings the movement along the main axis up to the new speed.
void VoziController::changeSpeed() {
    speedLevel += 1;
    if (speedLevel <= kMaxSpeedLevel) {
        SavedKeys::voziSpeedLevel.Set(speedLevel);
        ApplySpeedLevel(speedLevel);
    }
}

// ---- the frame step ---------------------------------------------------------------------------

void VoziController::Update() {
    // Runs once and before the gameStart test, so the speed label and the ball's material are
    // already right while the start panel waits.
    if (!hasSetSpeed) {
        hasSetSpeed = true;
        SetVoziSpeed(
            SavedSpeedLevel(SavedKeys::lastVoziSpeedLevel, levelNum, 1, LevelNumber::IsEndless(levelNum)));
    }
    if (!gameStart) return;

    const Vector3 pos = transform()->position();
    if (engine::GameObject* shadow = VoziShadow.get()) {
        // No shadow during the finish jumps, below height 0.9 or before x reaches 2. Otherwise it
        // stays at height 0.7 under the ball, also while the ball is in the air.
        if (isVoziHappyJumping || pos.y < 0.9f || pos.x < 2.0f) {
            shadow->SetActive(false);
        } else {
            shadow->SetActive(true);
            shadow->transform()->SetPosition({pos.x, 0.7f, pos.z});
        }
    }

    // This holds for every frame the ball stays below -1; the voziDie test in VoziFall makes it
    // cost one life.
    if (pos.y < -1.f) VoziFall();

    // Has to come before the landing test and the tap, as it refreshes the ground gap used by the
    // one and the mode used by the other.
    setNextVoziMode();
    // A jump blocks the next one until the ball is down again: it rises out of the platform's
    // trigger long before it lands, and a tap in the air must not launch it a second time.
    if (isJumping && Landed()) isJumping = false;

    if (!voziDie && engine::Input::GetMouseButtonDown(0)) HandleTap();

    // Restores the speed along the main axis, so friction or a new speed level does not leave the
    // ball slow. With x at 5.2, z at 0 and speed 6, x becomes 6. An axis must lead by more than
    // 0.1 and itself exceed 0.1, so a stopped ball is not set moving.
    if (shouldResetVelocity) {
        const Vector3 v = Velocity();
        const double vx = v.x, vz = v.z;
        if (vz + 0.1 < vx && vx > 0.1)
            SetVelocity({speed, v.y, v.z});
        else if (vx + 0.1 < vz && vz > 0.1)
            SetVelocity({v.x, v.y, speed});
    }
}

void VoziController::setNextVoziMode() {
    auto hit = engine::Physics::Raycast(transform()->position(), Vector3::Down(), 30.f);
    // With nothing within 30 units below, the gap is infinite and Landed is false.
    groundGap_ = hit ? transform()->position().y - hit->point.y : engine::Physics::kInfinity;
    if (!hit) {
        voziMode = "cannotControl";
        return;
    }
    // A tag that gives none of the three modes leaves the previous mode in force. The direction is
    // taken from jump and stop platforms only; on normal ones a turn goes by the ball's velocity.
    const std::string mode = BallRules::ModeOfPlatformTag(hit->gameObject->tag);
    if (mode == "jump" || mode == "stop") {
        voziMode = mode;
        goDirection = BallRules::AxisOfPlatform(hit->transform->rotation());
    } else if (mode == "normal") {
        voziMode = mode;
    }
}

void VoziController::HandleTap() {
    if (voziMode == "normal") {
        switchDirection();
    } else if (voziMode == "jump") {
        if (!isJumping) voziJump();
    } else if (voziMode == "stop") {
        voziStopOrGo();
    }
    // Cleared after the turn has read it, so the direction stored for a respawn counts for one tap
    // and later turns go by velocity.
    if (PlatformSpawner* spawner = PlatformSpawner::instance.get()) spawner->VoziContinueDir.clear();
}

void VoziController::switchDirection() {
    isStop = false;
    // A stored direction wins over the velocity, because a respawned ball is at rest and its
    // velocity says nothing about the way ahead. Without one, a ball at rest sets off along z.
    const std::string dir =
        PlatformSpawner::instance ? PlatformSpawner::instance->VoziContinueDir : std::string();
    if (dir == "x") {
        SetVelocity({speed, 0, 0});
    } else if (dir == "z") {
        SetVelocity({0, 0, speed});
    } else if (Velocity().z > kMovingAlong) {
        // Moving along z: onto x. The contact leaves a ball rolling along x with a z velocity of
        // a few 1e-8 either way, which must not count as moving along z.
        SetVelocity({speed, 0, 0});
    } else {
        SetVelocity({0, 0, speed});
    }
}

void VoziController::voziJump() {
    isStop = false;
    const float vy = JumpUpSpeed(speed);
    SetVelocity(goDirection == "z" ? Vector3{0, vy, speed} : Vector3{speed, vy, 0});
    PlaySound("VoziJumpSound");
    isJumping = true;
}

void VoziController::voziStopOrGo() {
    engine::Debug::Log("voziStopOrGo");
    PlaySound("VoziStopSound");
    // VoziReset also sets isStop, so after a respawn the first tap on a stop platform sends the
    // ball off instead of stopping it.
    if (isStop) {
        SetVelocity(goDirection == "x" ? Vector3{speed, 0, 0} : Vector3{0, 0, speed});
        isStop = false;
    } else {
        // The vertical part is kept, so a ball still coming down goes on falling. Update does not
        // speed it up again, as both axes are then below 0.1.
        SetVelocity({0, Velocity().y, 0});
        isStop = true;
    }
}

// ---- life cycle -------------------------------------------------------------------------------

bool VoziController::SpendEnergy() {
    if (!EnergyMeter::Spend(engine::Clock::Now(), levelNum)) return false;
    if (UiManager* ui = UiManager::instance.get()) ui->RefreshEnergyViewAndStartNtnTxt();
    return true;
}

void VoziController::VoziStart() {
    if (gameStart) return;
    shouldResetVelocity = true;
    if (ScoreManager* score = ScoreManager::instance.get()) score->lifeNum = 3;
    life = 3;
    // Without energy gameStart stays false, so the start can be tried again once there is some.
    if (!SpendEnergy()) {
        if (UiManager* ui = UiManager::instance.get()) ui->StartBtnTextBlink();
        return;
    }
    SetVelocity({0, 0, speed});
    gameStart = true;
    // The time to roll 2 units, in milliseconds: at speed 8 this is 250, so platforms appear
    // faster for a faster ball.
    if (PlatformSpawner* spawner = PlatformSpawner::instance.get())
        spawner->spawnDelay = static_cast<int>(2.f / speed * 1000.f);
    if (GameManager* game = GameManager::instance.get()) game->GameStart();
}

void VoziController::VoziFall() {
    if (voziDie) return;
    // The score manager's count leads and life copies it; life counts by itself just when there is
    // no score manager.
    if (ScoreManager* score = ScoreManager::instance.get()) {
        score->lifeNum -= 1;
        life = score->lifeNum;
    } else {
        life -= 1;
    }
    shouldResetVelocity = false;
    voziDie = true;
    PlaySound("GameOverSound");
    GameManager* game = GameManager::instance.get();
    const bool endless = game && game->isEndlessMode;
    // An endless run ends at the first fall. Otherwise, starting from 3, the first two falls lead
    // to a respawn and the third to game over, where voziDie stays set.
    if (endless || life <= 0) {
        SetCameraNotFollow(true);
        if (game) game->GameOver();
        return;
    }
    // The spawner's position must be stored before VoziReset, which places the ball there.
    if (PlatformSpawner* spawner = PlatformSpawner::instance.get()) VoziResetPos = spawner->GameReset();
    VoziReset();
}

void VoziController::VoziReset() {
    voziDie = false;
    isStop = true;
    isJumping = false;
    if (GameManager* game = GameManager::instance.get()) game->GameReset();
    SetCameraNotFollow(false);
    if (ScoreManager* score = ScoreManager::instance.get()) score->BackToCheckPointRecord();
    // One unit above the platform, at rest, so the ball drops onto it. After a fall
    // shouldResetVelocity stays off until VoziContinue.
    transform()->SetPosition(VoziResetPos + Vector3{0, 1, 0});
    SetVelocity({0, 0, 0});
}

void VoziController::VoziContinue() {
    if (GameManager* game = GameManager::instance.get()) game->GameContinue();
    shouldResetVelocity = true;
}

void VoziController::VoziResetFromGameOver() {
    UiManager* ui = UiManager::instance.get();
    // Energy is spent before anything is reset, so a refusal leaves the game-over state as it was
    // and just shows the hint.
    if (!SpendEnergy()) {
        if (ui) ui->ResumeNoEnergy();
        return;
    }
    if (ScoreManager* score = ScoreManager::instance.get()) score->ResetScore();
    life = 3;
    if (PlatformSpawner* spawner = PlatformSpawner::instance.get()) VoziResetPos = spawner->GameReset();
    VoziReset();
    if (ui) ui->RemoveGameOver();
}

void VoziController::VoziFinish(const std::string& from) {
    // Stops taps, and keeps a ball that drops off the track after the finish from losing a life.
    voziDie = true;
    if (CameraFollow* follow = MainCameraFollow()) follow->gameFinish = true;
    // A side trigger first pushes the ball diagonally; the jumps start when it then touches an
    // object tagged exactly "FinishTrigger". Any other finish tag starts them at once.
    if (from.find("Left") != std::string::npos) {
        SetVelocity({-2, 0, 2});
    } else if (from.find("Right") != std::string::npos) {
        SetVelocity({2, 0, -2});
    } else {
        StartHappyJumps();
    }
}

void VoziController::StartHappyJumps() {
    // The flag keeps a later finish contact from starting a second repeating call, and it also
    // hides the shadow.
    isVoziHappyJumping = true;
    InvokeRepeating("VoziHappyJump", 0.2f, 1.f);
}

void VoziController::VoziHappyJump() {
    const auto i = static_cast<size_t>(happyJumpNum);
    SetVelocity({1.3f * happyJumpX[i], 11.f, 1.3f * happyJumpZ[i]});
    happyJumpNum = happyJumpNum + 1;
    // After entry 8 the count returns to 1, so the repeating round uses entries 1 to 8 and leaves
    // out entry 0.
    if (happyJumpNum == 9) happyJumpNum = 1;
}

// ---- contacts ---------------------------------------------------------------------------------

void VoziController::OnTriggerEnter(engine::Collider* other) {
    if (!other || !other->gameObject()) return;
    engine::GameObject* hit = other->gameObject();
    const std::string tag = hit->tag;

    // Each checkpoint touched moves the spawner's respawn index one further.
    if (tag == "CheckPoint")
        if (PlatformSpawner* spawner = PlatformSpawner::instance.get()) spawner->indexOfRespawnIndex += 1;

    if (tag == "ChangeSpeed") {
        GameManager* game = GameManager::instance.get();
        // The speed goes up before the star record is compared, so an endless run records the new
        // level. The limit of 8 lets the last raise end at 9.
        if (game && game->isEndlessMode && speedLevel <= 8) changeSpeed();
        // The record only rises: passing at speed 2 with 1 stored writes 2, while passing at 1
        // with 2 stored changes nothing.
        if (SavedKeys::levelPassStar.Get(levelNum) < speedLevel)
            SavedKeys::levelPassStar.Set(levelNum, speedLevel);
        PlaySound("GotStarSound");
        engine::Services::Vibration().Vibrate(80);
    }

    if (tag == "Diamond" || tag == "Ruzivo") {
        const Vector3 at = hit->transform()->position();
        engine::Instantiate(Coin, at, engine::Quaternion::Euler(90, 0, 0));
        PlaySound("RuzivoSound" + std::to_string(engine::Random::Range(0, 3)));
        PlaySound("GotCoinSound");
        engine::Services::Vibration().Vibrate(60);
        const int a = engine::Random::Range(0, 3);
        const Vector3 v = Velocity();
        // The upward push varies with the random number: 0 gives 3, 1 gives 4.8. The forward push
        // of 10 follows the axis on which the ball is moving faster.
        const float up = 3.f + 1.8f * static_cast<float>(a);
        if (engine::Rigidbody* body = other->attachedRigidbody())
            body->velocity = v.x > v.z ? Vector3{10, up, 0} : Vector3{0, up, 10};
        if (tag == "Ruzivo") {
            if (auto* animator = hit->GetComponentInChildren<engine::Animator>())
                animator->Play("Flying Back Death");
            if (ScoreManager* score = ScoreManager::instance.get()) score->incrementRuzivos(1);
        }
        // The delay of one second leaves time to see the object fly off.
        engine::Object::Destroy(hit, 1.f);
    }

    if (!isVoziHappyJumping && voziDie && tag == "FinishTrigger") StartHappyJumps();

    if (!voziDie && tag.find("FinishTrigger") != std::string::npos) {
        // Has to be off before the side push, or Update would replace it: with x at -2 and z at 2,
        // z would be set to the full speed.
        shouldResetVelocity = false;
        VoziFinish(tag);
        if (GameManager* game = GameManager::instance.get()) game->GameFinish();
    }

    if (tag == "Star") PlaySound("GotStarSound");
}

void VoziController::OnTriggerExit(engine::Collider* other) {
    // Rolling off a jump platform ends a jump only for a ball that is down on the track.
    if (other && other->gameObject() && other->gameObject()->tag == "jumpPlat" && Landed()) isJumping = false;
}

bool VoziController::Landed() const {
    // Just after take-off the gap is still small, so the second test is what keeps a rising ball
    // from counting as landed. The gap is the one measured in the latest Update.
    return groundGap_ <= rollRadius_ + kLandingSlack && Velocity().y <= kMovingAlong;
}

}  // namespace vozi
