// UiManager: the level-finish presentation and its star display.
#include <algorithm>

#include "ads/MediatedAdsManager.h"
#include "engine/Animator.h"
#include "engine/Input.h"
#include "engine/KeyValueStore.h"
#include "engine/Log.h"
#include "engine/Math.h"
#include "engine/Services.h"
#include "engine/Time.h"
#include "levels/GameMapSetting.h"
#include "levels/LevelNumber.h"
#include "levels/PlatformSpawner.h"
#include "play/GameManager.h"
#include "play/UiManager.h"
#include "play/UiManagerParts.h"
#include "services/CommonUsage.h"
#include "services/LogManager.h"
#include "services/SavedKeys.h"
#include "services/SavedValues.h"
#include "ui/LocalizationManager.h"
#include "ui/RewardDialog.h"

namespace vozi {

using engine::Color;
using engine::Prefs;
using namespace uimanager;

// ---- the finish presentation ------------------------------------------------------------------

void UiManager::GameFinish() {
    engine::Debug::Log("brellowGameFinish");
    SetActive(VoziProgressView, false);
    SetActive(tapIcon, false);

    FillScorePanel("game_finish_title");
    // The best score is read here for the log line below; the panel's rows are filled by
    // FillScorePanel.
    const int high = SavedKeys::highScore.Get(levelNum);
    engine::Debug::Log("LevelNum " + std::to_string(levelNum));
    engine::Debug::Log("HighScore2 " + std::to_string(high));

    // The rows start hidden because the panel itself is shown at once and the timed steps reveal
    // them group by group.
    for (const ObjectRef* row :
         {&gameFinishScoreBg, &gameFinishBonusScoreBg, &gameFinishLifeBonusScoreBg, &gameFinishTotalScoreBg,
          &gameFinishHighScoreBg, &gameFinishRuzivosView, &gameFinishTicketView, &RaffleBtn2})
        SetActive(*row, false);
    ResetRaffleBtnTicketsNum();
    MoveGameFinishRewardView("GAME_FINISH");
    SetActive(tryFasterBtn, false);
    SetActive(nextStageBtn, false);
    SetActive(tryAgainBtn, false);
    SetActive(resumeBtn, false);
    SetActive(gameFinishPanel, true);

    // From 0 to 3 the state is the index of the step that is due next, which
    // skipGameFinishShowAnimator relies on. Each step schedules its successor 0.4 s later, so
    // without skipping GameFinishShow4 runs about 1.6 s after this point.
    GameFinishShowState = 0;
    Invoke("GameFinishShow1", 0.4f);

    SetActive(fireworksPanel, true);
    Play(fireworksPanel, "Fireworks");
    SetActive(nowStatusPanel, false);
    SetActive(nowSpeed, false);
    SetActive(nowLifeView, false);
}

void UiManager::GameFinishShow1() {
    GameFinishShowState = 1;
    Play(gameFinishPanel, "ScoreShow");
    SetActive(gameFinishScoreBg, true);
    SetActive(gameFinishBonusScoreBg, true);
    SetActive(gameFinishLifeBonusScoreBg, true);
    Invoke("GameFinishShow2", 0.4f);
}

void UiManager::GameFinishShow2() {
    GameFinishShowState = 2;
    Play(gameFinishPanel, "TotalScoreShow");
    SetActive(gameFinishTotalScoreBg, true);
    SetActive(gameFinishHighScoreBg, true);
    Invoke("GameFinishShow3", 0.4f);
}

void UiManager::GameFinishShow3() {
    GameFinishShowState = 3;
    Play(gameFinishPanel, "RuzivosNumShow");
    SetActive(gameFinishRuzivosView, true);
    SetActive(gameFinishTicketView, true);
    SetActive(RaffleBtn2, true);
    // The blink is due 0.3 s after GameFinishShow4, which is scheduled 0.4 s from here, so it
    // starts once the buttons are in place.
    Invoke("RaffleBtn2StartBlink", 0.7f);
    Invoke("GameFinishShow4", 0.4f);
}

void UiManager::GameFinishShow4() {
    // 5 lies outside the 0 to 3 that can be skipped, so a further skip cannot run this step again
    // and start a second countdown.
    GameFinishShowState = 5;
    SetActive(tryFasterBtn, false);
    SetActive(nextStageBtn, true);
    // Only x is set to 0; y and z keep the values laid out in the scene.
    if (engine::GameObject* g = nextStageBtn.get()) {
        engine::Vector3 p = g->transform()->localPosition();
        p.x = 0;
        g->transform()->SetLocalPosition(p);
    }
    Play(gameFinishPanel, "OnlyNextStageBtnShow");
    Play(backBtn, "BackBtnShow");
    SetInteractable(backBtn, true);
    Play(EnergyView, "EnergyViewMove2");
    SetActive(nextStageCountDownView, true);
    Play(nextStageCountDownView, "StartCountDown");
    // The countdown animation and the game's own countdown to the next stage start together; the
    // animation alone would not move the game on.
    if (GameManager* game = GameManager::instance.get()) game->ActionWithCountDown("NextStage");
}

void UiManager::skipGameFinishShowAnimator() {
    static const char* const kSteps[] = {"GameFinishShow1", "GameFinishShow2", "GameFinishShow3",
                                         "GameFinishShow4"};
    // Outside 0 to 3 no step is waiting: -1 is the value before any finish, 5 the one after the
    // last step.
    if (GameFinishShowState < 0 || GameFinishShowState > 3) return;
    const std::string step = kSteps[GameFinishShowState];
    // The waiting call is cancelled before the step is run by hand, or it would run twice. In
    // state 1, GameFinishShow2 is cancelled and called now; it sets state 2 and schedules
    // GameFinishShow3 as usual, so one skip saves one wait, not the whole presentation.
    CancelInvoke(step);
    CallMethod(step);
}

void UiManager::MoveGameFinishRewardView(const std::string& pos) {
    // Any text other than GAME_OVER gives the finish layout, which is lower and further left.
    SetLocalPosition(gameFinishRuzivosView,
                     pos == "GAME_OVER" ? engine::Vector3{0, -42, 0} : engine::Vector3{-21, -95, 0});
}

void UiManager::SetStarNum() {
    const bool endless = LevelNumber::IsEndless(levelNum);
    SetActive(startPanelEndlessTxt, endless);
    SetActive(nowPanelEndlessTxt, endless);
    for (const ObjectRef* star : {&startPanelStar1, &startPanelStar2, &startPanelStar3, &nowPanelStar1,
                                  &nowPanelStar2, &nowPanelStar3})
        SetActive(*star, !LevelNumber::IsEndless(levelNum));
    // Endless levels have neither stars nor a following level to unlock, so starNum and the ball
    // choice buttons are left alone.
    if (endless) return;

    starNum = SavedKeys::levelPassStar.Get(levelNum);
    if (const int next = nextLevel(levelNum); next > 0) {
        // A missing record reads as -1 and means locked; writing 0 unlocks the level without
        // stars. A level that already has a record keeps its stars.
        if (starNum > 0 && SavedKeys::levelPassStar.GetOr(next, -1) < 0)
            SavedKeys::levelPassStar.Set(next, 0);
    }
    const bool developer = CommonUsage::isDeveloper();
    // The three stars are handled from the third down, each with its own threshold. With starNum 2
    // the third star is dimmed, the second and first take their earned colours, and neither choice
    // mask is raised.
    if (starNum < 3) {
        SetStarColor(nowPanelStar3, kStarDimStatus);
        SetStarColor(startPanelStar3, kStarDimStart);
        SetStarShadow(startPanelStar3, kStarShadowCleared);
    } else {
        SetStarColor(nowPanelStar3, kStarEarned3);
    }
    // The third ball choice needs two stars and the second needs one. A developer passes both
    // tests without stars, and the first two status stars then look earned as well.
    if (starNum > 1 || developer) {
        SetStarColor(nowPanelStar2, kStarEarned2);
    } else {
        SetActive(VoziChooseMask3, true);
        SetInteractable(VoziChooseBtn3, false);
        SetStarColor(nowPanelStar2, kStarDimStatus);
        SetStarColor(startPanelStar2, kStarDimStart);
        SetStarShadow(startPanelStar2, kStarShadowCleared);
    }
    if (starNum > 0 || developer) {
        SetStarColor(nowPanelStar1, kStarEarned1);
    } else {
        SetActive(VoziChooseMask2, true);
        SetInteractable(VoziChooseBtn2, false);
        SetStarColor(nowPanelStar1, kStarDimStatus);
        SetStarColor(startPanelStar1, kStarDimStart);
        SetStarShadow(startPanelStar1, kStarShadowCleared);
    }
}

}  // namespace vozi
