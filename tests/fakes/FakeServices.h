/*
 * Lets a test stand in for the analytics, social, push, ad and web services and decide when each
 * answers. Calls are recorded in public fields, and completion handlers are stored until the test
 * runs them through Complete(), BecomeReady(), Fire() or the stored function itself. The web
 * client is the exception: it queues its reply on the current engine, so one must exist when
 * PostForm answers. FakeServiceSet creates one fake of each kind, and Set() puts those same
 * objects into an engine::ServiceSet, so the test keeps seeing what happens to them.
 */
#pragma once
// Recording fakes of the platform services for tests.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/Engine.h"
#include "engine/Services.h"

namespace fakes {

struct SentEvent {
    std::string name;
    std::vector<engine::EventParameter> params;
};

class FakeAnalytics : public engine::IAnalyticsService, public engine::IEngineAnalytics {
public:
    // The dependency check's completion is kept until Complete() is called.
    void CheckAndFixDependenciesAsync(std::function<void(engine::DependencyStatus)> done) override {
        ++checks;
        // One completion is kept at a time: a second check before Complete() replaces the first
        // one's handler, although checks counts both.
        pending = std::move(done);
    }
    void Complete(engine::DependencyStatus status) {
        if (pending) pending(status);
        pending = nullptr;
    }
    void LogEvent(const std::string& name, const std::vector<engine::EventParameter>& params) override {
        events.push_back({name, params});
    }
    void CustomEvent(const std::string& name) override { customEvents.push_back(name); }

    int checks = 0;
    std::function<void(engine::DependencyStatus)> pending;
    std::vector<SentEvent> events;
    std::vector<std::string> customEvents;
};

class FakeSocial : public engine::ISocialSdk {
public:
    bool IsInitialized() override { return initialized; }
    void Init(std::function<void()> done) override {
        ++initCalls;
        handlers.push_back(std::move(done));
    }
    void ActivateApp() override { ++activations; }
    void LogAppEvent(const std::string& name) override { appEvents.push_back(name); }
    // Reports ready: runs every waiting completion handler.
    void BecomeReady() {
        // Set before the handlers run, so a handler that asks IsInitialized() already gets true.
        initialized = true;
        // The handlers are moved to a local list because one of them may call Init() again; that
        // new handler then lands in the emptied member and waits for the next BecomeReady()
        // instead of changing the list being walked.
        auto hs = std::move(handlers);
        handlers.clear();
        for (auto& h : hs)
            if (h) h();
    }

    bool initialized = false;
    int initCalls = 0;
    int activations = 0;
    std::vector<std::function<void()>> handlers;
    std::vector<std::string> appEvents;
};

class FakePush : public engine::IPushService {
public:
    void StartInit(const std::string& id, OpenedHandler h) override {
        appId = id;
        handler = std::move(h);
        calls.push_back("StartInit");
    }
    void EndInit() override { calls.push_back("EndInit"); }
    void SetInFocusDisplaying(engine::PushDisplay d) override {
        display = d;
        calls.push_back("SetInFocusDisplaying");
    }
    std::string appId;
    OpenedHandler handler;
    engine::PushDisplay display = engine::PushDisplay::None;
    std::vector<std::string> calls;
};

// An ad object of the single-network fake: the test decides when it is loaded and fires its events.
class FakeNetworkAd : public engine::INetworkRewardedVideo, public engine::INetworkInterstitial {
public:
    // The log is borrowed from the owner and written on each load and show, so it must not be null
    // and must outlive the ad.
    explicit FakeNetworkAd(std::vector<std::string>* calls, std::string name)
        : calls_(calls), name_(std::move(name)) {}
    void AddHandler(engine::NetworkAdEvent e, Handler h) override {
        // Keeps the sequence of subscriptions by itself, so a test can compare it without touching
        // the handlers.
        order.push_back(e);
        handlers.emplace_back(e, std::move(h));
    }
    bool IsLoaded() override {
        ++loadedQueries;
        return loaded;
    }
    void Show() override { calls_->push_back("show " + name_); }
    void LoadAd(const engine::NetworkAdRequest&, const std::string& unit) override {
        calls_->push_back("load " + name_ + " " + unit);
    }
    void LoadAd(const engine::NetworkAdRequest&) override { calls_->push_back("load " + name_); }
    // Sends the event to its handlers, as the SDK does.
    void Fire(engine::NetworkAdEvent e, const engine::NetworkAdEventArgs& args = {}) {
        // Handlers of the same event run in the order they were added; an event without handlers
        // does nothing.
        for (auto& [event, h] : handlers)
            if (event == e && h) h(this, args);
    }

    bool loaded = false;
    int loadedQueries = 0;
    std::vector<engine::NetworkAdEvent> order;
    std::vector<std::pair<engine::NetworkAdEvent, Handler>> handlers;

private:
    std::vector<std::string>* calls_;
    std::string name_;
};

class FakeSingleAds : public engine::ISingleAdSdk {
public:
    void Initialize(std::function<void()> done) override {
        ++initializeCalls;
        onInit = std::move(done);
    }
    std::shared_ptr<engine::INetworkRewardedVideo> RewardedVideo() override {
        calls.push_back("get video");
        return video;
    }
    std::shared_ptr<engine::INetworkInterstitial> CreateInterstitial(const std::string& unit) override {
        calls.push_back("create interstitial " + unit);
        // Each call makes a new ad and the member follows the latest; an earlier one lives on only
        // while the caller holds it. All of them write into this object's calls, as the video
        // does, so loads and shows of both kinds share one order.
        interstitial = std::make_shared<FakeNetworkAd>(&calls, "interstitial");
        return interstitial;
    }
    int initializeCalls = 0;
    std::function<void()> onInit;
    std::vector<std::string> calls;
    std::shared_ptr<FakeNetworkAd> video = std::make_shared<FakeNetworkAd>(&calls, "video");
    std::shared_ptr<FakeNetworkAd> interstitial;  // the last one created
};

// A web client that records each form POST and answers it from `answer` at the start of the next
// frame, as the real client does after the headless loop's wait; with `silent` it never answers.
class FakeWebClient : public engine::IWebClient {
public:
    struct Post {
        std::string url;
        std::vector<std::pair<std::string, std::string>> fields;
    };
    void PostForm(const std::string& url, const std::vector<std::pair<std::string, std::string>>& fields,
                  std::function<void(const engine::WebReply&)> done) override {
        // Recorded before the silent check, so a request that is never answered still shows up in
        // posts.
        posts.push_back({url, fields});
        if (silent) return;
        // The answer is worked out now, from the post just stored, and only its delivery waits.
        // Without an answer function the reply is a 404.
        engine::WebReply reply =
            answer ? answer(posts.back()) : engine::WebReply{true, 404, "", "HTTP/1.1 404"};
        engine::Engine::Current().Post([done = std::move(done), reply] {
            if (done) done(reply);
        });
    }
    // A 200 reply with this body.
    static engine::WebReply Ok(const std::string& body) { return {true, 200, body, ""}; }

    std::function<engine::WebReply(const Post&)> answer;
    bool silent = false;
    std::vector<Post> posts;
};

// A set of fakes wired into a ServiceSet.
struct FakeServiceSet {
    std::shared_ptr<FakeAnalytics> analytics = std::make_shared<FakeAnalytics>();
    std::shared_ptr<FakeSocial> social = std::make_shared<FakeSocial>();
    std::shared_ptr<FakePush> push = std::make_shared<FakePush>();
    std::shared_ptr<FakeSingleAds> singleAds = std::make_shared<FakeSingleAds>();
    std::shared_ptr<FakeWebClient> web = std::make_shared<FakeWebClient>();
    engine::ServiceSet Set() const {
        engine::ServiceSet s;
        s.analytics = analytics;
        // The same object serves both analytics interfaces, so LogEvent and CustomEvent calls end
        // up in one fake.
        s.engineAnalytics = analytics;
        s.social = social;
        s.push = push;
        s.singleAds = singleAds;
        s.web = web;
        return s;
    }
};

}  // namespace fakes
