/*
 * Local replacements for analytics, social, push, ads and app services, gathered into one set by
 * MakeSimulatedServices. Analytics and social calls end as lines in one shared event log. An ad
 * request becomes a load that re-posts itself frame by frame, then a ready unit, then a
 * full-screen overlay whose hooks report reward and close back to the SDK that showed it. Work
 * that should finish later is posted to the engine, so state is updated in those callbacks before
 * any handler is told, and handlers may call straight back in.
 */
#include "platform/services/SimulatedServices.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <iterator>

#include "engine/Behaviour.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/Settings.h"
#include "engine/Ui.h"
#ifndef __EMSCRIPTEN__
#include "engine/WebClient.h"
#endif
#include "platform/services/SimulatedNetworkAds.h"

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
        // This runs on the worker while the calling thread is blocked in join, so a callback that
        // waits for the calling thread would never return.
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
    // Once ready, a late caller is answered at once, inside its own call. Before that, callers are
    // queued.
    if (initialized_) {
        if (onInitComplete) onInitComplete();
        return;
    }
    // Queued before the pending check, so calls made while a start is under way share its single
    // completion. Empty callbacks are queued too and skipped when the list is run.
    waiting_.push_back(std::move(onInitComplete));
    if (initPending_) return;
    initPending_ = true;
    // Ready on the next frame, as a real SDK finishes some time after it is asked.
    Engine::Current().Post([this] {
        // Both flags change before the handlers run, so a handler that asks IsInitialized gets
        // true, and one that calls Init again is answered directly.
        initialized_ = true;
        initPending_ = false;
        // The list is taken out of the member first, so the loop walks a vector that no handler
        // can change.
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

// Relies on StartInit having stored the id; with an empty id, or without that call, the service
// stays not started.
void SimulatedPushService::EndInit() { started_ = !appId_.empty(); }

// ---- ads --------------------------------------------------------------------------------------

// The full-screen house ad: a canvas above the game's, kept across scene loads while it shows.
class HouseAdOverlay : public engine::Behaviour {
public:
    std::string network;
    bool video = false;
    HouseAdHooks hooks;
    engine::Ref<engine::GameObject> closeBtn;
    engine::Ref<engine::Text> note;
    // Set for a video only; Update checks each of these references for null before using it.
    engine::Ref<engine::Image> progress;

    void Update() override {
        // Set once the countdown or the video has finished; from then on the overlay just waits
        // for the close press.
        if (done_) return;
        shownFor_ += Engine::Current().deltaTime();
        if (!video) {
            // Rounded up for display: after 0.4 s, 2.6 s are left and the note says 3; with 0.9 s
            // left it says 1. It never shows 0, because the close control appears as soon as
            // nothing is left.
            const float left = kHouseInterstitialCloseAfter - shownFor_;
            if (left > 0) {
                if (engine::Text* t = note.get())
                    t->text = "Close in " + std::to_string(static_cast<int>(std::ceil(left)));
                return;
            }
            if (engine::GameObject* close = closeBtn.get()) close->SetActive(true);
            if (engine::Text* t = note.get()) t->text = "";
            done_ = true;
            return;
        }
        // Capped at 1 so that a long last frame cannot overfill the bar; 2.5 s into a 10 s video
        // gives 0.25.
        const float f = std::min(shownFor_ / kHouseVideoSeconds, 1.f);
        if (engine::Image* bar = progress.get()) bar->fillAmount = f;
        if (f >= 1.f) {
            // Both flags are set before the hook runs: done_ keeps the reward to one call, and
            // completed_ lets the later close report a full viewing.
            done_ = true;
            completed_ = true;
            if (engine::Text* t = note.get()) t->text = "Reward earned!";
            if (hooks.rewarded) hooks.rewarded();
        }
    }
    void Close() {
        // A second press must not run the closed hook again or lift the pause twice.
        if (closed_) return;
        closed_ = true;
        engine::Object::Destroy(gameObject());
        // The game comes back before it hears how the ad ended, so that what it does next runs.
        Engine::Current().SetPaused("ad:" + network, false);
        if (hooks.closed) hooks.closed(completed_);
    }
    std::string TypeName() const override { return "HouseAdOverlay"; }

private:
    float shownFor_ = 0;
    bool done_ = false;
    // Only a video that ran to its end sets this, so an interstitial is reported as not completed
    // however long it was shown.
    bool completed_ = false;
    bool closed_ = false;
};

namespace {
engine::GameObject* AdWidget(const std::string& name, engine::Transform* parent, engine::Vector2 pos,
                             engine::Vector2 size, engine::Color color) {
    engine::GameObject* g = engine::GameObject::Create(name, parent);
    g->AddComponent<engine::RectTransform>()->sizeDelta = size;
    g->transform()->SetLocalPosition({pos.x, pos.y, 0});
    // With zero alpha the widget gets no Image and serves only as a placed holder for text. Code
    // that later fetches the Image must therefore pass a visible colour.
    if (color.a > 0) g->AddComponent<engine::Image>()->color = color;
    return g;
}
engine::Text* AdText(engine::GameObject* g, const std::string& text, int size, engine::Color color,
                     bool bold = false) {
    auto* t = g->AddComponent<engine::Text>();
    t->text = text;
    t->fontSize = size;
    t->color = color;
    t->bold = bold;
    return t;
}
}  // namespace

// The match is exact, so "ON" or "true" count as off. The setting is read on each call, and a load
// asks only when its time is up, so a change reaches loads already under way.
bool SimulatedAdSdk::FillOn() { return engine::Settings::Get("simulatedAdFill", "off") == "on"; }

// Nothing to prepare: any unit name is accepted when it is requested.
void SimulatedAdSdk::LoadRewardedVideoPlugins(const std::vector<std::string>&) {}
void SimulatedAdSdk::LoadInterstitialPlugins(const std::vector<std::string>&) {}

void SimulatedAdSdk::RequestRewardedVideo(const std::string& unit, const engine::RewardedVideoRequest&) {
    Request(Format::RewardedVideo, unit);
}
void SimulatedAdSdk::RequestInterstitial(const std::string& unit, const engine::InterstitialRequest&) {
    Request(Format::Interstitial, unit);
}

namespace {
bool Has(const std::vector<std::string>& v, const std::string& x) {
    return std::find(v.begin(), v.end(), x) != v.end();
}
}  // namespace

void SimulatedAdSdk::Request(Format format, const std::string& unit) {
    // Each format has its own lists, so one unit name can be loading as a video and ready as an
    // interstitial at the same time.
    auto& loading = format == Format::Interstitial ? loadingInterstitials_ : loadingVideos_;
    auto& ready = format == Format::Interstitial ? readyInterstitials_ : readyVideos_;
    // An ad that is loaded or on its way is not asked for twice.
    if (Has(loading, unit) || Has(ready, unit)) return;
    // Listed before the first tick is posted, which is what makes a repeated request in the
    // meantime a no-op.
    loading.push_back(unit);
    Engine::Current().Post([this, format, unit] { Tick(format, unit, 0.f); });
}

// One frame of a load: it completes once kLoadSeconds have passed.
void SimulatedAdSdk::Tick(Format format, std::string unit, float waited) {
    // The elapsed time travels as an argument, so several loads can run side by side, each with
    // its own clock. With frames of 0.5 s the sums are 0.5, 1.0 and 1.5, and the third tick
    // completes the load.
    waited += Engine::Current().deltaTime();
    if (waited < kLoadSeconds) {
        Engine::Current().Post([this, format, unit, waited] { Tick(format, unit, waited); });
        return;
    }
    auto& loading = format == Format::Interstitial ? loadingInterstitials_ : loadingVideos_;
    auto& ready = format == Format::Interstitial ? readyInterstitials_ : readyVideos_;
    // Removed before any event fires; otherwise a failure handler that requests the unit again at
    // once would be ignored as already loading.
    std::erase(loading, unit);
    if (!FillOn()) {
        if (format == Format::Interstitial) {
            if (events_.onInterstitialFailed) events_.onInterstitialFailed(unit, "NO_FILL");
        } else if (events_.onRewardedVideoFailed) {
            events_.onRewardedVideoFailed(unit, "NO_FILL");
        }
        return;
    }
    // Added before the loaded event, so its handler can show the ad right away.
    ready.push_back(unit);
    if (format == Format::Interstitial) {
        if (events_.onInterstitialLoaded) events_.onInterstitialLoaded(unit);
    } else if (events_.onRewardedVideoLoaded) {
        events_.onRewardedVideoLoaded(unit);
    }
}

bool SimulatedAdSdk::HasRewardedVideo(const std::string& unit) { return Has(readyVideos_, unit); }

bool SimulatedAdSdk::IsInterstitialReady(const std::string& unit) { return Has(readyInterstitials_, unit); }

void SimulatedAdSdk::ShowRewardedVideo(const std::string& unit) {
    // One ad at a time across both formats. "BUSY" means another is on screen, even if this unit
    // is not loaded either; "NO_FILL" means the unit has no ready ad.
    if (showing_ || !HasRewardedVideo(unit)) {
        if (events_.onRewardedVideoFailedToPlay)
            events_.onRewardedVideoFailedToPlay(unit, showing_ ? "BUSY" : "NO_FILL");
        return;
    }
    // The ad is used up as it goes on screen, not when it closes, so the next one for this unit
    // can be requested while this one is showing.
    std::erase(readyVideos_, unit);
    Show(Format::RewardedVideo, unit);
}

void SimulatedAdSdk::ShowInterstitial(const std::string& unit) {
    if (showing_ || !IsInterstitialReady(unit)) {
        // Interstitials have a single failure event here, so the listener hears a refused show the
        // same way as a failed load and can tell "BUSY" only by the text.
        if (events_.onInterstitialFailed) events_.onInterstitialFailed(unit, showing_ ? "BUSY" : "NO_FILL");
        return;
    }
    std::erase(readyInterstitials_, unit);
    Show(Format::Interstitial, unit);
    // Sent after the overlay has been built and the game paused.
    if (events_.onInterstitialShown) events_.onInterstitialShown(unit);
}

// Pauses the game, builds the overlay and returns at once; the outcome arrives later through the
// hooks. The pause key is made from the network name, and HouseAdOverlay::Close must build the
// same key to release it.
void ShowHouseAd(const std::string& network, bool video, const std::string& unit, HouseAdHooks hooks) {
    using engine::Color;
    engine::Debug::Log("[" + network + "] showing " + (video ? "a rewarded video" : "an interstitial") +
                       " for " + unit);
    // A full-screen ad sends the app to the background as on a phone: the game stands still under it.
    Engine::Current().SetPaused("ad:" + network, true);

    engine::GameObject* root = engine::GameObject::Create("HouseAd");
    root->AddComponent<engine::Canvas>()->sortingOrder = 1000;
    engine::Object::DontDestroyOnLoad(root);
    auto* overlay = root->AddComponent<HouseAdOverlay>();
    // The game has just been paused, so without this the countdown and the progress bar would
    // stand still and an interstitial could never be closed.
    overlay->updateWhilePaused = true;
    overlay->network = network;
    overlay->video = video;
    overlay->hooks = std::move(hooks);

    // The whole screen takes the presses, so nothing reaches the game under the ad.
    engine::GameObject* bg = engine::GameObject::Create("HouseAdBackground", root->transform());
    bg->AddComponent<engine::RectTransform>()->StretchOverScreen();
    bg->AddComponent<engine::Image>()->color = Color::Bytes(22, 26, 48);
    bg->AddComponent<engine::Button>();
    engine::Transform* t = bg->transform();

    AdText(AdWidget("HouseAdBadge", t, {-300, 590}, {90, 50}, Color::Bytes(255, 210, 60)), "Ad", 30,
           Color::Bytes(22, 26, 48), true);
    // A little zigzag of platforms with the ball on it.
    const engine::Vector2 cells[] = {{-150, 150}, {-90, 150}, {-90, 210}, {-30, 210},
                                     {30, 210},   {30, 270},  {90, 270},  {150, 270}};
    // The cells grow more opaque along the path, from alpha 120 for the first to 225 for the
    // eighth.
    for (size_t i = 0; i < std::size(cells); ++i)
        AdWidget("HouseAdCell", t, cells[i], {56, 56},
                 Color::Bytes(235, 235, 245, static_cast<int>(120 + 15 * i)));
    AdText(AdWidget("HouseAdBall", t, {150, 330}, {56, 56}, Color::Clear()), "\u25CF", 48,
           Color::Bytes(255, 215, 0));
    AdText(AdWidget("HouseAdTitle", t, {0, 30}, {680, 150}, Color::Clear()), "VOZI", 130,
           Color::Bytes(255, 215, 0), true);
    AdText(AdWidget("HouseAdLine", t, {0, -110}, {680, 130}, Color::Clear()),
           video ? "Endless stages await.\nHow far can you roll?"
                 : "Four worlds, sixteen stages.\nCan you clear them all?",
           40, Color::White());

    engine::GameObject* note = AdWidget("HouseAdNote", t, {0, -420}, {680, 60}, Color::Clear());
    // Left empty for an interstitial because Update writes the countdown there.
    overlay->note =
        AdText(note, video ? "Watch to the end for your reward" : "", 32, Color::Bytes(200, 205, 230));
    if (video) {
        engine::GameObject* track =
            AdWidget("HouseAdProgressTrack", t, {0, -480}, {600, 24}, Color::Bytes(255, 255, 255, 50));
        engine::GameObject* bar =
            AdWidget("HouseAdProgress", track->transform(), {0, 0}, {600, 24}, Color::Bytes(255, 210, 60));
        // AdWidget added this Image because the bar's colour is visible. Update then drives its
        // fill from 0 to 1.
        auto* image = bar->GetComponent<engine::Image>();
        image->filled = true;
        image->fillAmount = 0;
        overlay->progress = image;
    }

    engine::GameObject* close =
        AdWidget("HouseAdClose", t, {0, -580}, {300, 90}, Color::Bytes(235, 235, 245));
    AdText(AdWidget("Txt", close->transform(), {0, 0}, {300, 90}, Color::Clear()), "Close", 40,
           Color::Bytes(22, 26, 48), true);
    // The button holds a checked reference instead of a raw pointer, so a press after the overlay
    // is gone does nothing.
    engine::Ref<HouseAdOverlay> self(overlay);
    close->AddComponent<engine::Button>()->onClick = [self] {
        if (HouseAdOverlay* o = self.get()) o->Close();
    };
    close->GetComponent<engine::Button>()->mainControl = 100;  // above anything of the game's
    close->SetActive(video);  // an interstitial's close control comes after a few seconds
    // Handed over so that Update can switch the control on when an interstitial's wait ends.
    overlay->closeBtn = close;
}

void SimulatedAdSdk::Show(Format format, const std::string& unit) {
    // Set before the overlay exists and cleared only in Closed, so it covers the whole time on
    // screen.
    showing_ = true;
    HouseAdHooks hooks;
    // The hooks keep a plain pointer to this SDK, which therefore has to outlive the overlay.
    hooks.rewarded = [this, unit] { Rewarded(unit); };
    hooks.closed = [this, format, unit](bool completed) { Closed(format, unit, completed); };
    ShowHouseAd(network_, format == Format::RewardedVideo, unit, std::move(hooks));
}

void SimulatedAdSdk::Rewarded(const std::string& unit) {
    // Comes when the bar fills, with the ad still up: showing_ is true here, and a show request
    // made from this handler is answered with "BUSY".
    if (events_.onRewardedVideoReceivedReward) events_.onRewardedVideoReceivedReward(unit, "energy", 1.f);
}

void SimulatedAdSdk::Closed(Format format, const std::string& unit, bool completed) {
    // Cleared before the events so that a handler can show the next ad immediately.
    showing_ = false;
    if (format == Format::Interstitial) {
        if (events_.onInterstitialDismissed) events_.onInterstitialDismissed(unit);
        return;
    }
    // Closing early is only logged; the listener gets the same closed event either way and must
    // rely on the reward event to know whether one was earned.
    if (!completed) engine::Debug::Log("[" + network_ + "] rewarded video closed before its end: no reward");
    if (events_.onRewardedVideoClosed) events_.onRewardedVideoClosed(unit);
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
    // LANG is passed on as it stands, for example "de_DE.UTF-8", while the fallback is a language
    // name; callers have to cope with both forms.
    return lang ? lang : "English";
}

void DesktopAppPlatform::MoveToBackground() { engine::Debug::Log("App moved to the background"); }

engine::ServiceSet MakeSimulatedServices(const std::string& dataDir) {
    // One log object is shared by analytics and social, so their lines go through the same writer
    // into one file.
    auto log = std::make_shared<EventLog>((std::filesystem::path(dataDir) / "events.jsonl").string());
    auto analytics = std::make_shared<LocalAnalytics>(log);
    engine::ServiceSet s;
    // A mistyped value would otherwise look just like a deliberate "off", so it is reported once
    // here, when the services are made.
    if (const std::string fill = engine::Settings::Get("simulatedAdFill", "off");
        fill != "on" && fill != "off")
        engine::Debug::Log("Setting simulatedAdFill is \"" + fill +
                           "\", which is neither \"on\" nor \"off\"; house ads stay off");
    // One object fills both analytics slots; its events are told apart by the log names
    // "analytics" and "engine".
    s.analytics = analytics;
    s.engineAnalytics = analytics;
    s.social = std::make_shared<SimulatedSocialSdk>(log);
    s.push = std::make_shared<SimulatedPushService>();
    s.mediatedAds = std::make_shared<SimulatedAdSdk>("mediated");
    s.singleAds = std::make_shared<SimulatedNetworkAdSdk>();
    s.vibration = std::make_shared<SimulatedVibration>();
    s.audio = std::make_shared<HeadlessAudio>();  // the window puts its own back end in
    s.app = std::make_shared<DesktopAppPlatform>();
#ifndef __EMSCRIPTEN__
    s.web = std::make_shared<engine::CurlWebClient>(engine::WebClientOptionsFromSettings());  // a real one
#endif
    return s;
}

}  // namespace vozi::platform
