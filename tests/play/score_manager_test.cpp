// Score keeping: the bonuses, the total, the high score and the balances when an attempt ends.
#include <gtest/gtest.h>

#include "scenarios/PlayWorld.h"

namespace {

using scenarios::PlayWorld;

// Sets up the score keeper in a play scene, ends an attempt through RecordScore and compares
// bonuses, total and saved balances with a table. The keeper's public fields are set directly, so
// no level has to be played. The speed comes from the store and must be written after the world is
// built but before RecordScore. A separate test follows the checkpoint snapshot through a fall and
// a reset.
struct RecordCase {
    const char* name;
    int levelNum;
    int speedLevel;
    bool finish;
    bool resumed;
    int lifeNum;
    int score;
    int speedBonus, lifeBonus, tickets;
};

class RecordScoreTest : public testing::TestWithParam<RecordCase> {};

TEST_P(RecordScoreTest, TheEndOfAnAttemptAddsTheBonusesAndTheBalances) {
    const RecordCase c = GetParam();
    PlayWorld w({{"levelNum", c.levelNum},
                 {"ticketsNum", 2},
                 {"zombiesNum", 20},
                 {"highScore" + std::to_string(c.levelNum), 200}});
    vozi::ScoreManager* s = w.Score();
    w.store->SetInt("voziSpeedLevel", c.speedLevel);
    s->score = c.score;
    s->zombies = 4;
    s->lifeNum = c.lifeNum;
    s->isResume = c.resumed;
    s->RecordScore(c.finish);
    EXPECT_EQ(s->speedBonus, c.speedBonus);
    // Each remaining life is worth 50, so 2 lives give 100, but only for a finish on a normal
    // level that was not continued.
    EXPECT_EQ(s->lifeBonus, c.lifeBonus);
    EXPECT_EQ(s->totalScore, c.score + c.speedBonus + c.lifeBonus);
    EXPECT_EQ(w.Int("ticketsNum"), 2 + c.tickets);
    EXPECT_EQ(w.Int("zombiesNum"), 24);
    // The finish case totals 300 + 70 + 100 = 470 and replaces the saved 200; the game over
    // reaches 120 + 40 = 160 and leaves it.
    EXPECT_EQ(w.Int("highScore" + std::to_string(c.levelNum)), std::max(200, s->totalScore));
}

// The speed bonus is 10 + 30 * speed level: 40 at 1, 70 at 2, 160 at 5. The ticket follows the
// finish flag, so the endless run earns one too.
INSTANTIATE_TEST_SUITE_P(
    Ends, RecordScoreTest,
    testing::Values(RecordCase{"finish", 2, 2, true, false, 2, 300, 70, 100, 1},
                    RecordCase{"gameOver", 2, 1, false, false, 0, 120, 40, 0, 0},
                    RecordCase{"endlessGameOver", 1000, 5, true, false, 2, 500, 160, 0, 1},
                    RecordCase{"continuedFinish", 2, 3, true, true, 3, 50, 100, 0, 1},
                    RecordCase{"lowScoreFinish", 5, 1, true, false, 1, 0, 40, 50, 1}),
    [](const testing::TestParamInfo<RecordCase>& info) { return std::string(info.param.name); });

TEST(RecordScoreTest, ATotalEqualToTheHighScoreLeavesItUnwritten) {
    PlayWorld w({{"levelNum", 2}, {"highScore2", 190}});
    vozi::ScoreManager* s = w.Score();
    w.store->SetInt("voziSpeedLevel", 1);
    s->score = 0;
    s->lifeNum = 3;  // 0 + 40 + 150
    w.store->writes.clear();
    s->RecordScore(true);
    EXPECT_EQ(s->totalScore, 190);
    EXPECT_EQ(w.store->writes.count("highScore2"), 0u);
}

TEST(ScoreManagerTest, TheCheckpointSnapshotIsWhatAFallGoesBackTo) {
    PlayWorld w({{"levelNum", 2}});
    vozi::ScoreManager* s = w.Score();
    s->incrementScore(30);
    s->incrementRuzivos(2);
    s->SetCheckPointRecord();
    s->incrementScore(40);
    s->incrementRuzivos(11);
    EXPECT_EQ(w.Ui()->nowScore->GetComponent<engine::Text>()->text, "70");
    EXPECT_EQ(w.Ui()->nowCoins->GetComponent<engine::Text>()->text, "x 13");
    s->BackToCheckPointRecord();
    EXPECT_EQ(s->score, 30);
    EXPECT_EQ(s->zombies, 2);
    EXPECT_EQ(w.Ui()->nowScore->GetComponent<engine::Text>()->text, "30");
    EXPECT_EQ(w.Ui()->nowCoins->GetComponent<engine::Text>()->text, "x 2");

    // Lives are emptied first so that the refill to 3 is visible.
    s->lifeNum = 0;
    s->ResetScore();
    EXPECT_EQ(s->lifeNum, 3);
    EXPECT_TRUE(s->isResume);
    s->BackToCheckPointRecord();  // the snapshot went too
    EXPECT_EQ(s->score, 0);
    EXPECT_EQ(s->zombies, 0);
}

}  // namespace
