// The desktop's own ad SDKs under their ad managers (the mediated one and the single network, the
// same house ads): ads that load after a short delay, a full-screen interstitial with a late close
// control, a rewarded video that pays only at its end, and a setting that leaves every request
// unfilled.
#include <gtest/gtest.h>

#include <filesystem>

#include "ads/AdsManager.h"
#include "ads/DirectAdsManager.h"
#include "ads/MediatedAdsManager.h"
#include "content/PlayScene.h"
#include "engine/Engine.h"
#include "engine/KeyValueStore.h"
#include "engine/Log.h"
#include "engine/SceneManager.h"
#include "engine/Settings.h"
#include "engine/Ui.h"
#include "fakes/Presses.h"
#include "fakes/ScopedSettings.h"
#include "platform/services/SimulatedNetworkAds.h"
#include "platform/services/SimulatedServices.h"
#include "scenarios/PlayWorld.h"

namespace {

using vozi::AdsManager;
using vozi::platform::SimulatedAdSdk;

constexpr float kFrame = 1.f / 60.f;

// The play scene over a house-ad SDK, with fill on or off: the mediated SDK, or with `direct` the
// single network's.
class HouseAds {
public:
    explicit HouseAds(bool fill, std::map<std::string, int> saved = {{"levelNum", 2}}, bool direct = false) {
        settings.Set("simulatedAdFill", fill ? "on" : "off");
        if (direct) settings.Set("adNetwork", "direct");
        store = std::make_shared<engine::MemoryStore>();
        for (auto& [k, v] : saved) store->SetInt(k, v);
        engine::EngineConfig config;
        config.store = store;
        config.clockStart = scenarios::kClockStart;
        config.services.mediatedAds = sdk;
        config.services.singleAds = networkSdk;
        eng = std::make_unique<engine::Engine>(std::move(config));
        engine::SceneManager::RegisterBuilder(1, [] {});
        engine::SceneManager::RegisterBuilder(2, vozi::content::BuildPlayScene);
        engine::SceneManager::LoadScene(2);
        eng->LoadPendingScene();
        eng->Frame(kFrame);
    }
    ~HouseAds() { eng.reset(); }

    void Run(double seconds) { eng->RunFor(seconds, kFrame); }
    // A press and release at a canvas point.
    void PressAt(engine::Vector2 p) { fakes::PressAt(*eng, p, kFrame); }
    bool Click(const std::string& name) {
        engine::Button* b = engine::UiEvents::FindButton(name);
        if (!b) return false;
        const engine::Vector2 at = b->GetComponent<engine::RectTransform>()->WorldRect().center();
        if (engine::UiEvents::ButtonAt(at) != b) return false;
        PressAt(at);
        return true;
    }
    static bool Shown(const std::string& name) { return engine::GameObject::Find(name) != nullptr; }
    AdsManager* Ads() { return AdsManager::Chosen(); }
    vozi::UiManager* Ui() { return vozi::UiManager::instance.get(); }

    fakes::ScopedSettings settings;  // first made, last gone: the engine never outlives it
    std::shared_ptr<SimulatedAdSdk> sdk = std::make_shared<SimulatedAdSdk>("mediated");
    std::shared_ptr<vozi::platform::SimulatedNetworkAdSdk> networkSdk =
        std::make_shared<vozi::platform::SimulatedNetworkAdSdk>();
    std::shared_ptr<engine::MemoryStore> store;
    std::unique_ptr<engine::Engine> eng;
};

// Both SDKs, under the manager of each.
class HouseAdsOfBothSdksTest : public testing::TestWithParam<bool> {
protected:
    bool direct() const { return GetParam(); }
};

TEST_P(HouseAdsOfBothSdksTest, WithoutFillNothingEverLoadsAndEveryFollowUpRunsAtOnce) {
    engine::LogCapture log;
    HouseAds w(false, {{"levelNum", 2}}, direct());
    w.Run(5.0);
    EXPECT_FALSE(w.Ads()->IsInterstitialLoaded());
    EXPECT_FALSE(w.Ads()->IsRewardVideoLoaded());
    if (direct()) {
        EXPECT_TRUE(log.Contains("HandleFailedToReceiveAd event received with message: No fill"));
        EXPECT_TRUE(log.Contains("HandleRewardBasedVideoFailedToLoad event received with message: No fill"));
    } else {
        EXPECT_TRUE(log.Contains("OnInterstitialFailedEvent NO_FILL"));
        EXPECT_TRUE(log.Contains("OnRewardedVideoFailedEvent NO_FILL"));
    }
    w.Ads()->CloseInterstitialAction = "TRY_AGAIN";
    w.Ads()->TryToShowInterstitial();
    EXPECT_EQ(w.eng->pendingScene(), 2);
    EXPECT_FALSE(HouseAds::Shown("HouseAd"));
}

TEST_P(HouseAdsOfBothSdksTest, RequestedAdsLoadAfterAShortDelay) {
    HouseAds w(true, {{"levelNum", 2}},
               direct());  // the scene's start initialised the ads, which asked for one of each
    w.Run(SimulatedAdSdk::kLoadSeconds - 0.2);
    EXPECT_FALSE(w.Ads()->IsInterstitialLoaded());
    EXPECT_FALSE(w.Ads()->IsRewardVideoLoaded());
    w.Run(0.4);
    EXPECT_TRUE(w.Ads()->IsInterstitialLoaded());
    EXPECT_TRUE(w.Ads()->IsRewardVideoLoaded());
}

TEST_P(HouseAdsOfBothSdksTest, AnInterstitialCoversTheScreenAndClosesOnlyAfterAFewSeconds) {
    HouseAds w(true, {{"levelNum", 2}}, direct());
    w.Run(2.0);
    w.Ads()->CloseInterstitialAction = "NONE";
    w.Ads()->TryToShowInterstitial();
    w.eng->Frame(kFrame);
    ASSERT_TRUE(HouseAds::Shown("HouseAd"));
    EXPECT_TRUE(w.Ui()->CoverPanel->activeSelf());
    EXPECT_FALSE(w.Ads()->IsInterstitialLoaded()) << "a shown ad is used up";
    // Every press lands on the ad, none on the game under it.
    engine::Button* top = engine::UiEvents::ButtonAt({360, 640});
    ASSERT_NE(top, nullptr);
    EXPECT_EQ(top->gameObject()->name, "HouseAdBackground");
    w.Run(SimulatedAdSdk::kInterstitialCloseAfter - 0.5);
    EXPECT_FALSE(HouseAds::Shown("HouseAdClose"));
    w.Run(0.6);
    ASSERT_TRUE(w.Click("HouseAdClose"));
    w.eng->Frame(kFrame);
    EXPECT_FALSE(HouseAds::Shown("HouseAd"));
    w.Run(0.35);
    EXPECT_FALSE(w.Ui()->CoverPanel->activeSelf()) << "the close action hid the cover";
    w.Run(SimulatedAdSdk::kLoadSeconds + 0.1);
    EXPECT_TRUE(w.Ads()->IsInterstitialLoaded()) << "the close asked for the next one";
}

TEST_P(HouseAdsOfBothSdksTest, TheAdStaysUpThroughASceneLoad) {
    HouseAds w(true, {{"levelNum", 2}}, direct());
    w.Run(2.0);
    w.Ads()->CloseInterstitialAction = "NONE";
    w.Ads()->TryToShowInterstitial();
    w.eng->Frame(kFrame);
    vozi::GameManager::instance->TryAgain();  // as the game-over countdown does under the ad
    w.Run(0.5);
    EXPECT_TRUE(HouseAds::Shown("HouseAd"));
    EXPECT_TRUE(HouseAds::Shown("startPanel")) << "the new scene is up under the ad";
    w.Run(SimulatedAdSdk::kInterstitialCloseAfter);
    ASSERT_TRUE(w.Click("HouseAdClose"));
    w.Run(0.1);
    EXPECT_FALSE(HouseAds::Shown("HouseAd"));
}

TEST_P(HouseAdsOfBothSdksTest, ARewardedVideoPaysOnlyWhenItRunsToTheEnd) {
    HouseAds w(true, {{"levelNum", 2}, {"energyNum", 1}}, direct());
    w.Run(2.0);
    w.Ads()->RewardVideoCallFrom = "GAME";
    w.Ads()->TryToShowRewardVideo();
    w.eng->Frame(kFrame);
    ASSERT_TRUE(HouseAds::Shown("HouseAdClose")) << "a video can be closed at any time";
    w.Run(SimulatedAdSdk::kVideoSeconds / 2);
    const float half = engine::GameObject::Find("HouseAdProgress")->GetComponent<engine::Image>()->fillAmount;
    EXPECT_NEAR(half, 0.5f, 0.05f);
    ASSERT_TRUE(w.Click("HouseAdClose"));  // closed early: nothing
    w.Run(0.1);
    EXPECT_FALSE(HouseAds::Shown("HouseAd"));
    EXPECT_EQ(w.store->GetInt("energyNum", -1), 1);

    // Nothing asks for another video after an early close; the dialog does when it next opens.
    EXPECT_FALSE(w.Ads()->IsRewardVideoLoaded());
    w.Ads()->RequestRewardedVideo();
    w.Run(SimulatedAdSdk::kLoadSeconds + 0.1);
    ASSERT_TRUE(w.Ads()->IsRewardVideoLoaded());
    w.Ads()->TryToShowRewardVideo();
    w.Run(SimulatedAdSdk::kVideoSeconds + 0.1);
    EXPECT_EQ(w.store->GetInt("energyNum", -1), 9) << "the reward comes at the end, with the ad still up";
    EXPECT_TRUE(HouseAds::Shown("HouseAd"));
    ASSERT_TRUE(w.Click("HouseAdClose"));
    w.Run(0.1);
    EXPECT_FALSE(HouseAds::Shown("HouseAd"));
}

// Hears the app's pause and counts a scheduled call, to see what stands still under an ad.
class PauseProbe : public engine::Behaviour {
public:
    std::vector<bool> heard;
    int ticks = 0;
    void Awake() override { RegisterMethod("Tick", &PauseProbe::Tick); }
    void Start() override { InvokeRepeating("Tick", 0.1f, 0.1f); }
    void OnApplicationPause(bool pausing) override { heard.push_back(pausing); }
    void Tick() { ++ticks; }
};

struct AdCase {
    const char* network;
    bool video;
};

class AdPauseTest : public testing::TestWithParam<AdCase> {};

// Every full-screen ad of either SDK sends the app to the background as on a phone: the app hears
// the pause, game time and scheduled calls stand still, the ad's own countdown runs on; closing it
// brings the game back.
TEST_P(AdPauseTest, AFullScreenAdPausesTheGameUntilItCloses) {
    const AdCase c = GetParam();
    fakes::ScopedSettings settings{{"simulatedAdFill", "on"}};
    {
        engine::Engine eng;
        // The mediated SDK by unit, or the single network's ad objects.
        const bool direct = std::string(c.network) == "direct";
        SimulatedAdSdk sdk(c.network);
        vozi::platform::SimulatedNetworkAdSdk network;
        std::shared_ptr<engine::INetworkAd> ad;
        engine::GameObject* g = engine::GameObject::Create("Probe");
        auto* probe = g->AddComponent<PauseProbe>();
        if (direct && c.video) {
            auto video = network.RewardedVideo();
            video->LoadAd({}, "unit");
            ad = video;
        } else if (direct) {
            auto inter = network.CreateInterstitial("unit");
            inter->LoadAd({});
            ad = inter;
        } else if (c.video) {
            sdk.RequestRewardedVideo("unit", {});
        } else {
            sdk.RequestInterstitial("unit", {});
        }
        eng.RunFor(SimulatedAdSdk::kLoadSeconds + 0.2, kFrame);
        if (ad)
            ad->Show();
        else if (c.video)
            sdk.ShowRewardedVideo("unit");
        else
            sdk.ShowInterstitial("unit");
        ASSERT_TRUE(HouseAds::Shown("HouseAd"));
        EXPECT_TRUE(eng.paused());
        EXPECT_EQ(probe->heard, std::vector<bool>{true});
        const double gameTime = eng.time();
        const int ticks = probe->ticks;
        eng.RunFor(SimulatedAdSdk::kVideoSeconds + 1, kFrame);
        EXPECT_EQ(eng.time(), gameTime);
        EXPECT_EQ(probe->ticks, ticks);
        // The ad's close control came up on the ad's own time.
        engine::Button* close = engine::UiEvents::FindButton("HouseAdClose");
        ASSERT_NE(close, nullptr);
        fakes::PressAt(eng, close->GetComponent<engine::RectTransform>()->WorldRect().center(), kFrame);
        EXPECT_FALSE(sdk.showing());
        EXPECT_FALSE(HouseAds::Shown("HouseAd"));
        EXPECT_FALSE(eng.paused());
        EXPECT_EQ(probe->heard, (std::vector<bool>{true, false}));
        eng.RunFor(0.5, kFrame);
        EXPECT_GT(eng.time(), gameTime + 0.4);
        EXPECT_GE(probe->ticks, ticks + 4);
    }
}

INSTANTIATE_TEST_SUITE_P(BothSdksBothFormats, AdPauseTest,
                         testing::Values(AdCase{"mediated", false}, AdCase{"mediated", true},
                                         AdCase{"direct", false}, AdCase{"direct", true}));

// With fill on, the game-over interstitial holds the whole game: ten seconds under it change
// nothing, and once it is closed the game-over panel has its full countdown still to run, the
// energy is as it was and the ball is where it fell. The closing press never reaches the ball.
TEST_P(HouseAdsOfBothSdksTest, TheGameOverInterstitialHoldsTheGameOverPanel) {
    HouseAds w(true, {{"levelNum", 1000}, {"energyNum", 5}}, direct());
    vozi::UiManager* ui = w.Ui();
    ui->HideTutorial();
    ui->HideRaffleIntroView();
    w.Run(2.0);  // the ads have loaded
    ASSERT_TRUE(w.Ads()->IsInterstitialLoaded());
    ASSERT_TRUE(w.Click("startBtn"));
    const int energyAfterStart = w.store->GetInt("energyNum", -1);
    ASSERT_EQ(energyAfterStart, 4);
    vozi::GameManager* game = vozi::GameManager::instance.get();
    // No turn: the ball rolls off the track's first corner, and an endless level is over.
    for (int i = 0; i < 60 * 20 && !HouseAds::Shown("HouseAd"); ++i) w.eng->Frame(kFrame);
    ASSERT_TRUE(HouseAds::Shown("HouseAd"));
    ASSERT_TRUE(w.eng->paused());
    ASSERT_TRUE(ui->gameFinishPanel->activeInHierarchy());
    ASSERT_TRUE(game->IsInvoking("TryAgain"));
    engine::Transform* ball = engine::GameObject::Find("Vozi")->transform();
    const engine::Vector3 fell = ball->position();
    const engine::Vector3 bar = ui->tryAgainCountDownView->transform()->Find("Bar")->localScale();

    w.Run(10.0);
    EXPECT_TRUE(HouseAds::Shown("HouseAd"));
    EXPECT_TRUE(ui->gameFinishPanel->activeInHierarchy());
    EXPECT_EQ(w.store->GetInt("energyNum", -1), energyAfterStart);
    EXPECT_EQ(w.eng->pendingScene(), -1);
    EXPECT_EQ(ball->position(), fell);

    ASSERT_TRUE(w.Click("HouseAdClose"));
    EXPECT_FALSE(HouseAds::Shown("HouseAd"));
    EXPECT_FALSE(w.eng->paused());
    EXPECT_TRUE(ui->gameFinishPanel->activeInHierarchy());
    EXPECT_EQ(ui->tryAgainCountDownView->transform()->Find("Bar")->localScale(), bar)
        << "the countdown has not moved";
    EXPECT_NEAR(ball->position().x, fell.x, 1e-3f);
    EXPECT_NEAR(ball->position().z, fell.z, 1e-3f);
    EXPECT_EQ(w.store->GetInt("energyNum", -1), energyAfterStart);
    // The countdown runs its full length from here.
    w.Run(vozi::GameManager::kCountDownSeconds - 0.3);
    EXPECT_TRUE(game->IsInvoking("TryAgain"));
    EXPECT_TRUE(ui->gameFinishPanel->activeInHierarchy());
}

// The press that closes an ad is the ad's: a ball waiting on the continue panel under it still
// waits afterwards, with the panel up.
TEST_P(HouseAdsOfBothSdksTest, ThePressThatClosesAnAdNeverReachesTheBall) {
    HouseAds w(true, {{"levelNum", 2}}, direct());
    vozi::UiManager* ui = w.Ui();
    ui->HideTutorial();
    ui->HideRaffleIntroView();
    w.Run(2.0);
    ASSERT_TRUE(w.Click("startBtn"));
    // No turn: the ball rolls off at the first corner and is put back to wait for a tap.
    for (int i = 0; i < 60 * 20 && !ui->continuePanel->activeInHierarchy(); ++i) w.eng->Frame(kFrame);
    ASSERT_TRUE(ui->continuePanel->activeInHierarchy());
    w.Run(0.5);
    vozi::VoziController* ball = engine::GameObject::Find("Vozi")->GetComponent<vozi::VoziController>();
    const engine::Vector3 waiting = ball->transform()->position();
    w.Ads()->CloseInterstitialAction = "NONE";
    w.Ads()->TryToShowInterstitial();
    w.eng->Frame(kFrame);
    ASSERT_TRUE(HouseAds::Shown("HouseAd"));
    w.Run(SimulatedAdSdk::kInterstitialCloseAfter + 0.2);
    ASSERT_TRUE(w.Click("HouseAdClose"));
    w.Run(1.0);
    EXPECT_FALSE(HouseAds::Shown("HouseAd"));
    EXPECT_TRUE(ui->continuePanel->activeInHierarchy()) << "still waiting for the player's tap";
    EXPECT_FALSE(ball->shouldResetVelocity);
    EXPECT_NEAR(ball->transform()->position().x, waiting.x, 1e-3f);
    EXPECT_NEAR(ball->transform()->position().z, waiting.z, 1e-3f);
}

// The single network tells of each step of a shown video, in the order a player meets them, and
// its manager stamps the close.
TEST(HouseNetworkAdsTest, AVideoOpensStartsRewardsAndClosesInThatOrder) {
    HouseAds w(true, {{"levelNum", 2}, {"energyNum", 1}}, true);
    w.Run(2.0);
    engine::LogCapture log;
    w.Ads()->RewardVideoCallFrom = "GAME";
    w.Ads()->TryToShowRewardVideo();
    w.Run(SimulatedAdSdk::kVideoSeconds + 0.1);
    w.eng->SetClock(scenarios::kClockStart + 500);
    ASSERT_TRUE(w.Click("HouseAdClose"));
    std::vector<std::string> steps;
    for (const std::string& line : log.Lines())
        if (line.rfind("HandleRewardBasedVideo", 0) == 0) steps.push_back(line);
    EXPECT_EQ(steps, (std::vector<std::string>{"HandleRewardBasedVideoOpened event received",
                                               "HandleRewardBasedVideoStarted event received",
                                               "HandleRewardBasedVideoRewarded event received for 1 energy",
                                               "HandleRewardBasedVideoClosed event received"}));
    EXPECT_EQ(w.store->GetInt("energyNum", -1), 9);
    EXPECT_EQ(w.store->GetString("lastCloseRewardVideoTs", ""), std::to_string(scenarios::kClockStart + 500));
    // The reward asked for the next video while this one was still up (its load waits out the
    // paused game).
    w.Run(SimulatedAdSdk::kLoadSeconds + 0.1);
    EXPECT_TRUE(w.Ads()->IsRewardVideoLoaded());
}

INSTANTIATE_TEST_SUITE_P(Sdks, HouseAdsOfBothSdksTest, testing::Bool(),
                         [](const testing::TestParamInfo<bool>& info) {
                             return info.param ? "direct" : "mediated";
                         });

}  // namespace

TEST(HouseAdsTest, AFillSettingOtherThanOnOrOffIsLoggedAndMeansOff) {
    const std::string dir = (std::filesystem::temp_directory_path() / "vozi-fill-setting").string();
    fakes::ScopedSettings settings;
    for (const char* value : {"maybe", "ON", ""}) {
        SCOPED_TRACE(value);
        settings.Set("simulatedAdFill", value);
        engine::LogCapture log;
        engine::ServiceSet services = vozi::platform::MakeSimulatedServices(dir);
        EXPECT_TRUE(log.Contains("simulatedAdFill is \"" + std::string(value) + "\"")) << value;
        EXPECT_FALSE(SimulatedAdSdk::FillOn());
    }
    for (const char* value : {"on", "off"}) {
        settings.Set("simulatedAdFill", value);
        engine::LogCapture log;
        engine::ServiceSet services = vozi::platform::MakeSimulatedServices(dir);
        EXPECT_FALSE(log.Contains("simulatedAdFill")) << value;
    }
    std::filesystem::remove_all(dir);
}
