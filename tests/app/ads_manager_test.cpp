// The ad manager's contract: with no ad the follow-up runs at once; with one, when it closes.
#include <gtest/gtest.h>

#include "ads/MediatedAdsManager.h"
#include "engine/Log.h"
#include "scenarios/PlayWorld.h"

namespace {

using scenarios::PlayWorld;
using vozi::MediatedAdsManager;

// Runs the ad manager inside a play-screen world whose fake ad SDK records the calls it gets. A
// test stores a string naming the follow-up, then asks for an ad; with nothing loaded the
// follow-up needs no ad, otherwise it waits for the SDK's dismissed event. The manager is a
// singleton, so its instance is read afresh on each call, after a PlayWorld has been built.
MediatedAdsManager* Ads() { return MediatedAdsManager::instance.get(); }

TEST(AdsManagerTest, BeforeInitialisationNothingCountsAsLoadedAndTheSdkIsNotAsked) {
    PlayWorld w({{"levelNum", 2}});
    // The SDK has both ads ready, so the two false answers can only come from InitAllAds not
    // having run.
    w.ads->interstitialReady = w.ads->videoReady = true;
    EXPECT_FALSE(Ads()->IsInterstitialLoaded());
    EXPECT_FALSE(Ads()->IsRewardVideoLoaded());
    EXPECT_EQ(w.ads->readinessQueries, 0);
}

TEST(AdsManagerTest, WithNoInterstitialTheCloseActionRunsAtOnce) {
    PlayWorld w({{"levelNum", 2}});
    engine::LogCapture log;
    Ads()->CloseInterstitialAction = "NEXT";
    Ads()->TryToShowInterstitial();
    EXPECT_TRUE(log.Contains("interstitial not loaded"));
    EXPECT_EQ(w.Events("InterstitialNotLoaded").size(), 1u);
    // The failed attempt also asks for an interstitial, ready for a later try.
    EXPECT_EQ(w.ads->calls, std::vector<std::string>{"request interstitial"});
    EXPECT_EQ(w.eng->pendingScene(), 2);  // NextStage
    EXPECT_EQ(w.Events("NextStage").size(), 1u);
}

struct CloseCase {
    const char* action;
    bool coverHidden;
};

class AdsCloseActionTest : public testing::TestWithParam<CloseCase> {};

// The cover goes after a delay: it is still up 0.25 s after the call and gone by 0.35 s.
TEST_P(AdsCloseActionTest, ActionsThatStayOnThePlayScreenHideTheCover) {
    PlayWorld w({{"levelNum", 2}});
    // Turned on by hand, because without a visible cover the hiding could not be seen.
    w.Ui()->CoverPanel->SetActive(true);
    Ads()->CloseInterstitialAction = GetParam().action;
    Ads()->TryToShowInterstitial();
    w.Run(0.25);
    EXPECT_TRUE(w.Shown(w.Ui()->CoverPanel));
    w.Run(0.1);
    EXPECT_EQ(w.Shown(w.Ui()->CoverPanel), !GetParam().coverHidden);
}

INSTANTIATE_TEST_SUITE_P(Codes, AdsCloseActionTest,
                         testing::Values(CloseCase{"NONE", true}, CloseCase{"GET_ENERGY_IN_GAME", true},
                                         CloseCase{"", true}, CloseCase{"next", true},  // unknown: the default
                                         CloseCase{"GET_ENERGY", false}));

// The presentation starts between 0.35 s and 0.45 s after the call; until then its state is -1.
TEST(AdsManagerTest, AFinishStartsThePresentationAfterTheInterstitial) {
    PlayWorld w({{"levelNum", 2}});
    Ads()->CloseInterstitialAction = "GAME_FINISH";
    Ads()->TryToShowInterstitial();
    w.Run(0.35);
    EXPECT_EQ(w.Ui()->gameFinishShowState(), -1);
    w.Run(0.1);
    EXPECT_EQ(w.Ui()->gameFinishShowState(), 0);
    EXPECT_EQ(w.audio->PlayedFiles().back(), "GameFinish.wav");
}

TEST(AdsManagerTest, ALoadedInterstitialShowsUnderTheCoverAndItsCloseRunsTheAction) {
    PlayWorld w({{"levelNum", 2}});
    w.ads->interstitialReady = true;
    Ads()->InitAllAds();
    EXPECT_EQ(w.ads->calls.front(), "plugins video " + MediatedAdsManager::RewardedVideoUnitId());
    Ads()->CloseInterstitialAction = "TRY_AGAIN";
    Ads()->TryToShowInterstitial();
    EXPECT_EQ(w.ads->calls.back(), "show interstitial");
    EXPECT_TRUE(w.Shown(w.Ui()->CoverPanel));
    EXPECT_EQ(w.eng->pendingScene(), -1);  // waits for the close
    w.ads->events.onInterstitialDismissed(MediatedAdsManager::InterstitialUnitId());
    EXPECT_EQ(w.eng->pendingScene(), 2);
    EXPECT_EQ(w.Events("TryAgain").size(), 1u);
}

TEST(AdsManagerTest, ARewardGoesToTheScreenNamedByTheCallFromCode) {
    PlayWorld w({{"levelNum", 2}, {"energyNum", 1}});
    Ads()->RewardVideoCallFrom = "";
    // An empty call-from grants nothing, while "GAME" below fills the meter from 1 to 9 although
    // no video is loaded.
    Ads()->TryToShowRewardVideo();
    EXPECT_EQ(w.Int("energyNum"), 1);
    EXPECT_EQ(w.ads->calls, std::vector<std::string>{"request video"});
    Ads()->RewardVideoCallFrom = "GAME";
    Ads()->TryToShowRewardVideo();
    EXPECT_EQ(w.Int("energyNum"), 9);
    EXPECT_EQ(w.Events("RewardVideoNotLoaded").size(), 2u);
}

TEST(AdsManagerTest, DeveloperModeShowsNoAdButGrantsTheReward) {
    PlayWorld w({{"levelNum", 2}, {"energyNum", 1}, {"isDeveloper", 1}});
    // A ready video shows that the mode, not a missing ad, keeps "show video" out of the calls.
    w.ads->videoReady = true;
    Ads()->InitAllAds();
    Ads()->RewardVideoCallFrom = "GAME";
    Ads()->TryToShowRewardVideo();
    EXPECT_EQ(w.Int("energyNum"), 9);
    for (const auto& call : w.ads->calls) EXPECT_NE(call, "show video");
    EXPECT_TRUE(w.fakes.analytics->events.empty());
}

TEST(AdsManagerTest, OneManagerLivesForTheWholeRun) {
    PlayWorld w({{"levelNum", 2}});
    engine::Ref<MediatedAdsManager> first(Ads());
    ASSERT_TRUE(first);
    first->CloseInterstitialAction = "NONE";
    w.Game()->TryAgain();  // load the play scene again: its manager copy removes itself
    // TryAgain only leaves the scene pending; the frames carry out the load.
    w.Frames(3);
    EXPECT_TRUE(first);
    EXPECT_EQ(Ads(), first.get());
    // Counted over all objects, since the instance pointer alone would not reveal a second
    // manager.
    int managers = 0;
    for (const auto& o : w.eng->objects())
        if (o->GetComponent<MediatedAdsManager>()) ++managers;
    EXPECT_EQ(managers, 1);
}

}  // namespace
