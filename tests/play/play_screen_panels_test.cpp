// The play screen's panels, the star display and the finish presentation, in the real scene.
#include <gtest/gtest.h>

#include "engine/Animator.h"
#include "engine/Log.h"
#include "scenarios/PlayWorld.h"
#include "ui/LocalizationManager.h"

namespace {

using engine::Color;
using scenarios::Overlays;
using scenarios::PlayWorld;
using vozi::UiManager;

// Checks what the player sees on the play screen by building the real scene from saved values and
// reading the colours, texts, visibility and animator states of its objects. Some tests look at
// the scene just as it starts; others call the UI methods directly, such as GameStart, GameOver or
// GameFinish, in place of playing a level. Expected wording is fetched through Text by key, so the
// checks do not depend on the language. Timed effects are reached by running the world for a
// little longer than they last.
std::string Text(const std::string& key) { return vozi::LocalizationManager::GetInstance().GetValue(key); }

// An Image is preferred and a Text is the fallback. The object must carry one of the two, since
// the Text result is used without a check.
engine::Color ColorOf(const engine::Ref<engine::GameObject>& g) {
    if (auto* image = g->GetComponent<engine::Image>()) return image->color;
    return g->GetComponent<engine::Text>()->color;
}

std::string StateOf(const engine::Ref<engine::GameObject>& g) {
    return g->GetComponent<engine::Animator>()->currentState();
}

// ---- start panel ------------------------------------------------------------------------------

struct FlameCase {
    int level;
    int lit;
};

class FlameTest : public testing::TestWithParam<FlameCase> {};

TEST_P(FlameTest, TheDifficultyLightsOneFlamePerPlaceInTheWorld) {
    // The capture has to exist before the world, because the "DIFFICULT" line is logged while the
    // scene starts.
    engine::LogCapture log;
    PlayWorld w({{"levelNum", GetParam().level}});
    const Color lit = Color::Bytes(31, 241, 101, 255), unlit = Color::Bytes(31, 241, 101, 64);
    UiManager* ui = w.Ui();
    const engine::Image* flames[] = {ui->FireImg1.get(), ui->FireImg2.get(), ui->FireImg3.get(),
                                     ui->FireImg4.get()};
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(flames[i]->color, i < GetParam().lit ? lit : unlit) << "flame " << i + 1;
    EXPECT_TRUE(log.Contains("DIFFICULT " + std::to_string(GetParam().lit)));
}

// Levels come in worlds of four, so the count is (level - 1) % 4 + 1: level 5 gives 1 and level 16
// gives 4. Endless levels do not follow this: 1000 would give 4 but lights 3.
INSTANTIATE_TEST_SUITE_P(Levels, FlameTest,
                         testing::Values(FlameCase{1, 1}, FlameCase{2, 2}, FlameCase{3, 3}, FlameCase{4, 4},
                                         FlameCase{5, 1}, FlameCase{16, 4}, FlameCase{1000, 3},
                                         FlameCase{4000, 3}));

struct StartCase {
    int level;
    int energy;
    const char* textKey;
    bool tapHint;
    bool speedChoice;
};

class StartPanelTest : public testing::TestWithParam<StartCase> {};

TEST_P(StartPanelTest, TheStartTextTapHintAndSpeedChoiceFollowTheLevelAndTheMeter) {
    const StartCase& c = GetParam();
    // The high score is stored per level, so its key is built from the level of the case; the
    // start panel must show the 420 of that level.
    PlayWorld w(
        {{"levelNum", c.level}, {"energyNum", c.energy}, {"highScore" + std::to_string(c.level), 420}});
    UiManager* ui = w.Ui();
    EXPECT_EQ(ui->startBtnTxt->text, Text(c.textKey));
    EXPECT_EQ(w.Shown(ui->tapIcon), c.tapHint);
    EXPECT_EQ(w.Shown(ui->voziChoosePanel), c.speedChoice);
    EXPECT_EQ(w.Shown(ui->nowSpeed), c.speedChoice);
    EXPECT_EQ(ui->EnergyNumTxt->text, std::to_string(c.energy) + " / 9");
    EXPECT_EQ(ui->StartHighScore->text, Text("highest_score") + ": 420");
    for (const auto* hidden : {&ui->nowStatusPanel, &ui->VoziProgressView, &ui->gameFinishPanel,
                               &ui->continuePanel, &ui->nowLifeView, &ui->DialogRewardCover})
        EXPECT_FALSE(w.Shown(*hidden));
    EXPECT_TRUE(w.Shown(ui->startPanel) && w.Shown(ui->startBtn) && w.Shown(ui->RaffleBtn));
}

// An empty meter decides the start text even on level 1, yet the tap hint stays there. The speed
// choice depends on the level alone and is missing in endless mode.
INSTANTIATE_TEST_SUITE_P(Cases, StartPanelTest,
                         testing::Values(StartCase{1, 9, "tap_tutorial", true, true},
                                         StartCase{1, 0, "energy_not_enough", true, true},
                                         StartCase{2, 5, "tap_to_start", false, true},
                                         StartCase{3, 0, "energy_not_enough", false, true},
                                         StartCase{1000, 9, "tap_to_start", false, false}));

TEST(StartPanelTest, TheFirstTouchOnLevelOneHidesTheTapHint) {
    PlayWorld w({{"levelNum", 1}});
    ASSERT_TRUE(w.Shown(w.Ui()->tapIcon));
    w.Tap();
    EXPECT_FALSE(w.Shown(w.Ui()->tapIcon));
}

struct IntroCase {
    int tickets;
    int clicked;
    int level;
    int games;
    bool shown;
};

class RaffleIntroTest : public testing::TestWithParam<IntroCase> {};

TEST_P(RaffleIntroTest, TheRaffleIntroductionShowsByTicketsVisitsAndGames) {
    const IntroCase& c = GetParam();
    PlayWorld w({{"levelNum", c.level},
                 {"ticketsNum", c.tickets},
                 {"hasClickRaffleBtn", c.clicked},
                 {"gameTimes", c.games}},
                {}, 7, Overlays::AsShown);
    UiManager* ui = w.Ui();
    // One cover at a time: the introduction waits for the rating prompt or tutorial to close.
    const int covers =
        w.Shown(ui->RaffleIntroCover) + w.Shown(ui->TutorialCover) + w.Shown(ui->StarRateCover);
    EXPECT_LE(covers, 1);
    // While the tutorial is up the introduction has to be hidden, whatever the case expects. Only
    // after the tutorial is tapped away does the expected value apply.
    if (w.Shown(ui->TutorialCover)) {
        EXPECT_FALSE(w.Shown(ui->RaffleIntroCover));
        ASSERT_TRUE(w.Click("TutorialCover"));
        EXPECT_FALSE(w.Shown(ui->TutorialCover));
    }
    EXPECT_EQ(w.Shown(ui->RaffleIntroCover), c.shown);
    std::string title = Text("raffle_intro_title");
    // The localized title must contain "XXX"; without it find returns npos and replace throws
    // std::out_of_range.
    title.replace(title.find("XXX"), 3, std::to_string(c.tickets));
    EXPECT_EQ(ui->RaffleIntroTitle->text, title);
    EXPECT_EQ(ui->RaffleBtnTicketsNum->text, std::to_string(c.tickets));
    EXPECT_EQ(w.Shown(ui->RedLabel1), c.tickets > 0);
    w.Run(0.75);  // the raffle button blinks at once with the introduction, else after 0.7 s
    EXPECT_EQ(StateOf(ui->RaffleBtn), "RaffleBtnBlink");
}

// With no visit to the raffle yet, two tickets are enough on level 2 but not on level 1 with no
// games played; level 1 shows it with four tickets and 6 games. After a visit, four tickets still
// show it at 11 games but not at 12, and three tickets do not at 6. Without tickets it stays
// hidden.
INSTANTIATE_TEST_SUITE_P(Cases, RaffleIntroTest,
                         testing::Values(IntroCase{2, 0, 2, 0, true}, IntroCase{2, 0, 1, 0, false},
                                         IntroCase{4, 0, 1, 6, true}, IntroCase{4, 1, 3, 11, true},
                                         IntroCase{4, 1, 3, 12, false}, IntroCase{3, 1, 3, 6, false},
                                         IntroCase{0, 0, 5, 6, false}));

// ---- star display -----------------------------------------------------------------------------

struct UnlockCase {
    int level;
    int next;        // the level whose key is looked at; 0 none
    int nextBefore;  // -1 missing
    int nextAfter;   // -1 missing
};

class StarUnlockTest : public testing::TestWithParam<UnlockCase> {};

// What a star does when the ball takes it: write the count, then refresh the star display.
TEST_P(StarUnlockTest, TheFirstStarOpensTheFollowingLevelAtOnce) {
    const UnlockCase& c = GetParam();
    std::map<std::string, int> saved{{"levelNum", c.level}};
    // A negative value means the key is left out of the store, so "missing" and "0 stars" remain
    // different starting points.
    if (c.nextBefore >= 0) saved["levelPassStar" + std::to_string(c.next)] = c.nextBefore;
    // Level 4 gets an explicit -1 here, so the later check can tell that finishing level 3 did not
    // open it.
    if (c.level == 3) saved["levelPassStar4"] = -1;
    PlayWorld w(saved);
    w.store->SetInt("levelPassStar" + std::to_string(c.level), 1);
    w.Ui()->SetStarNum();
    if (c.next > 0) {
        // With -1 as the default, a key that is still missing reads as -1 and matches the table's
        // mark for missing.
        EXPECT_EQ(w.Int("levelPassStar" + std::to_string(c.next), -1), c.nextAfter);
    }
    if (c.level == 3) {
        EXPECT_EQ(w.Int("levelPassStar4"), -1) << "the fourth level is bought, not opened";
    }
    // An endless level shows 0 stars even though a 1 was just stored under its key.
    EXPECT_EQ(w.Ui()->starNumValue(), c.level > 900 ? 0 : 1);
}

// Opening means writing 0 to a missing key. A count that is already there is kept, as with the 2
// stars of level 2. Level 3 opens 5, and levels 4, 16 and 1000 open nothing.
INSTANTIATE_TEST_SUITE_P(Levels, StarUnlockTest,
                         testing::Values(UnlockCase{2, 3, -1, 0}, UnlockCase{3, 5, -1, 0},
                                         UnlockCase{1, 2, 2, 2}, UnlockCase{6, 7, 0, 0},
                                         UnlockCase{4, 5, -1, -1}, UnlockCase{16, 17, -1, -1},
                                         UnlockCase{1000, 1001, -1, -1}));

TEST(StarDisplayTest, EnteringALevelWithAStarOpensTheNextOneAsTheSceneStarts) {
    // SetStarNum is not called by the test, so the 0 for level 6 can only come from the scene
    // starting with the two saved stars of level 5.
    PlayWorld w({{"levelNum", 5}, {"levelPassStar5", 2}});
    EXPECT_EQ(w.Int("levelPassStar6"), 0);
}

struct MaskCase {
    int stars;
    bool developer;
    bool mask2, mask3;
};

class SpeedMaskTest : public testing::TestWithParam<MaskCase> {};

TEST_P(SpeedMaskTest, SpeedButtonsNeedOneAndTwoStars) {
    const MaskCase& c = GetParam();
    PlayWorld w({{"levelNum", 6}, {"levelPassStar6", c.stars}, {"isDeveloper", c.developer}});
    UiManager* ui = w.Ui();
    EXPECT_EQ(w.Shown(ui->VoziChooseMask2), c.mask2);
    EXPECT_EQ(w.Shown(ui->VoziChooseMask3), c.mask3);
    // The mask and the button state have to change together, or a button could look locked and
    // still take a press.
    EXPECT_EQ(ui->VoziChooseBtn2->interactable, !c.mask2);
    EXPECT_EQ(ui->VoziChooseBtn3->interactable, !c.mask3);
    const Color dim = Color::Bytes(255, 255, 255, 64);
    // Developer mode lights the first two stars along with unlocking both speeds, so a row with 0
    // stars can still expect full colours here.
    EXPECT_EQ(ColorOf(ui->nowPanelStar1), c.stars > 0 || c.developer ? Color::Bytes(255, 229, 30, 238) : dim);
    EXPECT_EQ(ColorOf(ui->nowPanelStar2), c.stars > 1 || c.developer ? Color::Bytes(251, 153, 0, 238) : dim);
    EXPECT_EQ(ColorOf(ui->nowPanelStar3),
              c.stars > 2 ? Color::Bytes(255, 37, 0, 238) : dim);  // never by developer mode
    if (c.stars < 3) {
        EXPECT_EQ(ColorOf(ui->startPanelStar3), Color::Bytes(0, 0, 0, 38));
        // An unearned star on the start panel also loses its shadow: the effect colour has alpha
        // 0, while the star keeps a faint black.
        EXPECT_EQ(ui->startPanelStar3->GetComponent<engine::Shadow>()->effectColor,
                  Color::Bytes(255, 255, 255, 0));
    }
}

INSTANTIATE_TEST_SUITE_P(Stars, SpeedMaskTest,
                         testing::Values(MaskCase{0, false, true, true}, MaskCase{1, false, false, true},
                                         MaskCase{2, false, false, false}, MaskCase{3, false, false, false},
                                         MaskCase{0, true, false, false}));

TEST(StarDisplayTest, AnEndlessLevelShowsItsMarkInsteadOfStars) {
    PlayWorld w({{"levelNum", 2000}});
    UiManager* ui = w.Ui();
    EXPECT_TRUE(w.Shown(ui->startPanelEndlessTxt));
    EXPECT_FALSE(w.Shown(ui->startPanelStar1));
    EXPECT_FALSE(w.Shown(ui->VoziChooseMask2));
    // The status panel belongs to a running attempt, so the attempt must be started before its
    // endless mark can be checked.
    ui->GameStart();
    EXPECT_TRUE(w.Shown(ui->nowPanelEndlessTxt));
    EXPECT_FALSE(w.Shown(ui->nowPanelStar1));
    EXPECT_EQ(StateOf(ui->nowStatusPanel), "NowStatusPanelEndless");
    EXPECT_FALSE(w.Shown(ui->VoziProgressView));
    EXPECT_FALSE(w.Shown(ui->nowLifeView));
}

// ---- result panel -----------------------------------------------------------------------------

struct ZombieCase {
    int zombies;
    const char* text;
};

class ZombieCountTest : public testing::TestWithParam<ZombieCase> {};

// The number is padded to two places after "x ": 5 becomes "x  5", 10 becomes "x 10", and 140
// simply runs longer.
TEST_P(ZombieCountTest, CountsBelowTenGetTwoSpaces) {
    PlayWorld w({{"levelNum", 2}});
    w.Score()->zombies = GetParam().zombies;
    w.Ui()->GameFinish();
    EXPECT_EQ(w.Ui()->gameFinishRuzivosNum->text, GetParam().text);
    // The same scene then goes through a game over, because both endings fill in this text and
    // must agree.
    w.Ui()->GameOver();
    EXPECT_EQ(w.Ui()->gameFinishRuzivosNum->text, GetParam().text);
}

INSTANTIATE_TEST_SUITE_P(Counts, ZombieCountTest,
                         testing::Values(ZombieCase{0, "x  0"}, ZombieCase{5, "x  5"}, ZombieCase{9, "x  9"},
                                         ZombieCase{10, "x 10"}, ZombieCase{12, "x 12"},
                                         ZombieCase{140, "x 140"}));

TEST(ResultPanelTest, AContinuedGameOverPutsTheScoreRowsBackForTheNextOne) {
    PlayWorld w({{"levelNum", 2}});
    UiManager* ui = w.Ui();
    auto x = [](const engine::Ref<engine::GameObject>& g) { return g->transform()->localPosition().x; };
    // Both positions are taken before the first game over, so each round is measured against the
    // original layout.
    const float score = x(ui->gameFinishScoreBg), bonus = x(ui->gameFinishBonusScoreBg);
    // A second round is needed to catch a shift that adds up: if the rows were not put back, the
    // score row would stand at +88 instead of +44.
    for (int round = 0; round < 2; ++round) {
        ui->GameOver();
        EXPECT_FLOAT_EQ(x(ui->gameFinishScoreBg), score + 44);
        EXPECT_FLOAT_EQ(x(ui->gameFinishBonusScoreBg), bonus - 44);
        EXPECT_FALSE(w.Shown(ui->gameFinishLifeBonusScoreBg));
        ui->RemoveGameOver();
        EXPECT_FLOAT_EQ(x(ui->gameFinishScoreBg), score);
        EXPECT_FALSE(w.Shown(ui->gameFinishPanel));
        EXPECT_TRUE(w.Shown(ui->nowStatusPanel));
    }
}

TEST(ResultPanelTest, TheRewardRowSitsInTheMiddleAfterAGameOverAndBesideTheTicketAfterAFinish) {
    PlayWorld w({{"levelNum", 2}});
    UiManager* ui = w.Ui();
    ui->GameOver();
    EXPECT_EQ(ui->gameFinishRuzivosView->transform()->localPosition(), (engine::Vector3{0, -42, 0}));
    EXPECT_FALSE(w.Shown(ui->gameFinishTicketView));
    EXPECT_FALSE(w.Shown(ui->RaffleBtn2));
    // Called on the same scene right after the game over, so the finish has to set the row's
    // position itself and cannot count on the initial layout.
    ui->GameFinish();
    EXPECT_EQ(ui->gameFinishRuzivosView->transform()->localPosition(), (engine::Vector3{-21, -95, 0}));
}

TEST(ResultPanelTest, TheProgressMarkerRunsAlongItsBar) {
    PlayWorld w({{"levelNum", 2}});
    UiManager* ui = w.Ui();
    const float y = ui->VoziProgressIndicator->transform()->localPosition().y;
    // The position is (f - 0.5) * 150, so 0 gives -75, a half gives 0 and 1 gives 75; y must stay
    // as it was. The first entry names std::pair so that the bare braces after it can be
    // converted.
    for (auto [f, x] : {std::pair{0.f, -75.f}, {0.5f, 0.f}, {1.f, 75.f}}) {
        ui->resetVoziProgress(f);
        EXPECT_EQ(ui->VoziProgressIndicator->transform()->localPosition(), (engine::Vector3{x, y, 0}));
    }
}

TEST(ResultPanelTest, TheNoEnergyBlinkIsRedForASixthOfASecond) {
    PlayWorld w({{"levelNum", 2}, {"energyNum", 0}});
    UiManager* ui = w.Ui();
    ui->StartBtnTextBlink();
    EXPECT_EQ(ui->startBtnTxt->color, Color(1, 0, 0, 1));
    EXPECT_EQ(ui->EnergyNumTxt->color, Color(1, 0, 0, 1));
    EXPECT_EQ(w.vibration->calls, std::vector<int>{60});
    // A sixth of a second is about 0.167 s, so 0.2 s is just past the blink. The two texts return
    // to different colours, yellow for the start text and white for the meter.
    w.Run(0.2);
    EXPECT_EQ(ui->startBtnTxt->color, Color::Bytes(255, 255, 102, 255));
    EXPECT_EQ(ui->EnergyNumTxt->color, Color::White());
}

// ---- finish presentation ----------------------------------------------------------------------

TEST(FinishPresentationTest, EachSkipBringsOneStepForward) {
    PlayWorld w({{"levelNum", 2}});
    UiManager* ui = w.Ui();
    ui->skipGameFinishShowAnimator();  // before any finish: nothing
    EXPECT_EQ(ui->gameFinishShowState(), -1);
    ui->GameFinish();
    EXPECT_EQ(ui->gameFinishShowState(), 0);
    // The finish hides the score row at first; it belongs to a later step of the presentation.
    EXPECT_FALSE(w.Shown(ui->gameFinishScoreBg));
    // The state goes from 3 straight to 5, so the expected values are listed and cannot be
    // computed from the loop index.
    const int states[] = {1, 2, 3, 5};
    const char* clips[] = {"ScoreShow", "TotalScoreShow", "RuzivosNumShow", "OnlyNextStageBtnShow"};
    for (int i = 0; i < 4; ++i) {
        ui->skipGameFinishShowAnimator();
        EXPECT_EQ(ui->gameFinishShowState(), states[i]);
        EXPECT_EQ(StateOf(ui->gameFinishPanel), clips[i]);
    }
    // The last step also starts the countdown to the next stage. It takes longer than the 1 s run
    // below, so the scene is still there for the final checks.
    EXPECT_EQ(w.Game()->actionCountDownName(), "NextStage");
    EXPECT_EQ(ui->nextStageBtn->transform()->localPosition().x, 0);
    ui->skipGameFinishShowAnimator();  // a fifth: nothing
    EXPECT_EQ(ui->gameFinishShowState(), 5);
    w.Run(1.0);  // no step ran twice: the pending ones were cancelled
    EXPECT_EQ(StateOf(ui->gameFinishPanel), "OnlyNextStageBtnShow");
    EXPECT_EQ(StateOf(ui->RaffleBtn2), "RaffleBtnBlink");
}

}  // namespace

namespace {

// ---- energy meter and continue panel ----------------------------------------------------------

// The energy meter is a control: below a full meter it opens the play screen's get-energy dialog,
// so a player with no energy left has something to do besides waiting.
TEST(EnergyMeterTest, PressingTheMeterBelowFullOpensTheGetEnergyDialog) {
    // 8 is the last value that opens the dialog and 9 is the full meter, where the press must do
    // nothing and send no event.
    for (int energy : {0, 4, 8, 9}) {
        SCOPED_TRACE("energy " + std::to_string(energy));
        PlayWorld w({{"levelNum", 2}, {"energyNum", energy}});
        // The dialog has to be closed first, or the check after the click would prove nothing.
        ASSERT_FALSE(w.Shown(w.Ui()->DialogRewardCover));
        ASSERT_TRUE(w.Click("EnergyView"));
        w.Frames(1);
        EXPECT_EQ(w.Shown(w.Ui()->DialogRewardCover), energy < 9);
        EXPECT_EQ(w.Events("DialogRewardShow2").size(), energy < 9 ? 1u : 0u);
    }
}

// After a fall on level 1 the continue panel's label is the tutorial's tap text.
TEST(ContinuePanelTest, TheLabelOnLevelOneIsTheTutorialTapText) {
    for (int level : {1, 2}) {
        SCOPED_TRACE("level " + std::to_string(level));
        PlayWorld w({{"levelNum", level}});
        // Find does not return inactive objects, so null here confirms that the panel starts
        // hidden. It is then reached through the UI manager's own reference.
        engine::GameObject* label = engine::GameObject::Find("continuePanel");
        ASSERT_EQ(label, nullptr) << "hidden until a fall";
        // Switched on by hand instead of through a fall; the frame that follows gives the panel
        // time to fill in its label.
        w.Ui()->continuePanel->SetActive(true);
        w.Frames(1);
        engine::Transform* box = w.Ui()->continuePanel->transform()->Find("Box");
        ASSERT_NE(box, nullptr);
        const std::string shown = box->Find("Txt")->gameObject()->GetComponent<engine::Text>()->text;
        EXPECT_EQ(shown, Text(level == 1 ? "tap_tutorial" : "tap_to_continue"));
    }
}

}  // namespace
