// What the ball does with the triggers it touches: zombies, diamonds, speed triggers, checkpoints,
// the finish and its celebration.
#include <gtest/gtest.h>

#include <functional>

#include "engine/Animator.h"
#include "play/vozi_fixture.h"

namespace {

using engine::GameObject;
using engine::Vector3;
using vozi::VoziController;
using vozitest::kStripX;
using vozitest::kStripZ;
using vozitest::VoziBench;

// A bare trigger with a tag, far from everything.
engine::Collider* Trigger(const std::string& tag) {
    // The tests pass this collider straight to the ball's trigger handlers, so the tag is what
    // selects the reaction. The place, 80 units off the strip on both axes, keeps the physics from
    // reporting a contact of its own. The GameObject holds the collider; the caller just borrows
    // the pointer.
    GameObject* g = GameObject::Create(tag);
    g->tag = tag;
    g->transform()->SetPosition({kStripX + 80, 0, kStripZ + 80});
    auto* box = g->AddComponent<engine::BoxCollider>();
    box->isTrigger = true;
    return box;
}

// alongX names the axis that must carry the whole horizontal knock, and zombies is the score
// expected after the hit: 1 for a zombie, 0 for a diamond.
struct KnockCase {
    const char* kind;
    Vector3 ballVelocity;
    bool alongX;
    int zombies;
};

class VoziCrashTest : public testing::TestWithParam<KnockCase> {};

TEST_P(VoziCrashTest, AZombieOrDiamondIsKnockedAlongTheBallsWayAndLeavesACoin) {
    const KnockCase c = GetParam();
    VoziBench w(1);
    VoziController* v = w.Ball();
    GameObject* hit = w.Lay(c.kind, kStripX, kStripZ);
    v->rb->velocity = c.ballVelocity;
    // Counted after the target is laid and before the contact, so the difference is what the
    // contact itself created.
    const size_t objects = w.eng->objects().size();
    v->OnTriggerEnter(hit->GetComponent<engine::Collider>());

    // Read before another frame runs, so gravity has not yet changed the vertical part.
    const Vector3 knock = hit->GetComponent<engine::Rigidbody>()->velocity;
    EXPECT_EQ(c.alongX ? knock.x : knock.z, 10.f);
    EXPECT_EQ(c.alongX ? knock.z : knock.x, 0.f);
    // The upward part may be one of three values, so the test accepts each of them instead of
    // expecting a fixed one.
    EXPECT_TRUE(knock.y == 3.f || knock.y == 4.8f || knock.y == 6.6f) << knock.y;
    EXPECT_EQ(w.Score()->zombies, c.zombies);
    EXPECT_EQ(w.Ui()->nowCoins->GetComponent<engine::Text>()->text, "x " + std::to_string(c.zombies));
    GameObject* coin = engine::GameObject::Find("Coin");
    ASSERT_TRUE(coin);
    // Exactly one coin was made: the new objects are the coin and the pieces of its template.
    std::function<size_t(engine::Transform*)> subtree = [&](engine::Transform* t) {
        // Starts at 1 for t itself, then adds each child's subtree: a coin with two childless
        // children counts 3.
        size_t n = 1;
        for (auto* child : t->children()) n += subtree(child);
        return n;
    };
    EXPECT_EQ(w.eng->objects().size(), objects + subtree(coin->transform()));
    EXPECT_EQ(coin->transform()->position(), (Vector3{kStripX, 0, kStripZ}));
    EXPECT_EQ(coin->transform()->rotation(), engine::Quaternion::Euler(90, 0, 0));
    const auto files = w.audio->PlayedFiles();
    // An ASSERT, because with fewer than two files the unsigned size() - 2 below would wrap round
    // and index far outside the vector.
    ASSERT_GE(files.size(), 2u);
    EXPECT_TRUE(files[files.size() - 2] == "Ahh.wav" || files[files.size() - 2] == "JorAhh1.wav" ||
                files[files.size() - 2] == "JorAiyo1.wav");
    EXPECT_EQ(files.back(), "GotCoin.wav");
    EXPECT_EQ(w.vibration->calls.back(), 60);
    if (c.zombies == 1) {
        EXPECT_EQ(hit->GetComponent<engine::Animator>()->currentState(), "Flying Back Death");
    }

    // The Ref turns false once the object is destroyed, whereas the raw pointer hit would dangle.
    // The two runs bracket the removal between 0.9 and 1.1 seconds after the contact.
    engine::Ref<GameObject> gone(hit);
    w.Run(0.9);
    EXPECT_TRUE(gone);
    w.Run(0.2);
    EXPECT_FALSE(gone);
}

INSTANTIATE_TEST_SUITE_P(Kinds, VoziCrashTest,
                         testing::Values(KnockCase{vozi::content::kRuzivoStand, {7, 0, 0}, true, 1},
                                         KnockCase{vozi::content::kRuzivoKneel, {0, 0, 7}, false, 1},
                                         KnockCase{vozi::content::kDiamond, {7, 0, 0}, true, 0}));

// expectedLevel is also the star count expected for the level, so a normal level records its star
// even though its speed stays the same.
struct SpeedTriggerCase {
    int levelNum;
    int speedLevel;
    int expectedLevel;
    float expectedSpeed;
};

class VoziSpeedTriggerTest : public testing::TestWithParam<SpeedTriggerCase> {};

TEST_P(VoziSpeedTriggerTest, SpeedsUpOnlyInEndlessPlayAndRecordsTheStar) {
    const SpeedTriggerCase c = GetParam();
    VoziBench w(c.speedLevel, c.levelNum);
    VoziController* v = w.Ball();
    v->OnTriggerEnter(Trigger("ChangeSpeed"));
    EXPECT_EQ(v->speedLevel, c.expectedLevel);
    EXPECT_FLOAT_EQ(v->speed, c.expectedSpeed);
    // The saved speed level is capped at kMaxSpeedLevel, while the star record on the next line
    // takes the raised level uncapped. The endless cases that end at 8 and 9 tell the two apart.
    EXPECT_EQ(w.Int("voziSpeedLevel"), std::min(c.expectedLevel, VoziController::kMaxSpeedLevel));
    EXPECT_EQ(w.Int("levelPassStar" + std::to_string(c.levelNum)), c.expectedLevel);
    EXPECT_EQ(w.audio->PlayedFiles().back(), "GotStar.wav");
    EXPECT_EQ(w.vibration->calls.back(), 80);
}

INSTANTIATE_TEST_SUITE_P(Levels, VoziSpeedTriggerTest,
                         testing::Values(SpeedTriggerCase{2, 2, 2, 5.6f},  // a normal level keeps its speed
                                         SpeedTriggerCase{2000, 1, 2, 5.6f},     // endless: one level up
                                         SpeedTriggerCase{2000, 7, 8, 10.5f},    // beyond the normal range
                                         SpeedTriggerCase{2000, 8, 9, 11.0f},    // the last raise
                                         SpeedTriggerCase{2000, 9, 9, 11.0f}));  // no raise past 9

TEST(VoziSpeedTriggerTest, TheStarRecordIsNeverLowered) {
    // Speed level 1 would record one star, below the 3 already saved, so a plain overwrite would
    // show up here.
    VoziBench w(1, 2, {{"levelPassStar2", 3}});
    w.Ball()->OnTriggerEnter(Trigger("ChangeSpeed"));
    EXPECT_EQ(w.Int("levelPassStar2"), 3);
}

TEST(VoziContactTest, ACheckpointCountsTowardsTheRespawnPoint) {
    VoziBench w(1);
    // Compared with the value before the contact, so the test does not depend on where the index
    // starts.
    const int before = w.Spawner()->indexOfRespawnIndex;
    w.Ball()->OnTriggerEnter(Trigger("CheckPoint"));
    EXPECT_EQ(w.Spawner()->indexOfRespawnIndex, before + 1);
}

TEST(VoziContactTest, AStarPlaysItsSound) {
    VoziBench w(1);
    w.Ball()->OnTriggerEnter(Trigger("Star"));
    EXPECT_EQ(w.audio->PlayedFiles().back(), "GotStar.wav");
}

// A zero steer doubles as the flag for the centre trigger. The side triggers first send the ball
// diagonally towards the centre, and the celebration waits until it gets there.
struct FinishCase {
    const char* tag;
    Vector3 steer;  // (0, 0, 0): celebrating at once
};

class VoziFinishTest : public testing::TestWithParam<FinishCase> {};

TEST_P(VoziFinishTest, TheFinishEndsTheAttemptOnceAndTheBallCelebratesAtTheCentre) {
    const FinishCase c = GetParam();
    // Played at level 2, so finishing once must leave levelNum at 3; a second finish would make it
    // 4 and add another ticket.
    VoziBench w(1, 2);
    VoziController* v = w.Ball();
    v->OnTriggerEnter(Trigger(c.tag));
    EXPECT_TRUE(v->voziDie);
    EXPECT_FALSE(v->shouldResetVelocity);
    EXPECT_TRUE(engine::Camera::main()->GetComponent<vozi::CameraFollow>()->gameFinish);
    EXPECT_EQ(w.Int("levelNum"), 3);
    EXPECT_EQ(w.Int("ticketsNum", 0), 1);
    const bool steered = !(c.steer == Vector3{});
    if (steered) {
        EXPECT_EQ(v->rb->velocity, c.steer);
        EXPECT_FALSE(v->isVoziHappyJumping);
        v->OnTriggerEnter(Trigger("FinishTrigger"));  // reaching the centre
    }
    EXPECT_TRUE(v->isVoziHappyJumping);
    EXPECT_EQ(w.Int("ticketsNum", 0), 1);  // the centre does not finish a second time
    EXPECT_EQ(w.Int("levelNum"), 3);

    // Jumps every second from 0.2 s on, through the table 0..8 and then 1..8 again (skipping from
    // entry 3 to entry 7 to see the wrap before the next stage loads at 7.26 s).
    const int order[] = {0, 1, 2, 7, 8, 1, 2};
    // Stops half a frame short of the first jump, so that rounding cannot carry the run past it
    // before the loop starts watching.
    w.Run(0.2 - scenarios::kFrame / 2);
    for (int jump : order) {
        // Set before waiting, so the coming jump reads entry 7. The seven jumps then fall at about
        // 0.2 to 6.2 seconds; without the skip the second entry 1 would be the tenth jump, at
        // about 9.2 seconds, after the next stage has loaded.
        if (jump == 7) v->happyJumpNum = 7;
        // An upward speed of 11 marks the frame of a take-off, and the horizontal parts are
        // compared in that same frame.
        ASSERT_TRUE(w.RunUntil([&] { return std::abs(v->rb->velocity.y - 11.f) < 1e-4f; }, 1.0))
            << "jump " << jump;
        EXPECT_FLOAT_EQ(v->rb->velocity.x, 1.3f * v->happyJumpX[static_cast<size_t>(jump)])
            << "jump " << jump;
        EXPECT_FLOAT_EQ(v->rb->velocity.z, 1.3f * v->happyJumpZ[static_cast<size_t>(jump)])
            << "jump " << jump;
        // Moves on from the take-off frame, so the next wait does not match the same jump again.
        w.Frames(1);
    }
}

INSTANTIATE_TEST_SUITE_P(Triggers, VoziFinishTest,
                         testing::Values(FinishCase{"FinishTrigger", {}},
                                         FinishCase{"LeftFinishTrigger", {-2, 0, 2}},
                                         FinishCase{"RightFinishTrigger", {2, 0, -2}}));

// Leaving a jump platform's trigger ends a jump only for a ball that is down on the track: a ball
// that rose out of it is still in the air.
TEST(VoziContactTest, LeavingAJumpPlatformOnTheGroundAllowsTheNextJump) {
    VoziBench w(1);
    w.Row(kStripX, kStripZ, 3, true);
    VoziController* v = w.Ball();
    w.Put(kStripX, kStripZ, {v->speed, 0, 0});
    w.Frames(2);
    // Set by hand, without a real jump, so that the handler alone decides whether the flag is
    // cleared. The normalPlat exit comes first to show that leaving another kind of platform keeps
    // it.
    v->isJumping = true;
    v->OnTriggerExit(Trigger("normalPlat"));
    EXPECT_TRUE(v->isJumping);
    v->OnTriggerExit(Trigger("jumpPlat"));
    EXPECT_FALSE(v->isJumping);

    // Over the second of the three platforms, but 1.5 above the rolling height of 1 and still
    // rising, so having track underneath must not be enough to end the jump.
    v->transform()->SetPosition({kStripX + 2, 2.5f, kStripZ});
    v->rb->velocity = {v->speed, 4, 0};
    v->isJumping = true;
    // Called directly, so the ball takes in its new position without a physics step moving it
    // first.
    v->Update();
    v->OnTriggerExit(Trigger("jumpPlat"));
    EXPECT_TRUE(v->isJumping) << "still in the air";
}

}  // namespace
