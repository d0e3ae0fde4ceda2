// The ad manager over one ad network: the same contract as the mediated one through the game's
// routing, its own handlers and order of steps, and the stamp of a closed rewarded video that the
// get-energy dialog cools down by.
#include <gtest/gtest.h>

#include <algorithm>

#include "ads/DirectAdsManager.h"
#include "ads/MediatedAdsManager.h"
#include "content/AdRouting.h"
#include "engine/Log.h"
#include "engine/Settings.h"
#include "engine/Time.h"
#include "fakes/ScopedSettings.h"
#include "scenarios/PlayWorld.h"
#include "ui/LocalizationManager.h"

namespace {

using engine::NetworkAdEvent;
using scenarios::PlayWorld;
using vozi::DirectAdsManager;

// Null while the mediated manager runs, as the first test checks. It is read afresh on each call,
// so hold no copy of it across a scene change.
DirectAdsManager* Ads() { return DirectAdsManager::instance.get(); }

// Looks the expected wording up in the localization table by its key, so the dialog tests pin
// which message is shown and not its words.
std::string Text(const std::string& key) { return vozi::LocalizationManager::GetInstance().GetValue(key); }

// The deployment's choice, set before the scene is built and dropped after the test.
struct Network {
    explicit Network(const char* name) : settings{{"adNetwork", name}} {}
    fakes::ScopedSettings settings;
};

// The play scene with the direct manager, initialised by the scene's start as a run does it.
struct DirectWorld : Network, PlayWorld {
    // The base order matters: Network is built before PlayWorld, so the setting is in place when
    // the scene picks its manager, and it is destroyed after PlayWorld, so the setting holds until
    // the world is gone.
    explicit DirectWorld(std::map<std::string, int> saved = {{"levelNum", 2}})
        : Network("direct"), PlayWorld(std::move(saved)) {}
    // These are references into the fake SDK itself. Setting `loaded` or firing an event through
    // them acts on the same ad objects the manager uses.
    fakes::FakeNetworkAd& video() { return *fakes.singleAds->video; }
    fakes::FakeNetworkAd& interstitial() { return *fakes.singleAds->interstitial; }
    // Counts entries equal to the whole string. Calls are recorded with their unit id where they
    // take one, so "load video" without its id would count nothing.
    size_t Calls(const std::string& call) {
        const auto& c = fakes.singleAds->calls;
        return static_cast<size_t>(std::count(c.begin(), c.end(), call));
    }
};

TEST(DirectAdsManagerTest, TheSettingChoosesTheManagerAndTheSceneInitialisesItOnceForTheRun) {
    {
        // The mediated world lives in its own block so that it is gone before the direct one is
        // built. The checks on each side then see one manager set and the other null.
        PlayWorld mediated({{"levelNum", 2}});
        EXPECT_EQ(vozi::AdsManager::Chosen(), vozi::MediatedAdsManager::instance.get());
        EXPECT_EQ(Ads(), nullptr);
        EXPECT_TRUE(mediated.fakes.singleAds->calls.empty());
    }
    DirectWorld w;
    ASSERT_NE(Ads(), nullptr);
    EXPECT_EQ(vozi::AdsManager::Chosen(), Ads());
    EXPECT_EQ(vozi::MediatedAdsManager::instance.get(), nullptr);
    EXPECT_TRUE(w.ads->calls.empty()) << "the mediated SDK is left alone";
    const std::string video = DirectAdsManager::RewardedVideoUnitId(false);
    const std::string inter = DirectAdsManager::InterstitialUnitId(false);
    // The whole list is compared, so an extra, missing or reordered call fails. The video object
    // is fetched and loaded before the interstitial is created and loaded.
    EXPECT_EQ(w.fakes.singleAds->calls,
              (std::vector<std::string>{"get video", "load video " + video, "create interstitial " + inter,
                                        "load interstitial"}));
    // The order in which the manager attached its handlers. A video has seven events, an
    // interstitial five, as nothing is started or rewarded there.
    EXPECT_EQ(w.video().order, (std::vector<NetworkAdEvent>{
                                   NetworkAdEvent::Loaded, NetworkAdEvent::FailedToLoad,
                                   NetworkAdEvent::Opening, NetworkAdEvent::Started, NetworkAdEvent::Rewarded,
                                   NetworkAdEvent::Closed, NetworkAdEvent::LeavingApplication}));
    EXPECT_EQ(w.interstitial().order,
              (std::vector<NetworkAdEvent>{NetworkAdEvent::Loaded, NetworkAdEvent::FailedToLoad,
                                           NetworkAdEvent::Opening, NetworkAdEvent::Closed,
                                           NetworkAdEvent::LeavingApplication}));

    // A reload of the scene brings a second manager, which removes itself; nothing is set up twice.
    engine::LogCapture log;
    w.Game()->TryAgain();
    // The frames give the requested load time to run and the second manager time to wake and
    // remove itself. The counts below still include the first setup, so 1 means that no second one
    // happened.
    w.Frames(3);
    EXPECT_TRUE(log.Contains("instance destroy"));
    EXPECT_EQ(w.Calls("get video"), 1u);
    EXPECT_EQ(w.video().handlers.size(), 7u);
    EXPECT_EQ(w.Calls("create interstitial " + inter), 1u);
}

TEST(DirectAdsManagerTest, AnUnknownNetworkRunsTheMediatedManagerAndSaysSo) {
    engine::LogCapture log;
    // The capital D is the point: the name is matched by exact case, so "Direct" counts as
    // unknown. The log capture is already open here because the message is written while the world
    // is being built.
    Network n("Direct");
    PlayWorld w({{"levelNum", 2}});
    EXPECT_EQ(vozi::AdsManager::Chosen(), vozi::MediatedAdsManager::instance.get());
    // Needed beside the line above, which would also pass if both pointers were null.
    EXPECT_NE(vozi::AdsManager::Chosen(), nullptr);
    EXPECT_TRUE(log.Contains("Setting adNetwork \"Direct\" is neither"));
}

TEST(DirectAdsManagerTest, TheUnitsAreSettingsInLiveAndTestPairs) {
    Network n("direct");
    // Each key gets a value made from its own name, so a lookup that mixed up live and test, or
    // video and interstitial, would return a visibly different string.
    for (const char* key : {"directInterstitialUnitId", "directRewardedVideoUnitId",
                            "directTestInterstitialUnitId", "directTestRewardedVideoUnitId"})
        n.settings.Set(key, std::string("acct/") + key);
    engine::Engine eng{engine::EngineConfig{}};
    EXPECT_EQ(DirectAdsManager::InterstitialUnitId(false), "acct/directInterstitialUnitId");
    EXPECT_EQ(DirectAdsManager::RewardedVideoUnitId(false), "acct/directRewardedVideoUnitId");
    EXPECT_EQ(DirectAdsManager::InterstitialUnitId(true), "acct/directTestInterstitialUnitId");
    EXPECT_EQ(DirectAdsManager::RewardedVideoUnitId(true), "acct/directTestRewardedVideoUnitId");
}

TEST(DirectAdsManagerTest, BeforeInitialisationNextRunsAtOnceAndARequestDoesNothing) {
    PlayWorld w({{"levelNum", 2}});  // the mediated manager runs; a direct one of our own, never set up
    auto* direct = engine::GameObject::Create("DirectAdsManager")->AddComponent<DirectAdsManager>();
    direct->followUps = std::make_shared<vozi::AdRouting>();
    // Runs the pending Awake, after which `instance` points to this component. No initialisation
    // follows, and that is the state under test.
    w.eng->FlushAwake();
    ASSERT_EQ(Ads(), direct);
    // The fake claims to have a video, so the false answers below come from the manager's own
    // state. The query count of 0 confirms that it never asked the SDK.
    w.fakes.singleAds->video->loaded = true;
    EXPECT_FALSE(direct->IsInterstitialLoaded());
    EXPECT_FALSE(direct->IsRewardVideoLoaded());
    direct->RequestInterstitial();
    direct->RequestRewardedVideo();
    EXPECT_TRUE(w.fakes.singleAds->calls.empty());
    EXPECT_EQ(w.fakes.singleAds->video->loadedQueries, 0);

    engine::LogCapture log;
    // "NEXT" goes through the real AdRouting, so the follow-up shows as one NextStage event and a
    // pending load of scene 2. The not-loaded event is still sent, but its debug line is not
    // written on this path.
    direct->CloseInterstitialAction = "NEXT";
    direct->TryToShowInterstitial();
    EXPECT_EQ(w.Events("NextStage").size(), 1u);
    EXPECT_EQ(w.eng->pendingScene(), 2);
    EXPECT_EQ(w.Events("InterstitialNotLoaded").size(), 1u);
    EXPECT_TRUE(log.Contains("interstitial try"));
    EXPECT_FALSE(log.Contains("interstitial not loaded"));
    EXPECT_TRUE(w.fakes.singleAds->calls.empty());

    // Energy goes from 2 to 9 here and from 1 to 9 in the developer mode test, so the reward is
    // not a fixed amount added to what the player had.
    w.store->SetInt("energyNum", 2);
    direct->RewardVideoCallFrom = "GAME";
    direct->TryToShowRewardVideo();
    EXPECT_EQ(w.Int("energyNum"), 9) << "no video: the reward at once";
}

// What the routing sees when a reward or a close arrives, and what analytics had been sent by then.
struct Recorder : vozi::AdFollowUps {
    // Keeps references to both fakes and reads them at each follow-up, so they must be alive
    // whenever one can arrive.
    explicit Recorder(fakes::FakeAnalytics& a, fakes::FakeSingleAds& s) : analytics(a), sdk(s) {}
    void Reward(const std::string& callFrom) override { Note("reward " + callFrom); }
    void InterstitialClosed(const std::string& action) override { Note("close " + action); }
    void InterstitialShown() override { Note("shown"); }
    // Freezes the state at the moment of the call. With no analytics sent and one SDK call made, a
    // reward for GAME is noted as "reward GAME | sdk calls 1"; an event sent later cannot appear
    // in that entry.
    void Note(std::string what) {
        for (const auto& e : analytics.events) what += " | " + e.name;
        what += " | sdk calls " + std::to_string(sdk.calls.size());
        seen.push_back(what);
    }
    fakes::FakeAnalytics& analytics;
    fakes::FakeSingleAds& sdk;
    std::vector<std::string> seen;
};

TEST(DirectAdsManagerTest, RewardAndNotLoadedPathsRunInTheirOwnOrder) {
    DirectWorld w;
    auto rec = std::make_shared<Recorder>(*w.fakes.analytics, *w.fakes.singleAds);
    Ads()->followUps = rec;
    // The scene's start has already sent events and made SDK calls. Without clearing both, the
    // exact strings and counts below would include them.
    w.fakes.analytics->events.clear();
    w.fakes.singleAds->calls.clear();

    // No video: granted first (after the re-request), logged after.
    Ads()->RewardVideoCallFrom = "GAME";
    Ads()->TryToShowRewardVideo();
    ASSERT_EQ(rec->seen.size(), 1u);
    // One SDK call and no event name: the new video had been requested before the reward, and
    // RewardVideoNotLoaded was sent after it.
    EXPECT_EQ(rec->seen[0], "reward GAME | sdk calls 1");
    EXPECT_EQ(w.fakes.singleAds->calls[0], "load video " + DirectAdsManager::RewardedVideoUnitId(false));
    EXPECT_EQ(w.Events("RewardVideoNotLoaded").size(), 1u);

    // A video that is there: shown, and the reward comes only from the network, logged first.
    w.fakes.analytics->events.clear();
    w.fakes.singleAds->calls.clear();
    w.video().loaded = true;
    Ads()->TryToShowRewardVideo();
    EXPECT_EQ(w.fakes.singleAds->calls, std::vector<std::string>{"show video"});
    EXPECT_EQ(w.Events("RewardVideoShow").size(), 1u);
    // Still the one entry from the first part: showing a video pays nothing by itself.
    EXPECT_EQ(rec->seen.size(), 1u);
    engine::LogCapture log;
    w.video().Fire(NetworkAdEvent::Rewarded, {"", "energy", 1});
    ASSERT_EQ(rec->seen.size(), 2u);
    // Both events precede the reward. The two SDK calls are the show and one more made while the
    // reward was handled, before the follow-up ran.
    EXPECT_EQ(rec->seen[1], "reward GAME | RewardVideoShow | RewardVideoComplete | sdk calls 2");
    EXPECT_TRUE(log.Contains("HandleRewardBasedVideoRewarded event received for 1 energy"));

    // An interstitial that is there: the cover goes up at once, the close action at its close.
    w.interstitial().loaded = true;
    Ads()->CloseInterstitialAction = "GAME_FINISH";
    Ads()->TryToShowInterstitial();
    EXPECT_EQ(w.fakes.singleAds->calls.back(), "show interstitial");
    // `rfind(text, 0) == 0` tests for a prefix. The rest of the entry lists the analytics events
    // so far, which the next line searches for InterstitialShow.
    EXPECT_EQ(rec->seen.back().rfind("shown", 0), 0u);
    EXPECT_NE(rec->seen.back().find("InterstitialShow"), std::string::npos);
    w.interstitial().Fire(NetworkAdEvent::Closed);
    EXPECT_EQ(w.fakes.singleAds->calls.back(), "load interstitial")
        << "every close asks for the next one first";
    EXPECT_EQ(rec->seen.back().rfind("close GAME_FINISH", 0), 0u);
    EXPECT_TRUE(log.Contains("interstitial try"));
    EXPECT_TRUE(log.Contains("interstitial is loaded"));
}

// One event to fire and the text it must log. `video` picks the ad that fires it; `args` holds the
// message, the reward type and the amount, in that order.
struct HandlerCase {
    bool video;
    NetworkAdEvent event;
    engine::NetworkAdEventArgs args;
    const char* line;
};

TEST(DirectAdsManagerTest, EveryHandlerWritesItsDebugLine) {
    // The amount 2.5 here and 1 in the test above fix how the number is printed: "2.5" and "1",
    // with no trailing zeros.
    const HandlerCase cases[] = {
        {true, NetworkAdEvent::Loaded, {}, "HandleRewardBasedVideoLoaded event received"},
        {true,
         NetworkAdEvent::FailedToLoad,
         {"No fill", "", 0},
         "HandleRewardBasedVideoFailedToLoad event received with message: No fill"},
        {true, NetworkAdEvent::Opening, {}, "HandleRewardBasedVideoOpened event received"},
        {true, NetworkAdEvent::Started, {}, "HandleRewardBasedVideoStarted event received"},
        {true,
         NetworkAdEvent::Rewarded,
         {"", "coins", 2.5},
         "HandleRewardBasedVideoRewarded event received for 2.5 coins"},
        {true, NetworkAdEvent::Closed, {}, "HandleRewardBasedVideoClosed event received"},
        {true,
         NetworkAdEvent::LeavingApplication,
         {},
         "HandleRewardBasedVideoLeftApplication event received"},
        {false, NetworkAdEvent::Loaded, {}, "HandleAdLoaded event received"},
        {false,
         NetworkAdEvent::FailedToLoad,
         {"Network error", "", 0},
         "HandleFailedToReceiveAd event received with message: Network error"},
        {false, NetworkAdEvent::Opening, {}, "HandleAdOpened event received"},
        {false, NetworkAdEvent::Closed, {}, "HandleAdClosed event received"},
        {false, NetworkAdEvent::LeavingApplication, {}, "HandleAdLeavingApplication event received"},
    };
    DirectWorld w;
    for (const HandlerCase& c : cases) {
        // A new capture for each case, so a line logged by an earlier event cannot satisfy a later
        // one.
        engine::LogCapture log;
        (c.video ? w.video() : w.interstitial()).Fire(c.event, c.args);
        EXPECT_TRUE(log.Contains(c.line)) << c.line;
    }
}

TEST(DirectAdsManagerTest, AClosedVideoStampsItsMomentAndTheDialogCoolsDownForAMinute) {
    DirectWorld w({{"levelNum", 2}, {"energyNum", 0}});
    int64_t noon = 0;
    ASSERT_TRUE(engine::Clock::Parse("2026-12-24T12:00:00", noon));
    w.eng->SetClock(noon);
    w.video().Fire(NetworkAdEvent::Closed);
    // The stamp is the engine clock's time in seconds, saved as decimal text. The cooldown sums
    // below rely on that unit.
    EXPECT_EQ(w.Text("lastCloseRewardVideoTs"), std::to_string(noon));

    vozi::UiManager* ui = w.Ui();
    struct Moment {
        int64_t after;
        bool coolingDown;
    };
    // Pins the edge: 59 seconds after the close the button is still blocked, and at exactly 60 it
    // is free. The dialog is hidden and shown again each time because the state is worked out on
    // opening.
    for (Moment m : {Moment{0, true}, Moment{59, true}, Moment{60, false}}) {
        w.eng->SetClock(noon + m.after);
        ui->DialogRewardCoverShow();
        EXPECT_EQ(ui->GetEnergyVideoBtnTxt->text, Text(m.coolingDown ? "video_is_cold_down" : "has_video"))
            << m.after;
        EXPECT_EQ(ui->GetEnergyVideoBtn->interactable, !m.coolingDown) << m.after;
        EXPECT_EQ(ui->GetEnergyVideoBtnTxt->color,
                  m.coolingDown ? engine::Color::Black() : engine::Color::Bytes(114, 30, 229, 255))
            << m.after;
        ui->DialogRewardCoverHide();
    }
    // A close stamped an hour ahead (the clock was set back) counts as now: a minute, not an hour.
    w.store->SetString("lastCloseRewardVideoTs", std::to_string(noon + 3600));
    // The first opening, at noon + 100, finds a stamp of noon + 3600 and replaces it with noon +
    // 100, so the button is free at noon + 160. Taken as it stood, the stamp would block it until
    // noon + 3660. The order of the two moments matters, since the first rewrites the stamp.
    for (Moment m : {Moment{100, true}, Moment{160, false}}) {
        w.eng->SetClock(noon + m.after);
        ui->DialogRewardCoverShow();
        EXPECT_EQ(ui->GetEnergyVideoBtn->interactable, !m.coolingDown) << m.after;
        ui->DialogRewardCoverHide();
    }
    EXPECT_EQ(w.Text("lastCloseRewardVideoTs"), std::to_string(noon + 100));

    // A loaded video is offered whatever the stamp says.
    w.eng->SetClock(noon + 10);
    w.video().loaded = true;
    ui->DialogRewardCoverShow();
    EXPECT_TRUE(ui->GetEnergyVideoBtn->interactable);
    EXPECT_EQ(ui->GetEnergyVideoBtnTxt->text, Text("has_video"));
}

TEST(DirectAdsManagerTest, DeveloperModeGrantsTheRewardWithoutShowingAnything) {
    DirectWorld w({{"levelNum", 2}, {"energyNum", 1}, {"isDeveloper", 1}});
    // Both ads are ready, so the absence of a show call below is due to developer mode and not to
    // a lack of ads.
    w.video().loaded = true;
    w.interstitial().loaded = true;
    w.fakes.singleAds->calls.clear();
    w.fakes.analytics->events.clear();
    Ads()->RewardVideoCallFrom = "GAME";
    Ads()->TryToShowRewardVideo();
    EXPECT_EQ(w.Int("energyNum"), 9);
    Ads()->CloseInterstitialAction = "NEXT";
    Ads()->TryToShowInterstitial();
    EXPECT_EQ(w.eng->pendingScene(), 2);
    // Load requests may still appear in the list; what must not is a call that begins with "show".
    for (const auto& call : w.fakes.singleAds->calls) EXPECT_NE(call.rfind("show", 0), 0u) << call;
    EXPECT_TRUE(w.fakes.analytics->events.empty()) << "developer mode sends no analytics";
    EXPECT_FALSE(engine::GameObject::Find("HouseAd"));
}

}  // namespace
