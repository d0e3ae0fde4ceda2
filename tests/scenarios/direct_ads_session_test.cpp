// A session with the single ad network chosen and its house ads filled: a game over shows an
// interstitial, the get-energy dialog's video pays only when watched to its end, and the video
// button cools down for a minute after each video closes.
#include <gtest/gtest.h>

#include "ads/AdsManager.h"
#include "ads/DirectAdsManager.h"
#include "engine/Settings.h"
#include "fakes/ScopedSettings.h"
#include "platform/services/SimulatedNetworkAds.h"
#include "platform/services/SimulatedServices.h"
#include "scenarios/PlayWorld.h"
#include "ui/LocalizationManager.h"

namespace {

using scenarios::PlayWorld;
using vozi::platform::kHouseInterstitialCloseAfter;
using vozi::platform::kHouseVideoSeconds;
using vozi::platform::SimulatedNetworkAdSdk;

// A text of the text table (the play world's Text reads the store).
std::string Local(const std::string& key) { return vozi::LocalizationManager::GetInstance().GetValue(key); }

// The deployment's settings and the network's SDK, both in place before the scene is built.
struct Deployment {
    fakes::ScopedSettings settings{{"adNetwork", "direct"}, {"simulatedAdFill", "on"}};
    std::shared_ptr<SimulatedNetworkAdSdk> sdk = std::make_shared<SimulatedNetworkAdSdk>();
};

struct DirectSession : Deployment, PlayWorld {
    DirectSession()
        : PlayWorld({{"levelNum", 1000}, {"energyNum", 1}},
                    {{"lastGetEnergyTs", std::to_string(scenarios::kClockStart)}}, 7,
                    scenarios::Overlays::Dismissed, [this](engine::ServiceSet& s) { s.singleAds = sdk; }) {}
    static bool Up(const char* name) { return engine::GameObject::Find(name) != nullptr; }
    // The get-energy dialog, reached as the continue button without energy leaves it: by the hint.
    bool OpenDialog() {
        Ui()->ResumeNoEnergy();
        return Click("HintGetEnergy") && Shown(Ui()->DialogRewardCover);
    }
    bool VideoCoolingDown() {
        vozi::UiManager* ui = Ui();
        return ui->GetEnergyVideoBtnTxt->text == Local("video_is_cold_down") &&
               !ui->GetEnergyVideoBtn->interactable &&
               ui->GetEnergyVideoBtnTxt->color == engine::Color::Black();
    }
};

TEST(DirectAdsSessionTest, GameOverInterstitialThenAVideoThatPaysOnlyAtItsEndAndTheCoolDown) {
    DirectSession w;
    ASSERT_NE(vozi::DirectAdsManager::instance.get(), nullptr);
    ASSERT_EQ(vozi::AdsManager::Chosen(), vozi::DirectAdsManager::instance.get());

    // The endless level's first fall is the game over; the interstitial asked for at the start has
    // loaded by then.
    w.Run(SimulatedNetworkAdSdk::kLoadSeconds + 0.1);
    ASSERT_TRUE(w.Click("startBtn"));
    ASSERT_TRUE(w.RunUntil([&] { return DirectSession::Up("HouseAd"); }, 20.0))
        << "no interstitial at the game over";
    EXPECT_TRUE(w.Shown(w.Ui()->gameFinishPanel));
    EXPECT_EQ(w.Events("InterstitialShow").size(), 1u);
    w.Run(kHouseInterstitialCloseAfter + 0.1);
    ASSERT_TRUE(w.Click("HouseAdClose"));
    w.Run(0.4);  // the cover goes 0.3 s after the close
    EXPECT_FALSE(DirectSession::Up("HouseAd"));
    EXPECT_FALSE(w.Shown(w.Ui()->CoverPanel));
    EXPECT_EQ(w.Int("energyNum"), 0);

    // A video closed half-way pays nothing, and the button then cools down.
    ASSERT_TRUE(w.OpenDialog());
    EXPECT_TRUE(w.Ui()->GetEnergyVideoBtn->interactable);
    EXPECT_EQ(w.Ui()->GetEnergyVideoBtnTxt->text, Local("has_video"));
    ASSERT_TRUE(w.Click("GetEnergyVideoBtn"));
    ASSERT_TRUE(DirectSession::Up("HouseAd"));
    w.Run(kHouseVideoSeconds / 2);
    ASSERT_TRUE(w.Click("HouseAdClose"));
    w.Frames(2);
    EXPECT_EQ(w.Int("energyNum"), 0);
    const std::string firstClose = w.Text("lastCloseRewardVideoTs");
    EXPECT_EQ(firstClose, std::to_string(w.eng->ClockNow()));
    ASSERT_TRUE(w.OpenDialog());
    EXPECT_TRUE(w.VideoCoolingDown());
    ASSERT_TRUE(w.Click("DialogRewardClose"));

    // A minute later the video (asked for when the dialog last opened) is there; watched to its
    // end it fills the meter, and the button cools down again.
    w.Run(SimulatedNetworkAdSdk::kLoadSeconds + 0.1);
    w.eng->AdvanceClock(60);
    ASSERT_TRUE(w.OpenDialog());
    EXPECT_FALSE(w.VideoCoolingDown());
    EXPECT_EQ(w.Ui()->GetEnergyVideoBtnTxt->color, engine::Color::Bytes(0, 83, 212, 255));
    ASSERT_TRUE(w.Click("GetEnergyVideoBtn"));
    w.Run(kHouseVideoSeconds + 0.1);
    EXPECT_EQ(w.Int("energyNum"), 9) << "the reward comes at the video's end";
    EXPECT_EQ(w.Events("RewardVideoComplete").size(), 1u);
    ASSERT_TRUE(w.Click("HouseAdClose"));
    w.Frames(2);
    EXPECT_NE(w.Text("lastCloseRewardVideoTs"), firstClose);
    ASSERT_TRUE(w.OpenDialog());
    EXPECT_TRUE(w.VideoCoolingDown());
}

}  // namespace
