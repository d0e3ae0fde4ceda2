/*
 * Drives the play screen's panels through the states of an attempt. Start reads the level and the
 * saved values and sets the opening view; GameStart, GameReset, GameContinue, GameOver and
 * RemoveGameOver then switch panels and play their animations. The rating prompt, the tutorial and
 * the raffle intro compete for the same moment, so the first two go ahead and raffleIntroPending
 * keeps the intro waiting until they close. Timed steps go through Invoke, by the names registered
 * in Awake.
 */
#include "play/UiManager.h"

#include <algorithm>

#include "engine/Animator.h"
#include "engine/Input.h"
#include "engine/KeyValueStore.h"
#include "engine/Log.h"
#include "engine/Math.h"
#include "engine/Services.h"
#include "engine/Time.h"
#include "engine/Ui.h"
#include "levels/GameMapSetting.h"
#include "levels/LevelNumber.h"
#include "levels/PlatformSpawner.h"
#include "play/GameManager.h"
#include "play/ScoreManager.h"
#include "play/UiManagerParts.h"
#include "services/CommonUsage.h"
#include "services/LogManager.h"
#include "services/SavedKeys.h"
#include "services/SavedValues.h"
#include "ui/LocalizationManager.h"
#include "ui/RewardDialog.h"
#include "ui/TextReplace.h"

namespace vozi {

using engine::Color;
using engine::Prefs;
using namespace uimanager;

// Set in Awake. Callers fetch it with get() and test the result, since there may be no play
// screen.
engine::Ref<UiManager> UiManager::instance;

// The shift is relative and adds up over repeated calls, so whoever moves an object for one state
// has to move it back by the same amount afterwards. A missing object is ignored.
void UiManager::MoveLocalX(const ObjectRef& obj, float dx) {
    if (engine::GameObject* g = obj.get()) {
        engine::Vector3 p = g->transform()->localPosition();
        p.x += dx;
        g->transform()->SetLocalPosition(p);
    }
}

void UiManager::Play(const ObjectRef& obj, const std::string& state) {
    if (engine::GameObject* g = obj.get())
        if (auto* animator = g->GetComponent<engine::Animator>()) animator->Play(state);
}

std::string UiManager::GetString(const std::string& key) const {
    return LocalizationManager::GetInstance().GetValue(key);
}

int UiManager::nextLevel(int num) { return LevelNumber::OpenedByStar(num); }

// ---- start-up ---------------------------------------------------------------------------------

void UiManager::Awake() {
    // The first living manager keeps the slot; a later one does not replace it.
    if (!instance) instance = this;
    // Invoke finds its target by these strings, so a renamed method needs the same change here and
    // at its Invoke calls.
    RegisterMethod("RaffleBtnStartBlink", &UiManager::RaffleBtnStartBlink);
    RegisterMethod("RaffleBtn2StartBlink", &UiManager::RaffleBtn2StartBlink);
    RegisterMethod("RaffleBtnHide", &UiManager::RaffleBtnHide);
    RegisterMethod("StartBtnTextReset", &UiManager::StartBtnTextReset);
    RegisterMethod("CoverPanelHide", &UiManager::CoverPanelHide);
    RegisterMethod("EnergyTimeCount", &UiManager::EnergyTimeCount);
    RegisterMethod("GameFinishShow1", &UiManager::GameFinishShow1);
    RegisterMethod("GameFinishShow2", &UiManager::GameFinishShow2);
    RegisterMethod("GameFinishShow3", &UiManager::GameFinishShow3);
    RegisterMethod("GameFinishShow4", &UiManager::GameFinishShow4);
}

void UiManager::Start() {
    isStart = false;
    levelNum = SavedLevelNum(1);
    // The level and its stars are settled before the views below: SetDifficultView reads levelNum,
    // and CheckIfSetTutorial builds its tutorial id from levelNum and starNum.
    SetStarNum();
    isEndlessMode = LevelNumber::IsEndless(levelNum);
    SetDifficultView();
    // The rating prompt and a tutorial never open together; closing the prompt runs the check.
    if (CheckIfShowStarRateCover())
        SetActive(TutorialCover, false);
    else
        CheckIfSetTutorial();
    DialogRewardCoverHide();
    RefreshEnergyViewAndStartNtnTxt();
    EnergyTimeCount();
    SetActive(nowStatusPanel, false);
    SetActive(VoziProgressView, false);
    SetActive(nowSpeed, !isEndlessMode);
    SetActive(voziChoosePanel, !isEndlessMode);
    SetText(StartHighScore,
            GetString("highest_score") + ": " + std::to_string(SavedKeys::highScore.Get(levelNum)));
    SetText(nowScore, "0");
    SetText(nowCoins, "x 0");
    SetActive(startBtn, true);
    SetActive(tapIcon, levelNum == 1);
    SetActive(startPanel, true);
    SetActive(ProgressNotSavedTxt, !Prefs::WillBeSaved());
    SetActive(gameFinishPanel, false);
    SetActive(continuePanel, false);
    SetActive(nowLifeView, false);
    SetActive(RaffleViewCover, false);
    // Asked once and kept, because the answer is used twice: it sets the delay of the button's
    // blink (none with an intro, 0.7 s otherwise) and whether the intro is left pending.
    const bool intro = ShouldRaffleIntroShow();
    SetActive(RaffleBtn, true);
    Invoke("RaffleBtnStartBlink", intro ? 0.f : 0.7f);
    ResetRaffleViewText();
    SetActive(RaffleIntroCover, false);
    raffleIntroPending = intro;
    ShowPendingRaffleIntro();
}

// Called from Start and again whenever the tutorial or the rating prompt closes, so the intro
// opens at the first moment neither is showing.
void UiManager::ShowPendingRaffleIntro() {
    auto shown = [](const ObjectRef& o) { return o && o->activeInHierarchy(); };
    if (!raffleIntroPending || shown(StarRateCover) || shown(TutorialCover)) return;
    // Cleared before isStart is tested: an intro that comes due during an attempt is dropped, not
    // put off.
    raffleIntroPending = false;
    if (!isStart) SetActive(RaffleIntroCover, true);
}

void UiManager::ResetRaffleViewText() {
    // Without a raffle screen the raffle buttons' ticket counts are all of it that shows.
    if (resetRaffleViewText) {
        resetRaffleViewText();
    } else {
        ResetRaffleBtnTicketsNum();
    }
}

void UiManager::Update() {
    // On level 1 the first press anywhere hides the hint; GameReset and TapTrigger can bring it
    // back.
    if (levelNum == 1 && engine::Input::GetMouseButtonDown(0)) SetActive(tapIcon, false);
}

void UiManager::SetDifficultView() {
    // Endless levels show three flames.
    const int d = LevelNumber::IsEndless(levelNum) ? 3 : LevelNumber::PositionInWorld(levelNum);
    // The first flame is lit at every difficulty. Position 2 lights two flames and position 4
    // lights all four.
    SetColor(FireImg1, kFireLit);
    SetColor(FireImg2, d > 1 ? kFireLit : kFireUnlit);
    SetColor(FireImg3, d > 2 ? kFireLit : kFireUnlit);
    SetColor(FireImg4, d == 4 ? kFireLit : kFireUnlit);
    engine::Debug::Log("DIFFICULT " + std::to_string(d));
}

// ---- rating prompt and tutorials --------------------------------------------------------------

bool UiManager::CheckIfShowStarRateCover() {
    const int games = SavedKeys::gameTimes.Get();
    // The remainder test passes at 4, 9, 14 and so on saved games. A saved rating of -1 means none
    // was chosen yet; SetRate overwrites it, which ends the prompts for good.
    if (levelNum >= 3 && games % 5 == 4 && SavedKeys::StarRate.Get() == -1) {
        LogManager::LogEvent("StarRateShow");
        SetActive(StarRateCover, true);
        return true;
    }
    SetActive(StarRateCover, false);
    return false;
}

void UiManager::CheckIfSetTutorial() {
    static const char* const kTutorialIds[] = {"1", "1a", "2", "4", "1000", "5", "9", "13"};
    const int64_t now = engine::Clock::Now();
    // Level 1 without stars gives "1" and with a star "1a". Level 2 with a star gives "2a", which
    // is not in the list, so that tutorial is shown only until the first star is earned.
    const std::string id = std::to_string(levelNum) + (starNum != 0 ? "a" : "");
    const std::string key = SavedKeys::lastTutorialTs(id);
    const int64_t last = SavedStampNotAfter(key, now);
    // A tutorial shown within the last kTutorialRepeatSeconds is skipped, except "1", which opens
    // every time. Each id has its own stamp, so "1" and "1a" do not delay each other.
    if (now - last > kTutorialRepeatSeconds || id == "1") {
        for (const char* tutorial : kTutorialIds) {
            if (id != tutorial) continue;
            SetActive(TutorialCover, true);
            if (engine::GameObject* img = TutorialImg.get())
                if (auto* animator = img->GetComponent<engine::Animator>()) animator->Play("Tutorial" + id);
            SetText(TutorialTxt, GetString("tutorial_" + id));
            // The stamp is written when the tutorial opens, so the wait counts from its showing
            // and not from its closing.
            Prefs::SetString(key, std::to_string(now));
            return;
        }
    }
    // Reached when the id has no tutorial or its wait is not over; the cover is switched off in
    // case the scene left it on.
    SetActive(TutorialCover, false);
}

void UiManager::HideTutorial() {
    SetActive(TutorialCover, false);
    ShowPendingRaffleIntro();
}

// ---- the states of an attempt -----------------------------------------------------------------

void UiManager::GameStart() {
    isStart = true;
    SetActive(startBtn, false);
    SetActive(tapIcon, false);
    Play(startPanel, "StartPanelUp");
    Play(startBtn, "StartBtnHide");
    Play(backBtn, "BackBtnHide");
    SetInteractable(backBtn, false);
    Play(EnergyView, "EnergyViewMove");
    SetActive(RaffleIntroCover, false);
    // Without this, a later call to ShowPendingRaffleIntro could still find an intro waiting from
    // before the attempt.
    raffleIntroPending = false;
    Play(RaffleBtn, "RaffleBtnHide");
    // The button stays active for 0.4 s so that its hiding animation can play, and is then
    // switched off.
    Invoke("RaffleBtnHide", 0.4f);
    if (!isEndlessMode) Play(voziChoosePanel, "VoziChoosePanelHide");
    SetActive(nowStatusPanel, true);
    Play(nowStatusPanel, !LevelNumber::IsEndless(levelNum) ? "NowStatusPanelShow" : "NowStatusPanelEndless");
    if (!isEndlessMode) Play(nowSpeed, "NowSpeedHide");
    SetActive(VoziProgressView, !isEndlessMode);
    SetActive(nowLifeView, !isEndlessMode);
}

// Shows the continue panel with the lives left. The small life counter is hidden meanwhile, and
// GameContinue refreshes it and brings it back.
void UiManager::GameReset() {
    SetActive(continuePanel, true);
    SetActive(tapIcon, levelNum == 1);
    Play(continuePanel, "GameContinueViewShow");
    if (ScoreManager* score = ScoreManager::instance.get()) SetText(lifeText, std::to_string(score->lifeNum));
    SetActive(nowLifeView, false);
}

void UiManager::GameContinue() {
    isStart = true;
    SetActive(continuePanel, false);
    if (ScoreManager* score = ScoreManager::instance.get())
        SetText(nowLifeText, std::to_string(score->lifeNum));
    SetActive(VoziProgressView, !isEndlessMode);
    SetActive(nowLifeView, !isEndlessMode);
}

void UiManager::FillScorePanel(const std::string& titleKey) {
    SetText(gameFinishTitle, GetString(titleKey));
    // Without a ScoreManager the score texts keep what they showed before; the high score still
    // appears, since it is read from the saved values of this level.
    if (ScoreManager* score = ScoreManager::instance.get()) {
        SetText(gameFinishScore, std::to_string(score->score));
        SetText(gameFinishLifeBonusScore, std::to_string(score->lifeBonus));
        SetText(gameFinishBonusScore, std::to_string(score->speedBonus));
        SetText(gameFinishTotalScore, std::to_string(score->totalScore));
        SetText(gameFinishRuzivosNum, RuzivosText(score->zombies));
    }
    SetText(gameFinishHighScore, std::to_string(SavedKeys::highScore.Get(levelNum)));
}

void UiManager::GameOver() {
    engine::Debug::Log("brellowGameOver");
    SetActive(VoziProgressView, false);
    SetActive(tapIcon, false);
    isStart = false;

    FillScorePanel("game_over_title");

    SetActive(gameFinishLifeBonusScoreBg, false);
    // With the life bonus hidden, the two remaining boxes shift 44 units in opposite directions.
    // RemoveGameOver applies the reverse shifts, so each call here needs one there before the
    // next, or the boxes drift apart from their layout.
    MoveLocalX(gameFinishBonusScoreBg, -44);
    MoveLocalX(gameFinishScoreBg, 44);

    SetActive(gameFinishRuzivosView, true);
    SetActive(gameFinishTicketView, false);
    MoveGameFinishRewardView("GAME_OVER");
    SetActive(RaffleBtn2, false);

    Play(backBtn, "BackBtnShow");
    SetInteractable(backBtn, true);
    Play(EnergyView, "EnergyViewMove2");

    SetActive(gameFinishPanel, true);
    SetActive(fireworksPanel, false);
    SetActive(nowStatusPanel, false);
    SetActive(nowSpeed, false);
    SetActive(nowLifeView, false);

    PlatformSpawner* spawner = PlatformSpawner::instance.get();
    // A negative indexOfRespawnIndex means no check point has been reached, and so does a missing
    // track builder.
    const bool noCheckPoint = !spawner || spawner->indexOfRespawnIndex < 0;
    ObjectRef countDownView;
    std::string action;
    // Endless levels offer no resume, whatever the check point says. The view and the action are
    // chosen together, so that the count-down on screen belongs to the action handed to
    // GameManager.
    if (isEndlessMode || noCheckPoint) {
        MoveLocalX(tryAgainBtn, 70);
        SetActive(resumeBtn, false);
        countDownView = tryAgainCountDownView;
        action = "TryAgain";
    } else {
        SetActive(resumeBtn, true);
        SetActive(tryAgainCountDownView, false);
        countDownView = resumeCountDownView;
        action = "ClickResume";
    }
    SetActive(countDownView, true);
    Play(countDownView, "StartCountDown");
    if (GameManager* game = GameManager::instance.get()) game->ActionWithCountDown(action);

    SetActive(tryAgainBtn, true);
    SetActive(tryFasterBtn, false);
    SetActive(nextStageBtn, false);
}

// Takes the screen from the game-over panel back to play: the back button is disabled and hidden
// again, and the score boxes return to their places.
void UiManager::RemoveGameOver() {
    SetActive(gameFinishPanel, false);
    SetInteractable(backBtn, false);
    Play(backBtn, "BackBtnHide");
    Play(EnergyView, "EnergyViewMove3");
    MoveLocalX(gameFinishBonusScoreBg, 44);
    MoveLocalX(gameFinishScoreBg, -44);
    SetActive(nowStatusPanel, true);
}

// ---- progress and cover -----------------------------------------------------------------------

void UiManager::resetVoziProgress(float f) {
    if (engine::GameObject* g = VoziProgressIndicator.get()) {
        engine::Transform* t = g->transform();
        // Maps 0 to 1 onto a track 150 units wide centred on zero: 0 gives -75, 0.5 gives 0 and 1
        // gives 75. The height is kept and z is set to 0.
        t->SetLocalPosition({f * 150.f - 75.f, t->localPosition().y, 0});
    }
}

void UiManager::CoverPanelHideWithDelay() {
    // The cover turns clear at once but stays active for another 0.3 s, until CoverPanelHide
    // switches it off.
    CoverPanelSeeThrough();
    Invoke("CoverPanelHide", 0.3f);
}

void UiManager::CoverPanelHide() { SetActive(CoverPanel, false); }

void UiManager::CoverPanelShow() {
    if (engine::GameObject* cover = CoverPanel.get()) {
        // CoverPanelSeeThrough leaves the image clear, so black has to be restored here; otherwise
        // the cover would come back invisible. It is done before the panel is switched on.
        if (auto* image = cover->GetComponent<engine::Image>()) image->color = engine::Color::Black();
        cover->SetActive(true);
    }
}

void UiManager::CoverPanelSeeThrough() {
    if (engine::GameObject* cover = CoverPanel.get())
        if (auto* image = cover->GetComponent<engine::Image>()) image->color = engine::Color::Clear();
}

// ---- raffle buttons ---------------------------------------------------------------------------

bool UiManager::ShouldRaffleIntroShow() {
    const int tickets = SavedKeys::ticketsNum.Get();
    const int games = SavedKeys::gameTimes.Get();
    const int clicked = SavedKeys::hasClickRaffleBtn.Get();
    // The title is filled in whatever the answer, with the placeholder XXX replaced by the ticket
    // count.
    SetText(RaffleIntroTitle, ReplaceAll(GetString("raffle_intro_title"), "XXX", std::to_string(tickets)));
    // At least one ticket is required in both cases. One ticket on level 2 shows the intro as long
    // as the raffle button was never clicked; after a click it takes four tickets and a game count
    // such as 1, 6 or 11, on any level.
    return tickets >= 1 && ((clicked == 0 && levelNum > 1) || (tickets >= 4 && games % 5 == 1));
}

void UiManager::RaffleBtnStartBlink() { Play(RaffleBtn, "RaffleBtnBlink"); }

void UiManager::RaffleBtn2StartBlink() { Play(RaffleBtn2, "RaffleBtnBlink"); }

void UiManager::RaffleBtnHide() { SetActive(RaffleBtn, false); }

void UiManager::HideRaffleIntroView() { SetActive(RaffleIntroCover, false); }

void UiManager::ResetRaffleBtnTicketsNum() {
    const int tickets = SavedKeys::ticketsNum.Get();
    SetText(RaffleBtnTicketsNum, std::to_string(tickets));
    SetText(RaffleBtnTicketsNum2, std::to_string(tickets));
    // With no tickets both counts read "0" and the red labels are hidden.
    SetActive(RedLabel1, tickets > 0);
    SetActive(RedLabel2, tickets > 0);
}

}  // namespace vozi
