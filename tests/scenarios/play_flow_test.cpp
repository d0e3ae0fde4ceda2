// Whole attempts through the real play scene, driven by presses.
#include <gtest/gtest.h>

#include "engine/Log.h"
#include "engine/Time.h"
#include "scenarios/PlayWorld.h"

namespace {

using scenarios::kClockStart;
using scenarios::PlayWorld;

// The ball has been placed back and waits for a tap.
bool Respawned(PlayWorld& w) {
    vozi::VoziController* v = w.Ball();
    return v->gameStart && !v->voziDie && v->isStop && w.Shown(w.Ui()->continuePanel);
}

TEST(PlayFlowTest, StartingWithAFullMeterSpendsOneUnitAndStampsTheRefillClock) {
    PlayWorld w({{"levelNum", 2}});
    w.Run(2.0);
    ASSERT_TRUE(w.Click("startBtn"));
    EXPECT_TRUE(w.Ball()->gameStart);
    EXPECT_EQ(w.Int("energyNum"), 8);
    EXPECT_EQ(w.Text("lastGetEnergyTs"), std::to_string(engine::Clock::Now()));
    EXPECT_GT(engine::Clock::Now(), kClockStart);  // fresh: stamped at the press, not at the scene start
    EXPECT_EQ(w.Ui()->EnergyNumTxt->text, "8 / 9");
    EXPECT_TRUE(w.Shown(w.Ui()->nowStatusPanel));
    EXPECT_EQ(w.Int("gameTimes"), 1);
    EXPECT_EQ(w.audio->musicCalls.back(), "play Bgm.wav loop");
}

TEST(PlayFlowTest, WithNoEnergyTheStartControlOnlyBlinks) {
    PlayWorld w({{"levelNum", 2}, {"energyNum", 0}});
    const engine::Vector3 before = w.Ball()->transform()->position();
    ASSERT_TRUE(w.Click("startBtn"));
    vozi::VoziController* v = w.Ball();
    EXPECT_FALSE(v->gameStart);
    EXPECT_EQ(w.Int("energyNum"), 0);
    EXPECT_EQ(w.Ui()->startBtnTxt->text, "Out of energy");
    EXPECT_EQ(w.Ui()->startBtnTxt->color, engine::Color(1, 0, 0, 1));
    EXPECT_EQ(w.vibration->calls, std::vector<int>{60});
    EXPECT_FALSE(w.Game()->hasStart);
    w.Run(1.0);
    EXPECT_NEAR(v->transform()->position().z, before.z, 1e-3);
    EXPECT_TRUE(w.Shown(w.Ui()->startBtn));
    EXPECT_NE(w.Ui()->startBtnTxt->color, engine::Color(1, 0, 0, 1));  // back after the blink
}

TEST(PlayFlowTest, FinishingLevelThreeMovesOnToLevelFiveWithATicketAndTheHighScore) {
    PlayWorld w({{"levelNum", 3}, {"ticketsNum", 2}});
    ASSERT_TRUE(w.Click("startBtn"));
    ASSERT_TRUE(w.Drive([&] { return w.Ball()->voziDie; }, 60));
    vozi::ScoreManager* score = w.Score();
    EXPECT_EQ(score->lifeNum, 3) << "the pilot should not fall";
    EXPECT_EQ(w.Int("levelNum"), 5);
    EXPECT_EQ(w.Int("ticketsNum"), 3);
    EXPECT_EQ(score->speedBonus, 40);
    EXPECT_EQ(score->lifeBonus, 150);
    EXPECT_EQ(score->totalScore, score->score + 190);
    EXPECT_GT(score->score, 0);
    EXPECT_EQ(w.Int("highScore3"), score->totalScore);
    EXPECT_EQ(w.audio->musicCalls.back(), "pause");

    // The presentation runs and ends in the next stage by itself.
    w.Run(2.0);
    EXPECT_EQ(w.Ui()->gameFinishShowState(), 5);
    EXPECT_TRUE(w.Shown(w.Ui()->nextStageBtn));
    EXPECT_EQ(w.Game()->actionCountDownName(), "NextStage");
    engine::Ref<vozi::GameManager> game(w.Game());
    EXPECT_TRUE(w.RunUntil([&] { return !game; }, 6.0));
    w.Frames(1);
    EXPECT_EQ(w.Game()->levelNum, 5);
}

TEST(PlayFlowTest, AFallBeforeTheFirstCheckpointRebuildsFromTheStart) {
    PlayWorld w({{"levelNum", 1}});
    ASSERT_TRUE(w.Click("startBtn"));
    // No tap at the first turn: the ball rolls off straight ahead.
    ASSERT_TRUE(w.Drive([&] { return Respawned(w); }, 10, /*skipAtTurn=*/0));
    vozi::VoziController* v = w.Ball();
    EXPECT_EQ(w.Score()->lifeNum, 2);
    EXPECT_EQ(v->life, 2);
    EXPECT_EQ(w.Spawner()->indexOfRespawnIndex, -1);
    EXPECT_EQ(w.Spawner()->VoziContinueDir, "z");
    EXPECT_EQ(v->transform()->position(), (engine::Vector3{0, 1, 0}));
    EXPECT_EQ(v->rb->velocity, (engine::Vector3{0, 0, 0}));
    EXPECT_EQ(w.Score()->score, 0);
    EXPECT_EQ(w.Score()->zombies, 0);
    EXPECT_EQ(w.Ui()->lifeText->text, "2");

    // A tap launches the ball along the continue direction; its release is the continue control.
    w.Tap();
    EXPECT_FALSE(w.Shown(w.Ui()->continuePanel));
    EXPECT_TRUE(v->shouldResetVelocity);
    EXPECT_GT(v->rb->velocity.z, 4.0f);
}

TEST(PlayFlowTest, AFallAfterACheckpointRebuildsFromItWithTheSnapshot) {
    PlayWorld w({{"levelNum", 1}});
    ASSERT_TRUE(w.Click("startBtn"));
    // The first turn is taken, the second (after the checkpoints of cells 1 and 5) is not.
    ASSERT_TRUE(w.Drive([&] { return Respawned(w); }, 20, /*skipAtTurn=*/1));
    vozi::VoziController* v = w.Ball();
    vozi::ScoreManager* score = w.Score();
    EXPECT_EQ(score->lifeNum, 2);
    EXPECT_GE(w.Spawner()->indexOfRespawnIndex, 0);
    // Checkpoint cell 5 of level 1 lies at (10, 0, 4); the ball stands 1 above it.
    EXPECT_EQ(v->transform()->position(), (engine::Vector3{10, 1, 4}));
    EXPECT_EQ(score->score, score->lastCheckPointScore);
    EXPECT_EQ(score->zombies, score->lastCheckPointRuzivos);
    EXPECT_GT(score->score, 0) << "the checkpoint records the score when the ball passes it";
    EXPECT_EQ(w.Ui()->nowScore->GetComponent<engine::Text>()->text, std::to_string(score->score));

    // Continue and finish from there: the lives left count for the bonus.
    w.Tap();
    ASSERT_TRUE(w.Drive([&] { return v->voziDie; }, 20));
    EXPECT_EQ(score->lifeNum, 2);
    EXPECT_EQ(score->lifeBonus, 100);
}

TEST(PlayFlowTest, AnEndlessLevelEndsAtTheFirstFallAndCountsAsAFinish) {
    PlayWorld w({{"levelNum", 1000}, {"ticketsNum", 0}, {"voziSpeedLevel", 1}});
    ASSERT_TRUE(w.Click("startBtn"));
    // Never tap: the ball leaves the track at the first turn.
    ASSERT_TRUE(w.RunUntil([&] { return w.Ball()->voziDie; }, 20));
    vozi::ScoreManager* score = w.Score();
    EXPECT_EQ(score->lifeNum, 2);
    EXPECT_TRUE(w.Shown(w.Ui()->gameFinishPanel));
    EXPECT_EQ(w.Ui()->gameFinishTitle->text, "Game Over");
    EXPECT_EQ(w.Int("ticketsNum"), 1);
    EXPECT_EQ(score->lifeBonus, 0);
    EXPECT_EQ(score->speedBonus, 40);
    EXPECT_EQ(w.Int("levelNum"), 1000);
    EXPECT_FALSE(w.Shown(w.Ui()->resumeBtn));
    EXPECT_TRUE(w.Shown(w.Ui()->tryAgainCountDownView));
    EXPECT_EQ(w.Game()->actionCountDownName(), "TryAgain");
    auto* follow = engine::Camera::main()->GetComponent<vozi::CameraFollow>();
    EXPECT_TRUE(follow->notFollow);
    EXPECT_EQ(w.audio->musicCalls.back(), "pause");

    // Nobody presses: the same level loads again after 5.66 s.
    engine::Ref<vozi::GameManager> game(w.Game());
    w.Run(5.5);
    EXPECT_TRUE(game);
    EXPECT_TRUE(w.RunUntil([&] { return !game; }, 0.5));
    w.Frames(1);
    EXPECT_EQ(w.Game()->levelNum, 1000);
}

TEST(PlayFlowTest, AContinueAfterGameOverSpendsEnergyAndDropsTheLifeBonus) {
    PlayWorld w({{"levelNum", 1}});
    ASSERT_TRUE(w.Click("startBtn"));
    // Fall three times at the second turn, each time after the checkpoints.
    for (int fall = 0; fall < 3; ++fall) {
        ASSERT_TRUE(w.Drive([&] { return w.Ball()->voziDie || (fall < 2 && Respawned(w)); }, 30,
                            /*skipAtTurn=*/fall == 0 ? 1 : 0))
            << "fall " << fall;
        if (fall < 2) w.Tap();
    }
    ASSERT_TRUE(w.Shown(w.Ui()->gameFinishPanel));
    EXPECT_TRUE(w.Shown(w.Ui()->resumeBtn));
    EXPECT_EQ(w.Game()->actionCountDownName(), "ClickResume");
    const int energy = w.Int("energyNum");

    ASSERT_TRUE(w.Click("resumeBtn"));
    EXPECT_EQ(w.Int("energyNum"), energy - 1);
    EXPECT_TRUE(w.Score()->isResume);
    EXPECT_EQ(w.Score()->lifeNum, 3);
    EXPECT_EQ(w.Score()->score, 0);
    EXPECT_FALSE(w.Shown(w.Ui()->gameFinishPanel));
    EXPECT_TRUE(Respawned(w));
    EXPECT_FALSE(w.Shown(w.Ui()->resumeCountDownView));

    w.Tap();
    ASSERT_TRUE(w.Drive([&] { return w.Ball()->voziDie; }, 20));
    EXPECT_EQ(w.Int("levelNum"), 2);
    EXPECT_EQ(w.Score()->lifeNum, 3);
    EXPECT_EQ(w.Score()->lifeBonus, 0);
}

TEST(PlayFlowTest, AContinueWithAnEmptyMeterShowsTheHintAndKeepsThePanel) {
    PlayWorld w({{"levelNum", 1}, {"energyNum", 1}});
    ASSERT_TRUE(w.Click("startBtn"));
    for (int fall = 0; fall < 3; ++fall) {
        ASSERT_TRUE(
            w.Drive([&] { return w.Ball()->voziDie || (fall < 2 && Respawned(w)); }, 30, fall == 0 ? 1 : 0));
        if (fall < 2) w.Tap();
    }
    ASSERT_EQ(w.Int("energyNum"), 0);
    const int games = w.Int("gameTimes");
    ASSERT_TRUE(w.Click("resumeBtn"));
    EXPECT_TRUE(w.Shown(w.Ui()->HintGetEnergy));
    EXPECT_TRUE(w.Shown(w.Ui()->gameFinishPanel));
    EXPECT_TRUE(w.Ball()->voziDie);
    EXPECT_EQ(w.Int("gameTimes"), games + 1);  // still counted as a continue
}

TEST(PlayFlowTest, EnergyRefillsWhileTheAppWasClosed) {
    // Five units, the stamp 17 minutes old: three units come at once and the next is 5 minutes off.
    PlayWorld w({{"levelNum", 2}, {"energyNum", 5}},
                {{"lastGetEnergyTs", std::to_string(kClockStart - 17 * 60)}});
    EXPECT_EQ(w.Int("energyNum"), 8);
    EXPECT_EQ(w.Text("lastGetEnergyTs"), std::to_string(kClockStart));
    EXPECT_EQ(w.Ui()->EnergyTimerTxt->text, "05:00");
    EXPECT_EQ(w.Ui()->EnergyNumTxt->text, "8 / 9");
    w.Run(1.0);
    EXPECT_EQ(w.Ui()->EnergyTimerTxt->text, "04:59");
}

}  // namespace
