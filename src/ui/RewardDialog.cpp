/*
 * Runs the get-energy dialog: Open labels the buttons by what the chosen ad manager has loaded,
 * and the click handlers show an ad or grant energy through the screen's callbacks. Readiness is
 * asked again on a click, since it may have changed while the dialog was open. The call-from code
 * and close action must be set before the show call, whose follow-up depends on them. Having no ad
 * manager counts as having nothing loaded.
 */
#include "ui/RewardDialog.h"

#include "ads/AdsManager.h"
#include "engine/GameObject.h"
#include "engine/Services.h"
#include "services/LogManager.h"
#include "services/SavedKeys.h"
#include "services/SavedValues.h"
#include "ui/SafeWidgets.h"

namespace vozi {

using engine::Color;

namespace {
const Color kAdReady = Color::Bytes(0, 83, 212, 255);
const Color kVideoNotLoaded = Color::Bytes(114, 30, 229, 255);

void Label(const engine::Ref<engine::Text>& t, const std::string& text, Color color) {
    if (engine::Text* label = t.get()) {
        label->text = text;
        label->color = color;
    }
}
void Vibrate(int ms) { engine::Services::Vibration().Vibrate(ms); }
}  // namespace

void RewardDialog::Open(int64_t now) {
    if (values_.beforeOpen) values_.beforeOpen();
    LogManager::LogEvent(values_.openEvent, "energyNum", SavedEnergy());
    SetActive(parts_.hint, false);
    Vibrate(60);
    const int64_t last = SavedStampNotAfter(SavedKeys::lastCloseRewardVideoTs.name, now);
    AdsManager* ads = AdsManager::Chosen();
    const auto text = [this](const char* key) {
        return values_.getString ? values_.getString(key) : std::string();
    };

    // A loaded video wins over the cooldown, which is looked at only in the other branch.
    if (ads && ads->IsRewardVideoLoaded()) {
        Label(parts_.videoBtnTxt, text("has_video"), kAdReady);
        SetInteractable(parts_.videoBtn, true);
    } else {
        if (ads) ads->RequestRewardedVideo();
        // With now at 1000, a stamp of 950 gives 50 < 60 and disables the button; a stamp of 940
        // gives 60 and leaves it enabled.
        const bool coolingDown = now - last < kVideoCoolDownSeconds;
        Label(parts_.videoBtnTxt, text(coolingDown ? "video_is_cold_down" : "has_video"),
              coolingDown ? Color::Black() : kVideoNotLoaded);
        // Outside the cooldown the button can be pressed without a loaded video, because
        // ClickGetVideo has a path for that.
        SetInteractable(parts_.videoBtn, !coolingDown);
    }
    if (ads && ads->IsInterstitialLoaded()) {
        Label(parts_.interstitialBtnTxt, text("has_interstitial"), kAdReady);
    } else {
        if (ads) ads->RequestInterstitial();
        Label(parts_.interstitialBtnTxt, text("interstitial_is_cold_down"), Color::Black());
    }
    SetActive(parts_.dialog, true);
}

// The event value records which path was taken: 1 for a video, 2 for an interstitial in its place,
// 0 for no ad.
void RewardDialog::ClickGetVideo() {
    Vibrate(60);
    if (values_.close) values_.close();
    AdsManager* ads = AdsManager::Chosen();
    if (ads && ads->IsRewardVideoLoaded()) {
        LogManager::LogEvent(values_.videoEvent, "hasRewardVideo", 1);
        ads->RewardVideoCallFrom = values_.videoCallFrom;
        ads->TryToShowRewardVideo();
        return;  // the energy comes from the ad manager when the reward arrives
    }
    if (ads && ads->IsInterstitialLoaded()) {
        LogManager::LogEvent(values_.videoEvent, "hasRewardVideo", 2);
        ads->CloseInterstitialAction = values_.interstitialCloseAction;
        ads->TryToShowInterstitial();
    } else {
        LogManager::LogEvent(values_.videoEvent, "hasRewardVideo", 0);
    }
    // Reached only when no video was started; the video path returns earlier so that the energy is
    // not granted twice.
    if (values_.addEnergy) values_.addEnergy(9);
}

void RewardDialog::ClickGetInterstitial() {
    AdsManager* ads = AdsManager::Chosen();
    if (!ads || !ads->IsInterstitialLoaded()) {
        LogManager::LogEvent(values_.interstitialEvent, "hasInterstitial", 0);
        return;
    }
    Vibrate(60);
    // The two units are granted before the ad is shown, so they do not depend on how it ends.
    if (values_.addEnergy) values_.addEnergy(2);
    if (values_.close) values_.close();
    LogManager::LogEvent(values_.interstitialEvent, "hasInterstitial", 1);
    ads->CloseInterstitialAction = values_.interstitialCloseAction;
    ads->TryToShowInterstitial();
}

}  // namespace vozi
