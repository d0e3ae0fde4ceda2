// UiManager: the energy meter with its refill timer, and the get-energy dialog.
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
#include "play/ScoreManager.h"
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

// ---- energy -----------------------------------------------------------------------------------

void UiManager::RefreshEnergyViewAndStartNtnTxt() {
    // Zero energy is tested before the level, so even on level 1 an empty meter shows the
    // not-enough text rather than the tutorial one.
    const int energy = SavedEnergy();
    SetText(EnergyNumTxt, EnergyMeter::CountText(energy));
    std::string key = "tap_to_start";
    if (energy <= 0)
        key = "energy_not_enough";
    else if (levelNum == 1)
        key = "tap_tutorial";
    SetText(startBtnTxt, GetString(key));
}

void UiManager::StartBtnTextBlink() {
    SetColor(startBtnTxt, kRed);
    SetColor(EnergyNumTxt, kRed);
    Vibrate(60);
    // The reset is found by its name as a string, so renaming StartBtnTextReset means changing
    // this text too. Both labels stay red for 0.16 s.
    Invoke("StartBtnTextReset", 0.16f);
}

void UiManager::StartBtnTextReset() {
    SetColor(startBtnTxt, kStartTextColor);
    SetColor(EnergyNumTxt, Color::White());
}

void UiManager::ClickEnergyView() {
    // A press on a full meter does nothing, so the dialog opens just when there is room for more
    // energy.
    if (SavedEnergy() < EnergyMeter::kCapacity) DialogRewardCoverShow();
}

void UiManager::ResumeNoEnergy() { SetActive(HintGetEnergy, true); }

void UiManager::ShowFullEnergy() {
    SetText(EnergyTimerTxt, "");
    SetActive(HintGetEnergy, false);
    RefreshEnergyViewAndStartNtnTxt();
}

void UiManager::EnergyTimeCount() {
    const EnergyMeter::Tick tick = energy_.RefillTick(engine::Clock::Now(), true);
    // A tick that asks for neither Full nor Countdown leaves the timer, the hint and the count as
    // they were.
    if (tick.show == EnergyMeter::Tick::Show::Full) {
        ShowFullEnergy();
    } else if (tick.show == EnergyMeter::Tick::Show::Countdown) {
        SetText(EnergyTimerTxt, tick.timerText);
        // One unit is enough to play again, so the hint goes away while the countdown to a full
        // meter is still running.
        if (tick.energy >= 1) SetActive(HintGetEnergy, false);
        RefreshEnergyViewAndStartNtnTxt();
    }
    // The method schedules its own next run, so one call keeps the timer going. Calling it again
    // from elsewhere would start a second chain beside the first.
    Invoke("EnergyTimeCount", EnergyMeter::kTickSeconds);
}

void UiManager::AddEnergy(int n) {
    engine::Debug::Log("www Addenergy " + std::to_string(n));
    // The refresh reads the saved count, so it has to come after the add.
    energy_.Add(n);
    RefreshEnergyViewAndStartNtnTxt();
}

// ---- the get-energy dialog --------------------------------------------------------------------

RewardDialog UiManager::PlayScreenRewardDialog() {
    // Opening the dialog and each of its two buttons build a fresh RewardDialog here and drop it
    // after the call, so nothing stored in that object carries over from opening to click. The
    // callbacks capture this and lead back to the methods of this screen.
    RewardDialog::ScreenValues values;
    values.openEvent = "DialogRewardShow2";
    values.videoEvent = "ClickGetVideo2";
    values.interstitialEvent = "ClickGetInterstitial2";
    values.videoCallFrom = "GAME";
    values.interstitialCloseAction = "GET_ENERGY_IN_GAME";
    values.beforeOpen = [] {
        // A game-over countdown stops while the player looks at the offer.
        if (GameManager* game = GameManager::instance.get()) game->CancelCountDownAction();
    };
    values.close = [this] { DialogRewardCoverHide(); };
    values.addEnergy = [this](int n) { AddEnergy(n); };
    values.getString = [this](const std::string& key) { return GetString(key); };
    return RewardDialog({DialogRewardCover, GetEnergyVideoBtn, GetEnergyVideoBtnTxt, GetEnergyInterstitialBtn,
                         GetEnergyInterstitialBtnTxt, HintGetEnergy},
                        std::move(values));
}

void UiManager::DialogRewardCoverShow() { PlayScreenRewardDialog().Open(engine::Clock::Now()); }

void UiManager::DialogRewardCoverHide() { SetActive(DialogRewardCover, false); }

void UiManager::ClickGetVideo() { PlayScreenRewardDialog().ClickGetVideo(); }

void UiManager::ClickGetInterstitial() { PlayScreenRewardDialog().ClickGetInterstitial(); }

}  // namespace vozi
