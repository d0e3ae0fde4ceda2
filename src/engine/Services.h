#pragma once
// The platform services the game hands work to. Each has a simulated desktop implementation in
// platform/services/ and a fake for tests. Notifications are delivered on the main thread unless
// an operation says otherwise.
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace engine {

// ---- advertising -----------------------------------------------------------------------------

// The notifications an ad SDK sends; every one carries the ad unit id first.
struct AdEvents {
    std::function<void(const std::string& unit)> onRewardedVideoLoaded;
    std::function<void(const std::string& unit, const std::string& error)> onRewardedVideoFailed;
    std::function<void(const std::string& unit, const std::string& error)> onRewardedVideoFailedToPlay;
    std::function<void(const std::string& unit)> onRewardedVideoClosed;
    std::function<void(const std::string& unit, const std::string& label, float amount)>
        onRewardedVideoReceivedReward;
    std::function<void(const std::string& unit)> onInterstitialLoaded;
    std::function<void(const std::string& unit, const std::string& error)> onInterstitialFailed;
    std::function<void(const std::string& unit)> onInterstitialDismissed;
    std::function<void(const std::string& unit)> onInterstitialExpired;
    std::function<void(const std::string& unit)> onInterstitialShown;
    std::function<void(const std::string& unit)> onInterstitialClicked;
};

// What a rewarded-video request of the mediated SDK carries besides the unit.
struct RewardedVideoRequest {
    static constexpr double kNoLocation = 99999;  // the SDK's value for "no location"
    std::vector<std::string> mediationSettings;
    std::string keywords;
    std::string userDataKeywords;
    double latitude = kNoLocation;
    double longitude = kNoLocation;
    std::string customerId;
};

// What an interstitial request of the mediated SDK carries besides the unit.
struct InterstitialRequest {
    std::string keywords;
    std::string userDataKeywords;
};

// An advertising SDK with mediation (interstitials and rewarded videos).
class IMediatedAdSdk {
public:
    virtual ~IMediatedAdSdk() = default;
    // Replaces the registered notification handlers; empty ones are not called.
    virtual void SetEvents(AdEvents events) = 0;
    virtual void LoadRewardedVideoPlugins(const std::vector<std::string>& units) = 0;
    virtual void LoadInterstitialPlugins(const std::vector<std::string>& units) = 0;
    virtual void RequestRewardedVideo(const std::string& unit, const RewardedVideoRequest& request) = 0;
    virtual void RequestInterstitial(const std::string& unit, const InterstitialRequest& request) = 0;
    virtual bool HasRewardedVideo(const std::string& unit) = 0;
    virtual bool IsInterstitialReady(const std::string& unit) = 0;
    virtual void ShowRewardedVideo(const std::string& unit) = 0;
    virtual void ShowInterstitial(const std::string& unit) = 0;
};

// A single-network advertising SDK, driven through ad objects: the app's one rewarded-video object
// and an interstitial object per ad unit. Each object tells its handlers what happens to its ad.
enum class NetworkAdEvent { Loaded, FailedToLoad, Opening, Started, Rewarded, Closed, LeavingApplication };

// What a notification carries: the failure message of a load, the reward of a finished video.
struct NetworkAdEventArgs {
    std::string message;
    std::string rewardType;
    double rewardAmount = 0;
};

// A request with default settings: no keywords, no location, no targeting.
struct NetworkAdRequest {};

// The two kinds share this base once, so one stand-in can serve as both.
class INetworkAd {
public:
    using Handler = std::function<void(INetworkAd* sender, const NetworkAdEventArgs& args)>;
    virtual ~INetworkAd() = default;
    // Adds a handler for one event; handlers of an event run in the order they were added.
    virtual void AddHandler(NetworkAdEvent event, Handler handler) = 0;
    virtual bool IsLoaded() = 0;
    virtual void Show() = 0;
};

class INetworkRewardedVideo : public virtual INetworkAd {
public:
    virtual void LoadAd(const NetworkAdRequest& request, const std::string& unit) = 0;
};

class INetworkInterstitial : public virtual INetworkAd {
public:
    virtual void LoadAd(const NetworkAdRequest& request) = 0;
};

class ISingleAdSdk {
public:
    virtual ~ISingleAdSdk() = default;
    virtual void Initialize(std::function<void()> onComplete) = 0;
    // The app's rewarded-video object: the same one on every call.
    virtual std::shared_ptr<INetworkRewardedVideo> RewardedVideo() = 0;
    // A new interstitial object for the ad unit.
    virtual std::shared_ptr<INetworkInterstitial> CreateInterstitial(const std::string& unit) = 0;
};

// ---- analytics ---------------------------------------------------------------------------------

enum class DependencyStatus {
    Available,
    UnavailableDisabled,
    UnavailableInvalid,
    UnavailableMissing,
    UnavailableOther
};
std::string ToString(DependencyStatus status);

struct EventParameter {
    std::string name;
    bool isNumber = false;
    long long number = 0;
    std::string text;
    static EventParameter Number(std::string n, long long v) { return {std::move(n), true, v, {}}; }
    static EventParameter Text(std::string n, std::string v) {
        return {std::move(n), false, 0, std::move(v)};
    }
};

// The analytics and crash-report service.
class IAnalyticsService {
public:
    virtual ~IAnalyticsService() = default;
    // Checks (and fixes) its dependencies in the background; `done` may run on a worker thread.
    virtual void CheckAndFixDependenciesAsync(std::function<void(DependencyStatus)> done) = 0;
    virtual void LogEvent(const std::string& name, const std::vector<EventParameter>& params) = 0;
};

// The engine's own analytics: custom events by name, ungated.
class IEngineAnalytics {
public:
    virtual ~IEngineAnalytics() = default;
    virtual void CustomEvent(const std::string& name) = 0;
};

// ---- social, push, vibration ---------------------------------------------------------------

class ISocialSdk {
public:
    virtual ~ISocialSdk() = default;
    virtual bool IsInitialized() = 0;
    virtual void Init(std::function<void()> onInitComplete) = 0;  // called once when ready
    virtual void ActivateApp() = 0;
    virtual void LogAppEvent(const std::string& name) = 0;
};

enum class PushDisplay { None, InAppAlert, Notification };

class IPushService {
public:
    virtual ~IPushService() = default;
    using OpenedHandler = std::function<void(const std::string& payload)>;
    virtual void StartInit(const std::string& appId, OpenedHandler onOpened) = 0;
    virtual void EndInit() = 0;
    virtual void SetInFocusDisplaying(PushDisplay display) = 0;
};

class IVibration {
public:
    virtual ~IVibration() = default;
    virtual void Vibrate(int milliseconds) = 0;
};

// ---- sound -----------------------------------------------------------------------------------

// The native audio plug-in: a pool of effect streams and one music player. Effect ids start at
// 1; 0 is never a sound and -1 is a file that could not be loaded. Volumes run from 0 to 1.
class IAudioPlugin {
public:
    virtual ~IAudioPlugin() = default;

    // Effects. Nothing plays before the pool exists; at most `maxStreams` sound at once.
    virtual void CreateEffectPool(int maxStreams) = 0;
    virtual int LoadEffect(const std::string& fileName) = 0;  // from the app package
    // Plays a loaded effect: per-channel volume, priority (higher wins a stream when all are busy),
    // loop count (0 once, -1 forever) and rate (1 normal). The stream id, or 0 when nothing plays.
    virtual int PlayEffect(int id, float leftVolume, float rightVolume, int priority, int loop,
                           float rate) = 0;
    virtual void SetStreamVolume(int streamId, float leftVolume, float rightVolume) = 0;
    virtual void UnloadEffect(int id) = 0;
    virtual void ReleaseEffectPool() = 0;

    // Music: one track at a time. A seek before playing sets where the next play starts.
    // The track's id, or -1 when it cannot be loaded; a later load replaces the track.
    virtual int LoadMusic(const std::string& fileName, bool async, bool playInBackground) = 0;
    virtual void SeekMusic(int milliseconds) = 0;
    virtual void SetMusicLooping(bool loop) = 0;
    virtual void PlayMusic() = 0;
    virtual void PauseMusic() = 0;
    virtual bool IsMusicPlaying() = 0;
    virtual void ReleaseMusic() = 0;
};

// ---- app platform and web ----------------------------------------------------------------------

class IAppPlatform {
public:
    virtual ~IAppPlatform() = default;
    virtual void OpenURL(const std::string& url) = 0;
    virtual std::string PlatformName() = 0;  // "Android", "Desktop", ...
    virtual std::string SystemLanguage() = 0;
    virtual void MoveToBackground() = 0;
};

struct WebReply {
    bool ok = false;  // transport succeeded (an HTTP error status still counts as a transport)
    long status = 0;  // HTTP status
    std::string body;
    std::string error;  // transport error text when !ok
};

class IWebClient {
public:
    virtual ~IWebClient() = default;
    // POSTs the fields, in their order, as an url-encoded form; `done` runs on the main thread at
    // the start of a later frame (never inside this call).
    virtual void PostForm(const std::string& url,
                          const std::vector<std::pair<std::string, std::string>>& fields,
                          std::function<void(const WebReply&)> done) = 0;
    // Blocks until no request is in flight, at most as long as the client's own time-out; true when
    // none is left. The headless loop calls it between frames so replies come on the next frame.
    virtual bool WaitForReplies() { return true; }
};

// The set of services of a run; the front end fills it, tests put fakes in.
struct ServiceSet {
    std::shared_ptr<IMediatedAdSdk> mediatedAds;
    std::shared_ptr<ISingleAdSdk> singleAds;
    std::shared_ptr<IAnalyticsService> analytics;
    std::shared_ptr<IEngineAnalytics> engineAnalytics;
    std::shared_ptr<ISocialSdk> social;
    std::shared_ptr<IPushService> push;
    std::shared_ptr<IVibration> vibration;
    std::shared_ptr<IAudioPlugin> audio;
    std::shared_ptr<IAppPlatform> app;
    std::shared_ptr<IWebClient> web;
};

// Game code reaches the services through here; a missing service is a no-op stand-in.
class Services {
public:
    static IMediatedAdSdk& MediatedAds();
    static ISingleAdSdk& SingleAds();
    static IAnalyticsService& Analytics();
    static IEngineAnalytics& EngineAnalytics();
    static ISocialSdk& Social();
    static IPushService& Push();
    static IVibration& Vibration();
    static IAudioPlugin& Audio();
    static IAppPlatform& App();
    static IWebClient& Web();
};

}  // namespace engine
