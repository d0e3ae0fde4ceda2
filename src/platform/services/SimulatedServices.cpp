#include "platform/services/SimulatedServices.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>

#include "engine/Engine.h"
#include "engine/Log.h"

namespace vozi::platform {

using engine::Engine;

// ---- analytics --------------------------------------------------------------------------------

void LocalAnalytics::CheckAndFixDependenciesAsync(std::function<void(engine::DependencyStatus)> done) {
    // The completion runs on a worker thread, as a real service's would; we wait for it so that the
    // result reaches the main thread at the same frame on every run.
    auto log = log_;
    std::thread check([log, done = std::move(done)] {
        auto status = log->Writable() ? engine::DependencyStatus::Available
                                      : engine::DependencyStatus::UnavailableOther;
        if (done) done(status);
    });
    check.join();
}

void LocalAnalytics::LogEvent(const std::string& name, const std::vector<engine::EventParameter>& params) {
    log_->Append("analytics", name, params);
}

void LocalAnalytics::CustomEvent(const std::string& name) { log_->Append("engine", name, {}); }

// ---- social -----------------------------------------------------------------------------------

void SimulatedSocialSdk::Init(std::function<void()> onInitComplete) {
    if (initialized_) {
        if (onInitComplete) onInitComplete();
        return;
    }
    waiting_.push_back(std::move(onInitComplete));
    if (initPending_) return;
    initPending_ = true;
    // Ready on the next frame, as a real SDK finishes some time after it is asked.
    Engine::Current().Post([this] {
        initialized_ = true;
        initPending_ = false;
        auto handlers = std::move(waiting_);
        waiting_.clear();
        for (auto& h : handlers)
            if (h) h();
    });
}

void SimulatedSocialSdk::ActivateApp() { log_->Append("social", "ActivateApp", {}); }

void SimulatedSocialSdk::LogAppEvent(const std::string& name) { log_->Append("social", name, {}); }

// ---- push -------------------------------------------------------------------------------------

void SimulatedPushService::StartInit(const std::string& appId, OpenedHandler onOpened) {
    appId_ = appId;
    onOpened_ = std::move(onOpened);
    if (appId_.empty()) engine::Debug::Log("Push service: no app id in the settings; notifications stay off");
}

void SimulatedPushService::EndInit() { started_ = !appId_.empty(); }

// ---- ads --------------------------------------------------------------------------------------

void SimulatedAdSdk::Initialize(std::function<void()> onComplete) {
    if (onComplete) Engine::Current().Post(std::move(onComplete));
}

void SimulatedAdSdk::LoadRewardedVideoPlugins(const std::vector<std::string>&) {}
void SimulatedAdSdk::LoadInterstitialPlugins(const std::vector<std::string>&) {}

void SimulatedAdSdk::RequestRewardedVideo(const std::string& unit) {
    Engine::Current().Post([this, unit] {
        if (std::find(readyVideos_.begin(), readyVideos_.end(), unit) == readyVideos_.end())
            readyVideos_.push_back(unit);
        if (events_.onRewardedVideoLoaded) events_.onRewardedVideoLoaded(unit);
    });
}

void SimulatedAdSdk::RequestInterstitial(const std::string& unit) {
    Engine::Current().Post([this, unit] {
        if (std::find(readyInterstitials_.begin(), readyInterstitials_.end(), unit) == readyInterstitials_.end())
            readyInterstitials_.push_back(unit);
        if (events_.onInterstitialLoaded) events_.onInterstitialLoaded(unit);
    });
}

bool SimulatedAdSdk::HasRewardedVideo(const std::string& unit) {
    return std::find(readyVideos_.begin(), readyVideos_.end(), unit) != readyVideos_.end();
}

bool SimulatedAdSdk::IsInterstitialReady(const std::string& unit) {
    return std::find(readyInterstitials_.begin(), readyInterstitials_.end(), unit) != readyInterstitials_.end();
}

void SimulatedAdSdk::ShowRewardedVideo(const std::string& unit) {
    if (!HasRewardedVideo(unit)) {
        if (events_.onRewardedVideoFailedToPlay) events_.onRewardedVideoFailedToPlay(unit, "NO_FILL");
        return;
    }
    std::erase(readyVideos_, unit);
    engine::Debug::Log("[" + network_ + "] showing a rewarded video for " + unit);
    Engine::Current().Post([this, unit] {
        if (events_.onRewardedVideoReceivedReward) events_.onRewardedVideoReceivedReward(unit, "energy", 1.f);
        if (events_.onRewardedVideoClosed) events_.onRewardedVideoClosed(unit);
    });
}

void SimulatedAdSdk::ShowInterstitial(const std::string& unit) {
    if (!IsInterstitialReady(unit)) {
        if (events_.onInterstitialFailed) events_.onInterstitialFailed(unit, "NO_FILL");
        return;
    }
    std::erase(readyInterstitials_, unit);
    engine::Debug::Log("[" + network_ + "] showing an interstitial for " + unit);
    if (events_.onInterstitialShown) events_.onInterstitialShown(unit);
    Engine::Current().Post([this, unit] {
        if (events_.onInterstitialDismissed) events_.onInterstitialDismissed(unit);
    });
}

// ---- app platform -----------------------------------------------------------------------------

void DesktopAppPlatform::OpenURL(const std::string& url) {
    // Only web links are opened, and never through a shell.
    if (url.rfind("https://", 0) != 0 && url.rfind("http://", 0) != 0) {
        engine::Debug::Log("Refusing to open a link that is not a web address: " + url);
        return;
    }
    engine::Debug::Log("Open link: " + url);
}

std::string DesktopAppPlatform::SystemLanguage() {
    const char* lang = std::getenv("LANG");
    return lang ? lang : "English";
}

void DesktopAppPlatform::MoveToBackground() { engine::Debug::Log("App moved to the background"); }

engine::ServiceSet MakeSimulatedServices(const std::string& dataDir) {
    auto log = std::make_shared<EventLog>((std::filesystem::path(dataDir) / "events.jsonl").string());
    auto analytics = std::make_shared<LocalAnalytics>(log);
    engine::ServiceSet s;
    s.analytics = analytics;
    s.engineAnalytics = analytics;
    s.social = std::make_shared<SimulatedSocialSdk>(log);
    s.push = std::make_shared<SimulatedPushService>();
    s.mediatedAds = std::make_shared<SimulatedAdSdk>("mediated");
    s.singleAds = std::make_shared<SimulatedAdSdk>("direct");
    s.vibration = std::make_shared<SimulatedVibration>();
    s.app = std::make_shared<DesktopAppPlatform>();
    return s;
}

}  // namespace vozi::platform
