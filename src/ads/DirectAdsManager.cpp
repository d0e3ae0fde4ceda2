/*
 * Drives one rewarded video and one interstitial of the direct ad network and turns their
 * notifications into the game's follow-ups. DirectAdsStartUp creates both ads on the surviving
 * manager, attaches the handlers and asks for the first load. A show call either puts a loaded ad
 * on screen, leaving the follow-up to a later notification, or runs the follow-up at once. Both
 * routes end in the base class's HandleReward or HandleCloseInterstitial, so the caller must have
 * written its code into the manager before the show call. Most other notifications are only
 * logged.
 */
#include "ads/DirectAdsManager.h"

#include <sstream>

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/KeyValueStore.h"
#include "engine/Log.h"
#include "engine/Settings.h"
#include "engine/SurvivingInstance.h"
#include "engine/Time.h"
#include "services/CommonUsage.h"
#include "services/LogManager.h"
#include "services/SavedKeys.h"

namespace vozi {

using engine::Debug;
using engine::NetworkAdEvent;
using engine::Services;

// Settled in Awake and compared in DirectAdsStartUp::Start, which sets up ads for this manager
// alone.
engine::Ref<DirectAdsManager> DirectAdsManager::instance;

namespace {
// The four unit ids, read from the settings once per run.
struct DirectUnitIds {
    // The member initialisers do the reading, so constructing the struct is enough to fill it.
    std::string interstitial = engine::Settings::Get("directInterstitialUnitId");
    std::string rewardedVideo = engine::Settings::Get("directRewardedVideoUnitId");
    std::string testInterstitial = engine::Settings::Get("directTestInterstitialUnitId");
    std::string testRewardedVideo = engine::Settings::Get("directTestRewardedVideoUnitId");
};

// Handlers reach the manager through a handle, so a notification after it has gone does nothing.
using Member = void (DirectAdsManager::*)(engine::INetworkAd*, const engine::NetworkAdEventArgs&);
// The lambda keeps its own copies of ref and handler because the ad calls it long after Bound has
// returned. It looks the manager up anew on each notification instead of holding a raw pointer.
engine::INetworkAd::Handler Bound(DirectAdsManager* self, Member handler) {
    engine::Ref<DirectAdsManager> ref(self);
    return [ref, handler](engine::INetworkAd* sender, const engine::NetworkAdEventArgs& args) {
        if (DirectAdsManager* m = ref.get()) (m->*handler)(sender, args);
    };
}
}  // namespace

// Returns a reference into the run's state, so it must not be kept beyond that run.
// InitInterstitial uses it once, when the ad is created, so a later change of isTest does not
// reach an existing interstitial.
const std::string& DirectAdsManager::InterstitialUnitId(bool test) {
    const auto& ids = engine::Engine::CurrentRunState<DirectUnitIds>();
    return test ? ids.testInterstitial : ids.interstitial;
}

// Unlike the interstitial's id, this one is looked up for each load, so the next request follows
// the current value of isTest.
const std::string& DirectAdsManager::RewardedVideoUnitId(bool test) {
    const auto& ids = engine::Engine::CurrentRunState<DirectUnitIds>();
    return test ? ids.testRewardedVideo : ids.rewardedVideo;
}

// Decides which manager survives; this has to be settled before DirectAdsStartUp::Start compares
// itself against the result.
void DirectAdsManager::Awake() { engine::KeepSurvivingInstance(this, instance, ""); }

void DirectAdsManager::Start() { Debug::Log("DirectAdsManager start"); }

// Does nothing when its object has no manager or when that manager is not the surviving one. A
// duplicate therefore attaches no handlers and requests no ads.
void DirectAdsStartUp::Start() {
    auto* ads = GetComponent<DirectAdsManager>();
    if (!ads || DirectAdsManager::instance.get() != ads) return;
    ads->InitRequestRewardVideo();
    ads->InitInterstitial();
}

// ---- initialisation ---------------------------------------------------------------------------

void DirectAdsManager::InitRequestRewardVideo() {
    // From here on the null checks in the query and request methods let calls through; before
    // this, the video counts as not loaded.
    rewardBasedVideo = Services::SingleAds().RewardedVideo();
    // In the order loaded, failed to load, opening, started, rewarded, closed, leaving the app.
    rewardBasedVideo->AddHandler(NetworkAdEvent::Loaded,
                                 Bound(this, &DirectAdsManager::HandleRewardBasedVideoLoaded));
    rewardBasedVideo->AddHandler(NetworkAdEvent::FailedToLoad,
                                 Bound(this, &DirectAdsManager::HandleRewardBasedVideoFailedToLoad));
    rewardBasedVideo->AddHandler(NetworkAdEvent::Opening,
                                 Bound(this, &DirectAdsManager::HandleRewardBasedVideoOpened));
    rewardBasedVideo->AddHandler(NetworkAdEvent::Started,
                                 Bound(this, &DirectAdsManager::HandleRewardBasedVideoStarted));
    rewardBasedVideo->AddHandler(NetworkAdEvent::Rewarded,
                                 Bound(this, &DirectAdsManager::HandleRewardBasedVideoRewarded));
    rewardBasedVideo->AddHandler(NetworkAdEvent::Closed,
                                 Bound(this, &DirectAdsManager::HandleRewardBasedVideoClosed));
    rewardBasedVideo->AddHandler(NetworkAdEvent::LeavingApplication,
                                 Bound(this, &DirectAdsManager::HandleRewardBasedVideoLeftApplication));
    // Requested only after all handlers are attached, so that no notification of this first load
    // is missed.
    RequestRewardedVideo();
}

void DirectAdsManager::InitInterstitial() {
    // The unit id is fixed at creation, which is why RequestInterstitial passes only a request.
    interstitial = Services::SingleAds().CreateInterstitial(InterstitialUnitId(isTest));
    // In the order loaded, failed to load, opening, closed, leaving the app.
    interstitial->AddHandler(NetworkAdEvent::Loaded, Bound(this, &DirectAdsManager::HandleOnAdLoaded));
    interstitial->AddHandler(NetworkAdEvent::FailedToLoad,
                             Bound(this, &DirectAdsManager::HandleOnAdFailedToLoad));
    interstitial->AddHandler(NetworkAdEvent::Opening, Bound(this, &DirectAdsManager::HandleOnAdOpened));
    interstitial->AddHandler(NetworkAdEvent::Closed, Bound(this, &DirectAdsManager::HandleOnAdClosed));
    interstitial->AddHandler(NetworkAdEvent::LeavingApplication,
                             Bound(this, &DirectAdsManager::HandleOnAdLeavingApplication));
    // Last for the same reason as with the video: the handlers must be in place before loading
    // begins.
    RequestInterstitial();
}

// ---- queries and requests ---------------------------------------------------------------------

bool DirectAdsManager::IsInterstitialLoaded() { return interstitial && interstitial->IsLoaded(); }

// False as well before InitRequestRewardVideo has run, which sends TryToShowRewardVideo down its
// route without an ad.
bool DirectAdsManager::IsRewardVideoLoaded() { return rewardBasedVideo && rewardBasedVideo->IsLoaded(); }

void DirectAdsManager::RequestInterstitial() {
    // Before InitInterstitial there is nothing to load, so the request is dropped and not
    // remembered.
    if (!interstitial) return;
    interstitial->LoadAd(engine::NetworkAdRequest{});
}

void DirectAdsManager::RequestRewardedVideo() {
    if (!rewardBasedVideo) return;
    rewardBasedVideo->LoadAd(engine::NetworkAdRequest{}, RewardedVideoUnitId(isTest));
}

// ---- showing ----------------------------------------------------------------------------------

void DirectAdsManager::TryToShowInterstitial() {
    Debug::Log("interstitial try");
    // A developer is never shown the ad, even a loaded one, and takes the route below as if none
    // were available.
    if (IsInterstitialLoaded() && !CommonUsage::isDeveloper()) {
        Debug::Log("interstitial is loaded");
        interstitial->Show();
        LogManager::LogEvent("InterstitialShow");
        // Tells the game that its screen is covered. The close action is not run here; it waits
        // for HandleOnAdClosed.
        if (followUps) followUps->InterstitialShown();
        return;
    }
    LogManager::LogEvent("InterstitialNotLoaded");
    // No ad will send a closed notification on this route, so the close action runs now; otherwise
    // a caller waiting to go on, for example after "GAME_FINISH", would be stuck.
    HandleCloseInterstitial();
}

void DirectAdsManager::TryToShowRewardVideo() {
    // With an ad on screen nothing is granted yet: the reward comes from
    // HandleRewardBasedVideoRewarded. Without one, or for a developer, the player gets it straight
    // away.
    if (IsRewardVideoLoaded() && !CommonUsage::isDeveloper()) {
        rewardBasedVideo->Show();
        LogManager::LogEvent("RewardVideoShow");
        return;
    }
    // Granted first, then logged: the other way round from the mediated manager.
    HandleReward();
    LogManager::LogEvent("RewardVideoNotLoaded");
}

// ---- notifications ----------------------------------------------------------------------------

void DirectAdsManager::HandleRewardBasedVideoLoaded(Sender*, const Args&) {
    Debug::Log("HandleRewardBasedVideoLoaded event received");
}

// Only logs. No new load is started from here, so a failed video stays unavailable until something
// calls RequestRewardedVideo again.
void DirectAdsManager::HandleRewardBasedVideoFailedToLoad(Sender*, const Args& args) {
    Debug::Log("HandleRewardBasedVideoFailedToLoad event received with message: " + args.message);
}

void DirectAdsManager::HandleRewardBasedVideoOpened(Sender*, const Args&) {
    Debug::Log("HandleRewardBasedVideoOpened event received");
}

void DirectAdsManager::HandleRewardBasedVideoStarted(Sender*, const Args&) {
    Debug::Log("HandleRewardBasedVideoStarted event received");
}

void DirectAdsManager::HandleRewardBasedVideoRewarded(Sender*, const Args& args) {
    std::ostringstream amount;
    amount << args.rewardAmount;  // 1 as "1", 2.5 as "2.5"
    Debug::Log("HandleRewardBasedVideoRewarded event received for " + amount.str() + " " + args.rewardType);
    // Logged first, then granted: the other way round from the mediated manager.
    LogManager::LogEvent("RewardVideoComplete");
    // The reward hangs on this notification and not on the closing one, so a video closed without
    // a rewarded notification grants nothing.
    HandleReward();
}

void DirectAdsManager::HandleRewardBasedVideoClosed(Sender*, const Args&) {
    Debug::Log("HandleRewardBasedVideoClosed event received");
    // Saves when the video was closed, whether or not it was rewarded.
    SavedKeys::lastCloseRewardVideoTs.Set(engine::Clock::Now());
}

void DirectAdsManager::HandleRewardBasedVideoLeftApplication(Sender*, const Args&) {
    Debug::Log("HandleRewardBasedVideoLeftApplication event received");
}

void DirectAdsManager::HandleOnAdLoaded(Sender*, const Args&) { Debug::Log("HandleAdLoaded event received"); }

// As with the video, a failed load is only logged; a later TryToShowInterstitial then finds
// nothing loaded and runs the close action at once.
void DirectAdsManager::HandleOnAdFailedToLoad(Sender*, const Args& args) {
    Debug::Log("HandleFailedToReceiveAd event received with message: " + args.message);
}

void DirectAdsManager::HandleOnAdOpened(Sender*, const Args&) { Debug::Log("HandleAdOpened event received"); }

void DirectAdsManager::HandleOnAdClosed(Sender*, const Args&) {
    Debug::Log("HandleAdClosed event received");
    // Completes the route begun in TryToShowInterstitial: the action that the caller wrote before
    // showing runs now that the ad has gone.
    HandleCloseInterstitial();
}

void DirectAdsManager::HandleOnAdLeavingApplication(Sender*, const Args&) {
    Debug::Log("HandleAdLeavingApplication event received");
}

}  // namespace vozi
