/*
 * Keeps the running score and zombie count of an attempt and turns them into a total at its end.
 * Counting up and going back to the checkpoint refresh the labels, while ResetScore changes the
 * fields alone. RecordScore adds to the saved balances and files the high score under the level
 * read in Start.
 */
#include "play/ScoreManager.h"

#include "engine/KeyValueStore.h"
#include "engine/Log.h"
#include "engine/Ui.h"
#include "levels/GameMapSetting.h"
#include "levels/LevelNumber.h"
#include "play/GameManager.h"
#include "play/UiManager.h"
#include "services/SavedKeys.h"
#include "services/SavedValues.h"
#include "ui/SafeWidgets.h"

namespace vozi {

engine::Ref<ScoreManager> ScoreManager::instance;

void ScoreManager::Awake() {
    if (!instance) instance = this;
}

void ScoreManager::Start() {
    levelNum = SavedLevelNum(0);
    score = 0;
}

void ScoreManager::RefreshScoreText() {
    if (UiManager* ui = UiManager::instance.get()) SetText(ui->nowScore, std::to_string(score));
}

void ScoreManager::RefreshRuzivosText() {
    if (UiManager* ui = UiManager::instance.get()) SetText(ui->nowCoins, "x " + std::to_string(zombies));
}

void ScoreManager::incrementScore(int x) {
    score += x;
    RefreshScoreText();
}

void ScoreManager::incrementRuzivos(int x) {
    zombies += x;
    RefreshRuzivosText();
}

void ScoreManager::SetCheckPointRecord() {
    lastCheckPointScore = score;
    lastCheckPointRuzivos = zombies;
}

// Both counts return to the last snapshot, or to 0 if none was taken.
void ScoreManager::BackToCheckPointRecord() {
    score = lastCheckPointScore;
    zombies = lastCheckPointRuzivos;
    RefreshScoreText();
    RefreshRuzivosText();
}

void ScoreManager::ResetScore() {
    score = 0;
    zombies = 0;
    speedBonus = 0;
    lifeBonus = 0;
    totalScore = 0;
    lastCheckPointScore = 0;
    lastCheckPointRuzivos = 0;
    lifeNum = 3;
    // From here on RecordScore gives no life bonus; nothing in this class clears the flag again.
    isResume = true;
}

void ScoreManager::RecordScore(bool isGameFinish) {
    if (isGameFinish) AddToSavedCounter(SavedKeys::ticketsNum, 1);
    speedBonus = SavedSpeedLevel(SavedKeys::voziSpeedLevel, 1, LevelNumber::IsEndless(levelNum)) * 30 + 10;
    const bool endless = GameManager::instance && GameManager::instance->isEndlessMode;
    lifeBonus = (endless || isResume) ? 0 : lifeNum * 50;
    // A score of 200 at speed level 2 with 3 lives gives 200 + 70 + 150 = 420; in endless mode or
    // after a resume it is 270.
    totalScore = score + speedBonus + lifeBonus;
    AddToSavedCounter(SavedKeys::zombiesNum, zombies);
    // Only a strictly higher total is written; an equal one leaves the record alone.
    if (SavedKeys::highScore.Get(levelNum) < totalScore) SavedKeys::highScore.Set(levelNum, totalScore);
    engine::Debug::Log("TotalScore " + std::to_string(totalScore));
    engine::Debug::Log("LevelNum " + std::to_string(levelNum));
    engine::Debug::Log("HighScore " + std::to_string(SavedKeys::highScore.Get(levelNum)));
}

}  // namespace vozi
