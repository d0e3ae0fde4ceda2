#pragma once
// Our own small stand-ins for the phone's platform services, for the desktop and headless runs.
// They behave as the game relies on: the social SDK is ready one frame after it is asked, ads are
// our own house ads, analytics events go to events.jsonl.
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "engine/Services.h"
#include "platform/services/EventLog.h"
#include "platform/services/HeadlessAudio.h"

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

// Our own house ads, shown full-screen by both simulated ad SDKs: an overlay above the game's
// canvases that takes every press and survives scene loads. An interstitial gets its close control
// after kHouseInterstitialCloseAfter; a rewarded video runs a progress bar for kHouseVideoSeconds
// and is rewarded only when the bar is full; closing it earlier earns nothing. While it shows the
// game is paused (as a phone sends the app to the background), and the closing press is the ad's.
inline constexpr float kHouseInterstitialCloseAfter = 3.f;
inline constexpr float kHouseVideoSeconds = 10.f;
struct HouseAdHooks {
    std::function<void()> rewarded;              // a video ran to its end
    std::function<void(bool completed)> closed;  // the close control was pressed
};
void ShowHouseAd(const std::string& network, bool video, const std::string& unit, HouseAdHooks hooks);

// The mediated ad SDK, serving house ads. A requested ad loads after kLoadSeconds; with the
// setting "simulatedAdFill" other than "on" none ever does (the load fails with "NO_FILL"), which
// is how tests and automatic runs play.
class SimulatedAdSdk : public engine::IMediatedAdSdk {
public:
    static constexpr float kLoadSeconds = 1.5f;
    static constexpr float kInterstitialCloseAfter = kHouseInterstitialCloseAfter;
    static constexpr float kVideoSeconds = kHouseVideoSeconds;

    explicit SimulatedAdSdk(std::string network) : network_(std::move(network)) {}
    void SetEvents(engine::AdEvents events) override { events_ = std::move(events); }
    void LoadRewardedVideoPlugins(const std::vector<std::string>& units) override;
    void LoadInterstitialPlugins(const std::vector<std::string>& units) override;
    void RequestRewardedVideo(const std::string& unit, const engine::RewardedVideoRequest& request) override;
    void RequestInterstitial(const std::string& unit, const engine::InterstitialRequest& request) override;
    bool HasRewardedVideo(const std::string& unit) override;
    bool IsInterstitialReady(const std::string& unit) override;
    void ShowRewardedVideo(const std::string& unit) override;
    void ShowInterstitial(const std::string& unit) override;

    // Whether requests are filled: the setting "simulatedAdFill" is "on".
    static bool FillOn();
    bool showing() const { return showing_; }

private:
    enum class Format { Interstitial, RewardedVideo };
    void Request(Format format, const std::string& unit);
    void Tick(Format format, std::string unit, float waited);
    void Show(Format format, const std::string& unit);
    // The overlay's close control was pressed; `completed` for a video that ran to the end.
    void Closed(Format format, const std::string& unit, bool completed);
    void Rewarded(const std::string& unit);

    std::string network_;
    engine::AdEvents events_;
    std::vector<std::string> readyVideos_, readyInterstitials_;
    std::vector<std::string> loadingVideos_, loadingInterstitials_;
    bool showing_ = false;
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
