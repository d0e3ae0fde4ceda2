#pragma once
// The play scene's controller of one attempt: start, respawn, continue, game over and finish, the
// five panel controls, the 5.66-second automatic choice and the device back key.
#include <string>

#include "engine/Behaviour.h"
#include "engine/Object.h"

namespace vozi {

class VoziController;

class GameManager : public engine::Behaviour {
public:
    // The single live controller of the play scene.
    static engine::Ref<GameManager> instance;

    // Seconds before the game-over and finish panels pick their action by themselves.
    static constexpr float kCountDownSeconds = 5.66f;

    bool isEndlessMode = false;        // LevelNumber::IsEndless("levelNum")
    engine::Ref<VoziController> Vozi;  // scene setting: the ball
    bool hasStart = false;             // an attempt has started in this scene
    int levelNum = 0;
    int gameTimes = 0;

    void Awake() override;
    void Start() override;
    void Update() override;
    std::string TypeName() const override { return "GameManager"; }

    // Called by the ball.
    void GameStart();
    void GameReset();
    void GameContinue();
    void GameOver();
    void GameFinish();

    // Called by the ad manager's close actions.
    void GameFinishPart2WithDelay();
    void GameFinishPart2();
    void GameResetFromOverWithDelay();
    void GameResetFromOver();

    // Leaving the scene.
    void TryAgain();
    void TryFaster();
    void NextStage();
    void BackToMenu();

    // The automatic choice of the game-over and finish panels.
    void ActionWithCountDown(const std::string& action);
    void CancelCountDownAction();

    // Bound to the panel controls.
    void ClickResume();
    void ClickTryAgain();
    void ClickTryFaster();
    void ClickNextStage();
    void ClickBack();

    // Moves the saved level on after a finish.
    void AddLevelNum();

    const std::string& actionCountDownName() const { return actionCountDown; }

private:
    void ShowInterstitialWithAction(const std::string& action);
    void LogGameRecord(std::string type);
    // The gate of the click handlers: true when the action was handed to an interstitial.
    bool GateThroughInterstitial(bool flag, const std::string& code);

    bool shouldShowAdsWhenBack = false;
    bool shouldShowAdsWhenAction = false;
    std::string actionCountDown;
};

}  // namespace vozi
