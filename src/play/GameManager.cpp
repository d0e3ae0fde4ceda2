/*
 * Turns events from the ball, the ads and the panels into calls on the interface, sound, score and
 * saved records. A finish first requests an interstitial under the code GAME_FINISH, and its panel
 * is shown separately by GameFinishPart2. A panel click cancels the countdown, then either hands
 * its action to an ad as a code or runs it at once. Start copies the saved level into levelNum,
 * which the log events and per-level records here then use.
 */
#include "play/GameManager.h"

#include "ads/AdsManager.h"
#include "engine/Input.h"
#include "engine/KeyValueStore.h"
#include "engine/SceneManager.h"
#include "engine/Services.h"
#include "levels/GameMapSetting.h"
#include "levels/LevelNumber.h"
#include "play/ScoreManager.h"
#include "play/UiManager.h"
#include "play/VoziController.h"
#include "services/LogManager.h"
#include "services/SavedKeys.h"
#include "services/SavedValues.h"
#include "services/SoundManager.h"
#include "ui/SafeWidgets.h"

namespace vozi {

engine::Ref<GameManager> GameManager::instance;

void GameManager::Awake() {
    // The first controller to wake keeps the slot. Invoke works with method names as text, so the
    // strings registered below must match those passed to it.
    if (!instance) instance = this;
    RegisterMethod("GameFinishPart2", &GameManager::GameFinishPart2);
    RegisterMethod("GameResetFromOver", &GameManager::GameResetFromOver);
    // The names the countdown may schedule.
    RegisterMethod("ClickResume", &GameManager::ClickResume);
    RegisterMethod("TryAgain", &GameManager::TryAgain);
    RegisterMethod("NextStage", &GameManager::NextStage);
}

void GameManager::Start() {
    SavedKeys::lastScene.Set(2);
    levelNum = SavedLevelNum(1);
    isEndlessMode = LevelNumber::IsEndless(levelNum);
}

void GameManager::Update() {
    // The Android back key arrives as Escape; on other platforms the key does nothing here.
    if (engine::Input::GetKeyDown(engine::KeyCode::Escape) &&
        engine::Services::App().PlatformName() == "Android")
        engine::Services::App().MoveToBackground();
}

// ---- called by the ball -----------------------------------------------------------------------

void GameManager::GameStart() {
    hasStart = true;
    if (UiManager* ui = UiManager::instance.get()) ui->GameStart();
    if (SoundManager* sound = SoundManager::instance.get()) sound->GameStart();
    // The counter goes up before it is read back, so the GameStart record already includes this
    // attempt.
    AddToSavedCounter(SavedKeys::gameTimes, 1);
    gameTimes = SavedKeys::gameTimes.Get();
    engine::Services::EngineAnalytics().CustomEvent("gameStart");
    LogGameRecord("GameStart");
}

void GameManager::GameReset() {
    if (UiManager* ui = UiManager::instance.get()) ui->GameReset();
}

void GameManager::GameContinue() {
    if (UiManager* ui = UiManager::instance.get()) ui->GameContinue();
    if (SoundManager* sound = SoundManager::instance.get()) sound->GameContinue();
}

void GameManager::GameOver() {
    engine::PrefsGroup together;  // the attempt's records as one
    // An endless attempt passes true and so earns its ticket at game over; a numbered level passes
    // false here and gets its ticket in GameFinish.
    if (ScoreManager* score = ScoreManager::instance.get()) score->RecordScore(isEndlessMode);
    if (UiManager* ui = UiManager::instance.get()) ui->GameOver();
    if (SoundManager* sound = SoundManager::instance.get()) sound->GamePause();
    ShowInterstitialWithAction("NONE");
    LogGameRecord("GameOver");
}

void GameManager::GameFinish() {
    engine::PrefsGroup together;  // the next level, the ticket, the zombies and the high score as one
    ShowInterstitialWithAction("GAME_FINISH");
    // Moves only the saved level. The levelNum fields here and in ScoreManager still hold the
    // level just finished, so the high score and the log record below belong to that one.
    AddLevelNum();
    if (ScoreManager* score = ScoreManager::instance.get()) score->RecordScore(true);
    if (SoundManager* sound = SoundManager::instance.get()) sound->GamePause();
    LogGameRecord("GameFinish");
}

// ---- follow-ups of the ad manager -------------------------------------------------------------

void GameManager::GameFinishPart2WithDelay() { Invoke("GameFinishPart2", 0.4f); }

void GameManager::GameFinishPart2() {
    if (UiManager* ui = UiManager::instance.get()) ui->GameFinish();
    if (SoundManager* sound = SoundManager::instance.get()) sound->Play("GameFinishSound");
}

void GameManager::GameResetFromOverWithDelay() { Invoke("GameResetFromOver", 0.3f); }

// Runs 0.3 s after GameResetFromOverWithDelay, or straight from ClickResume when no ad takes the
// action. The continued run counts as one more game in gameTimes, although GameStart is not
// called.
void GameManager::GameResetFromOver() {
    if (UiManager* ui = UiManager::instance.get()) Hide(ui->CoverPanel);
    if (VoziController* vozi = Vozi.get()) vozi->VoziResetFromGameOver();
    AddToSavedCounter(SavedKeys::gameTimes, 1);
    gameTimes = SavedKeys::gameTimes.Get();
    LogGameRecord("GameContinue");
}

// ---- leaving the scene ------------------------------------------------------------------------

void GameManager::TryAgain() {
    LogManager::LogEvent("TryAgain", "StageNum", levelNum);
    engine::SceneManager::LoadScene(2);
}

void GameManager::TryFaster() {
    LogManager::LogEvent("TryFaster", "StageNum", levelNum);
    const int s = SavedSpeedLevel(SavedKeys::voziSpeedLevel, 0, isEndlessMode);
    // Raises the speed by one below 3 and keeps it from there on: 2 gives 3, and 3 stays 3. It is
    // stored under this level before the scene loads, so the new scene can find it.
    SavedKeys::lastVoziSpeedLevel.Set(levelNum, s < 3 ? s + 1 : s);
    engine::SceneManager::LoadScene(2);
}

void GameManager::NextStage() {
    LogManager::LogEvent("NextStage", "StageNum", levelNum);
    // Loads the same scene as TryAgain; the level differs because AddLevelNum already moved the
    // saved one on at the finish.
    engine::SceneManager::LoadScene(2);
}

void GameManager::BackToMenu() {
    // Set only when the player leaves before any attempt has started; otherwise the key keeps its
    // value.
    if (!hasStart) SavedKeys::notShowRaffle.Set(1);
    const int energy = SavedEnergy();
    LogManager::LogEvent("BackToMenu", std::vector<std::pair<std::string, int>>{{"StageNum", levelNum},
                                                                                {"EnergyNum", energy}});
    engine::SceneManager::LoadScene(1);
}

// ---- countdown --------------------------------------------------------------------------------

void GameManager::ActionWithCountDown(const std::string& action) {
    // Kept so that CancelCountDownAction can withdraw the same call. The action must be a name
    // registered in Awake: TryAgain and NextStage then run directly, while ClickResume still
    // passes through the ad gate.
    actionCountDown = action;
    Invoke(action, kCountDownSeconds);
}

void GameManager::CancelCountDownAction() {
    if (!actionCountDown.empty()) CancelInvoke(actionCountDown);
    if (UiManager* ui = UiManager::instance.get()) {
        // All three views are hidden whichever countdown was running, so the click handlers need
        // not know which panel is open.
        Hide(ui->resumeCountDownView);
        Hide(ui->nextStageCountDownView);
        Hide(ui->tryAgainCountDownView);
    }
}

// ---- panel controls ---------------------------------------------------------------------------

bool GameManager::GateThroughInterstitial(bool flag, const std::string& code) {
    AdsManager* ads = AdsManager::Chosen();
    // False tells the caller to run the action itself. A cleared flag, no ad manager or no loaded
    // ad all end here, so the click still takes effect.
    if (!flag || !ads || !ads->IsInterstitialLoaded()) return false;
    // The code must be in place before the ad is shown, since it tells what to do once the ad
    // closes.
    ads->CloseInterstitialAction = code;
    ads->TryToShowInterstitial();
    return true;
}

void GameManager::ClickResume() {
    // When the countdown itself made this call, the cancel mainly serves to hide the countdown
    // view.
    CancelCountDownAction();
    if (!GateThroughInterstitial(shouldShowAdsWhenAction, "RESUME")) GameResetFromOver();
}

void GameManager::ClickTryAgain() {
    CancelCountDownAction();
    if (!GateThroughInterstitial(shouldShowAdsWhenAction, "TRY_AGAIN")) TryAgain();
}

void GameManager::ClickTryFaster() {
    CancelCountDownAction();
    if (!GateThroughInterstitial(shouldShowAdsWhenAction, "TRY_FASTER")) TryFaster();
}

void GameManager::ClickNextStage() {
    CancelCountDownAction();
    if (!GateThroughInterstitial(shouldShowAdsWhenAction, "NEXT")) NextStage();
}

void GameManager::ClickBack() {
    CancelCountDownAction();
    if (!GateThroughInterstitial(shouldShowAdsWhenBack, "BACK")) BackToMenu();
}

// ---- bookkeeping ------------------------------------------------------------------------------

void GameManager::AddLevelNum() {
    // A result of 0 means there is no level to move to, and the saved level stays as it is.
    if (const int next = LevelNumber::NextToPlay(levelNum)) SavedKeys::levelNum.Set(next);
}

void GameManager::ShowInterstitialWithAction(const std::string& action) {
    AdsManager* ads = AdsManager::Chosen();
    if (!ads) return;
    // Unlike the click gate, this does not ask whether an ad is loaded: the code is set and the
    // request made either way.
    ads->CloseInterstitialAction = action;
    ads->TryToShowInterstitial();
}

void GameManager::LogGameRecord(std::string type) {
    // The suffix keeps endless records apart, for example GameOver_Endless.
    if (isEndlessMode) type += "_Endless";
    const int speedLevel = SavedSpeedLevel(SavedKeys::voziSpeedLevel, 0, isEndlessMode);
    LogManager::LogEvent(
        type, std::vector<std::pair<std::string, int>>{
                  {"StageNum", levelNum}, {"VoziSpeedLevel", speedLevel}, {"GameTimes", gameTimes}});
}

}  // namespace vozi
