// The game flow controller: level advance, leaving the scene, the countdown, the back key and
// the attempt records.
#include <gtest/gtest.h>

#include <optional>

#include "scenarios/PlayWorld.h"

namespace {

using scenarios::PlayWorld;

// Runs the game flow controller inside a built play scene and checks what it leaves in the saved
// store, the sent events and the engine's scene state. Values given to PlayWorld act as saved
// progress, which the controller reads as the scene starts, so a test that needs a later value
// writes it to the store afterwards. Two parameterised suites cover the level advance and the
// speed raise row by row. The remaining tests follow one action each: the countdown, leaving by
// button or key, and the start record. Scene changes show up as a pending scene, or as an active
// one once frames have run.
struct AdvanceCase {
    int level;
    std::optional<int> next;  // none: nothing written
};

class AddLevelNumTest : public testing::TestWithParam<AdvanceCase> {};

TEST_P(AddLevelNumTest, AFinishOpensTheNextLevelToPlay) {
    const AdvanceCase c = GetParam();
    PlayWorld w({{"levelNum", c.level}});
    // Building the scene writes to the store too, so the log is emptied to leave just the writes
    // of AddLevelNum.
    w.store->writes.clear();
    w.Game()->AddLevelNum();
    EXPECT_EQ(w.Int("levelNum"), c.next.value_or(c.level));
    // The value alone cannot tell "left alone" from "written again with the same number", so the
    // number of writes is checked as well.
    EXPECT_EQ(w.store->writes.count("levelNum"), c.next ? 1u : 0u);
    // Levels 17 to 999 are held as 1: a stored 900 gives 1 here, while 16 and 1000 are kept as
    // they are.
    EXPECT_EQ(w.Game()->levelNum, c.level > 16 && c.level < 1000 ? 1 : c.level);  // the scene's copy stays
}

// Both 3 and 7 jump over a level, to 5 and 9. The advance ends at 15, which writes nothing, and so
// do 16 and the endless 1000.
INSTANTIATE_TEST_SUITE_P(Levels, AddLevelNumTest,
                         testing::Values(AdvanceCase{1, 2}, AdvanceCase{3, 5},  // the fourth level is skipped
                                         AdvanceCase{4, 5}, AdvanceCase{7, 9}, AdvanceCase{14, 15},
                                         AdvanceCase{15, std::nullopt}, AdvanceCase{16, std::nullopt},
                                         // A saved level with no map is played, and finished, as level 1.
                                         AdvanceCase{900, 2}, AdvanceCase{901, 2},
                                         AdvanceCase{1000, std::nullopt}));

TEST(GameManagerTest, EndlessModeIsTheEndlessLevelsAndALevelWithNoMapIsLevelOne) {
    EXPECT_FALSE(PlayWorld({{"levelNum", 16}}).Game()->isEndlessMode);
    EXPECT_TRUE(PlayWorld({{"levelNum", 1000}}).Game()->isEndlessMode);
    EXPECT_TRUE(PlayWorld({{"levelNum", 4000}}).Game()->isEndlessMode);
    // The last value is the smallest int. It is spelled as a subtraction because 2147483648 does
    // not fit an int, and the wider type would break the deduction of the list.
    for (int stored : {900, 901, 0, 250, -2147483647 - 1}) {
        PlayWorld w({{"levelNum", stored}});
        EXPECT_FALSE(w.Game()->isEndlessMode) << stored;
        EXPECT_EQ(w.Game()->levelNum, 1) << stored;
    }
    PlayWorld w;
    EXPECT_EQ(w.Game()->levelNum, 1);  // a missing "levelNum" is level 1
    EXPECT_EQ(w.Int("lastScene"), 2);
}

struct FasterCase {
    int speedLevel;
    int written;
};

class TryFasterTest : public testing::TestWithParam<FasterCase> {};

TEST_P(TryFasterTest, RaisesTheLevelsStartSpeedUpToThree) {
    const FasterCase c = GetParam();
    PlayWorld w({{"levelNum", 6}});
    // Set after the scene is built, because the opening level writes this key itself and would
    // replace a seeded value.
    w.store->SetInt("voziSpeedLevel", c.speedLevel);
    w.Game()->TryFaster();
    // The key ends in the level number, here 6. Speed 2 is stored as 3, but 3 and 5 are stored
    // unchanged: the limit stops the raise and does not lower a higher speed.
    EXPECT_EQ(w.Int("lastVoziSpeedLevel6"), c.written);
    EXPECT_EQ(w.eng->pendingScene(), 2);
    EXPECT_EQ(w.Events("TryFaster").size(), 1u);
}

// 0 reads like a missing key (the ball writes the key as soon as the level opens).
INSTANTIATE_TEST_SUITE_P(Levels, TryFasterTest,
                         testing::Values(FasterCase{0, 1}, FasterCase{1, 2}, FasterCase{2, 3},
                                         FasterCase{3, 3}, FasterCase{5, 5}));

TEST(GameManagerTest, TheCountdownActsAfter566SecondsUnlessCancelled) {
    PlayWorld w({{"levelNum", 2}});
    // The reference turns false when the controller is destroyed, which is how the test notices
    // that the scene was loaded again.
    engine::Ref<vozi::GameManager> game(w.Game());
    w.Ui()->tryAgainCountDownView->SetActive(true);
    game->ActionWithCountDown("TryAgain");
    EXPECT_EQ(game->actionCountDownName(), "TryAgain");
    // Still alive at 5.6 s and gone within the next 0.2 s: together the two checks place the 5.66
    // s delay between 5.6 and 5.8 s.
    w.Run(5.6);
    EXPECT_TRUE(game);
    EXPECT_TRUE(w.RunUntil([&] { return !game; }, 0.2));  // the scene was loaded again
    EXPECT_EQ(w.Events("TryAgain").size(), 1u);

    // The first reference is dead after the reload, so the second half has to fetch the controller
    // of the new scene.
    engine::Ref<vozi::GameManager> next(w.Game());
    w.Ui()->tryAgainCountDownView->SetActive(true);
    next->ActionWithCountDown("TryAgain");
    w.Run(3.0);
    next->CancelCountDownAction();
    EXPECT_FALSE(w.Shown(w.Ui()->tryAgainCountDownView));
    // 3 s and 5 s make 8 s, well past the delay, so a countdown that was still running would have
    // destroyed the controller by now.
    w.Run(5.0);
    EXPECT_TRUE(next);
}

TEST(GameManagerTest, TheBackControlBeforeAnyStartAsksTheStageSelectNotToShowTheRaffle) {
    PlayWorld w({{"levelNum", 3}, {"energyNum", 6}});
    ASSERT_TRUE(w.Click("backBtn"));
    EXPECT_EQ(w.Int("notShowRaffle"), 1);
    EXPECT_EQ(w.eng->activeScene(), 1);
    const auto sent = w.Events("BackToMenu");
    ASSERT_EQ(sent.size(), 1u);
    ASSERT_EQ(sent[0].params.size(), 2u);
    EXPECT_EQ(sent[0].params[0].name, "StageNum");
    EXPECT_EQ(sent[0].params[0].text, "3_");
    EXPECT_EQ(sent[0].params[1].name, "EnergyNum");
    EXPECT_EQ(sent[0].params[1].text, "6_");
}

TEST(GameManagerTest, LeavingAfterAnAttemptStartedLeavesTheRaffleAlone) {
    PlayWorld w({{"levelNum", 3}});
    // The started attempt is what differs from the test above, where the same way out writes
    // "notShowRaffle".
    ASSERT_TRUE(w.Click("startBtn"));
    w.Game()->ClickBack();
    EXPECT_EQ(w.Int("notShowRaffle"), -12345);
    EXPECT_EQ(w.eng->pendingScene(), 1);
}

TEST(GameManagerTest, TheBackKeySendsTheAppToTheBackgroundOnAndroidOnly) {
    for (const char* platform : {"Android", "Desktop"}) {
        PlayWorld w({{"levelNum", 2}});
        w.app->platform = platform;
        w.eng->input().backDown = true;
        w.Frames(1);
        EXPECT_EQ(w.app->movedToBackground, std::string(platform) == "Android" ? 1 : 0) << platform;
        EXPECT_EQ(w.eng->activeScene(), 2);
    }
}

TEST(GameManagerTest, AttemptRecordsCarryTheLevelTheSpeedAndTheCount) {
    PlayWorld w({{"levelNum", 2000}, {"gameTimes", 4}});
    ASSERT_TRUE(w.Click("startBtn"));
    const auto sent = w.Events("GameStart_Endless");
    ASSERT_EQ(sent.size(), 1u);
    ASSERT_EQ(sent[0].params.size(), 3u);
    EXPECT_EQ(sent[0].params[0].name, "StageNum");
    EXPECT_EQ(sent[0].params[0].text, "2000_");
    EXPECT_EQ(sent[0].params[1].name, "VoziSpeedLevel");
    EXPECT_EQ(sent[0].params[1].text, "1_");
    EXPECT_EQ(sent[0].params[2].name, "GameTimes");
    EXPECT_EQ(sent[0].params[2].text, "5_");
    // The count goes from 4 to 5, and the event already carries 5, so it is raised before the
    // record is made.
    EXPECT_EQ(w.Int("gameTimes"), 5);
    EXPECT_EQ(w.fakes.analytics->customEvents, std::vector<std::string>{"gameStart"});
}

}  // namespace
