#pragma once
// The play screen: start panel, status panel, continue panel, the panel shared by game over and
// level finish, the finish presentation, the star display, the energy meter with its refill
// timer, the get-energy dialog, the rating prompt's decision, the level tutorials and the raffle
// buttons.
#include <cstdint>
#include <functional>
#include <string>

#include "app/Energy.h"
#include "engine/Behaviour.h"
#include "engine/Math.h"
#include "engine/Object.h"
#include "engine/Ui.h"
#include "ui/RewardDialog.h"

namespace vozi {

class UiManager : public engine::Behaviour {
public:
    using ObjectRef = engine::Ref<engine::GameObject>;
    using ImageRef = engine::Ref<engine::Image>;
    using TextRef = engine::Ref<engine::Text>;
    using ButtonRef = engine::Ref<engine::Button>;

    static engine::Ref<UiManager> instance;

    // A level's tutorial comes back after this long (level 1's until it has a star: every time).
    static constexpr int64_t kTutorialRepeatSeconds = 4800;

    // Scene settings.
    ObjectRef startPanel;
    ImageRef FireImg1, FireImg2, FireImg3, FireImg4;
    ObjectRef startPanelEndlessTxt;
    ObjectRef ProgressNotSavedTxt;  // the start panel's notice that this run's progress is not saved
    ObjectRef startPanelStar1, startPanelStar2, startPanelStar3;
    ObjectRef gameFinishPanel;
    ObjectRef fireworksPanel;
    ObjectRef voziChoosePanel;
    ObjectRef startBtn;
    TextRef startBtnTxt;
    ObjectRef tapIcon;
    ObjectRef HintGetEnergy;
    TextRef gameFinishTitle;
    TextRef gameFinishScore;
    TextRef gameFinishHighScore;
    TextRef gameFinishBonusScore;
    TextRef gameFinishLifeBonusScore;
    TextRef gameFinishTotalScore;
    ObjectRef gameFinishScoreBg, gameFinishBonusScoreBg, gameFinishLifeBonusScoreBg, gameFinishTotalScoreBg,
        gameFinishHighScoreBg;
    ObjectRef gameFinishRuzivosView;
    ObjectRef gameFinishTicketView;
    TextRef gameFinishRuzivosNum;
    ObjectRef tryAgainBtn;
    ObjectRef tryAgainCountDownView;
    ObjectRef resumeBtn;
    ObjectRef resumeCountDownView;
    ObjectRef tryFasterBtn;
    ObjectRef nextStageBtn;
    ObjectRef nextStageCountDownView;
    TextRef StartHighScore;
    ObjectRef nowScore;  // carries a text
    ObjectRef nowSpeed;  // carries a text
    ObjectRef nowCoins;  // carries a text
    ObjectRef nowStatusPanel;
    ObjectRef nowPanelEndlessTxt;
    ObjectRef nowPanelStar1, nowPanelStar2, nowPanelStar3;
    ObjectRef backBtn;  // carries a button
    ObjectRef VoziChooseMask2, VoziChooseMask3;
    ButtonRef VoziChooseBtn2, VoziChooseBtn3;
    ObjectRef VoziProgressIndicator;
    ObjectRef VoziProgressView;
    ObjectRef EnergyView;
    TextRef EnergyNumTxt;
    TextRef EnergyTimerTxt;
    ObjectRef TutorialCover, TutorialImg;
    TextRef TutorialTxt;
    ObjectRef StarRateCover;
    ObjectRef CoverPanel;
    ObjectRef continuePanel;
    TextRef lifeText;
    ObjectRef nowLifeView;
    TextRef nowLifeText;
    ObjectRef DialogRewardCover;
    ButtonRef GetEnergyVideoBtn, GetEnergyInterstitialBtn;
    TextRef GetEnergyVideoBtnTxt, GetEnergyInterstitialBtnTxt;
    ObjectRef RaffleBtn;
    ObjectRef RaffleBtn2;
    ObjectRef RedLabel1, RedLabel2;
    ObjectRef RaffleIntroCover;
    ObjectRef RaffleView;
    ObjectRef RaffleViewCover;
    TextRef RaffleBtnTicketsNum, RaffleBtnTicketsNum2;
    TextRef RaffleIntroTitle;
    // The raffle screen's counters refresh (its ResetAllText), wired by the scene.
    std::function<void()> resetRaffleViewText;

    void Awake() override;
    void Start() override;
    void Update() override;
    std::string TypeName() const override { return "UiManager"; }

    // The states of an attempt.
    void GameStart();
    void GameReset();
    void GameContinue();
    void GameOver();
    void RemoveGameOver();
    void GameFinish();

    // Energy.
    void RefreshEnergyViewAndStartNtnTxt();
    void StartBtnTextBlink();
    void StartBtnTextReset();
    void ResumeNoEnergy();
    void EnergyTimeCount();
    void AddEnergy(int n);
    // The energy meter pressed: below a full meter it opens the get-energy dialog.
    void ClickEnergyView();

    // Level progress marker, fraction 0..1.
    void resetVoziProgress(float f);

    // The cover shown while an interstitial is up.
    void CoverPanelHideWithDelay();
    void CoverPanelHide();
    // The cover while an interstitial is up: opaque black. When the ad closes it turns see-through
    // at once, so the game shows straight away, and keeps taking presses until it is hidden.
    void CoverPanelShow();
    void CoverPanelSeeThrough();

    // The finish presentation.
    void GameFinishShow1();
    void GameFinishShow2();
    void GameFinishShow3();
    void GameFinishShow4();
    void skipGameFinishShowAnimator();
    void MoveGameFinishRewardView(const std::string& pos);

    // The level's stars on the start and status panels; also unlocks the following level.
    void SetStarNum();

    // The rating prompt: shows it (and says so) when this start qualifies.
    bool CheckIfShowStarRateCover();

    // The level tutorial layer.
    void CheckIfSetTutorial();
    void HideTutorial();

    // The get-energy dialog.
    void DialogRewardCoverShow();
    void DialogRewardCoverHide();
    void ClickGetVideo();
    void ClickGetInterstitial();

    // Raffle buttons.
    bool ShouldRaffleIntroShow();
    void RaffleBtnStartBlink();
    void RaffleBtn2StartBlink();
    void RaffleBtnHide();
    void HideRaffleIntroView();
    // The raffle introduction waits while the rating prompt or a tutorial is up, and shows when
    // the last of them closes: a level opens with one cover at a time.
    void ShowPendingRaffleIntro();
    void ResetRaffleBtnTicketsNum();

    // Read-only views for tests and tools.
    int starNumValue() const { return starNum; }
    int gameFinishShowState() const { return GameFinishShowState; }

private:
    std::string GetString(const std::string& key) const;
    void SetDifficultView();
    // The level unlocked after `num`: -1 for endless levels and fourth levels of a world.
    static int nextLevel(int num);
    void ShowFullEnergy();
    // The get-energy dialog with the play screen's objects and values.
    RewardDialog PlayScreenRewardDialog();
    void ResetRaffleViewText();
    void Play(const ObjectRef& obj, const std::string& state);
    static void MoveLocalX(const ObjectRef& obj, float dx);
    // The result panel's title (a text key) and its rows: score, bonuses, total, zombies, best score.
    void FillScorePanel(const std::string& titleKey);

    int levelNum = 0;
    int starNum = 0;
    bool isEndlessMode = false;
    bool isStart = false;
    int GameFinishShowState = -1;
    EnergyMeter energy_;  // the refill stamp and the skip-once flag of this screen's meter
    bool raffleIntroPending = false;
};

}  // namespace vozi
