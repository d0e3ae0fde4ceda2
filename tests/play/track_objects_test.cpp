// The track's platform triggers and props: what a platform does when the ball is on it and leaves
// it, the checkpoint, zombie, coin, diamond and tap hint, the finish platform's spin and the
// ball-centre trigger's "Perfect" reward.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "engine/Animator.h"
#include "engine/Log.h"
#include "engine/Physics.h"
#include "engine/Renderer.h"
#include "levels/GameMap.h"
#include "play/CheckPointController.h"
#include "play/CoinController.h"
#include "play/FinishTrigger.h"
#include "play/FlyPlatform.h"
#include "play/RuzivoController.h"
#include "play/TriggerChecker.h"
#include "play/VoziCenterTrigger.h"
#include "play/track_fixture.h"
#include "scenarios/PlayWorld.h"

namespace {

using engine::GameObject;
using engine::Vector3;
using tracktest::kFrame;
using tracktest::TrackWorld;
using vozi::TriggerChecker;
namespace content = vozi::content;

// The checker may sit on a child of the platform, as the first test below builds it, so the search
// goes down the hierarchy.
TriggerChecker* CheckerOf(GameObject* platform) { return platform->GetComponentInChildren<TriggerChecker>(); }
std::string LookOf(GameObject* platform) {
    return platform->GetComponent<engine::MeshRenderer>()->material.name;
}

// ---- the platform trigger while the ball is on it ------------------------------------------------

TEST(PlatformTriggerTest, HoldsItsPlatformStillAndSwitchesTheStopLook) {
    TrackWorld w;
    GameObject* platform = GameObject::Create("platform");
    auto* rb = platform->AddComponent<engine::Rigidbody>();  // dynamic, with gravity, as content may leave it
    auto* renderer = platform->AddComponent<engine::MeshRenderer>();
    GameObject* trigger = GameObject::Create("Trigger", platform->transform());
    auto* checker = trigger->AddComponent<TriggerChecker>();
    // This platform is built by hand and not from a template, so the test supplies both looks, and
    // does so before the first frame.
    checker->StopOn = engine::Material{"StopOn"};
    checker->StopOff = engine::Material{"StopOff"};
    // The first frame lets the checker find the parent's body and take it over: kinematic and
    // without gravity, or the platform would fall before the ball arrived.
    w.Frames(1);

    EXPECT_EQ(checker->rb.get(), rb);
    EXPECT_TRUE(rb->isKinematic);
    EXPECT_FALSE(rb->useGravity);
    EXPECT_FALSE(checker->hasVozi);
    checker->setPlatOn(true);
    EXPECT_TRUE(checker->isMagnetOn);
    EXPECT_EQ(renderer->material.name, "StopOn");
    checker->setPlatOn(false);
    EXPECT_FALSE(checker->isMagnetOn);
    EXPECT_EQ(renderer->material.name, "StopOff");
}

TEST(PlatformTriggerTest, KnowsWhenTheBallRollsOntoItsPlatform) {
    TrackWorld w;
    GameObject* platform = w.Lay(content::kNormalPlatform, {10, 0, 0});
    // Four units short of the platform's centre, so outside its zone.
    engine::Collider* ball = w.Ball({6, 1, 0});
    w.Frames(2);
    EXPECT_FALSE(CheckerOf(platform)->hasVozi);
    // The hook is called directly with a collider of another tag, which must not set the flag.
    CheckerOf(platform)->OnTriggerEnter(w.Other("Ruzivo"));
    EXPECT_FALSE(CheckerOf(platform)->hasVozi) << "only the ball counts";
    // This time no hook is called by hand: the move has to be noticed by physics in the frames
    // that follow.
    ball->transform()->SetPosition({9.2f, 1, 0});
    w.Frames(2);
    EXPECT_TRUE(CheckerOf(platform)->hasVozi);
}

TEST(PlatformTriggerTest, ATapLightsAJumpPlatformForAQuarterSecondAndFlipsAStopPlatform) {
    TrackWorld w;
    GameObject* jump = w.Lay(content::kJumpPlatform, {0, 0, 0});
    GameObject* stop = w.Lay(content::kStopPlatform, {10, 0, 0});
    GameObject* normal = w.Lay(content::kNormalPlatform, {20, 0, 0});
    w.Frames(1);

    // No ball on them: a tap changes nothing.
    w.Press();
    EXPECT_EQ(LookOf(jump), "JumpOff");
    EXPECT_EQ(LookOf(stop), "StopOff");

    // The ball is parked far away so that physics reports no contact of its own. The hooks called
    // by hand are what make all three platforms believe it is on them.
    engine::Collider* ball = w.Ball({-100, 1, 0});
    for (GameObject* p : {jump, stop, normal}) CheckerOf(p)->OnTriggerEnter(ball);
    w.Press();
    EXPECT_EQ(LookOf(jump), "JumpOn");
    EXPECT_EQ(LookOf(stop), "StopOn");
    EXPECT_TRUE(CheckerOf(stop)->isMagnetOn);
    // A normal platform has the ball too, yet a tap leaves its look alone.
    EXPECT_EQ(LookOf(normal), "NormalPlat");
    // The two waits bracket the quarter second: still lit after 0.2 s, dark again after 0.3 s.
    w.Run(0.2);
    EXPECT_EQ(LookOf(jump), "JumpOn");
    w.Run(0.1);
    EXPECT_EQ(LookOf(jump), "JumpOff");

    // Every tap flips the stop platform.
    for (const char* look : {"StopOff", "StopOn", "StopOff"}) {
        // The platform starts this loop at StopOn, so three taps give off, on, off. No exit was
        // sent, so the ball still counts as being on it.
        w.Press();
        EXPECT_EQ(LookOf(stop), look);
        EXPECT_EQ(CheckerOf(stop)->isMagnetOn, std::string(look) == "StopOn");
    }
}

// ---- the platform trigger when the ball leaves ----------------------------------------------------

// The real play scene, with a platform laid away from the level's track.
class PlatformExitTest : public ::testing::Test {
protected:
    GameObject* Lay(const char* kind) {
        GameObject* p = engine::Instantiate(content::TrackTemplate(kind), {300, 0, 300});
        // One frame lets the new platform's behaviours start before a test calls their hooks.
        w.Frames(1);
        return p;
    }
    engine::Collider* Ball() { return w.Ball()->GetComponent<engine::Collider>(); }
    int Laid() { return w.Spawner()->CurrentState().platNum; }
    // The marker's local x runs from -75 at the start of the bar to 75 at its end.
    float Marker() { return w.Ui()->VoziProgressIndicator->transform()->localPosition().x; }

    scenarios::PlayWorld w{{{"levelNum", 2}}};
};

TEST_F(PlatformExitTest, TheBallLeavingScoresMovesTheProgressLaysACellAndDropsThePlatform) {
    GameObject* platform = Lay(content::kNormalPlatform);
    TriggerChecker* checker = CheckerOf(platform);
    // The reference turns empty when the platform is destroyed, which a plain pointer could not
    // tell.
    engine::Ref<GameObject> alive(platform);
    // The scene has already laid platforms of its own, so the checks below compare against these
    // starting counts and not against fixed numbers.
    const int laid = Laid();
    const int passed = w.Spawner()->hasPassedPlatsNum;
    const int cells = static_cast<int>(w.Spawner()->gameMap->platforms.size());
    engine::LogCapture log;

    // In, out, and back in and out again (a bounce): counted once.
    const double left = w.eng->time();
    // No frame runs inside this loop, so both visits happen at the moment stored in left, and the
    // later timings can be measured from it.
    for (int i = 0; i < 2; ++i) {
        checker->OnTriggerEnter(Ball());
        EXPECT_TRUE(checker->hasVozi);
        checker->OnTriggerExit(Ball());
    }
    EXPECT_TRUE(checker->hasExit);
    EXPECT_EQ(w.Score()->score, 10);
    EXPECT_EQ(w.Ui()->nowScore->GetComponent<engine::Text>()->text, "10");
    EXPECT_EQ(Laid(), laid + 1) << "one more cell ahead";
    EXPECT_EQ(w.Spawner()->hasPassedPlatsNum, passed + 1);
    // The passed share is stretched over a bar 150 wide and centred on 0. With 4 of 8 cells passed
    // that is 0.5 * 150 - 75 = 0, the middle.
    EXPECT_FLOAT_EQ(Marker(), static_cast<float>(passed + 1) / static_cast<float>(cells) * 150.f - 75.f);
    EXPECT_EQ(std::count(log.Lines().begin(), log.Lines().end(), "normalPlat : Vozi"), 1);

    // 0.12 s later the platform is let go, falling; 2 s after that it is gone.
    auto* rb = platform->GetComponent<engine::Rigidbody>();
    ASSERT_TRUE(w.RunUntil([&] { return !rb->isKinematic; }, 0.3));
    // State is only looked at between frames, so the measured time may be late by a frame; one and
    // a half frames, 0.025 s, are allowed.
    EXPECT_NEAR(w.eng->time() - left, 0.12, 1.5 * kFrame);
    EXPECT_TRUE(rb->useGravity);
    EXPECT_EQ(rb->constraints, engine::RigidbodyConstraints::None);
    // An exact comparison works because the wait ends as soon as the body is released. Any further
    // falling would add gravity's speed to the 2 units per second given at the start.
    EXPECT_EQ(rb->velocity, (Vector3{0, -2, 0}));
    // Its zones go quiet (the ball has left them for good); its box still falls as a solid.
    for (engine::Collider* c : platform->GetComponentsInChildren<engine::Collider>())
        EXPECT_EQ(c->enabled, !c->isTrigger) << c->gameObject()->name;
    w.Run(1.0);
    EXPECT_LT(platform->transform()->position().y, -1.f) << "falling";
    ASSERT_TRUE(w.RunUntil([&] { return !alive; }, 1.5));
    // The delay of 0.12 s and the 2 s of falling together, both counted from the ball's exit.
    EXPECT_NEAR(w.eng->time() - left, 2.12, 1.5 * kFrame);
}

TEST_F(PlatformExitTest, AnythingButTheBallLeavingChangesNothing) {
    GameObject* platform = Lay(content::kNormalPlatform);
    TriggerChecker* checker = CheckerOf(platform);
    const int laid = Laid();
    const int passed = w.Spawner()->hasPassedPlatsNum;
    // The ball enters first, so a wrong exit would have a flag to clear and would be noticed
    // below.
    checker->OnTriggerEnter(Ball());
    for (const char* tag : {"Ruzivo", "CheckPoint", "Untagged", "normalPlat"}) {
        GameObject* other = GameObject::Create(tag);
        other->tag = tag;
        checker->OnTriggerExit(other->AddComponent<engine::BoxCollider>());
    }
    // Half a second outlasts the 0.12 s delay, so a drop started by mistake would show in the last
    // check.
    w.Run(0.5);
    EXPECT_FALSE(checker->hasExit);
    EXPECT_TRUE(checker->hasVozi);
    EXPECT_EQ(w.Score()->score, 0);
    EXPECT_EQ(Laid(), laid);
    EXPECT_EQ(w.Spawner()->hasPassedPlatsNum, passed);
    EXPECT_TRUE(platform->GetComponent<engine::Rigidbody>()->isKinematic);
}

TEST_F(PlatformExitTest, TheProgressIsSentOnlyForAPassedCountWithinTheLevelsPlatforms) {
    struct Case {
        const char* name;
        int cells;  // length of the map's platform list
        int passedBefore;
        bool sent;
    };
    // Progress is sent when the new count is at most the list's length. Of 5 cells, 4 + 1 = 5 is
    // sent and gives 75, the end of the bar, while 5 + 1 = 6 is not. An empty list must be
    // refused, since its length is the divisor.
    const Case cases[] = {
        {"an empty platform list", 0, 0, false},
        {"the last platform of the list", 5, 4, true},
        {"past the end of the list", 5, 5, false},
        {"well inside", 8, 1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Every case needs a new platform, because a checker counts only the first time the ball
        // leaves it.
        GameObject* platform = Lay(content::kNormalPlatform);
        // The cells are identical filler; this test depends only on how many there are.
        const vozi::GameMap map(std::vector<std::string>(static_cast<size_t>(c.cells), "N_SXXXXXXXXX"),
                                std::vector<std::string>(static_cast<size_t>(c.cells), "XX"));
        const vozi::GameMap* levelMap = w.Spawner()->gameMap;
        // The spawner keeps a bare pointer to a map that lives for one pass of the loop, so the
        // level's own map must be put back before the pass ends.
        w.Spawner()->gameMap = &map;
        w.Spawner()->hasPassedPlatsNum = c.passedBefore;
        engine::Transform* indicator = w.Ui()->VoziProgressIndicator->transform();
        // 999 lies far outside the bar's range of -75 to 75, so finding it untouched proves that
        // no progress was sent.
        indicator->SetLocalPosition({999, indicator->localPosition().y, indicator->localPosition().z});
        CheckerOf(platform)->OnTriggerEnter(Ball());
        CheckerOf(platform)->OnTriggerExit(Ball());
        // The count goes up in every case, even when the marker is not moved.
        EXPECT_EQ(w.Spawner()->hasPassedPlatsNum, c.passedBefore + 1);
        if (c.sent) {
            EXPECT_FLOAT_EQ(
                Marker(),
                static_cast<float>(c.passedBefore + 1) / static_cast<float>(c.cells) * 150.f - 75.f);
        } else {
            EXPECT_EQ(Marker(), 999.f);
        }
        // Restored before the local map is destroyed; otherwise the next pass would run a frame
        // with the spawner pointing at a dead object.
        w.Spawner()->gameMap = levelMap;
    }
}

TEST_F(PlatformExitTest, AMovingPlatformStopsOnceTheBallHasLeftIt) {
    struct Case {
        const char* kind;
        bool stops;
    };
    for (const Case& c : {Case{content::kFlyPlatform, true}, Case{content::kJumpPlatform, true}}) {
        SCOPED_TRACE(c.kind);
        GameObject* platform = Lay(c.kind);
        auto* flight = platform->GetComponent<vozi::FlyPlatform>();
        // Both kinds must carry the flight behaviour; without it there would be nothing to stop,
        // and the pointer is used below.
        ASSERT_NE(flight, nullptr);
        CheckerOf(platform)->OnTriggerEnter(Ball());
        CheckerOf(platform)->OnTriggerExit(Ball());
        // Read with no frame in between: the flag is set by the exit itself and does not wait for
        // the delayed drop.
        EXPECT_EQ(flight->shouldStopMoving, c.stops);
    }
}

// ---- checkpoints and zombies -----------------------------------------------------------------------

std::string SpriteOf(const engine::Ref<GameObject>& digit) {
    return digit->GetComponent<engine::SpriteRenderer>()->sprite;
}

TEST(CheckPointTest, ShowsTwoDigitsOnlyForZeroToNinetyNine) {
    struct Case {
        int percent;
        const char* tens;
        const char* units;
    };
    // The tens come from dividing by ten and the units from the remainder, so 45 gives 4 and 5,
    // and 7 gets a leading zero. 100 and -1 are the first values outside the range on either side.
    const Case cases[] = {
        {45, "digit_4", "digit_5"},
        {20, "digit_2", "digit_0"},
        {7, "digit_0", "digit_7"},
        {0, "digit_0", "digit_0"},
        {99, "digit_9", "digit_9"},
        {100, "", ""},
        {250, "", ""},
        {-1, "", ""},
        {-45, "", ""},
    };
    TrackWorld w;
    // The checkpoint needs ground beneath it: props drop when their platform is missing, and the
    // gravity check below would then fail.
    w.Lay(content::kNormalPlatform, {0, 0, 0});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.percent);
        GameObject* cp = w.Lay(content::kCheckPoint, {-0.7f, 0.53f, -0.73f});
        auto* controller = cp->GetComponent<vozi::CheckPointController>();
        // The percentage is set after laying but before the first frame, so it is in place when
        // the digits are chosen.
        controller->percent = c.percent;
        w.Frames(1);
        ASSERT_EQ(controller->NumSpriteList.size(), 10u);
        EXPECT_EQ(SpriteOf(controller->Digit1), c.tens);
        EXPECT_EQ(SpriteOf(controller->Digit2), c.units);
        EXPECT_FALSE(cp->GetComponent<engine::Rigidbody>()->useGravity);
        // Removed, with a frame for it to take effect, before the next checkpoint is laid at the
        // same spot.
        engine::Object::Destroy(cp);
        w.Frames(1);
    }
}

TEST(CheckPointTest, TheBallPassingItPutsTheScoreAside) {
    TrackWorld w;
    vozi::ScoreManager* score = w.Score();
    w.Lay(content::kNormalPlatform, {0, 0, 0});
    GameObject* cp = w.Lay(content::kCheckPoint, {-0.7f, 0.53f, -0.73f});
    w.Frames(1);
    score->score = 130;
    score->zombies = 4;
    // Another tag passing through must not save the score.
    cp->GetComponent<vozi::CheckPointController>()->OnTriggerEnter(w.Other("Ruzivo"));
    EXPECT_EQ(score->lastCheckPointScore, 0);
    // The stand-in ball rolls through the checkpoint's trigger.
    w.Ball({0, 1, -3});
    // These frames run with the ball still outside, so the move that follows is a real entry and
    // not an object appearing inside the trigger.
    w.Frames(2);
    w.Ball({0, 1, 0});
    w.Frames(2);
    EXPECT_EQ(score->lastCheckPointScore, 130);
    // The zombie count is put aside together with the points.
    EXPECT_EQ(score->lastCheckPointRuzivos, 4);
}

struct GroundCase {
    const char* kind;
    Vector3 at;  // where the track builder makes it on the cell at the origin
    // The downward speed given when the ground goes: 4 for the checkpoint and 2 for each zombie.
    float fallSpeed;
};

class GroundTest : public testing::TestWithParam<GroundCase> {};

TEST_P(GroundTest, RestsOnItsPlatformAndDropsWhenThePlatformHasGone) {
    const GroundCase c = GetParam();
    TrackWorld w;
    GameObject* platform = w.Lay(content::kNormalPlatform, {0, 0, 0});
    GameObject* prop = w.Lay(c.kind, c.at);
    // Used after the removal, when the prop's own pointer may no longer be followed.
    engine::Ref<GameObject> alive(prop);
    auto* rb = prop->GetComponent<engine::Rigidbody>();
    w.Run(2.0);
    // An exact match over two seconds: not even a small drift on the platform is accepted.
    EXPECT_EQ(prop->transform()->position(), c.at) << "held on its platform";
    EXPECT_FALSE(rb->useGravity);

    engine::Object::Destroy(platform);
    w.Frames(2);
    // Exact again, so the drop speed has been set within these two frames and gravity has not yet
    // added to it.
    EXPECT_EQ(rb->velocity, (Vector3{0, -c.fallSpeed, 0}));
    EXPECT_TRUE(rb->useGravity);
    const double dropped = w.eng->time();
    ASSERT_TRUE(w.RunUntil([&] { return !alive; }, 3.5));
    // The prop lives for three seconds after its drop. The wait above allows 3.5 s so that a late
    // removal is reported here as a wrong time.
    EXPECT_NEAR(w.eng->time() - dropped, 3.0, 1.5 * kFrame);
}

TEST_P(GroundTest, AMovingOneIsLeftToWhateverMovesIt) {
    const GroundCase c = GetParam();
    TrackWorld w;
    GameObject* platform = w.Lay(content::kNormalPlatform, {0, 0, 0});
    GameObject* prop = w.Lay(c.kind, c.at);
    engine::Ref<GameObject> alive(prop);
    w.Frames(1);
    auto* rb = prop->GetComponent<engine::Rigidbody>();
    // The speed must be set before the platform goes, because a prop that is already moving is not
    // treated as one that has lost its ground.
    rb->velocity = {10, 3, 0};  // knocked away by the ball
    engine::Object::Destroy(platform);
    // Four seconds outlast the three after which a dropped prop is removed, so survival shows that
    // no drop began.
    w.Run(4.0);
    EXPECT_TRUE(alive) << "no drop, no removal of its own";
    EXPECT_FALSE(rb->useGravity);
    EXPECT_EQ(rb->velocity, (Vector3{10, 3, 0}));
}

// The last argument names each test after its prop. The framework needs these names to be unique
// and made of plain letters and digits, so a new kind must keep to that.
INSTANTIATE_TEST_SUITE_P(Props, GroundTest,
                         testing::Values(GroundCase{content::kCheckPoint, {-0.7f, 0.53f, -0.73f}, 4.f},
                                         GroundCase{content::kRuzivoStand, {0.32f, 0.6f, -0.32f}, 2.f},
                                         GroundCase{content::kRuzivoKneel, {-0.2f, 0.6f, -0.3f}, 2.f},
                                         GroundCase{content::kRuzivoFloor, {0.5f, 0.6f, 0.3f}, 2.f}),
                         [](const auto& info) { return std::string(info.param.kind); });

// ---- coin, diamond, tap hint --------------------------------------------------------------------------

TEST(CoinTest, FliesUpAtFourteenToSeventeenWithOneOfSixSpins) {
    std::set<float> speeds;
    std::set<std::string> spins;
    // One coin is thrown per seed, and 80 fixed seeds give the same throws on every run. The sets
    // must match exactly, so each speed and spin has to turn up at least once and no other may
    // appear.
    for (uint64_t seed = 1; seed <= 80; ++seed) {
        TrackWorld w(seed);
        GameObject* coin = w.Lay(content::kCoin, {0, 1, 0}, engine::Quaternion::Euler(90, 0, 0));
        // A normal frame could already let gravity slow the coin; this very short one leaves the
        // launch speed as it was set.
        w.eng->Frame(0.001f);  // the coin starts; no physics step yet
        const Vector3 v = coin->GetComponent<engine::Rigidbody>()->velocity;
        EXPECT_EQ(v.x, 0.f);
        EXPECT_EQ(v.z, 0.f);
        speeds.insert(v.y);
        spins.insert(coin->GetComponent<engine::Animator>()->currentState());
    }
    EXPECT_EQ(speeds, (std::set<float>{14, 15, 16, 17}));
    EXPECT_EQ(spins, (std::set<std::string>{"CoinSpin1", "CoinSpin2", "CoinSpin3", "CoinSpin4", "CoinSpin5",
                                            "CoinSpin6"}));
}

TEST(CoinTest, IsGoneOnceItFallsFasterThanSeven) {
    TrackWorld w;
    GameObject* coin = w.Lay(content::kCoin, {0, 1, 0}, engine::Quaternion::Euler(90, 0, 0));
    engine::Ref<GameObject> alive(coin);
    auto* rb = coin->GetComponent<engine::Rigidbody>();
    int frames = 0;
    // The cap of 120 frames, two seconds, ends the loop if the coin never goes away.
    while (alive && frames < 120) {
        w.Frames(1);
        ++frames;
        // The coin may have vanished during the frame just run, and its body with it, so the
        // reference is tested before the speed is read.
        if (alive) {
            EXPECT_GE(rb->velocity.y, -7.f) << "still there while falling slower";
        }
    }
    EXPECT_FALSE(alive);
    // Gravity is 55.8, so going from the fastest launch of 17 up to 7 down takes 24 / 55.8, about
    // 0.43 s or 26 frames.
    EXPECT_LT(frames, 60) << "under the play scene's gravity a coin lasts well under a second";
}

TEST(DiamondTest, IsRemovedOnceTheCameraHasLostItButNotBefore) {
    TrackWorld w;
    GameObject* cam = GameObject::Create("Main Camera");
    // This small world has no camera of its own, so the test makes one and gives it the main
    // camera's tag.
    cam->tag = "MainCamera";
    cam->AddComponent<engine::Camera>();
    // Unturned, the camera looks along positive z. From -10 it sees the diamond at 0, while the
    // one at -40 is behind it.
    cam->transform()->SetPosition({0, 1.3f, -10});
    GameObject* seen = w.Lay(content::kDiamond, {0, 1.3f, 0});
    GameObject* unseen = w.Lay(content::kDiamond, {0, 1.3f, -40});  // behind the camera
    engine::Ref<GameObject> seenAlive(seen), unseenAlive(unseen);
    w.Frames(3);
    EXPECT_TRUE(seenAlive);
    // Moving the camera past the first diamond puts both behind it, so the only difference left is
    // that one has been seen.
    cam->transform()->SetPosition({0, 1.3f, 10});  // the ball has gone by
    w.Frames(1);
    EXPECT_FALSE(seenAlive);
    EXPECT_TRUE(unseenAlive) << "a diamond never seen is never lost";
}

TEST(TapHintTest, TheBallReachingItShowsTheTapIcon) {
    scenarios::PlayWorld w({{"levelNum", 2}});
    GameObject* hint = engine::Instantiate(content::TrackTemplate(content::kTapTrigger), {300, 0, 300});
    w.Frames(1);
    engine::GameObject* icon = w.Ui()->tapIcon.get();
    // A precondition: if the icon were already showing, the checks after the hooks would prove
    // nothing.
    ASSERT_FALSE(icon->activeSelf()) << "not shown in level 2";
    GameObject* other = GameObject::Create("Ruzivo");
    other->tag = "Ruzivo";
    // The hook is called on every behaviour of the hint, so the test need not know which of them
    // handles it.
    for (auto* b : hint->behaviours()) b->OnTriggerEnter(other->AddComponent<engine::BoxCollider>());
    EXPECT_FALSE(icon->activeSelf());
    for (auto* b : hint->behaviours()) b->OnTriggerEnter(w.Ball()->GetComponent<engine::Collider>());
    EXPECT_TRUE(icon->activeSelf());
    EXPECT_EQ(icon->GetComponent<engine::Animator>()->currentState(), "TapIconNotBlink");
}

// ---- the finish platform --------------------------------------------------------------------------------

TEST(FinishTest, TheBallArrivingSetsThePlatformSpinningWhileTheBannerKeepsItsHeading) {
    TrackWorld w;
    GameObject* finish = w.Lay(content::kPlatformFinish, {4, 0, 4});
    // The banner is found by position as the first child, an order that the next test guards.
    engine::Transform* banner = finish->transform()->GetChild(0);
    vozi::FinishTrigger* trigger = finish->GetComponentInChildren<vozi::FinishTrigger>();
    ASSERT_NE(trigger, nullptr);
    EXPECT_EQ(trigger->gameObject()->tag, "FinishTrigger");
    auto* rb = finish->GetComponent<engine::Rigidbody>();
    w.Frames(1);
    trigger->OnTriggerEnter(w.Other("Ruzivo"));
    w.Run(1.0);
    EXPECT_FALSE(trigger->isPlatStartRotating);
    // After a full second the platform has not turned at all, so a collider other than the ball
    // did not start it.
    EXPECT_EQ(finish->transform()->rotation(), engine::Quaternion::Identity());

    // The ball itself is far away; calling the hook is what counts as its arrival.
    trigger->OnTriggerEnter(w.Ball({-100, 1, 0}));
    EXPECT_TRUE(trigger->isPlatStartRotating);
    EXPECT_FALSE(rb->isKinematic) << "handed to the physics engine";
    const double from = w.eng->time();
    w.Run(4.0);
    // It comes in the middle of the turn, so a restart or a doubled speed would spoil the angle
    // measured at the end.
    trigger->OnTriggerEnter(w.Ball());  // a second arrival changes nothing
    w.Run(2.0);
    // The platform turns 5 degrees a second in the negative direction, so the 6 seconds run here
    // give about -30.
    const double turned = -5.0 * (w.eng->time() - from);
    const Vector3 ahead = finish->transform()->rotation() * Vector3::Forward();
    // The heading is measured from positive z towards positive x. The result wraps at 180 degrees,
    // so a much longer run would need a different comparison.
    EXPECT_NEAR(std::atan2(ahead.x, ahead.z) * engine::Mathf::Rad2Deg, turned, 0.2);
    // This is the banner's rotation in the world: it must undo its parent's turn to keep facing
    // along positive z.
    const Vector3 bannerAhead = banner->rotation() * Vector3::Forward();
    EXPECT_NEAR(bannerAhead.x, 0.f, 1e-3f);
    EXPECT_NEAR(bannerAhead.z, 1.f, 1e-3f);
    // The body is no longer kinematic by now, so an exact position also shows that gravity does
    // not pull it down.
    EXPECT_EQ(finish->transform()->position(), (Vector3{4, 0, 4})) << "it turns in place, it does not fall";
}

TEST(FinishTest, TheLevelsStarStandsOverTheFinishCell) {
    TrackWorld w;
    // The finish piece is laid 4 units beyond its cell in both x and z, so the star has to be
    // offset back to stand over the cell.
    GameObject* finish = w.Lay(content::kPlatformFinish, {14, 0, 24});  // finish cell at (10, 0, 20)
    GameObject* star = nullptr;
    for (auto* t : finish->transform()->children())
        if (t->gameObject()->CompareTag("Star")) star = t->gameObject();
    ASSERT_NE(star, nullptr);
    EXPECT_EQ(finish->transform()->GetChild(0)->gameObject()->name, "Banner")
        << "the banner stays the first child";
    auto* sphere = star->GetComponent<engine::SphereCollider>();
    ASSERT_NE(sphere, nullptr);
    EXPECT_TRUE(sphere->isTrigger);
    // Adding the sphere's local centre gives a world position only while the star is neither
    // turned nor scaled.
    const Vector3 centre = star->transform()->position() + sphere->center;
    // The rolling ball's centre passes (10, 1, 20) whichever way it arrives.
    EXPECT_NEAR(centre.x, 10.f, 1e-5f);
    EXPECT_NEAR(centre.y, 1.f, 1e-5f);
    EXPECT_NEAR(centre.z, 20.f, 1e-5f);
}

// ---- the "Perfect" reward ------------------------------------------------------------------------------

int Effects() {
    int n = 0;
    // A destroyed object can still be in the engine's list, so those are skipped, or an effect
    // would be counted after its end.
    for (const auto& g : engine::Engine::Current().objects())
        if (g->name == content::kPerfectEffect && !g->IsDestroyed()) ++n;
    return n;
}

TEST(PerfectTest, AnEffectOnEnteringAndLeavingTheZoneAndFourPointsOnLeaving) {
    TrackWorld w;
    vozi::ScoreManager* score = w.Score();
    engine::Collider* ball = w.Ball({100, 1, 100});
    GameObject* g = content::BuildVoziCenterTrigger(ball->gameObject());
    auto* centre = g->GetComponent<vozi::VoziCenterTrigger>();
    w.Frames(1);
    // The trigger sits 0.03 off the ball's centre in both x and z.
    EXPECT_EQ(g->transform()->position(), (Vector3{100.03f, 1, 100.03f}));

    // A platform's tag is not the reward zone's, so neither entering nor leaving it may create an
    // effect.
    centre->OnTriggerEnter(w.Other("normalPlat"));
    centre->OnTriggerExit(w.Other("normalPlat"));
    EXPECT_EQ(Effects(), 0);
    engine::Collider* zone = w.Other("Perfect");
    centre->OnTriggerEnter(zone);
    EXPECT_EQ(Effects(), 1);
    EXPECT_EQ(score->score, 0) << "entering alone only shows the effect";
    GameObject* effect = engine::GameObject::Find(content::kPerfectEffect);
    // The effect appears 0.5 above the ball's position and 0.2 back from it in x and z.
    EXPECT_EQ(effect->transform()->position(), (Vector3{99.8f, 1.5f, 99.8f}));
    centre->OnTriggerExit(zone);
    EXPECT_EQ(Effects(), 2);
    EXPECT_EQ(score->score, 4);
    // No frame ran between entering and leaving, so both effects began together: both are there
    // after 2.9 s and both are gone after 3.1 s.
    w.Run(2.9);
    EXPECT_EQ(Effects(), 2);
    w.Run(0.2);
    EXPECT_EQ(Effects(), 0) << "each effect lasts 3 s";
}

TEST(PerfectTest, OnlyAPassThroughTheMiddleOfANormalPlatformEarnsIt) {
    struct Case {
        float across;  // the ball's distance from the middle line of the platform
        int points;
    };
    // Passes 0.15 to either side still earn the reward, and 0.45 or more does not. Both signs are
    // tried so that a zone shifted to one side would be caught.
    for (const Case& c : {Case{0.f, 4}, Case{0.15f, 4}, Case{-0.15f, 4}, Case{0.45f, 0}, Case{-0.6f, 0}}) {
        SCOPED_TRACE(c.across);
        TrackWorld w;
        vozi::ScoreManager* score = w.Score();
        w.Lay(content::kNormalPlatform, {0, 0, 0});
        engine::Collider* ball = w.Ball({c.across, 1, -2});
        content::BuildVoziCenterTrigger(ball->gameObject());
        // Rolling along z across the platform, 0.07 a frame.
        for (float z = -2; z <= 2; z += 0.07f) {
            // Steps this small keep the ball from jumping over a zone between two frames, which
            // would lose its entry and exit.
            ball->transform()->SetPosition({c.across, 1, z});
            w.Frames(1);
        }
        // Gives physics time to report the last exit before the score is read.
        w.Frames(2);
        EXPECT_EQ(score->score, 10 + c.points) << "10 for leaving the platform, and the reward";
    }
}

// ---- the track grows under a rolling ball -------------------------------------------------------------

TEST(TrackGrowthTest, EveryPlatformTheBallLeavesLaysOneMoreCellAndFallsAway) {
    // Level 1 lays 3 cells at the start and has 10; the ball leaves the start platform, the first
    // platform and cells 0 to 8 before it reaches the finish.
    scenarios::PlayWorld w({{"levelNum", 1}});
    vozi::PlatformSpawner* spawner = w.Spawner();
    ASSERT_EQ(spawner->CurrentState().mapIndex, 3);
    // Taken before the run, so that it can tell afterwards whether the start platform was
    // destroyed.
    engine::Ref<GameObject> start = spawner->mPlatformStart;
    ASSERT_TRUE(w.Click("startBtn"));
    // The drive ends when the ball is out of play, which a fall would bring about as well; the
    // untouched life count on the next line rules that out.
    ASSERT_TRUE(w.Drive([&] { return w.Ball()->voziDie; }, 30));
    EXPECT_EQ(w.Score()->lifeNum, 3) << "the pilot should not fall";
    EXPECT_EQ(spawner->CurrentState().mapIndex, 10) << "the whole level was laid";
    // The start platform, the first platform and cells 0 to 8 make 1 + 1 + 9 = 11.
    EXPECT_EQ(spawner->hasPassedPlatsNum, 11);
    EXPECT_FLOAT_EQ(w.Ui()->VoziProgressIndicator->transform()->localPosition().x, 75.f)
        << "the bar at its end";
    const int score = w.Score()->score;
    EXPECT_GE(score, 110);
    // Eleven platforms give 110 points, and whatever is above that must come in fours: 118 would
    // be two rewards. The pilot's path need not earn a fixed number of them.
    EXPECT_EQ((score - 110) % 4, 0) << "10 a platform, and 4 for any \"Perfect\" pass";
    EXPECT_FALSE(start) << "the start platform has fallen away";

    // Longer than the 2.12 s from an exit to the platform's removal, so the last one left has gone
    // too.
    w.Run(2.5);
    int standing = 0;
    // References to destroyed platforms stay in the list but are empty, so only living ones are
    // counted.
    for (const auto& p : spawner->Platforms()) standing += p ? 1 : 0;
    EXPECT_EQ(standing, 1) << "only the finish platform is left";
    // The level's star stood over the finish cell and was taken on the way.
    EXPECT_EQ(w.Int("levelPassStar1"), 1);
    EXPECT_EQ(w.Int("lastVoziSpeedLevel1"), 2);
}

TEST(TrackGrowthTest, PropsOnStandingPlatformsStayWhereTheyWereLaid) {
    scenarios::PlayWorld w({{"levelNum", 12}});
    const auto& objects = w.Spawner()->Objects();
    // Positions are copied here, before time runs, to have something to compare the live objects
    // with.
    std::vector<std::pair<engine::Ref<GameObject>, Vector3>> laid;
    for (const auto& o : objects)
        if (o) laid.emplace_back(o, o->transform()->position());
    // Without this a level with no props would pass, since the loop below would check nothing.
    ASSERT_FALSE(laid.empty());
    // The start button is never pressed, so no platform is left by the ball and every prop should
    // keep its ground.
    w.Run(3.0);
    for (const auto& [o, at] : laid) {
        // Stops the test if a prop is gone, because the next line reads its position.
        ASSERT_TRUE(o) << "nothing drops while its platform stands";
        EXPECT_EQ(o->transform()->position(), at) << o->name;
    }
}

}  // namespace
