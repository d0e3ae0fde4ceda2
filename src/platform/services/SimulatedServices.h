#pragma once
// Our own small stand-ins for the phone's platform services, for the desktop and headless runs.
// They behave as the game relies on: the social SDK is ready one frame after it is asked, ads load
// a frame after they are requested, analytics events go to events.jsonl.
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "engine/Services.h"
#include "platform/services/EventLog.h"

namespace vozi::platform {

// Analytics: each event one JSON line; the dependency check succeeds when the file can be written.
class LocalAnalytics : public engine::IAnalyticsService, public engine::IEngineAnalytics {
public:
    explicit LocalAnalytics(std::shared_ptr<EventLog> log) : log_(std::move(log)) {}
    void CheckAndFixDependenciesAsync(std::function<void(engine::DependencyStatus)> done) override;
    void LogEvent(const std::string& name, const std::vector<engine::EventParameter>& params) override;
    void CustomEvent(const std::string& name) override;

private:
    std::shared_ptr<EventLog> log_;
};

class SimulatedSocialSdk : public engine::ISocialSdk {
public:
    explicit SimulatedSocialSdk(std::shared_ptr<EventLog> log) : log_(std::move(log)) {}
    bool IsInitialized() override { return initialized_; }
    void Init(std::function<void()> onInitComplete) override;
    void ActivateApp() override;
    void LogAppEvent(const std::string& name) override;

private:
    std::shared_ptr<EventLog> log_;
    bool initialized_ = false;
    bool initPending_ = false;
    std::vector<std::function<void()>> waiting_;
};

class SimulatedPushService : public engine::IPushService {
public:
    void StartInit(const std::string& appId, OpenedHandler onOpened) override;
    void EndInit() override;
    void SetInFocusDisplaying(engine::PushDisplay display) override { display_ = display; }
    bool started() const { return started_; }

private:
    std::string appId_;
    OpenedHandler onOpened_;
    bool started_ = false;
    engine::PushDisplay display_ = engine::PushDisplay::InAppAlert;
};

// Both ad SDKs: a requested ad is loaded one frame later; a shown interstitial is dismissed, and a
// shown rewarded video rewards and closes, on the following frames.
class SimulatedAdSdk : public engine::IMediatedAdSdk, public engine::ISingleAdSdk {
public:
    explicit SimulatedAdSdk(std::string network) : network_(std::move(network)) {}
    void Initialize(std::function<void()> onComplete) override;
    void SetEvents(engine::AdEvents events) override { events_ = std::move(events); }
    void LoadRewardedVideoPlugins(const std::vector<std::string>& units) override;
    void LoadInterstitialPlugins(const std::vector<std::string>& units) override;
    void RequestRewardedVideo(const std::string& unit) override;
    void RequestInterstitial(const std::string& unit) override;
    bool HasRewardedVideo(const std::string& unit) override;
    bool IsInterstitialReady(const std::string& unit) override;
    void ShowRewardedVideo(const std::string& unit) override;
    void ShowInterstitial(const std::string& unit) override;

private:
    std::string network_;
    engine::AdEvents events_;
    std::vector<std::string> readyVideos_, readyInterstitials_;
};

class SimulatedVibration : public engine::IVibration {
public:
    void Vibrate(int /*milliseconds*/) override { ++count_; }
    int count() const { return count_; }

private:
    int count_ = 0;
};

class DesktopAppPlatform : public engine::IAppPlatform {
public:
    void OpenURL(const std::string& url) override;
    std::string PlatformName() override { return "Desktop"; }
    std::string SystemLanguage() override;
    void MoveToBackground() override;
};

// Every simulated service of a run, writing events under `dataDir`.
engine::ServiceSet MakeSimulatedServices(const std::string& dataDir);

}  // namespace vozi::platform
