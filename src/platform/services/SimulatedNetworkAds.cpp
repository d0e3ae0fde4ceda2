#include "platform/services/SimulatedNetworkAds.h"

#include "engine/Engine.h"
#include "engine/Log.h"
#include "platform/services/SimulatedServices.h"

namespace vozi::platform {

using engine::Engine;
using engine::NetworkAdEvent;
using engine::NetworkAdEventArgs;

namespace {

// One ad object of the network: its handlers, and the ad it holds (loading, loaded, on screen).
class HouseNetworkAd : public std::enable_shared_from_this<HouseNetworkAd> {
public:
    HouseNetworkAd(bool video, std::string unit) : video_(video), unit_(std::move(unit)) {}

    void AddHandler(NetworkAdEvent event, engine::INetworkAd::Handler handler, engine::INetworkAd* sender) {
        sender_ = sender;
        handlers_.emplace_back(event, std::move(handler));
    }
    bool IsLoaded() const { return loaded_; }

    void Load(const std::string& unit) {
        // An ad that is loaded or on its way is not asked for twice. The one on screen is used up,
        // so the next can load behind it (a reward asks for it before the video closes).
        if (loading_ || loaded_) return;
        unit_ = unit;
        loading_ = true;
        std::weak_ptr<HouseNetworkAd> self = shared_from_this();
        Engine::Current().Post([self] {
            if (auto ad = self.lock()) ad->Tick(0.f);
        });
    }

    void Show() {
        if (!loaded_ || showing_) {
            engine::Debug::Log("[direct] nothing to show for " + unit_);
            return;
        }
        loaded_ = false;
        showing_ = true;
        std::weak_ptr<HouseNetworkAd> self = shared_from_this();
        HouseAdHooks hooks;
        hooks.rewarded = [self] {
            if (auto ad = self.lock()) ad->Fire(NetworkAdEvent::Rewarded, {"", "energy", 1});
        };
        hooks.closed = [self](bool completed) {
            if (auto ad = self.lock()) ad->Closed(completed);
        };
        ShowHouseAd("direct", video_, unit_, std::move(hooks));
        Fire(NetworkAdEvent::Opening, {});
        if (video_) Fire(NetworkAdEvent::Started, {});
    }

private:
    // One frame of a load: it completes once kLoadSeconds have passed.
    void Tick(float waited) {
        waited += Engine::Current().deltaTime();
        if (waited < SimulatedNetworkAdSdk::kLoadSeconds) {
            std::weak_ptr<HouseNetworkAd> self = shared_from_this();
            Engine::Current().Post([self, waited] {
                if (auto ad = self.lock()) ad->Tick(waited);
            });
            return;
        }
        loading_ = false;
        if (!SimulatedAdSdk::FillOn()) {
            Fire(NetworkAdEvent::FailedToLoad, {"No fill", "", 0});
            return;
        }
        loaded_ = true;
        Fire(NetworkAdEvent::Loaded, {});
    }

    void Closed(bool completed) {
        showing_ = false;
        if (video_ && !completed)
            engine::Debug::Log("[direct] rewarded video closed before its end: no reward");
        Fire(NetworkAdEvent::Closed, {});
    }

    void Fire(NetworkAdEvent event, const NetworkAdEventArgs& args) {
        // A handler may add handlers or start a load: walk a copy.
        const auto handlers = handlers_;
        for (const auto& [e, h] : handlers)
            if (e == event && h) h(sender_, args);
    }

    bool video_;
    std::string unit_;
    engine::INetworkAd* sender_ = nullptr;
    std::vector<std::pair<NetworkAdEvent, engine::INetworkAd::Handler>> handlers_;
    bool loading_ = false, loaded_ = false, showing_ = false;
};

class SimulatedRewardedVideo : public engine::INetworkRewardedVideo {
public:
    void AddHandler(NetworkAdEvent event, Handler handler) override {
        ad_->AddHandler(event, std::move(handler), this);
    }
    bool IsLoaded() override { return ad_->IsLoaded(); }
    void Show() override { ad_->Show(); }
    void LoadAd(const engine::NetworkAdRequest&, const std::string& unit) override { ad_->Load(unit); }

private:
    std::shared_ptr<HouseNetworkAd> ad_ = std::make_shared<HouseNetworkAd>(true, "");
};

class SimulatedInterstitial : public engine::INetworkInterstitial {
public:
    explicit SimulatedInterstitial(std::string unit)
        : unit_(unit), ad_(std::make_shared<HouseNetworkAd>(false, std::move(unit))) {}
    void AddHandler(NetworkAdEvent event, Handler handler) override {
        ad_->AddHandler(event, std::move(handler), this);
    }
    bool IsLoaded() override { return ad_->IsLoaded(); }
    void Show() override { ad_->Show(); }
    void LoadAd(const engine::NetworkAdRequest&) override { ad_->Load(unit_); }

private:
    std::string unit_;
    std::shared_ptr<HouseNetworkAd> ad_;
};

}  // namespace

SimulatedNetworkAdSdk::SimulatedNetworkAdSdk() : video_(std::make_shared<SimulatedRewardedVideo>()) {}

void SimulatedNetworkAdSdk::Initialize(std::function<void()> onComplete) {
    // Ready on the next frame, as a real SDK finishes some time after it is asked.
    Engine::Current().Post([this, done = std::move(onComplete)] {
        initialized_ = true;
        if (done) done();
    });
}

std::shared_ptr<engine::INetworkRewardedVideo> SimulatedNetworkAdSdk::RewardedVideo() { return video_; }

std::shared_ptr<engine::INetworkInterstitial> SimulatedNetworkAdSdk::CreateInterstitial(
    const std::string& unit) {
    return std::make_shared<SimulatedInterstitial>(unit);
}

}  // namespace vozi::platform
