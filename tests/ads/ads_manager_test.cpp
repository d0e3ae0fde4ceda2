// The ad manager's contract: what it asks of the SDK, and what follows a close or a reward, with
// an ad and without one.
#include <gtest/gtest.h>

#include <algorithm>

#include "ads/MediatedAdsManager.h"
#include "engine/Log.h"
#include "engine/Ui.h"
#include "scenarios/PlayWorld.h"

namespace {

using scenarios::PlayWorld;
using vozi::MediatedAdsManager;

// Reads the static reference at every call, so a test that builds several worlds gets the manager
// of the current one.
MediatedAdsManager* Ads() { return MediatedAdsManager::instance.get(); }

// Counts exact matches only: "request interstitial" does not count a "plugins interstitial" entry.
size_t Count(const std::vector<std::string>& calls, const std::string& call) {
    return static_cast<size_t>(std::count(calls.begin(), calls.end(), call));
}

// A manager on its own, in an engine without a play screen and before anything initialised it.
struct BareManager {
    // The fake is shared with the engine's services, so a test can set readiness and read the
    // recorded calls through this pointer while the manager uses the same object.
    std::shared_ptr<fakes::FakeMediatedAds> ads = std::make_shared<fakes::FakeMediatedAds>();
    std::unique_ptr<engine::Engine> eng;
    MediatedAdsManager* manager = nullptr;
    BareManager() {
        engine::EngineConfig config;
        config.services.mediatedAds = ads;
        eng = std::make_unique<engine::Engine>(std::move(config));
        // The engine has to exist first, because Create takes no engine argument and works on the
        // current one.
        manager = engine::GameObject::Create("MediatedAdsManager")->AddComponent<MediatedAdsManager>();
        // InitAllAds is left to the test, so that the state before it can be checked too.
        eng->FlushAwake();
    }
};

TEST(AdsManagerTest, BeforeInitialisationNothingCountsAsLoadedAndTheSdkIsNotAsked) {
    BareManager m;
    // The fake has both ads ready, so a false answer can only come from the manager itself; the
    // zero query count then shows that it did not even ask.
    m.ads->interstitialReady = m.ads->videoReady = true;
    EXPECT_FALSE(m.manager->IsInterstitialLoaded());
    EXPECT_FALSE(m.manager->IsRewardVideoLoaded());
    EXPECT_EQ(m.ads->readinessQueries, 0);
}

TEST(AdsManagerTest, InitialisationLoadsThePluginsAndRequestsBothFormatsWithoutTargeting) {
    BareManager m;
    // The capture has to be in place before InitAllAds, whose lines are checked below.
    engine::LogCapture log;
    m.manager->InitAllAds();
    const std::string video = MediatedAdsManager::RewardedVideoUnitId();
    const std::string inter = MediatedAdsManager::InterstitialUnitId();
    // Comparing the whole list fixes the order as well: the plugins of a format load before its
    // first request, video comes before interstitial, and no other call is made.
    EXPECT_EQ(m.ads->calls,
              (std::vector<std::string>{"plugins video " + video, "request video",
                                        "plugins interstitial " + inter, "request interstitial"}));
    ASSERT_EQ(m.ads->videoRequests.size(), 1u);
    const engine::RewardedVideoRequest& r = m.ads->videoRequests[0].second;
    EXPECT_EQ(m.ads->videoRequests[0].first, video);
    EXPECT_EQ(r.latitude, 99999);
    EXPECT_EQ(r.longitude, 99999);
    EXPECT_TRUE(r.mediationSettings.empty() && r.keywords.empty() && r.userDataKeywords.empty() &&
                r.customerId.empty());
    ASSERT_EQ(m.ads->interstitialRequests.size(), 1u);
    EXPECT_TRUE(m.ads->interstitialRequests[0].second.keywords.empty());
    EXPECT_TRUE(m.ads->interstitialRequests[0].second.userDataKeywords.empty());
    const auto& lines = log.Lines();
    auto first = std::find_if(lines.begin(), lines.end(),
                              [](const std::string& l) { return l.find("QQQ") != std::string::npos; });
    // Stops the test here when no line matches, because the next check dereferences the iterator.
    ASSERT_NE(first, lines.end());
    EXPECT_NE(first->find("QQQ InitInterstitial"), std::string::npos);
    // Exactly three tagged lines are expected, so an extra or repeated log line fails the test as
    // well.
    EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                            [](const std::string& l) { return l.find("QQQ") != std::string::npos; }),
              3);
    // Every notification reaches a handler.
    const engine::AdEvents& e = m.ads->events;
    // This checks only that a handler is set for the eleven notifications; what the handlers do is
    // left to the tests below.
    EXPECT_TRUE(e.onRewardedVideoLoaded && e.onRewardedVideoFailed && e.onRewardedVideoFailedToPlay &&
                e.onRewardedVideoClosed && e.onRewardedVideoReceivedReward && e.onInterstitialLoaded &&
                e.onInterstitialFailed && e.onInterstitialDismissed && e.onInterstitialExpired &&
                e.onInterstitialShown && e.onInterstitialClicked);
}

TEST(AdsManagerTest, ThePlaySceneInitialisesTheAdsOnceForTheRun) {
    PlayWorld w({{"levelNum", 2}});
    EXPECT_EQ(Count(w.ads->calls, "plugins video " + MediatedAdsManager::RewardedVideoUnitId()), 1u);
    // TryAgain loads the play scene again and the three frames let it start. A second
    // initialisation would raise the counts below to 2.
    w.Game()->TryAgain();
    w.Frames(3);
    EXPECT_EQ(Count(w.ads->calls, "plugins video " + MediatedAdsManager::RewardedVideoUnitId()), 1u);
    EXPECT_EQ(Count(w.ads->calls, "plugins interstitial " + MediatedAdsManager::InterstitialUnitId()), 1u);
}

// ---- close actions ----------------------------------------------------------------------------

struct CloseCase {
    const char* action;
    bool coverHidden;   // 0.35 s after the close
    int scene;          // the scene load that follows, -1 none
    const char* event;  // the analytics event of the follow-up, "" none
};

// The bool says whether an interstitial is loaded. Ten cases combined with both values give twenty
// tests.
class AdsCloseActionTest : public testing::TestWithParam<std::tuple<CloseCase, bool>> {};

// The same follow-ups whether the interstitial was shown and dismissed, or could not be shown.
TEST_P(AdsCloseActionTest, EachCloseActionRunsItsFollowUp) {
    const auto& [c, loaded] = GetParam();
    PlayWorld w({{"levelNum", 2}});
    w.ads->interstitialReady = loaded;
    // Starting the scene has already requested ads; clearing the list leaves only the calls made
    // from here on.
    w.ads->calls.clear();
    Ads()->CloseInterstitialAction = c.action;
    Ads()->TryToShowInterstitial();
    if (loaded) {
        // The list holds the show call alone, so the next ad has not been requested while this one
        // is still up.
        EXPECT_EQ(w.ads->calls, std::vector<std::string>{"show interstitial"});
        EXPECT_TRUE(w.Shown(w.Ui()->CoverPanel));
        EXPECT_EQ(w.Events("InterstitialShow").size(), 1u);
        // A whole second passes with the ad open, which would expose a follow-up timed from the
        // show instead of the close.
        w.Run(1.0);
        EXPECT_EQ(w.eng->pendingScene(), -1) << "nothing follows before the close";
        // The fake does not close the ad by itself; the test plays the SDK's part by calling the
        // handler.
        w.ads->events.onInterstitialDismissed(MediatedAdsManager::InterstitialUnitId());
    } else {
        EXPECT_EQ(w.Events("InterstitialNotLoaded").size(), 1u);
        w.Ui()->CoverPanel->SetActive(true);  // as if shown: the follow-up hides it
    }
    // With an ad the request comes from the dismissal; without one it comes from the show call
    // itself.
    EXPECT_EQ(Count(w.ads->calls, "request interstitial"), 1u) << "every close asks for the next one";
    if (c.scene >= 0) {
        // The scene load is already pending before another frame runs. These cases do not check
        // the cover, so their coverHidden value is not used.
        EXPECT_EQ(w.eng->pendingScene(), c.scene);
    } else {
        // The cover goes a moment after the close: the finish test below still sees it at 0.25 s
        // and finds it gone at 0.35 s.
        w.Run(0.35);
        EXPECT_EQ(w.eng->pendingScene(), -1);
        EXPECT_EQ(w.Shown(w.Ui()->CoverPanel), !c.coverHidden);
    }
    // An empty event string starts with its terminator, so cases without an event skip this check.
    if (*c.event) {
        EXPECT_EQ(w.Events(c.event).size(), 1u);
    }
}

// "next" and "NEXT" differ only in case, yet only the second loads scene 2: codes are matched case
// by case. "GET_ENERGY" is the one code here that leaves the cover up in the play scene.
INSTANTIATE_TEST_SUITE_P(
    Codes, AdsCloseActionTest,
    testing::Combine(
        testing::Values(CloseCase{"NONE", true, -1, ""}, CloseCase{"GET_ENERGY_IN_GAME", true, -1, ""},
                        CloseCase{"", true, -1, ""},
                        CloseCase{"next", true, -1, ""},  // unmatched: the default
                        CloseCase{"GET_ENERGY", false, -1, ""}, CloseCase{"RESUME", true, -1, "GameContinue"},
                        CloseCase{"TRY_AGAIN", true, 2, "TryAgain"},
                        CloseCase{"TRY_FASTER", true, 2, "TryFaster"},
                        CloseCase{"NEXT", true, 2, "NextStage"}, CloseCase{"BACK", true, 1, "BackToMenu"}),
        testing::Bool()),
    [](const testing::TestParamInfo<std::tuple<CloseCase, bool>>& info) {
        // Test names must be unique and may not be empty. The suffix separates the two runs of an
        // action, and the empty action gets a word of its own.
        std::string name = std::get<0>(info.param).action;
        if (name.empty()) name = "empty";
        return name + (std::get<1>(info.param) ? "_shown" : "_notLoaded");
    });

// When an interstitial closes the game shows on the very next frame: the black cover that lay
// under the ad draws nothing from then on (it only keeps taking presses until it goes), and the
// next ad makes it black again.
TEST(AdsManagerTest, TheGameComesStraightBackWhenAnInterstitialCloses) {
    // None of these four codes loads a scene, so the same play screen is still there to be
    // examined after the close.
    for (const char* action : {"GAME_FINISH", "NONE", "RESUME", "GET_ENERGY_IN_GAME"}) {
        SCOPED_TRACE(action);
        PlayWorld w({{"levelNum", 2}});
        // The second round shows that the cover turns black again after the first close made it
        // transparent or hid it.
        for (int round = 0; round < 2; ++round) {
            w.ads->interstitialReady = true;
            Ads()->CloseInterstitialAction = action;
            Ads()->TryToShowInterstitial();
            engine::GameObject* cover = w.Ui()->CoverPanel.get();
            ASSERT_TRUE(w.Shown(cover));
            EXPECT_EQ(cover->GetComponent<engine::Image>()->color.a, 1.f);  // under the ad: black
            w.Run(1.0);
            w.ads->events.onInterstitialDismissed(MediatedAdsManager::InterstitialUnitId());
            w.eng->Frame(scenarios::kFrame);
            // One frame after the close either state passes: the cover is already hidden, or still
            // active but with alpha 0.
            EXPECT_TRUE(!w.Shown(cover) || cover->GetComponent<engine::Image>()->color.a == 0.f)
                << "the cover still draws after the close";
            // By now the delayed hiding must be done as well, since an active cover would keep
            // taking presses even while transparent.
            w.Run(0.4);
            EXPECT_FALSE(w.Shown(cover));
        }
    }
}

// No dismissal is fired here, so the follow-up starts with the show call. The checks then walk its
// timeline: the cover is still up at 0.25 s, gone at 0.35 s, and the presentation is running at
// 0.45 s.
TEST(AdsManagerTest, AFinishStartsThePresentationAfterTheInterstitial) {
    PlayWorld w({{"levelNum", 2}});
    w.Ui()->CoverPanel->SetActive(true);
    Ads()->CloseInterstitialAction = "GAME_FINISH";
    Ads()->TryToShowInterstitial();
    w.Run(0.25);
    EXPECT_TRUE(w.Shown(w.Ui()->CoverPanel));
    w.Run(0.1);
    EXPECT_FALSE(w.Shown(w.Ui()->CoverPanel));
    // The state is -1 until the presentation begins and 0 in its first step, so hiding the cover
    // and starting the presentation are two separate moments.
    EXPECT_EQ(w.Ui()->gameFinishShowState(), -1);
    w.Run(0.1);
    EXPECT_EQ(w.Ui()->gameFinishShowState(), 0);
    EXPECT_EQ(w.audio->PlayedFiles().back(), "GameFinish.wav");
}

TEST(AdsManagerTest, WithoutAPlayScreenAnInterstitialShowsNoCover) {
    BareManager m;
    // Initialisation has to come first: before it the manager reports nothing as loaded, even with
    // a ready fake.
    m.manager->InitAllAds();
    m.ads->interstitialReady = true;
    m.manager->CloseInterstitialAction = "GET_ENERGY";
    m.manager->TryToShowInterstitial();
    EXPECT_EQ(m.ads->calls.back(), "show interstitial");
    // With no screen to act on, the dismissal must still get through its follow-up and ask for the
    // next ad.
    m.ads->events.onInterstitialDismissed(MediatedAdsManager::InterstitialUnitId());
    EXPECT_EQ(m.ads->calls.back(), "request interstitial");
}

// ---- rewards ----------------------------------------------------------------------------------

struct RewardCase {
    const char* callFrom;
    int energyAfter;  // from 1
};

// Energy starts at 1, so the grant for "GAME" shows as 9, while a code that matches nothing in
// this scene leaves it at 1.
class AdsRewardTest : public testing::TestWithParam<RewardCase> {};

TEST_P(AdsRewardTest, WithNoVideoTheRewardOfTheCallFromCodeIsGrantedAtOnce) {
    PlayWorld w({{"levelNum", 2}, {"energyNum", 1}});
    w.ads->calls.clear();
    Ads()->RewardVideoCallFrom = GetParam().callFrom;
    Ads()->TryToShowRewardVideo();
    EXPECT_EQ(w.Int("energyNum"), GetParam().energyAfter);
    // The next video is requested and the not-loaded event sent for all four codes, including
    // those that grant nothing.
    EXPECT_EQ(w.ads->calls, std::vector<std::string>{"request video"});
    EXPECT_EQ(w.Events("RewardVideoNotLoaded").size(), 1u);
}

// "STAGE_SELECT" rewards the stage-select screen, which is not this scene.
INSTANTIATE_TEST_SUITE_P(Codes, AdsRewardTest,
                         testing::Values(RewardCase{"GAME", 9}, RewardCase{"STAGE_SELECT", 1},
                                         RewardCase{"", 1}, RewardCase{"game", 1}));

TEST(AdsManagerTest, AShownVideoRewardsOnlyThroughItsNotification) {
    PlayWorld w({{"levelNum", 2}, {"energyNum", 1}});
    w.ads->videoReady = true;
    Ads()->RewardVideoCallFrom = "GAME";
    Ads()->TryToShowRewardVideo();
    EXPECT_EQ(w.ads->calls.back(), "show video");
    EXPECT_EQ(w.Events("RewardVideoShow").size(), 1u);
    const std::string unit = MediatedAdsManager::RewardedVideoUnitId();
    w.ads->events.onRewardedVideoClosed(unit);  // closed before its end: nothing
    EXPECT_EQ(w.Int("energyNum"), 1);
    // Cleared so that the list compared below holds only what the reward notification causes.
    w.ads->calls.clear();
    // The amount passed is 1, yet energy goes from 1 to 9: the grant follows the call-from code,
    // not the notification's amount.
    w.ads->events.onRewardedVideoReceivedReward(unit, "energy", 1.f);
    EXPECT_EQ(w.Int("energyNum"), 9);
    EXPECT_EQ(w.ads->calls, std::vector<std::string>{"request video"});
    EXPECT_EQ(w.Events("RewardVideoComplete").size(), 1u);
}

TEST(AdsManagerTest, ARewardNotificationWithAnEmptyCodeOnlyAsksForTheNextVideo) {
    PlayWorld w({{"levelNum", 2}, {"energyNum", 1}});
    w.ads->calls.clear();
    // With no code there is nobody to reward, but the request must still go out or no video would
    // be ready for the next press.
    Ads()->RewardVideoCallFrom = "";
    w.ads->events.onRewardedVideoReceivedReward(MediatedAdsManager::RewardedVideoUnitId(), "", 0.f);
    EXPECT_EQ(w.Int("energyNum"), 1);
    EXPECT_EQ(w.ads->calls, std::vector<std::string>{"request video"});
}

TEST(AdsManagerTest, DeveloperModeShowsNoAdButRunsEveryFollowUpAtOnce) {
    PlayWorld w({{"levelNum", 2}, {"energyNum", 1}, {"isDeveloper", 1}});
    // Both ads are ready, so the missing show calls can only be due to developer mode.
    w.ads->videoReady = w.ads->interstitialReady = true;
    EXPECT_TRUE(Ads()->IsRewardVideoLoaded());  // the queries do not look at developer mode
    EXPECT_TRUE(Ads()->IsInterstitialLoaded());
    Ads()->RewardVideoCallFrom = "GAME";
    Ads()->TryToShowRewardVideo();
    EXPECT_EQ(w.Int("energyNum"), 9);
    Ads()->CloseInterstitialAction = "NEXT";
    Ads()->TryToShowInterstitial();
    // The load is pending straight after the call, with no dismissal fired and no frame run.
    EXPECT_EQ(w.eng->pendingScene(), 2);
    // rfind with position 0 can match only at the start, so this fails for a call that begins with
    // "show", whichever format it names.
    for (const auto& call : w.ads->calls) EXPECT_TRUE(call.rfind("show", 0) != 0) << call;
    // Even "NextStage", which the "NEXT" code sends outside developer mode, must be absent.
    EXPECT_TRUE(w.fakes.analytics->events.empty());
}

TEST(AdsManagerTest, NotificationsAreWrittenToTheLog) {
    PlayWorld w({{"levelNum", 2}});
    engine::LogCapture log;
    const engine::AdEvents& e = w.ads->events;
    // The handlers are given a made-up unit name and must log all the same.
    const std::string unit = "unit";
    e.onRewardedVideoLoaded(unit);
    e.onRewardedVideoFailed(unit, "NO_FILL");
    e.onRewardedVideoFailedToPlay(unit, "E2");
    e.onInterstitialLoaded(unit);
    e.onInterstitialFailed(unit, "NO_FILL");
    e.onInterstitialExpired(unit);
    e.onInterstitialShown(unit);
    e.onInterstitialClicked(unit);
    // Lines are matched by name and, for the failures, by the error text, so dropping the SDK's
    // reason from a log line fails the test.
    for (const char* line : {"OnRewardedVideoLoadedEvent", "OnRewardedVideoFailedEvent NO_FILL",
                             "OnRewardedVideoFailedToPlayEvent E2", "OnInterstitialLoadedEvent",
                             "OnInterstitialFailedEvent NO_FILL", "OnInterstitialExpiredEvent",
                             "OnInterstitialShownEvent", "OnInterstitialClickedEvent"})
        EXPECT_TRUE(log.Contains(line)) << line;
    // The dismissal and the reward are not fired above, because they do have follow-ups.
    EXPECT_EQ(w.eng->pendingScene(), -1);  // none of them does anything more
}

TEST(AdsManagerTest, OneManagerLivesForTheWholeRun) {
    PlayWorld w({{"levelNum", 2}});
    // The reference tracks the object, so testing it again after the reload shows whether this
    // very manager survived.
    engine::Ref<MediatedAdsManager> first(Ads());
    ASSERT_TRUE(first);
    first->CloseInterstitialAction = "NONE";
    w.Game()->TryAgain();  // load the play scene again: its manager copy removes itself
    w.Frames(3);
    EXPECT_TRUE(first);
    EXPECT_EQ(Ads(), first.get());
    EXPECT_EQ(first->CloseInterstitialAction, "NONE");  // a code outlives the screen that wrote it
    int managers = 0;
    // The static reference would not reveal a leftover second copy, so the engine's whole object
    // list is searched.
    for (const auto& o : w.eng->objects())
        if (o->GetComponent<MediatedAdsManager>()) ++managers;
    EXPECT_EQ(managers, 1);
}

}  // namespace
