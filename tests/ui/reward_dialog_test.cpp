// The play screen's get-energy dialog: what it offers by the ads loaded, and what each button does.
#include <gtest/gtest.h>

#include <algorithm>

#include "ads/MediatedAdsManager.h"
#include "engine/Time.h"
#include "scenarios/PlayWorld.h"
#include "ui/LocalizationManager.h"

namespace {

using engine::Color;
using scenarios::PlayWorld;
using vozi::MediatedAdsManager;

// Expected texts are looked up by key through the same manager as the game's, so rewording a
// translation does not break a test.
std::string Text(const std::string& key) { return vozi::LocalizationManager::GetInstance().GetValue(key); }

const Color kReady = Color::Bytes(0, 83, 212, 255);
const Color kNoVideo = Color::Bytes(114, 30, 229, 255);

// Matches the whole entry anywhere in the log, whatever its position. Tests that care about the
// last call look at calls.back() instead.
bool Called(PlayWorld& w, const std::string& call) {
    return std::find(w.ads->calls.begin(), w.ads->calls.end(), call) != w.ads->calls.end();
}

// Gives the first parameter as a number, and -1 if the event was sent not at all, more than once
// or without parameters. Comparing the result with 0 or more therefore also checks that the event
// went out exactly once.
long long Param(PlayWorld& w, const std::string& event) {
    const auto sent = w.Events(event);
    return sent.size() == 1 && !sent[0].params.empty() ? std::stoll(sent[0].params[0].text) : -1;
}

// An empty meter at a game over, the hint up and the dialog opened from it.
struct Dialog : PlayWorld {
    // Both ad flags are set before the dialog opens, because its labels and requests depend on
    // them. The two logs are cleared just before the click, so what they hold afterwards comes
    // from the opening alone and not from the game over. The click's result is kept in a field,
    // since a constructor cannot use ASSERT_TRUE; the tests check it where it matters.
    Dialog(bool video, bool interstitial, std::map<std::string, std::string> text = {})
        : PlayWorld({{"levelNum", 2}, {"energyNum", 0}}, std::move(text)) {
        ads->videoReady = video;
        ads->interstitialReady = interstitial;
        Ui()->GameOver();
        Ui()->ResumeNoEnergy();
        ads->calls.clear();
        vibration->calls.clear();
        opened = Click("HintGetEnergy");
    }
    bool opened = false;
};

struct OfferCase {
    const char* name;
    bool video, interstitial;
    // A localization key, not the text itself; the same goes for interstitialText.
    const char* videoText;
    Color videoColor;
    bool videoEnabled;
    const char* interstitialText;
    Color interstitialColor;
};

class RewardDialogOfferTest : public testing::TestWithParam<OfferCase> {};

// Runs once per row of the table below, each time in a new world.
TEST_P(RewardDialogOfferTest, OpeningLabelsTheButtonsAndAsksForWhatIsMissing) {
    const OfferCase& c = GetParam();
    Dialog w(c.video, c.interstitial);
    ASSERT_TRUE(w.opened);
    vozi::UiManager* ui = w.Ui();
    EXPECT_TRUE(w.Shown(ui->DialogRewardCover));
    EXPECT_FALSE(w.Shown(ui->HintGetEnergy));
    // Comparing the whole list means exactly one vibration of 60 for the opening click.
    EXPECT_EQ(w.vibration->calls, std::vector<int>{60});
    EXPECT_EQ(Param(w, "DialogRewardShow2"), 0);  // the meter
    EXPECT_EQ(ui->GetEnergyVideoBtnTxt->text, Text(c.videoText));
    EXPECT_EQ(ui->GetEnergyVideoBtnTxt->color, c.videoColor);
    EXPECT_EQ(ui->GetEnergyVideoBtn->interactable, c.videoEnabled);
    EXPECT_EQ(ui->GetEnergyInterstitialBtnTxt->text, Text(c.interstitialText));
    EXPECT_EQ(ui->GetEnergyInterstitialBtnTxt->color, c.interstitialColor);
    // An ad is requested only if it is missing. In the onlyInterstitial row, "request video" must
    // be in the log and "request interstitial" must not.
    EXPECT_EQ(Called(w, "request video"), !c.video);
    EXPECT_EQ(Called(w, "request interstitial"), !c.interstitial);
}

// The video button stays enabled with the has_video text in all four rows, even with nothing
// loaded; only its colour tells whether a video is there. The interstitial button changes both
// text and colour.
INSTANTIATE_TEST_SUITE_P(
    Ads, RewardDialogOfferTest,
    testing::Values(OfferCase{"videoLoaded", true, false, "has_video", kReady, true,
                              "interstitial_is_cold_down", Color::Black()},
                    OfferCase{"onlyInterstitial", false, true, "has_video", kNoVideo, true,
                              "has_interstitial", kReady},
                    OfferCase{"both", true, true, "has_video", kReady, true, "has_interstitial", kReady},
                    OfferCase{"none", false, false, "has_video", kNoVideo, true, "interstitial_is_cold_down",
                              Color::Black()}),
    [](const testing::TestParamInfo<OfferCase>& info) { return std::string(info.param.name); });

// With both ads loaded the video wins. The click's event carries which way was taken: 1 for a
// video, 2 for an interstitial in its place, 0 for no ad.
TEST(RewardDialogTest, WithAVideoTheEnergyComesOnlyWithTheReward) {
    Dialog w(true, true);
    ASSERT_TRUE(w.Click("GetEnergyVideoBtn"));
    EXPECT_FALSE(w.Shown(w.Ui()->DialogRewardCover));
    EXPECT_EQ(Param(w, "ClickGetVideo2"), 1);
    EXPECT_EQ(MediatedAdsManager::instance->RewardVideoCallFrom, "GAME");
    EXPECT_EQ(w.ads->calls.back(), "show video");
    EXPECT_EQ(w.Int("energyNum"), 0);
    // The fake ads never send the reward by themselves here, so the test fires the callback. The
    // meter goes from 0 to 9 at this step and not when the video starts.
    w.ads->events.onRewardedVideoReceivedReward(MediatedAdsManager::RewardedVideoUnitId(), "energy", 1.f);
    EXPECT_EQ(w.Int("energyNum"), 9);
}

TEST(RewardDialogTest, WithOnlyAnInterstitialTheVideoButtonShowsItAndFillsTheMeterAtOnce) {
    Dialog w(false, true);
    ASSERT_TRUE(w.Click("GetEnergyVideoBtn"));
    EXPECT_EQ(Param(w, "ClickGetVideo2"), 2);
    EXPECT_EQ(MediatedAdsManager::instance->CloseInterstitialAction, "GET_ENERGY_IN_GAME");
    EXPECT_EQ(w.ads->calls.back(), "show interstitial");
    // The cover outlasts the showing of the ad. It goes only after the dismissal callback and a
    // little more running time, hence the Run before the last check.
    EXPECT_TRUE(w.Shown(w.Ui()->CoverPanel));
    EXPECT_EQ(w.Int("energyNum"), 9);
    w.ads->events.onInterstitialDismissed(MediatedAdsManager::InterstitialUnitId());
    w.Run(0.35);
    EXPECT_FALSE(w.Shown(w.Ui()->CoverPanel));
}

// The smaller offer: the meter goes from 0 to 2, against 9 from the video button with the same ad
// loaded.
TEST(RewardDialogTest, TheInterstitialButtonGivesTwoUnitsWhenAnAdIsThere) {
    Dialog w(false, true);
    ASSERT_TRUE(w.Click("GetEnergyInterstitialBtn"));
    EXPECT_EQ(w.Int("energyNum"), 2);
    EXPECT_FALSE(w.Shown(w.Ui()->DialogRewardCover));
    EXPECT_EQ(Param(w, "ClickGetInterstitial2"), 1);
    EXPECT_EQ(w.ads->calls.back(), "show interstitial");
}

// The interstitial button is clicked first because it leaves the dialog open; the video button can
// then be tried in the same world.
TEST(RewardDialogTest, WithNoAdsTheVideoButtonFillsTheMeterAndTheOtherOnlyLogs) {
    Dialog w(false, false);
    // Drops the vibration of the opening click, so the empty list below speaks for the
    // interstitial button alone.
    w.vibration->calls.clear();
    ASSERT_TRUE(w.Click("GetEnergyInterstitialBtn"));
    EXPECT_TRUE(w.Shown(w.Ui()->DialogRewardCover));
    EXPECT_EQ(Param(w, "ClickGetInterstitial2"), 0);
    EXPECT_TRUE(w.vibration->calls.empty());
    EXPECT_EQ(w.Int("energyNum"), 0);
    ASSERT_TRUE(w.Click("GetEnergyVideoBtn"));
    EXPECT_EQ(Param(w, "ClickGetVideo2"), 0);
    EXPECT_EQ(w.Int("energyNum"), 9);
    // rfind with position 0 matches only at the start, so this refuses any "show ..." call while
    // the requests made on opening may stay in the log.
    for (const auto& call : w.ads->calls) EXPECT_TRUE(call.rfind("show", 0) != 0) << call;
}

TEST(RewardDialogTest, AVideoClosedUnderAMinuteAgoIsCoolingDown) {
    // The stored time is text in seconds on the world's clock, here 30 seconds before its start
    // and so inside the minute.
    const std::string thirtyAgo = std::to_string(scenarios::kClockStart - 30);
    Dialog w(false, false, {{"lastCloseRewardVideoTs", thirtyAgo}});
    vozi::UiManager* ui = w.Ui();
    EXPECT_EQ(ui->GetEnergyVideoBtnTxt->text, Text("video_is_cold_down"));
    EXPECT_FALSE(ui->GetEnergyVideoBtn->interactable);
    EXPECT_EQ(ui->GetEnergyVideoBtnTxt->color, Color::Black());
}

TEST(RewardDialogTest, OpeningItFromTheGameOverPanelStopsTheCountdown) {
    Dialog w(false, false);
    EXPECT_FALSE(w.Shown(w.Ui()->tryAgainCountDownView));
    // Runs well on after the opening: had the countdown kept going, a scene change could be
    // pending or done by now.
    w.Run(6.0);
    EXPECT_EQ(w.eng->pendingScene(), -1);
    EXPECT_EQ(w.eng->activeScene(), 2);
    EXPECT_TRUE(w.Shown(w.Ui()->gameFinishPanel));
}

TEST(RewardDialogTest, ItsCloseControlShutsItWithoutAChoice) {
    Dialog w(true, true);
    ASSERT_TRUE(w.Click("DialogRewardClose"));
    EXPECT_FALSE(w.Shown(w.Ui()->DialogRewardCover));
    EXPECT_EQ(w.Int("energyNum"), 0);
    // No event, together with the unchanged meter, shows that closing is not counted as a click on
    // an offer.
    EXPECT_TRUE(w.Events("ClickGetVideo2").empty());
}

}  // namespace
