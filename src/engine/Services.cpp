#include "engine/Services.h"

#include <memory>

#include "engine/Engine.h"

namespace engine {

std::string ToString(DependencyStatus status) {
    switch (status) {
        case DependencyStatus::Available:
            return "Available";
        case DependencyStatus::UnavailableDisabled:
            return "UnavailableDisabled";
        case DependencyStatus::UnavailableInvalid:
            return "UnavailableInvalid";
        case DependencyStatus::UnavailableMissing:
            return "UnavailableMissing";
        case DependencyStatus::UnavailableOther:
            return "UnavailableOther";
    }
    // Reached only by a value outside the enumerators, such as one cast from an integer. With no
    // default case above, a compiler can warn when a new enumerator is left out.
    return "UnavailableOther";
}

namespace {
// Stand-ins for services a run did not provide: they do nothing and report nothing loaded.
struct NullNetworkAd : INetworkRewardedVideo, INetworkInterstitial {
    // The handler is dropped, so neither Loaded nor FailedToLoad follows a LoadAd here; IsLoaded
    // is the only answer a caller gets.
    void AddHandler(NetworkAdEvent, Handler) override {}
    bool IsLoaded() override { return false; }
    void Show() override {}
    void LoadAd(const NetworkAdRequest&, const std::string&) override {}
    void LoadAd(const NetworkAdRequest&) override {}
};
struct NullAds : IMediatedAdSdk, ISingleAdSdk {
    // The completion callback is dropped, unlike in NullSocial::Init, so steps that wait for it do
    // not run.
    void Initialize(std::function<void()>) override {}
    // Returns the shared member because the interface promises the same object on every call;
    // CreateInterstitial makes a new one each time for the same reason.
    std::shared_ptr<INetworkRewardedVideo> RewardedVideo() override { return video; }
    std::shared_ptr<INetworkInterstitial> CreateInterstitial(const std::string&) override {
        return std::make_shared<NullNetworkAd>();
    }
    void SetEvents(AdEvents) override {}
    void LoadRewardedVideoPlugins(const std::vector<std::string>&) override {}
    void LoadInterstitialPlugins(const std::vector<std::string>&) override {}
    void RequestRewardedVideo(const std::string&, const RewardedVideoRequest&) override {}
    void RequestInterstitial(const std::string&, const InterstitialRequest&) override {}
    bool HasRewardedVideo(const std::string&) override { return false; }
    bool IsInterstitialReady(const std::string&) override { return false; }
    void ShowRewardedVideo(const std::string&) override {}
    void ShowInterstitial(const std::string&) override {}
    std::shared_ptr<NullNetworkAd> video = std::make_shared<NullNetworkAd>();
};
struct NullAnalytics : IAnalyticsService, IEngineAnalytics {
    void CheckAndFixDependenciesAsync(std::function<void(DependencyStatus)> done) override {
        // Runs inside the call, on the caller's thread, so whatever `done` uses must be set up
        // before the check is started.
        if (done) done(DependencyStatus::UnavailableOther);
    }
    void LogEvent(const std::string&, const std::vector<EventParameter>&) override {}
    void CustomEvent(const std::string&) override {}
};
struct NullSocial : ISocialSdk {
    bool IsInitialized() override { return true; }
    void Init(std::function<void()> done) override {
        // Also runs before Init returns, although IsInitialized is already true beforehand.
        if (done) done();
    }
    void ActivateApp() override {}
    void LogAppEvent(const std::string&) override {}
};
struct NullPush : IPushService {
    void StartInit(const std::string&, OpenedHandler) override {}
    void EndInit() override {}
    void SetInFocusDisplaying(PushDisplay) override {}
};
struct NullVibration : IVibration {
    void Vibrate(int) override {}
};
struct NullAudio : IAudioPlugin {
    void CreateEffectPool(int) override {}
    // Uses the interface's own codes: -1 for a file that could not be loaded, and 0 from
    // PlayEffect for no stream.
    int LoadEffect(const std::string&) override { return -1; }
    int PlayEffect(int, float, float, int, int, float) override { return 0; }
    void SetStreamVolume(int, float, float) override {}
    void UnloadEffect(int) override {}
    void ReleaseEffectPool() override {}
    int LoadMusic(const std::string&, bool, bool) override { return -1; }
    void SeekMusic(int) override {}
    void SetMusicLooping(bool) override {}
    void PlayMusic() override {}
    void PauseMusic() override {}
    bool IsMusicPlaying() override { return false; }
    void ReleaseMusic() override {}
};
struct NullApp : IAppPlatform {
    void OpenURL(const std::string&) override {}
    std::string PlatformName() override { return "Desktop"; }
    std::string SystemLanguage() override { return "English"; }
    void MoveToBackground() override {}
};
struct NullWeb : IWebClient {
    void PostForm(const std::string&, const std::vector<std::pair<std::string, std::string>>&,
                  std::function<void(const WebReply&)> done) override {
        // The interface forbids running `done` inside PostForm, so the failure goes through the
        // engine's Post. The lambda holds its own copy because the parameter is gone once this
        // returns. A false `ok` with status 0 marks a transport failure, not an HTTP error.
        if (done) Engine::Current().Post([done] { done(WebReply{false, 0, "", "no web client"}); });
    }
};

template <class T, class N>
T& Pick(const std::shared_ptr<T>& p) {
    static N fallback;
    // The reference does not share ownership: a real service lives only as long as some shared_ptr
    // holds it, so fetch it again rather than keep it across a change of the set.
    return p ? *p : static_cast<T&>(fallback);
}
ServiceSet& Set() { return Engine::Current().services(); }
}  // namespace

IMediatedAdSdk& Services::MediatedAds() { return Pick<IMediatedAdSdk, NullAds>(Set().mediatedAds); }
ISingleAdSdk& Services::SingleAds() { return Pick<ISingleAdSdk, NullAds>(Set().singleAds); }
IAnalyticsService& Services::Analytics() { return Pick<IAnalyticsService, NullAnalytics>(Set().analytics); }
IEngineAnalytics& Services::EngineAnalytics() {
    return Pick<IEngineAnalytics, NullAnalytics>(Set().engineAnalytics);
}
ISocialSdk& Services::Social() { return Pick<ISocialSdk, NullSocial>(Set().social); }
IPushService& Services::Push() { return Pick<IPushService, NullPush>(Set().push); }
IVibration& Services::Vibration() { return Pick<IVibration, NullVibration>(Set().vibration); }
IAudioPlugin& Services::Audio() { return Pick<IAudioPlugin, NullAudio>(Set().audio); }
IAppPlatform& Services::App() { return Pick<IAppPlatform, NullApp>(Set().app); }
IWebClient& Services::Web() { return Pick<IWebClient, NullWeb>(Set().web); }

}  // namespace engine
