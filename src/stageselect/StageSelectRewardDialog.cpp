// The stage-select screen's get-energy dialog: a rewarded video fills the meter, an interstitial
// gives two units.
#include <charconv>

#include "ads/MediatedAdsManager.h"
#include "engine/GameObject.h"
#include "engine/KeyValueStore.h"
#include "engine/Services.h"
#include "engine/Time.h"
#include "services/LogManager.h"
#include "stageselect/StageSelectController.h"

namespace vozi {

using engine::Color;
using engine::Prefs;

namespace {
const Color kAdReady = Color::Bytes(0, 83, 212, 255);
const Color kVideoNotLoaded = Color::Bytes(114, 30, 229, 255);

void Label(const engine::Ref<engine::Text>& t, const std::string& text, Color color) {
    if (engine::Text* label = t.get()) {
        label->text = text;
        label->color = color;
    }
}
void Enable(const engine::Ref<engine::Button>& b, bool on) {
    if (engine::Button* button = b.get()) button->interactable = on;
}
// Reads a saved time strictly: the whole text must be one number that fits, so an empty text,
// "12x" or an overflow gives 0, which the caller treats as a video closed long ago.
int64_t Stamp(const std::string& key) {
    const std::string text = Prefs::GetString(key, "0");
    int64_t value = 0;
    auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    return (ec == std::errc() && ptr == text.data() + text.size()) ? value : 0;
}
}  // namespace

// Sets up both buttons before the dialog is activated. An ad that is not loaded is requested on
// the way, but the labels keep the state found at opening.
void StageSelectController::DialogRewardShow() {
    SetDarkBg("DIALOG");
    LogManager::LogEvent("DialogRewardShow", "energyNum", Prefs::GetInt("energyNum", 9));
    if (engine::GameObject* hint = HintGetEnergy.get()) hint->SetActive(false);
    engine::Services::Vibration().Vibrate(60);
    const int64_t sinceVideo = engine::Clock::Now() - Stamp("lastCloseRewardVideoTs");
    MediatedAdsManager* ads = MediatedAdsManager::instance.get();
    if (ads && ads->IsRewardVideoLoaded()) {
        Label(GetEnergyVideoBtnTxt, GetString("has_video"), kAdReady);
        Enable(GetEnergyVideoBtn, true);
    } else {
        if (ads) ads->RequestRewardedVideo();
        // The cool-down counts only when no video is loaded. Closed 45 seconds ago, the button is
        // black and disabled; from 60 on it is enabled again even without a video, because
        // ClickGetVideo has other ways to grant energy.
        const bool coolingDown = sinceVideo < 60;
        Label(GetEnergyVideoBtnTxt, GetString(coolingDown ? "video_is_cold_down" : "has_video"),
              coolingDown ? Color::Black() : kVideoNotLoaded);
        Enable(GetEnergyVideoBtn, !coolingDown);
    }
    if (ads && ads->IsInterstitialLoaded()) {
        Label(GetEnergyInterstitialBtnTxt, GetString("has_interstitial"), kAdReady);
    } else {
        if (ads) ads->RequestInterstitial();
        Label(GetEnergyInterstitialBtnTxt, GetString("interstitial_is_cold_down"), Color::Black());
    }
    if (engine::GameObject* dialog = DialogReward.get()) dialog->SetActive(true);
}

// Tries a video, then an interstitial, then no ad at all, logged as 1, 2 and 0. The video path
// returns without adding energy here; the other two fall through to the grant of 9 units.
void StageSelectController::ClickGetVideo() {
    engine::Services::Vibration().Vibrate(60);
    HideAllDialog();
    MediatedAdsManager* ads = MediatedAdsManager::instance.get();
    if (ads && ads->IsRewardVideoLoaded()) {
        LogManager::LogEvent("ClickGetVideo", "hasRewardVideo", 1);
        // Set before the show call, so the code is already in place when the ad starts.
        ads->RewardVideoCallFrom = "STAGE_SELECT";
        ads->TryToShowRewardVideo();
        return;
    }
    if (ads && ads->IsInterstitialLoaded()) {
        LogManager::LogEvent("ClickGetVideo", "hasRewardVideo", 2);
        ads->CloseInterstitialAction = "GET_ENERGY";
        ads->TryToShowInterstitial();
    } else {
        LogManager::LogEvent("ClickGetVideo", "hasRewardVideo", 0);
    }
    AddEnergy(9);
}

// Without a loaded interstitial the tap is only logged and the dialog stays open. With one, the 2
// units are added before the ad is shown, so they do not depend on how it ends.
void StageSelectController::ClickGetInterstitial() {
    MediatedAdsManager* ads = MediatedAdsManager::instance.get();
    if (!ads || !ads->IsInterstitialLoaded()) {
        LogManager::LogEvent("ClickGetInterstitial", "hasInterstitial", 0);
        return;
    }
    engine::Services::Vibration().Vibrate(60);
    AddEnergy(2);
    HideAllDialog();
    LogManager::LogEvent("ClickGetInterstitial", "hasInterstitial", 1);
    ads->CloseInterstitialAction = "GET_ENERGY";
    ads->TryToShowInterstitial();
}

}  // namespace vozi
