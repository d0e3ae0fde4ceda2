// The get-energy dialog on a bare canvas, driven with another screen's values: the builder's
// parts and the one dialog behaviour are all a second screen needs.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "ads/DirectAdsManager.h"
#include "ads/MediatedAdsManager.h"
#include "content/RewardDialogView.h"
#include "content/Widgets.h"
#include "engine/Engine.h"
#include "engine/Settings.h"
#include "engine/Ui.h"
#include "fakes/FakeAudio.h"
#include "fakes/FakeServices.h"
#include "fakes/Presses.h"
#include "fakes/ScopedSettings.h"
#include "ui/RewardDialog.h"

namespace {

using vozi::RewardDialog;

// A canvas, an engine on fakes and one dialog, wired as a screen would wire them. The callbacks
// capture this, so an instance must stay where it was built. Members are destroyed in reverse
// order: the dialog goes before the engine, and the engine before the fakes declared above it.
struct BareScreen {
    fakes::FakeServiceSet fakes;
    std::shared_ptr<fakes::FakeMediatedAds> ads = std::make_shared<fakes::FakeMediatedAds>();
    std::shared_ptr<fakes::FakeVibration> vibration = std::make_shared<fakes::FakeVibration>();
    std::unique_ptr<engine::Engine> eng;
    std::unique_ptr<RewardDialog> dialog;
    RewardDialog::Parts parts;
    std::vector<std::string> steps;  // what the screen was asked to do, in order

    explicit BareScreen(int energy) {
        engine::EngineConfig config;
        config.services = fakes.Set();
        // The whole fake set goes in first and the two fakes the tests inspect replace their
        // entries after it; the other way round, this assignment would overwrite them.
        config.services.mediatedAds = ads;
        config.services.vibration = vibration;
        eng = std::make_unique<engine::Engine>(std::move(config));
        eng->store().SetInt("isLogEnable", 1);
        eng->store().SetInt("energyNum", energy);
        auto* manager =
            engine::GameObject::Create("MediatedAdsManager")->AddComponent<vozi::MediatedAdsManager>();
        eng->FlushAwake();
        manager->InitAllAds();

        engine::GameObject* canvas = vozi::content::Canvas("Canvas");
        engine::GameObject* hint = vozi::content::Widget("Hint", canvas->transform(), {0, 500}, {100, 50});
        // The button callbacks look the dialog up when pressed, not now: it is still null here and
        // exists only from the end of this constructor. The third callback just records and hides
        // nothing, unlike values.close below.
        parts = vozi::content::BuildRewardDialog(
            "DialogReward", canvas->transform(),
            {[this] { dialog->ClickGetVideo(); }, [this] { dialog->ClickGetInterstitial(); },
             [this] { steps.push_back("close"); }});
        // The hint is not one of the builder's parts, so it is added after the builder's result
        // has been assigned and before the dialog is made from parts.
        parts.hint = hint;
        RewardDialog::ScreenValues values;
        values.openEvent = "DialogRewardShow";
        values.videoEvent = "ClickGetVideo";
        values.interstitialEvent = "ClickGetInterstitial";
        values.videoCallFrom = "STAGE_SELECT";
        values.interstitialCloseAction = "GET_ENERGY";
        values.beforeOpen = [this] { steps.push_back("dim"); };
        values.close = [this] {
            steps.push_back("close");
            if (engine::GameObject* d = parts.dialog.get()) d->SetActive(false);
        };
        // Only records the grant; this callback leaves the saved energyNum as it was, so the tests
        // read the amount from steps.
        values.addEnergy = [this](int n) { steps.push_back("add " + std::to_string(n)); };
        // Wraps the key instead of translating it, so a label shows which key was picked:
        // has_video becomes <has_video>.
        values.getString = [](const std::string& key) { return "<" + key + ">"; };
        dialog = std::make_unique<RewardDialog>(parts, std::move(values));
        eng->Frame(1 / 60.f);
    }
    vozi::MediatedAdsManager& Manager() { return *vozi::MediatedAdsManager::instance.get(); }
    // Presses the middle of the button on the canvas instead of calling its callback. False means
    // no button of that name was found; true says only that the press was made, so the tests check
    // its effect separately.
    bool Press(const std::string& button) {
        engine::Button* b = engine::UiEvents::FindButton(button);
        if (!b) return false;
        fakes::PressAt(*eng, b->GetComponent<engine::RectTransform>()->WorldRect().center());
        return true;
    }
    // One line per event, in order, with the first parameter only: energyNum with text 3_ gives
    // "DialogRewardShow energyNum=3_". An event without parameters is its bare name, and later
    // parameters are not compared.
    std::vector<std::string> Sent() const {
        std::vector<std::string> out;
        for (const auto& e : fakes.analytics->events)
            out.push_back(e.name + (e.params.empty() ? "" : " " + e.params[0].name + "=" + e.params[0].text));
        return out;
    }
};

TEST(RewardDialogViewTest, BuiltHiddenWithBothButtonsAndTheirTexts) {
    BareScreen s(3);
    // The parts are asserted before the lines below dereference them. Open is never called here,
    // so the hidden state is the one the screen starts with.
    ASSERT_TRUE(s.parts.dialog.get() && s.parts.videoBtn.get() && s.parts.videoBtnTxt.get());
    ASSERT_TRUE(s.parts.interstitialBtn.get() && s.parts.interstitialBtnTxt.get());
    EXPECT_FALSE(s.parts.dialog->activeSelf());
    EXPECT_EQ(s.parts.videoBtn->gameObject()->name, "GetEnergyVideoBtn");
    EXPECT_EQ(s.parts.interstitialBtn->gameObject()->name, "GetEnergyInterstitialBtn");
}

TEST(RewardDialogViewTest, TheScreensValuesDecideEventsCodesAndHowEnergyIsGranted) {
    BareScreen s(3);
    s.ads->interstitialReady = true;
    s.dialog->Open(1000);
    EXPECT_TRUE(s.parts.dialog->activeSelf());
    // The hint came from the screen and not the builder, so this shows that opening also hides a
    // part handed in from outside.
    EXPECT_FALSE(s.parts.hint->activeSelf());
    EXPECT_EQ(s.parts.videoBtnTxt->text, "<has_video>");  // no video: still offered, in the no-video colour
    EXPECT_EQ(s.parts.videoBtnTxt->color, engine::Color::Bytes(114, 30, 229, 255));
    EXPECT_EQ(s.parts.interstitialBtnTxt->text, "<has_interstitial>");

    ASSERT_TRUE(s.Press("GetEnergyVideoBtn"));  // only an interstitial: it is shown, the meter fills at once
    EXPECT_EQ(s.steps, (std::vector<std::string>{"dim", "close", "add 9"}));
    EXPECT_EQ(s.Manager().CloseInterstitialAction, "GET_ENERGY");
    // The list is compared whole, so an extra or reordered event fails. The 2 is what the video
    // button reports with no video but an interstitial ready.
    EXPECT_EQ(s.Sent(), (std::vector<std::string>{"DialogRewardShow energyNum=3_",
                                                  "ClickGetVideo hasRewardVideo=2_", "InterstitialShow"}));
    EXPECT_EQ(s.vibration->calls, (std::vector<int>{60, 60}));
}

TEST(RewardDialogViewTest, AVideoIsLeftToTheAdManagerWithTheScreensCallFromCode) {
    BareScreen s(0);
    s.ads->videoReady = true;
    s.dialog->Open(1000);
    ASSERT_TRUE(s.Press("GetEnergyVideoBtn"));
    EXPECT_EQ(s.Manager().RewardVideoCallFrom, "STAGE_SELECT");
    // An exact match: an "add" step at this point would fail the test.
    EXPECT_EQ(s.steps, (std::vector<std::string>{"dim", "close"}));  // no energy until the reward
    EXPECT_NE(std::find(s.ads->calls.begin(), s.ads->calls.end(), "show video"), s.ads->calls.end());
}

TEST(RewardDialogViewTest, WithoutAnInterstitialItsButtonOnlyLogs) {
    BareScreen s(3);
    s.dialog->Open(1000);
    ASSERT_TRUE(s.Press("GetEnergyInterstitialBtn"));
    // The dialog stays open, and "dim" from opening is the only step: neither close nor addEnergy
    // ran.
    EXPECT_TRUE(s.parts.dialog->activeSelf());
    EXPECT_EQ(s.steps, (std::vector<std::string>{"dim"}));
    // Being the last event, it also shows that no InterstitialShow followed the press.
    EXPECT_EQ(s.Sent().back(), "ClickGetInterstitial hasInterstitial=0_");
}

// With the single network chosen, any screen's dialog cools its video button down for a minute
// after a rewarded video closed, and hands the video to that network's manager.
TEST(RewardDialogViewTest, WithTheDirectNetworkTheVideoButtonCoolsDownOnAnyScreen) {
    // Set before the screen is built and kept in the outer scope, so the setting still holds while
    // the inner block tears the screen and its engine down.
    fakes::ScopedSettings settings{{"adNetwork", "direct"}};
    {
        BareScreen s(0);
        engine::GameObject* g = engine::GameObject::Create("DirectAdsManager");
        g->AddComponent<vozi::DirectAdsManager>();
        g->AddComponent<vozi::DirectAdsStartUp>();
        s.eng->Frame(1 / 60.f);  // the manager starts and sets up both formats
        // The fixture has made the mediated manager too, so the choice is checked before anything
        // relies on it.
        ASSERT_EQ(vozi::AdsManager::Chosen(), vozi::DirectAdsManager::instance.get());
        // The clock is set before the Closed event, which makes 5000 the start of the cool-down.
        s.eng->SetClock(5000);
        s.fakes.singleAds->video->Fire(engine::NetworkAdEvent::Closed);
        struct Moment {
            int64_t at;
            const char* text;
            bool enabled;
        };
        // 5030 is 30 seconds after the close, so the button is off; 5060 is exactly 60 seconds
        // after, and it is on again, so the minute's end is already outside the cool-down.
        for (Moment m : {Moment{5030, "<video_is_cold_down>", false}, Moment{5060, "<has_video>", true}}) {
            s.dialog->Open(m.at);
            EXPECT_EQ(s.parts.videoBtnTxt->text, m.text) << m.at;
            EXPECT_EQ(s.parts.videoBtn->interactable, m.enabled) << m.at;
        }
        s.fakes.singleAds->video->loaded = true;
        // Opened again once the video is loaded and the cool-down is over, so the press below
        // lands on an enabled button.
        s.dialog->Open(5061);
        ASSERT_TRUE(s.Press("GetEnergyVideoBtn"));
        EXPECT_EQ(vozi::DirectAdsManager::instance->RewardVideoCallFrom, "STAGE_SELECT");
        EXPECT_EQ(s.fakes.singleAds->calls.back(), "show video");
    }
}

}  // namespace
