// The rating prompt: when it asks, what each rating shows and where it leads.
#include <gtest/gtest.h>

#include "engine/Settings.h"
#include "fakes/ScopedSettings.h"
#include "play/StarRateCover.h"
#include "scenarios/PlayWorld.h"
#include "ui/LocalizationManager.h"

namespace {

using scenarios::Overlays;
using scenarios::PlayWorld;
using vozi::StarRateCover;

// Expected texts are looked up by key at run time, so the assertions follow the localization table
// and not a fixed wording.
std::string Text(const std::string& key) { return vozi::LocalizationManager::GetInstance().GetValue(key); }

StarRateCover* Prompt(PlayWorld& w) { return w.Ui()->StarRateCover->GetComponent<StarRateCover>(); }

struct AskCase {
    int level;
    // The count stored before the start. The cases ask at 4, 9, 14 and 19 but not at 5, so the
    // prompt falls where this count plus one is a multiple of five: 14 + 1 = 15.
    int games;
    int rated;  // "StarRate"; -1 never
    bool asks;
};

class StarRateAskTest : public testing::TestWithParam<AskCase> {};

TEST_P(StarRateAskTest, AnUnratedPlayerIsAskedOnLevelThreeAndUpEveryFifthAttempt) {
    const AskCase& c = GetParam();
    // The stored values go in with construction and the check follows at once, so the decision to
    // ask is made while the world starts.
    PlayWorld w({{"levelNum", c.level}, {"gameTimes", c.games}, {"StarRate", c.rated}}, {}, 7,
                Overlays::AsShown);
    EXPECT_EQ(w.Shown(w.Ui()->StarRateCover), c.asks);
    // The analytics event has to agree with what is visible: one when the prompt is up, none when
    // it stays away.
    EXPECT_EQ(w.Events("StarRateShow").size(), c.asks ? 1u : 0u);
}

// Each refusal breaks one condition: level 2 is too low, 5 games is off the beat, and ratings 2
// and 5 show that a saved rating ends the asking whether it was low or high.
INSTANTIATE_TEST_SUITE_P(Cases, StarRateAskTest,
                         testing::Values(AskCase{2, 4, -1, false}, AskCase{3, 4, -1, true},
                                         AskCase{3, 5, -1, false}, AskCase{7, 9, -1, true},
                                         AskCase{3, 14, -1, true}, AskCase{3, 4, 2, false},
                                         AskCase{3, 4, 5, false}, AskCase{1000, 19, -1, true}));

TEST(StarRateTest, TheTutorialWaitsForThePromptToClose) {
    PlayWorld w({{"levelNum", 5}, {"gameTimes", 4}}, {}, 7, Overlays::AsShown);
    vozi::UiManager* ui = w.Ui();
    ASSERT_TRUE(w.Shown(ui->StarRateCover));
    EXPECT_FALSE(w.Shown(ui->TutorialCover));
    StarRateCover* prompt = Prompt(w);
    EXPECT_EQ(prompt->StarRateTitle->text, Text("star_rate_default_title"));
    EXPECT_EQ(prompt->StarRateDesc->text, Text("star_rate_default_desc"));
    EXPECT_TRUE(w.Shown(prompt->RuzivoPose));
    // The confirm and cancel controls stay hidden until a star is chosen.
    EXPECT_FALSE(w.Shown(prompt->AppRateControl));
    EXPECT_FALSE(w.Shown(prompt->GooglePlayIcon));
    ASSERT_TRUE(w.Click("StarRateClose"));  // closed without a rating: asked again another time
    EXPECT_FALSE(w.Shown(ui->StarRateCover));
    EXPECT_TRUE(w.Shown(ui->TutorialCover));
    // No rating was stored at the start, so reading back the default of -1 shows that closing
    // saved nothing.
    EXPECT_EQ(w.Int("StarRate", -1), -1);
}

struct RateCase {
    int rate;
    const char* title;
    const char* desc;
    bool storeIcon;
    const char* link;  // setting
};

// The two links are deployment settings; these stand in for them.
class StarRateChoiceTest : public testing::TestWithParam<RateCase> {
protected:
    // As a fixture member this is set before the test body builds its world, and it outlives that
    // world.
    fakes::ScopedSettings settings{{"storeLink", "https://store.test/apps/vozi"},
                                   {"surveyLink", "https://survey.test/vozi"}};
};

TEST_P(StarRateChoiceTest, ARatingShowsItsTextsAndConfirmingOpensItsLink) {
    const RateCase& c = GetParam();
    PlayWorld w({{"levelNum", 3}, {"gameTimes", 4}}, {}, 7, Overlays::AsShown);
    StarRateCover* prompt = Prompt(w);
    ASSERT_TRUE(w.Click("StarRate" + std::to_string(c.rate)));
    EXPECT_EQ(prompt->StarRateTitle->text, Text(c.title));
    EXPECT_EQ(prompt->StarRateDesc->text, Text(c.desc));
    EXPECT_EQ(w.Shown(prompt->GooglePlayIcon), c.storeIcon);
    EXPECT_FALSE(w.Shown(prompt->RuzivoPose));
    EXPECT_TRUE(w.Shown(prompt->AppRateControl));
    EXPECT_EQ(prompt->ConfirmBtnTxt->text, Text("sure"));
    EXPECT_EQ(prompt->CancelBtnTxt->text, Text("no"));
    // The array counts from 0 and ratings from 1, hence the i - 1 below.
    const engine::Image* stars[] = {prompt->StarRate1.get(), prompt->StarRate2.get(), prompt->StarRate3.get(),
                                    prompt->StarRate4.get(), prompt->StarRate5.get()};
    for (int i = 1; i <= 5; ++i) {
        // For a rating of 3, stars 1 to 3 carry the lit sprite and stars 4 and 5 the unlit one.
        EXPECT_EQ(stars[i - 1]->sprite, i <= c.rate ? prompt->StarRateOn : prompt->StarRateOff) << i;
        EXPECT_EQ(stars[i - 1]->color, engine::Color::Bytes(243, 240, 36, 255));
    }
    EXPECT_EQ(w.Int("StarRate"), c.rate);  // saved at the choice
    // Stops the test here if the event is absent, because the next line indexes the first entry.
    ASSERT_EQ(w.Events("StarRate").size(), 1u);
    EXPECT_EQ(w.Events("StarRate")[0].params[0].name, "rate");

    ASSERT_TRUE(w.Click("StarRateConfirmBtn"));
    // Comparing whole lists also proves that nothing else was opened.
    EXPECT_EQ(w.app->opened, std::vector<std::string>{engine::Settings::Get(c.link)});
    EXPECT_EQ(w.vibration->calls, std::vector<int>{60});
    EXPECT_EQ(w.Events("StarRateConfirm").size(), 1u);
    EXPECT_FALSE(w.Shown(w.Ui()->StarRateCover));
}

// Only a 5 leads to the store and shows its icon. A 4 has a title of its own but shares the
// description and the survey link with the lower ratings.
INSTANTIATE_TEST_SUITE_P(
    Ratings, StarRateChoiceTest,
    testing::Values(RateCase{1, "star_rate_1_title", "star_rate_1_desc", false, "surveyLink"},
                    RateCase{3, "star_rate_1_title", "star_rate_1_desc", false, "surveyLink"},
                    RateCase{4, "star_rate_4_title", "star_rate_1_desc", false, "surveyLink"},
                    RateCase{5, "star_rate_5_title", "star_rate_5_desc", true, "storeLink"}));

TEST(StarRateTest, TheFirstChoiceStandsAndCancellingStillEndsTheAsking) {
    PlayWorld w({{"levelNum", 3}, {"gameTimes", 4}}, {}, 7, Overlays::AsShown);
    StarRateCover* prompt = Prompt(w);
    ASSERT_TRUE(w.Click("StarRate3"));
    // The second click still lands on a star, but it must change neither the rating, nor the
    // store, nor the number of events.
    ASSERT_TRUE(w.Click("StarRate5"));
    EXPECT_EQ(prompt->rate, 3);
    EXPECT_EQ(w.Int("StarRate"), 3);
    EXPECT_EQ(w.Events("StarRate").size(), 1u);
    ASSERT_TRUE(w.Click("StarRateCancelBtn"));
    EXPECT_TRUE(w.app->opened.empty());
    EXPECT_FALSE(w.Shown(w.Ui()->StarRateCover));
    w.Game()->TryAgain();  // the next qualifying start does not ask again
    // With 9 games an unrated player at this level would be asked, so the saved 3 is what has to
    // keep the prompt away.
    w.store->SetInt("gameTimes", 9);
    w.Frames(3);
    EXPECT_FALSE(w.Shown(w.Ui()->StarRateCover));
}

// Chosen stars are lit (gold), the others dark outlines, as the player moves the rating.
TEST(StarRateLookTest, ChosenStarsAreLit) {
    const engine::Color gold = engine::Color::Bytes(255, 200, 40);
    for (const int rate : {4, 1, 5}) {
        SCOPED_TRACE(rate);
        // Each rating gets its own world, so no earlier choice carries over.
        PlayWorld w({{"levelNum", 3}, {"gameTimes", 4}}, {}, 7, Overlays::AsShown);
        ASSERT_TRUE(w.Shown(w.Ui()->StarRateCover));
        StarRateCover* prompt = Prompt(w);
        // The rating is set directly, without a click, and one frame runs before the glyphs are
        // read.
        prompt->SetRate(rate);
        w.Frames(1);
        int i = 0;
        for (auto* star : {&prompt->StarRate1, &prompt->StarRate2, &prompt->StarRate3, &prompt->StarRate4,
                           &prompt->StarRate5}) {
            ++i;
            auto* glyph = (*star)->transform()->Find("Glyph")->gameObject()->GetComponent<engine::Text>();
            // Both sides are booleans: a chosen star must be exactly gold, while an unchosen one
            // may have any other colour.
            EXPECT_EQ(glyph->color == gold, i <= rate) << "star " << i;
            EXPECT_EQ(glyph->text, i <= rate ? "\u2605" : "\u2606") << "star " << i;
        }
    }
}

}  // namespace
