// The ball's speed levels, the platform under it, what a tap does and the speed hold.
#include <gtest/gtest.h>

#include <cmath>
#include <optional>

#include "engine/Log.h"
#include "engine/Physics.h"
#include "play/vozi_fixture.h"

namespace {

using engine::Vector3;
using scenarios::kFrame;
using vozi::VoziController;
using vozitest::kStripX;
using vozitest::kStripZ;
using vozitest::VoziBench;

struct SpeedCase {
    std::optional<int> saved;  // "lastVoziSpeedLevel" + level, none when missing
    int level;
    float speed;
    const char* look;
};

class VoziSpeedLevelTest : public testing::TestWithParam<SpeedCase> {};

TEST_P(VoziSpeedLevelTest, TheLevelOpensAtItsSavedSpeedLevelWithAHop) {
    const SpeedCase c = GetParam();
    std::map<std::string, int> saved{{"levelNum", 6}};
    if (c.saved) saved["lastVoziSpeedLevel6"] = *c.saved;
    scenarios::PlayWorld w(saved);  // one frame has run: the level's speed is set
    VoziController* v = w.Ball();
    EXPECT_EQ(v->speedLevel, c.level);
    EXPECT_FLOAT_EQ(v->speed, c.speed);
    EXPECT_EQ(v->GetComponent<engine::MeshRenderer>()->material.name, c.look);
    EXPECT_EQ(w.Int("voziSpeedLevel"), c.level);
    EXPECT_EQ(w.Int("lastVoziSpeedLevel6"), c.level);
    EXPECT_EQ(w.Ui()->nowSpeed->GetComponent<engine::Text>()->text, "Speed: " + std::to_string(c.level));
    EXPECT_EQ(v->rb->velocity, (Vector3{0, 8, 0}));
    EXPECT_EQ(w.audio->PlayedFiles(), std::vector<std::string>{"VoziSwitch.wav"});
}

INSTANTIATE_TEST_SUITE_P(
    Levels, VoziSpeedLevelTest,
    testing::Values(SpeedCase{std::nullopt, 1, 4.2f, "Speed1"}, SpeedCase{2, 2, 5.6f, "Speed2"},
                    SpeedCase{3, 3, 7.0f, "Speed3"}, SpeedCase{7, 7, 10.0f, "Speed7"},
                    // Above 7 is endless play only; a damaged saved level is held to 1..7.
                    SpeedCase{8, 7, 10.0f, "Speed7"}, SpeedCase{9, 7, 10.0f, "Speed7"},
                    SpeedCase{42, 7, 10.0f, "Speed7"}, SpeedCase{-3, 1, 4.2f, "Speed1"}));

TEST(VoziSpeedTest, TheSpeedButtonsSetTheLevelAndReportTheClick) {
    scenarios::PlayWorld w({{"levelNum", 6}, {"levelPassStar6", 2}});
    ASSERT_TRUE(w.Click("VoziChooseBtn3"));
    EXPECT_EQ(w.Ball()->speedLevel, 3);
    EXPECT_FLOAT_EQ(w.Ball()->speed, 7.0f);
    EXPECT_EQ(w.Int("lastVoziSpeedLevel6"), 3);
    EXPECT_EQ(w.Events("ClickSetVoziSpeed").size(), 1u);
    EXPECT_FALSE(w.Ball()->gameStart);  // choosing a speed does not start the attempt
}

struct HoldCase {
    Vector3 before;
    Vector3 after;
};

class VoziSpeedHoldTest : public testing::TestWithParam<HoldCase> {};

TEST_P(VoziSpeedHoldTest, OnlyTheLeadingAxisIsBroughtBackToSpeed) {
    VoziBench w(4);  // speed 7.8
    VoziController* v = w.Ball();
    v->rb->velocity = GetParam().before;
    v->Update();
    EXPECT_EQ(v->rb->velocity, GetParam().after);
}

INSTANTIATE_TEST_SUITE_P(Velocities, VoziSpeedHoldTest,
                         testing::Values(HoldCase{{7, 0, 0.05f}, {7.8f, 0, 0.05f}},  // along x
                                         HoldCase{{0.05f, 2, 7}, {0.05f, 2, 7.8f}},  // along z, vertical kept
                                         HoldCase{{9, -3, 0}, {7.8f, -3, 0}},        // too fast is slowed too
                                         HoldCase{{0.05f, 0, 0.1f}, {0.05f, 0, 0.1f}},  // within the margins
                                         HoldCase{{3, 0, 2.95f}, {3, 0, 2.95f}},        // neither axis leads
                                         HoldCase{{0, 0, 0}, {0, 0, 0}}));              // a still ball

TEST(VoziSpeedHoldTest, IsOffUntilTheAttemptStarts) {
    scenarios::PlayWorld w({{"levelNum", 2}});
    VoziController* v = w.Ball();
    v->rb->velocity = {3, 0, 0};
    v->Update();
    EXPECT_EQ(v->rb->velocity, (Vector3{3, 0, 0}));
}

// A jump from the middle of a jump platform along x, over a row of platforms; the distance from the
// take-off to the point where the ball is back at its rolling height.
float JumpLength(int speedLevel, float& gravity) {
    VoziBench w(speedLevel);
    gravity = -engine::Physics::gravity().y;
    w.Row(kStripX - 4, kStripZ, 2, true);
    w.Lay(vozi::content::kJumpPlatform, kStripX, kStripZ, /*turned=*/true);
    w.Row(kStripX + 2, kStripZ, 6, true);
    VoziController* v = w.Ball();
    w.Put(kStripX - 4, kStripZ, {v->speed, 0, 0});
    // Frames of one physics step each, so that every step is seen.
    while (v->transform()->position().x < kStripX) w.eng->Frame(engine::Engine::kFixedStep);
    EXPECT_EQ(v->voziMode, "jump");
    EXPECT_EQ(v->goDirection, "x");
    const float takeOff = v->transform()->position().x;
    engine::InputState& in = w.eng->input();
    in.pointer = {360, 400};
    in.pointerDown = true;
    w.eng->Frame(engine::Engine::kFixedStep);
    EXPECT_TRUE(v->isJumping);
    Vector3 prev = v->transform()->position();
    for (int step = 0; step < 200; ++step) {
        w.eng->Frame(engine::Engine::kFixedStep);
        const Vector3 now = v->transform()->position();
        if (now.y <= 1.0005f && v->rb->velocity.y <= 0.f && prev.y > 1.0005f) {
            // Where the arc crossed the rolling height between the two steps.
            const float t = (prev.y - 1.f) / std::max(prev.y - now.y, 1e-6f);
            return prev.x + (now.x - prev.x) * std::min(t, 1.f) - takeOff;
        }
        prev = now;
    }
    ADD_FAILURE() << "the ball never came down";
    return 0;
}

TEST(VoziJumpTest, AJumpCoversOneCellAtEverySpeedLevel) {
    for (int level = 1; level <= VoziController::kMaxSpeedLevel; ++level) {
        SCOPED_TRACE("speed level " + std::to_string(level));
        const float speed = VoziController().speedLevelToSpeed[static_cast<size_t>(level)];
        float gravity = 0;
        const float length = JumpLength(level, gravity);
        // The maps chain jump platforms one cell (2 units) apart.
        EXPECT_NEAR(VoziController::kJumpImpulse / gravity, 2.f, 1e-4f);
        EXPECT_NEAR(length, 2.f, speed * engine::Engine::kFixedStep);
    }
}

TEST(VoziJumpTest, ASecondTapOnTheSameJumpPlatformDoesNothing) {
    VoziBench w(1);
    w.Row(kStripX - 2, kStripZ, 1, false);
    w.Lay(vozi::content::kJumpPlatform, kStripX - 2, kStripZ + 2);  // unrotated: jumps along z
    w.Row(kStripX - 2, kStripZ + 4, 4, false);
    VoziController* v = w.Ball();
    w.Put(kStripX - 2, kStripZ + 2, {0, 0, v->speed});
    w.Frames(1);
    w.Tap();
    ASSERT_TRUE(v->isJumping);
    EXPECT_EQ(w.audio->PlayedFiles().back(), "VoziJump.wav");
    const Vector3 afterFirst = v->rb->velocity;
    const size_t sounds = w.audio->played.size();
    v->rb->velocity = {0, 5, v->speed};
    w.Tap();  // still inside the platform's trigger
    EXPECT_EQ(w.audio->played.size(), sounds);
    EXPECT_LT(v->rb->velocity.y, afterFirst.y);  // no new take-off: gravity only
    // Leaving the jump platform's trigger allows the next jump.
    EXPECT_TRUE(w.RunUntil([&] { return !v->isJumping; }, 1.0));
}

// The ball rises out of the jump platform's trigger a few steps after take-off; a tap in the air
// then (about 0.12 s in, at the slowest speed) must not launch it again, and it lands one cell on.
TEST(VoziJumpTest, ATapInTheAirAfterLeavingTheTriggerDoesNotJumpAgain) {
    VoziBench w(1);
    w.Row(kStripX - 4, kStripZ, 2, true);
    w.Lay(vozi::content::kJumpPlatform, kStripX, kStripZ, /*turned=*/true);
    w.Row(kStripX + 2, kStripZ, 6, true);
    VoziController* v = w.Ball();
    w.Put(kStripX - 4, kStripZ, {v->speed, 0, 0});
    while (v->transform()->position().x < kStripX) w.eng->Frame(engine::Engine::kFixedStep);
    engine::InputState& in = w.eng->input();
    in.pointer = {360, 400};
    in.pointerDown = true;
    w.eng->Frame(engine::Engine::kFixedStep);
    ASSERT_TRUE(v->isJumping);
    const float takeOff = v->transform()->position().x;
    for (int step = 0; step < 6; ++step) w.eng->Frame(engine::Engine::kFixedStep);  // 0.12 s
    ASSERT_GT(v->transform()->position().y, 1.5f);
    const Vector3 before = v->rb->velocity;
    const size_t sounds = w.audio->played.size();
    in.pointer = {360, 400};
    in.pointerDown = true;
    w.eng->Frame(engine::Engine::kFixedStep);
    EXPECT_EQ(w.audio->played.size(), sounds);
    EXPECT_LT(v->rb->velocity.y, before.y);  // gravity only
    EXPECT_TRUE(v->isJumping);
    // Down on the next cell the jump is over, one cell from the take-off.
    ASSERT_TRUE(w.RunUntil([&] { return !v->isJumping; }, 1.0));
    EXPECT_NEAR(v->transform()->position().x - takeOff, 2.f, 0.3f);
    EXPECT_NEAR(v->transform()->position().y, 1.f, 0.05f);
}

struct StopCase {
    bool turned;
    Vector3 go;  // direction the second tap sends the ball
};

class VoziStopTest : public testing::TestWithParam<StopCase> {};

TEST_P(VoziStopTest, TheFirstTapStopsTheBallAndTheSecondSendsItAlongThePlatform) {
    VoziBench w(2);
    const StopCase c = GetParam();
    w.Lay(vozi::content::kStopPlatform, kStripX, kStripZ, c.turned);
    VoziController* v = w.Ball();
    w.Put(kStripX, kStripZ - 0.5f, {0, 0, v->speed});
    w.Frames(1);
    engine::LogCapture log;
    w.Tap();
    EXPECT_EQ(v->voziMode, "stop");
    EXPECT_TRUE(v->isStop);
    EXPECT_NEAR(v->rb->velocity.x, 0, 1e-4);
    EXPECT_NEAR(v->rb->velocity.z, 0, 1e-4);
    EXPECT_TRUE(log.Contains("voziStopOrGo"));
    EXPECT_EQ(w.audio->PlayedFiles().back(), "VoziStop.wav");
    const float stoppedAt = v->transform()->position().z;
    w.Frames(10);
    EXPECT_NEAR(v->transform()->position().z, stoppedAt, 1e-3f);  // it stays put
    w.Tap();
    EXPECT_FALSE(v->isStop);
    EXPECT_EQ(v->goDirection, c.turned ? "x" : "z");
    const Vector3 vel = v->rb->velocity;
    EXPECT_NEAR(vel.x, c.go.x * v->speed, 0.2f);
    EXPECT_NEAR(vel.z, c.go.z * v->speed, 0.2f);
}

INSTANTIATE_TEST_SUITE_P(Facings, VoziStopTest,
                         testing::Values(StopCase{false, {0, 0, 1}}, StopCase{true, {1, 0, 0}}));

struct TurnCase {
    const char* continueDir;
    Vector3 before;
    Vector3 after;  // in units of the speed
};

class VoziTurnTest : public testing::TestWithParam<TurnCase> {};

TEST_P(VoziTurnTest, ATapOnANormalPlatformTurnsTheBall) {
    VoziBench w(1);
    w.Lay(vozi::content::kNormalPlatform, kStripX, kStripZ);
    VoziController* v = w.Ball();
    const TurnCase c = GetParam();
    w.Put(kStripX, kStripZ, c.before);
    w.Spawner()->VoziContinueDir = c.continueDir;
    w.Tap();
    EXPECT_EQ(w.Spawner()->VoziContinueDir, "");
    EXPECT_NEAR(v->rb->velocity.x, c.after.x * v->speed, 0.1f);
    EXPECT_NEAR(v->rb->velocity.z, c.after.z * v->speed, 0.1f);
}

INSTANTIATE_TEST_SUITE_P(Directions, VoziTurnTest,
                         testing::Values(TurnCase{"", {0, 0, 4.2f}, {1, 0, 0}},  // along z: onto x
                                         TurnCase{"", {4.2f, 0, 0}, {0, 0, 1}},  // along x: onto z
                                         TurnCase{"", {0, 0, 0}, {0, 0, 1}},     // still: onto z
                                         TurnCase{"x", {0, 0, 0}, {1, 0, 0}},    // after a respawn
                                         TurnCase{"z", {4.2f, 0, 0}, {0, 0, 1}},
                                         TurnCase{"x", {4.2f, 0, 0}, {1, 0, 0}}));

TEST(VoziTurnTest, TurnsRollOnWithoutDriftingOrBumps) {
    VoziBench w(3);
    w.Row(kStripX, kStripZ, 3, false);          // along z to the first corner
    w.Row(kStripX + 2, kStripZ + 4, 3, true);   // along x to the second
    w.Row(kStripX + 6, kStripZ + 6, 4, false);  // along z again
    VoziController* v = w.Ball();
    w.Put(kStripX, kStripZ, {0, 0, v->speed});
    ASSERT_TRUE(w.RunUntil([&] { return v->transform()->position().z >= kStripZ + 4; }, 2));
    w.Tap();
    const float turnedAtZ = v->transform()->position().z;
    ASSERT_TRUE(w.RunUntil([&] { return v->transform()->position().x >= kStripX + 6; }, 2));
    EXPECT_NEAR(v->transform()->position().z, turnedAtZ, 0.01f);  // no sideways drift from the old spin
    EXPECT_NEAR(v->transform()->position().y, 1.f, 1e-3f);        // no bump at the seams
    // Rolling along x leaves contact noise in the z velocity; the tap still turns the ball onto z.
    w.Tap();
    const float turnedAtX = v->transform()->position().x;
    w.Run(0.5);
    EXPECT_NEAR(v->rb->velocity.z, v->speed, 1e-3f);
    EXPECT_NEAR(v->transform()->position().x, turnedAtX, 0.01f);
}

TEST(VoziTurnTest, ContactNoiseInTheZVelocityDoesNotCountAsMovingAlongZ) {
    VoziBench w(1);
    w.Lay(vozi::content::kNormalPlatform, kStripX, kStripZ);
    VoziController* v = w.Ball();
    w.Put(kStripX, kStripZ, {4.2f, 0, 2.4e-8f});  // what a ball rolling along x can carry
    w.eng->input().pointerDown = true;
    v->Update();  // the frame step on its own, without a physics step in between
    w.eng->input().pointerDown = false;
    EXPECT_EQ(v->rb->velocity, (Vector3{0, 0, 4.2f}));
}

TEST(VoziTurnTest, ABallOverAGapIgnoresTaps) {
    VoziBench w(1);
    VoziController* v = w.Ball();
    w.Put(kStripX + 50, kStripZ + 50, {0, 0, v->speed});
    v->transform()->SetPosition({kStripX + 50, 20, kStripZ + 50});
    w.Spawner()->VoziContinueDir = "x";
    w.Tap();
    EXPECT_EQ(v->voziMode, "cannotControl");
    EXPECT_NEAR(v->rb->velocity.x, 0, 1e-4f);
    EXPECT_EQ(w.Spawner()->VoziContinueDir, "");  // cleared after any tap
}

TEST(VoziTurnTest, TheBallRollsOffTheEndOfTheTrack) {
    VoziBench w(2);
    w.Row(kStripX, kStripZ, 2, true);
    VoziController* v = w.Ball();
    w.Put(kStripX, kStripZ, {v->speed, 0, 0});
    // The centre passes the edge at x + 3; the ball drops and falls below -1 soon after.
    ASSERT_TRUE(w.RunUntil([&] { return v->transform()->position().y < 0.9f; }, 2));
    EXPECT_NEAR(v->transform()->position().x, kStripX + 3, 0.5f);
    ASSERT_TRUE(w.RunUntil([&] { return v->life == 2; }, 1));
}

}  // namespace
