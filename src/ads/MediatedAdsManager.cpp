/*
 * Drives interstitials and rewarded videos through the mediation SDK and turns its notifications
 * into the game's follow-ups. Each format has to be initialised first: its handlers are
 * registered, its plugins loaded, its flag set and a first ad requested. After that a show call
 * either hands the unit to the SDK or, when nothing is ready or developer mode is on, runs the
 * follow-up before it returns. For an ad that was shown, the same follow-up comes later, from the
 * dismissed or the reward-received notification. The other notifications only write to the log.
 */
#include "ads/MediatedAdsManager.h"

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Services.h"
#include "engine/Settings.h"
#include "engine/SurvivingInstance.h"
#include "services/CommonUsage.h"
#include "services/LogManager.h"

namespace vozi {

using engine::Debug;
using engine::Services;

engine::Ref<MediatedAdsManager> MediatedAdsManager::instance;

namespace {
// The unit ids, read from the settings once per run.
struct MediatedUnitIds {
    std::string interstitial = engine::Settings::Get("mediatedInterstitialUnitId");
    std::string rewardedVideo = engine::Settings::Get("mediatedRewardedVideoUnitId");
};
}  // namespace

const std::string& MediatedAdsManager::InterstitialUnitId() {
    return engine::Engine::CurrentRunState<MediatedUnitIds>().interstitial;
}

const std::string& MediatedAdsManager::RewardedVideoUnitId() {
    return engine::Engine::CurrentRunState<MediatedUnitIds>().rewardedVideo;
}

// Each list holds one unit and is used only to load plugins. The queries, requests and show calls
// use the id itself, so a second unit added to a list would be loaded but not requested or shown.
MediatedAdsManager::MediatedAdsManager()
    : _interstitialAdUnits{InterstitialUnitId()}, _rewardedVideoAdUnits{RewardedVideoUnitId()} {}

void MediatedAdsManager::Awake() { engine::KeepSurvivingInstance(this, instance, "ads"); }

// ---- initialisation ---------------------------------------------------------------------------

void MediatedAdsManager::InitAllAds() {
    InitRewardedVideo();
    InitInterstitial();
}

namespace {
// Handlers reach the manager through a handle, so a notification after it has gone does nothing.
template <class Fn>
auto Bound(MediatedAdsManager* self, Fn fn) {
    // The lambda keeps copies of the handle and of fn, so it can outlive this call inside the
    // SDK's event set. The raw self pointer is not captured, since nothing would tell that its
    // object had been destroyed.
    engine::Ref<MediatedAdsManager> ref(self);
    return [ref, fn](auto&&... args) {
        if (MediatedAdsManager* m = ref.get()) fn(m, args...);
    };
}
}  // namespace

void MediatedAdsManager::RegisterRewardedVideoHandlers() {
    // In the order loaded, failed, failed to play, closed, reward received.
    events_.onRewardedVideoLoaded =
        Bound(this, [](MediatedAdsManager* m, const std::string& u) { m->OnRewardedVideoLoadedEvent(u); });
    events_.onRewardedVideoFailed =
        Bound(this, [](MediatedAdsManager* m, const std::string& u, const std::string& e) {
            m->OnRewardedVideoFailedEvent(u, e);
        });
    events_.onRewardedVideoFailedToPlay =
        Bound(this, [](MediatedAdsManager* m, const std::string& u, const std::string& e) {
            m->OnRewardedVideoFailedToPlayEvent(u, e);
        });
    events_.onRewardedVideoClosed =
        Bound(this, [](MediatedAdsManager* m, const std::string& u) { m->OnRewardedVideoClosedEvent(u); });
    events_.onRewardedVideoReceivedReward =
        Bound(this, [](MediatedAdsManager* m, const std::string& u, const std::string& label, float amount) {
            m->OnRewardedVideoReceivedRewardEvent(u, label, amount);
        });
    // events_ is a member that fills up over both registrations, and the whole set is passed each
    // time. With InitAllAds this call carries the video handlers alone, and the interstitial
    // registration later passes them again together with its own.
    Services::MediatedAds().SetEvents(events_);
}

void MediatedAdsManager::RegisterInterstitialHandlers() {
    // In the order loaded, failed, dismissed, expired, shown, clicked.
    events_.onInterstitialLoaded =
        Bound(this, [](MediatedAdsManager* m, const std::string& u) { m->OnInterstitialLoadedEvent(u); });
    events_.onInterstitialFailed =
        Bound(this, [](MediatedAdsManager* m, const std::string& u, const std::string& e) {
            m->OnInterstitialFailedEvent(u, e);
        });
    events_.onInterstitialDismissed =
        Bound(this, [](MediatedAdsManager* m, const std::string& u) { m->OnInterstitialDismissedEvent(u); });
    events_.onInterstitialExpired =
        Bound(this, [](MediatedAdsManager* m, const std::string& u) { m->OnInterstitialExpiredEvent(u); });
    events_.onInterstitialShown =
        Bound(this, [](MediatedAdsManager* m, const std::string& u) { m->OnInterstitialShownEvent(u); });
    events_.onInterstitialClicked =
        Bound(this, [](MediatedAdsManager* m, const std::string& u) { m->OnInterstitialClickedEvent(u); });
    Services::MediatedAds().SetEvents(events_);
}

// Handlers go in before the plugins load and the first request goes out, so that an early
// notification already finds its handler. The request comes last, after the plugins for its unit
// are loaded.
void MediatedAdsManager::InitRewardedVideo() {
    RegisterRewardedVideoHandlers();
    Services::MediatedAds().LoadRewardedVideoPlugins(_rewardedVideoAdUnits);
    HasLoadRewardedVideoPlugins = true;
    RequestRewardedVideo();
}

void MediatedAdsManager::InitInterstitial() {
    Debug::Log("QQQ InitInterstitial");
    RegisterInterstitialHandlers();
    Services::MediatedAds().LoadInterstitialPlugins(_interstitialAdUnits);
    Debug::Log("QQQ InitInterstitial plugins loaded");
    HasLoadInterstitialPlugins = true;
    RequestInterstitial();
    Debug::Log("QQQ InitInterstitial requested");
}

// ---- queries and requests ---------------------------------------------------------------------

bool MediatedAdsManager::IsInterstitialLoaded() {
    // Until InitInterstitial has loaded the plugins the SDK is not asked at all. The answer is
    // then false, which sends TryToShowInterstitial down its no-ad branch.
    if (!HasLoadInterstitialPlugins) return false;
    return Services::MediatedAds().IsInterstitialReady(InterstitialUnitId());
}

bool MediatedAdsManager::IsRewardVideoLoaded() {
    if (!HasLoadRewardedVideoPlugins) return false;
    return Services::MediatedAds().HasRewardedVideo(RewardedVideoUnitId());
}

// Unlike the query above, a request does not check the plugin flag, so InitInterstitial must have
// loaded the plugins before anyone calls it.
void MediatedAdsManager::RequestInterstitial() {
    // Empty keywords and user-data keywords.
    Services::MediatedAds().RequestInterstitial(InterstitialUnitId(), engine::InterstitialRequest{});
}

void MediatedAdsManager::RequestRewardedVideo() {
    // No mediation settings, keywords or customer id; no location (99999, 99999).
    Services::MediatedAds().RequestRewardedVideo(RewardedVideoUnitId(), engine::RewardedVideoRequest{});
}

// ---- showing ----------------------------------------------------------------------------------

void MediatedAdsManager::TryToShowInterstitial() {
    // Developer mode takes this branch even with an ad ready, and logs the same event as a missing
    // ad. The close follow-up runs inside this call, so whatever it reads, such as the close
    // action, must be set beforehand.
    if (!IsInterstitialLoaded() || CommonUsage::isDeveloper()) {
        Debug::Log("interstitial not loaded");
        LogManager::LogEvent("InterstitialNotLoaded");
        HandleCloseInterstitial();
        return;
    }
    Debug::Log("interstitial is loaded");
    Services::MediatedAds().ShowInterstitial(InterstitialUnitId());
    LogManager::LogEvent("InterstitialShow");
    // Reached only when the SDK was asked to show an ad, so the no-ad branch does not raise the
    // cover panel that AdRouting activates here.
    if (followUps) followUps->InterstitialShown();
}

void MediatedAdsManager::TryToShowRewardVideo() {
    if (!IsRewardVideoLoaded() || CommonUsage::isDeveloper()) {
        LogManager::LogEvent("RewardVideoNotLoaded");
        // With no video ready, or in developer mode, the player is rewarded without watching
        // anything.
        HandleReward();
        return;
    }
    Services::MediatedAds().ShowRewardedVideo(RewardedVideoUnitId());
    LogManager::LogEvent("RewardVideoShow");
}

// ---- notifications ----------------------------------------------------------------------------

void MediatedAdsManager::OnRewardedVideoLoadedEvent(const std::string&) {
    Debug::Log("OnRewardedVideoLoadedEvent");
}

void MediatedAdsManager::OnRewardedVideoFailedEvent(const std::string&, const std::string& error) {
    Debug::Log("OnRewardedVideoFailedEvent " + error);
}

void MediatedAdsManager::OnRewardedVideoFailedToPlayEvent(const std::string&, const std::string& error) {
    Debug::Log("OnRewardedVideoFailedToPlayEvent " + error);
}

void MediatedAdsManager::OnRewardedVideoClosedEvent(const std::string&) {
    Debug::Log("OnRewardedVideoClosedEvent");
}

// The label and amount the SDK reports are ignored; the size of the reward is fixed in
// AdRouting::Reward.
void MediatedAdsManager::OnRewardedVideoReceivedRewardEvent(const std::string&, const std::string&, float) {
    Debug::Log("OnRewardedVideoReceivedRewardEvent");
    HandleReward();
    LogManager::LogEvent("RewardVideoComplete");
}

void MediatedAdsManager::OnInterstitialLoadedEvent(const std::string&) {
    Debug::Log("OnInterstitialLoadedEvent");
}

void MediatedAdsManager::OnInterstitialFailedEvent(const std::string&, const std::string& error) {
    Debug::Log("OnInterstitialFailedEvent " + error);
}

void MediatedAdsManager::OnInterstitialDismissedEvent(const std::string&) {
    Debug::Log("OnInterstitialDismissedEvent");
    HandleCloseInterstitial();
}

void MediatedAdsManager::OnInterstitialExpiredEvent(const std::string&) {
    Debug::Log("OnInterstitialExpiredEvent");
}

void MediatedAdsManager::OnInterstitialShownEvent(const std::string&) {
    Debug::Log("OnInterstitialShownEvent");
}

void MediatedAdsManager::OnInterstitialClickedEvent(const std::string&) {
    Debug::Log("OnInterstitialClickedEvent");
}

}  // namespace vozi
