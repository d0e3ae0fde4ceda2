#include "ads/MediatedAdsManager.h"

#include "app/CommonUsage.h"
#include "app/GameManager.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Services.h"
#include "engine/Settings.h"
#include "services/LogManager.h"
#include "ui/UiManager.h"

namespace vozi {

using engine::Debug;
using engine::Services;

engine::Ref<MediatedAdsManager> MediatedAdsManager::instance;

const std::string& MediatedAdsManager::InterstitialUnitId() {
    static const std::string id = engine::Settings::Get("mediatedInterstitialUnitId");
    return id;
}

const std::string& MediatedAdsManager::RewardedVideoUnitId() {
    static const std::string id = engine::Settings::Get("mediatedRewardedVideoUnitId");
    return id;
}

MediatedAdsManager::MediatedAdsManager()
    : _interstitialAdUnits{InterstitialUnitId()}, _rewardedVideoAdUnits{RewardedVideoUnitId()} {}

void MediatedAdsManager::Awake() {
    engine::Object::DontDestroyOnLoad(gameObject());
    if (!instance) {
        Debug::Log("ads instance null");
        instance = this;
    } else if (instance.get() == this) {
        Debug::Log("ads instance have");
    } else {
        Debug::Log("ads instance destroy");
        engine::Object::Destroy(gameObject());
    }
}

// ---- initialisation ---------------------------------------------------------------------------

void MediatedAdsManager::InitAllAds() {
    InitRewardedVideo();
    InitInterstitial();
}

namespace {
// Handlers reach the manager through a handle, so a notification after it has gone does nothing.
template <class Fn>
auto Bound(MediatedAdsManager* self, Fn fn) {
    engine::Ref<MediatedAdsManager> ref(self);
    return [ref, fn](auto&&... args) {
        if (MediatedAdsManager* m = ref.get()) fn(m, args...);
    };
}
}  // namespace

void MediatedAdsManager::RegisterHandlers() {
    // The SDK takes every notification in one record, so both formats register the full set.
    engine::AdEvents events;
    events.onRewardedVideoLoaded = Bound(this, [](MediatedAdsManager* m, const std::string& u) { m->OnRewardedVideoLoadedEvent(u); });
    events.onRewardedVideoFailed = Bound(this, [](MediatedAdsManager* m, const std::string& u, const std::string& e) {
        m->OnRewardedVideoFailedEvent(u, e);
    });
    events.onRewardedVideoFailedToPlay = Bound(this, [](MediatedAdsManager* m, const std::string& u, const std::string& e) {
        m->OnRewardedVideoFailedToPlayEvent(u, e);
    });
    events.onRewardedVideoClosed = Bound(this, [](MediatedAdsManager* m, const std::string& u) { m->OnRewardedVideoClosedEvent(u); });
    events.onRewardedVideoReceivedReward =
        Bound(this, [](MediatedAdsManager* m, const std::string& u, const std::string& label, float amount) {
            m->OnRewardedVideoReceivedRewardEvent(u, label, amount);
        });
    events.onInterstitialLoaded = Bound(this, [](MediatedAdsManager* m, const std::string& u) { m->OnInterstitialLoadedEvent(u); });
    events.onInterstitialFailed = Bound(this, [](MediatedAdsManager* m, const std::string& u, const std::string& e) {
        m->OnInterstitialFailedEvent(u, e);
    });
    events.onInterstitialDismissed = Bound(this, [](MediatedAdsManager* m, const std::string& u) { m->OnInterstitialDismissedEvent(u); });
    events.onInterstitialExpired = Bound(this, [](MediatedAdsManager* m, const std::string& u) { m->OnInterstitialExpiredEvent(u); });
    events.onInterstitialShown = Bound(this, [](MediatedAdsManager* m, const std::string& u) { m->OnInterstitialShownEvent(u); });
    events.onInterstitialClicked = Bound(this, [](MediatedAdsManager* m, const std::string& u) { m->OnInterstitialClickedEvent(u); });
    Services::MediatedAds().SetEvents(events);
}

void MediatedAdsManager::InitRewardedVideo() {
    RegisterHandlers();
    Services::MediatedAds().LoadRewardedVideoPlugins(_rewardedVideoAdUnits);
    HasLoadRewardedVideoPlugins = true;
    RequestRewardedVideo();
}

void MediatedAdsManager::InitInterstitial() {
    Debug::Log("QQQ InitInterstitial");
    RegisterHandlers();
    Services::MediatedAds().LoadInterstitialPlugins(_interstitialAdUnits);
    Debug::Log("QQQ InitInterstitial plugins loaded");
    HasLoadInterstitialPlugins = true;
    RequestInterstitial();
    Debug::Log("QQQ InitInterstitial requested");
}

// ---- queries and requests ---------------------------------------------------------------------

bool MediatedAdsManager::IsInterstitialLoaded() {
    if (!HasLoadInterstitialPlugins) return false;
    return Services::MediatedAds().IsInterstitialReady(InterstitialUnitId());
}

bool MediatedAdsManager::IsRewardVideoLoaded() {
    if (!HasLoadRewardedVideoPlugins) return false;
    return Services::MediatedAds().HasRewardedVideo(RewardedVideoUnitId());
}

void MediatedAdsManager::RequestInterstitial() { Services::MediatedAds().RequestInterstitial(InterstitialUnitId()); }

void MediatedAdsManager::RequestRewardedVideo() { Services::MediatedAds().RequestRewardedVideo(RewardedVideoUnitId()); }

// ---- showing ----------------------------------------------------------------------------------

void MediatedAdsManager::TryToShowInterstitial() {
    if (!IsInterstitialLoaded() || CommonUsage::isDeveloper()) {
        Debug::Log("interstitial not loaded");
        LogManager::LogEvent("InterstitialNotLoaded");
        HandleCloseInterstitial();
        return;
    }
    Debug::Log("interstitial is loaded");
    Services::MediatedAds().ShowInterstitial(InterstitialUnitId());
    LogManager::LogEvent("InterstitialShow");
    if (UiManager* ui = UiManager::instance.get())
        if (engine::GameObject* cover = ui->CoverPanel.get()) cover->SetActive(true);
}

void MediatedAdsManager::TryToShowRewardVideo() {
    if (!IsRewardVideoLoaded() || CommonUsage::isDeveloper()) {
        LogManager::LogEvent("RewardVideoNotLoaded");
        HandleReward();
        return;
    }
    Services::MediatedAds().ShowRewardedVideo(RewardedVideoUnitId());
    LogManager::LogEvent("RewardVideoShow");
}

void MediatedAdsManager::HandleReward() {
    RequestRewardedVideo();
    if (RewardVideoCallFrom == "GAME") {
        if (UiManager* ui = UiManager::instance.get()) ui->AddEnergy(9);
    } else if (RewardVideoCallFrom == "STAGE_SELECT") {
        // The stage-select screen grants its own reward once that screen is built.
        Debug::Log("reward for the stage-select screen: no screen to grant it");
    }
}

void MediatedAdsManager::HandleCloseInterstitial() {
    RequestInterstitial();
    const std::string& a = CloseInterstitialAction;
    GameManager* game = GameManager::instance.get();
    UiManager* ui = UiManager::instance.get();
    if (a == "GAME_FINISH") {
        if (ui) ui->CoverPanelHideWithDelay();
        if (game) game->GameFinishPart2WithDelay();
    } else if (a == "RESUME") {
        if (game) game->GameResetFromOverWithDelay();
    } else if (a == "TRY_AGAIN") {
        if (game) game->TryAgain();
    } else if (a == "TRY_FASTER") {
        if (game) game->TryFaster();
    } else if (a == "NEXT") {
        if (game) game->NextStage();
    } else if (a == "BACK") {
        if (game) game->BackToMenu();
    } else if (a == "GET_ENERGY") {
        // The stage-select screen granted the energy when it asked for the ad.
    } else {
        if (ui) ui->CoverPanelHideWithDelay();
    }
}

// ---- notifications ----------------------------------------------------------------------------

void MediatedAdsManager::OnRewardedVideoLoadedEvent(const std::string&) { Debug::Log("OnRewardedVideoLoadedEvent"); }

void MediatedAdsManager::OnRewardedVideoFailedEvent(const std::string&, const std::string& error) {
    Debug::Log("OnRewardedVideoFailedEvent " + error);
}

void MediatedAdsManager::OnRewardedVideoFailedToPlayEvent(const std::string&, const std::string& error) {
    Debug::Log("OnRewardedVideoFailedToPlayEvent " + error);
}

void MediatedAdsManager::OnRewardedVideoClosedEvent(const std::string&) { Debug::Log("OnRewardedVideoClosedEvent"); }

void MediatedAdsManager::OnRewardedVideoReceivedRewardEvent(const std::string&, const std::string&, float) {
    Debug::Log("OnRewardedVideoReceivedRewardEvent");
    HandleReward();
    LogManager::LogEvent("RewardVideoComplete");
}

void MediatedAdsManager::OnInterstitialLoadedEvent(const std::string&) { Debug::Log("OnInterstitialLoadedEvent"); }

void MediatedAdsManager::OnInterstitialFailedEvent(const std::string&, const std::string& error) {
    Debug::Log("OnInterstitialFailedEvent " + error);
}

void MediatedAdsManager::OnInterstitialDismissedEvent(const std::string&) {
    Debug::Log("OnInterstitialDismissedEvent");
    HandleCloseInterstitial();
}

void MediatedAdsManager::OnInterstitialExpiredEvent(const std::string&) { Debug::Log("OnInterstitialExpiredEvent"); }

void MediatedAdsManager::OnInterstitialShownEvent(const std::string&) { Debug::Log("OnInterstitialShownEvent"); }

void MediatedAdsManager::OnInterstitialClickedEvent(const std::string&) { Debug::Log("OnInterstitialClickedEvent"); }

}  // namespace vozi
