#include "engine/Physics.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/Random.h"

using namespace engine;

namespace {

constexpr float kFrame = 1.f / 60.f;

// Writes down every trigger message its object hears, as "enter:other" / "exit:other".
class TriggerLog : public Behaviour {
public:
    std::vector<std::string> events;
    void OnTriggerEnter(Collider* other) override { events.push_back("enter:" + other->gameObject()->name); }
    void OnTriggerExit(Collider* other) override { events.push_back("exit:" + other->gameObject()->name); }
};

GameObject* Platform(const std::string& name, Vector3 pos, Vector3 size = {2, 1, 2}, bool withBody = true) {
    auto* g = GameObject::Create(name);
    g->transform()->SetLocalPosition(pos);
    g->AddComponent<BoxCollider>()->size = size;
    if (withBody) {
        auto* rb = g->AddComponent<Rigidbody>();
        rb->isKinematic = true;
        rb->useGravity = false;
    }
    return g;
}

GameObject* Ball(Vector3 pos, bool gravity = true) {
    auto* g = GameObject::Create("ball");
    g->tag = "Vozi";
    g->transform()->SetLocalPosition(pos);
    g->AddComponent<SphereCollider>()->radius = 0.5f;
    g->AddComponent<Rigidbody>()->useGravity = gravity;
    return g;
}

GameObject* TriggerBox(const std::string& name, Vector3 pos, Vector3 size, Transform* parent = nullptr) {
    auto* g = GameObject::Create(name, parent);
    g->transform()->SetLocalPosition(pos);
    auto* box = g->AddComponent<BoxCollider>();
    box->size = size;
    box->isTrigger = true;
    return g;
}

}  // namespace

// ---- rolling over seams ----------------------------------------------------------------------

TEST(PhysicsSeam, BallKeepsSpeedAndHeightAcrossTouchingBoxes) {
    struct Case {
        const char* name;
        Vector3 axis;    // direction of travel
        bool kinematic;  // platforms with a kinematic body, or plain static colliders
        float yaw;       // platforms turned about the vertical axis
        int boxes;
    };
    const Case cases[] = {
        {"along x, kinematic", {1, 0, 0}, true, 0, 2},
        {"along z, kinematic", {0, 0, 1}, true, 0, 2},
        {"along x, static", {1, 0, 0}, false, 0, 2},
        {"along z, turned platforms", {0, 0, 1}, true, 90, 2},
        {"along x, a row of five", {1, 0, 0}, true, 0, 5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Engine e;
        for (int i = 0; i < c.boxes; ++i) {
            auto* p = Platform("plat" + std::to_string(i), c.axis * (2.f * i), {2, 1, 2}, c.kinematic);
            p->transform()->SetEulerAngles({0, c.yaw, 0});
        }
        auto* ball = Ball(c.axis * -0.5f + Vector3{0, 1, 0});
        auto* rb = ball->GetComponent<Rigidbody>();
        e.RunFor(0.5, kFrame);  // settle
        const float restY = ball->transform()->position().y;
        EXPECT_NEAR(restY, 1.f, 1e-3f);

        const float speed = 7.8f;
        const float end = 2.f * c.boxes - 1.f;
        float lowest = restY, highest = restY, maxUp = 0, slowest = speed;
        for (int f = 0; f < 600; ++f) {
            // The game's speed hold: the travel component is set every frame, the rest kept.
            Vector3 v = rb->velocity;
            rb->velocity = c.axis.x > 0 ? Vector3{speed, v.y, v.z} : Vector3{v.x, v.y, speed};
            e.Frame(kFrame);
            float along = Vector3::Dot(ball->transform()->position(), c.axis);
            if (along > end - 0.5f) break;
            if (along < 0) continue;
            float y = ball->transform()->position().y;
            lowest = std::min(lowest, y);
            highest = std::max(highest, y);
            maxUp = std::max(maxUp, std::fabs(rb->velocity.y));
            slowest = std::min(slowest, Vector3::Dot(rb->velocity, c.axis));
        }
        EXPECT_LT(highest - restY, 1e-3f);
        EXPECT_LT(restY - lowest, 1e-3f);
        EXPECT_LT(maxUp, 0.02f);
        EXPECT_GT(slowest, speed * 0.97f);
    }
}

TEST(PhysicsSeam, BallStillRollsOffTheEndOfTheTrack) {
    Engine e;
    Platform("a", {0, 0, 0});
    Platform("b", {2, 0, 0});
    auto* ball = Ball({0, 1, 0});
    auto* rb = ball->GetComponent<Rigidbody>();
    e.RunFor(0.3, kFrame);
    for (int f = 0; f < 90; ++f) {
        rb->velocity = {5, rb->velocity.y, rb->velocity.z};
        e.Frame(kFrame);
    }
    EXPECT_GT(ball->transform()->position().x, 4.f);
    EXPECT_LT(ball->transform()->position().y, 0.f);
}

// ---- triggers --------------------------------------------------------------------------------

TEST(PhysicsTriggers, EnterAndExitFireOncePerOverlapForBothObjects) {
    Engine e;
    // A platform (kinematic body) with a trigger child, crossed twice by a ball with no gravity.
    auto* plat = Platform("plat", {0, 0, 0});
    auto* trig = TriggerBox("trig", {0, 1, 0}, {2, 1, 2}, plat->transform());
    auto* ball = Ball({-3, 1, 0}, false);
    auto* onTrig = trig->AddComponent<TriggerLog>();
    auto* onPlat = plat->AddComponent<TriggerLog>();
    auto* onBall = ball->AddComponent<TriggerLog>();
    auto* rb = ball->GetComponent<Rigidbody>();

    rb->velocity = {6, 0, 0};
    e.RunFor(1.0, kFrame);
    ASSERT_GT(ball->transform()->position().x, 2.f);
    rb->velocity = {-6, 0, 0};
    e.RunFor(1.0, kFrame);
    ASSERT_LT(ball->transform()->position().x, -2.f);

    const std::vector<std::string> seenByTrigger = {"enter:ball", "exit:ball", "enter:ball", "exit:ball"};
    EXPECT_EQ(onTrig->events, seenByTrigger);
    // The body's object hears its trigger child's contacts too (the ball only touches the trigger:
    // it rolls above the platform box).
    EXPECT_EQ(onPlat->events, seenByTrigger);
    EXPECT_EQ(onBall->events,
              (std::vector<std::string>{"enter:trig", "exit:trig", "enter:trig", "exit:trig"}));
    EXPECT_EQ(e.Ensure<PhysicsWorld>().OverlapCount(), 0);
}

// Turned boxes at rest keep their overlap answer between steps; a move or a new size must still be
// seen at the next step, also while their bounds keep overlapping (the pair stays known).
TEST(PhysicsTriggers, TurnedBoxesAtRestStillNoticeAMoveAndANewSize) {
    Engine e;
    // Two diamonds in the ground plane: the platform's reaches x + z = 1.41, the zone's starts at
    // x + z = 2.29; their bounding boxes overlap all along.
    auto* plat = Platform("plat", {0, 0, 0});  // kinematic body with a 2 x 1 x 2 box
    plat->transform()->SetLocalEulerAngles({0, 45, 0});
    auto* zone = TriggerBox("zone", {1.5f, 0, 1.5f}, {1, 1, 1});
    zone->transform()->SetLocalEulerAngles({0, 45, 0});
    auto* log = zone->AddComponent<TriggerLog>();
    e.RunFor(0.1, kFrame);
    EXPECT_TRUE(log->events.empty());
    plat->transform()->SetLocalPosition({0.5f, 0, 0.5f});  // now reaches x + z = 2.41
    e.RunFor(0.1, kFrame);
    plat->GetComponent<BoxCollider>()->size = {1.6f, 1, 1.6f};  // reaches 2.13
    e.RunFor(0.1, kFrame);
    plat->GetComponent<BoxCollider>()->size = {2, 1, 2};
    e.RunFor(0.1, kFrame);
    plat->transform()->SetLocalPosition({0, 0, 0});
    e.RunFor(0.1, kFrame);
    EXPECT_EQ(log->events, (std::vector<std::string>{"enter:plat", "exit:plat", "enter:plat", "exit:plat"}));
}

TEST(PhysicsTriggers, ABodylessTriggerMovedByCodeMeetsATriggerOnABody) {
    // A small trigger that code keeps moving (it follows the ball) passing a zone on a platform.
    Engine e;
    auto* plat = Platform("plat", {0, 0, 0});
    auto* zone = TriggerBox("Perfect", {0, 1, 0}, {0.4f, 1, 2}, plat->transform());
    auto* follower = TriggerBox("centre", {-2, 1, 0}, {0.1f, 0.1f, 0.1f});
    auto* onZone = zone->AddComponent<TriggerLog>();
    auto* onFollower = follower->AddComponent<TriggerLog>();
    for (int f = 0; f < 60; ++f) {
        follower->transform()->SetLocalPosition(follower->transform()->localPosition() + Vector3{0.1f, 0, 0});
        e.Frame(kFrame);
    }
    EXPECT_EQ(onZone->events, (std::vector<std::string>{"enter:centre", "exit:centre"}));
    EXPECT_EQ(onFollower->events, (std::vector<std::string>{"enter:Perfect", "exit:Perfect"}));
}

// A trigger carried by a falling body (placed after each step, the step having moved its body)
// passes through a zone standing still, and through a zone a little lower that code moves up a
// little every frame: each pair starts and ends once.
TEST(PhysicsTriggers, ATriggerOnAFallingBodyPassesZonesOnce) {
    Engine e;
    auto* faller = GameObject::Create("faller");
    faller->transform()->SetLocalPosition({0, 6, 0});
    faller->AddComponent<Rigidbody>();
    auto* sensor = TriggerBox("sensor", {0, 0, 0}, {0.5f, 0.5f, 0.5f}, faller->transform());
    auto* still = TriggerBox("still", {0, 3, 0}, {2, 0.5f, 2});
    auto* rising = TriggerBox("rising", {0, -6, 0}, {2, 0.5f, 2});
    auto* onSensor = sensor->AddComponent<TriggerLog>();
    auto* onStill = still->AddComponent<TriggerLog>();
    auto* onRising = rising->AddComponent<TriggerLog>();
    for (int f = 0; f < 150; ++f) {
        rising->transform()->SetLocalPosition(rising->transform()->localPosition() + Vector3{0, 0.01f, 0});
        e.Frame(kFrame);
    }
    ASSERT_LT(faller->transform()->position().y, -12.f);
    EXPECT_EQ(onSensor->events,
              (std::vector<std::string>{"enter:still", "exit:still", "enter:rising", "exit:rising"}));
    EXPECT_EQ(onStill->events, (std::vector<std::string>{"enter:sensor", "exit:sensor"}));
    EXPECT_EQ(onRising->events, (std::vector<std::string>{"enter:sensor", "exit:sensor"}));
}

TEST(PhysicsTriggers, OverlapsThatCannotReportStaySilent) {
    Engine e;
    // A trigger on a body overlapping that body's own box, and a body-less trigger overlapping a
    // body-less box: neither pair reports.
    auto* plat = Platform("plat", {0, 0, 0});
    auto* own = TriggerBox("own", {0, 0, 0}, {2, 2, 2}, plat->transform());
    auto* wall = Platform("wall", {10, 0, 0}, {2, 2, 2}, false);
    auto* loose = TriggerBox("loose", {10, 0, 0}, {1, 1, 1});
    std::vector<TriggerLog*> logs = {own->AddComponent<TriggerLog>(), plat->AddComponent<TriggerLog>(),
                                     wall->AddComponent<TriggerLog>(), loose->AddComponent<TriggerLog>()};
    // Platforms laid edge to edge only touch: a trigger the size of its platform does not report
    // its neighbour.
    auto* next = Platform("next", {2, 0, 0});
    TriggerBox("edge", {0, 0, 0}, {2, 1, 2}, plat->transform());
    logs.push_back(next->AddComponent<TriggerLog>());
    e.RunFor(0.2, kFrame);
    for (auto* log : logs) EXPECT_TRUE(log->events.empty()) << log->gameObject()->name;
}

TEST(PhysicsTriggers, AnOverlapEndsWithoutMessagesWhenAColliderLeavesPlay) {
    // How the overlap ends, and how the same collider comes back (nothing to restore after a
    // destroy: a fresh trigger is made in its place).
    enum class End { DestroyTrigger, DestroyBall, DeactivateTrigger, DisableCollider };
    struct Case {
        const char* name;
        End how;
    };
    const Case cases[] = {
        {"trigger destroyed", End::DestroyTrigger},
        {"ball destroyed", End::DestroyBall},
        {"trigger deactivated", End::DeactivateTrigger},
        {"trigger collider disabled", End::DisableCollider},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Engine e;
        auto* plat = Platform("plat", {0, 0, 0});
        auto* trig = TriggerBox("trig", {0, 1, 0}, {2, 1, 2}, plat->transform());
        auto* ball = Ball({0, 1, 0}, false);
        auto* onTrig = trig->AddComponent<TriggerLog>();
        auto* onBall = ball->AddComponent<TriggerLog>();
        e.RunFor(0.1, kFrame);
        ASSERT_EQ(onBall->events, std::vector<std::string>{"enter:trig"});
        ASSERT_EQ(onTrig->events, std::vector<std::string>{"enter:ball"});
        onBall->events.clear();
        onTrig->events.clear();

        Ref<TriggerLog> trigLog(onTrig), ballLog(onBall);
        switch (c.how) {
            case End::DestroyTrigger:
                Object::Destroy(trig);
                break;
            case End::DestroyBall:
                Object::Destroy(ball);
                break;
            case End::DeactivateTrigger:
                trig->SetActive(false);
                break;
            case End::DisableCollider:
                trig->GetComponent<Collider>()->enabled = false;
                break;
        }
        e.RunFor(0.1, kFrame);
        if (ballLog) {
            EXPECT_TRUE(ballLog->events.empty());
        }
        if (trigLog) {
            EXPECT_TRUE(trigLog->events.empty());
        }
        EXPECT_EQ(e.Ensure<PhysicsWorld>().OverlapCount(), 0);

        // Back in play while still overlapping: one fresh enter on each side.
        switch (c.how) {
            case End::DestroyTrigger: {
                auto* again = TriggerBox("trig2", {0, 1, 0}, {2, 1, 2}, plat->transform());
                trigLog = again->AddComponent<TriggerLog>();
                break;
            }
            case End::DestroyBall:
                ballLog = Ball({0, 1, 0}, false)->AddComponent<TriggerLog>();
                break;
            case End::DeactivateTrigger:
                trig->SetActive(true);
                break;
            case End::DisableCollider:
                trig->GetComponent<Collider>()->enabled = true;
                break;
        }
        e.RunFor(0.1, kFrame);
        ASSERT_TRUE(trigLog && ballLog);
        EXPECT_EQ(ballLog->events.size(), 1u);
        EXPECT_EQ(trigLog->events, std::vector<std::string>{"enter:ball"});
        EXPECT_EQ(e.Ensure<PhysicsWorld>().OverlapCount(), 1);
    }
}

// ---- ray casts -------------------------------------------------------------------------------

TEST(PhysicsRaycast, FindsTheBoxUnderTheBallAndMissesOverAGap) {
    Engine e;
    Platform("near", {0, 0, 0});
    Platform("far", {6, 0, 0});  // a gap from x = 1 to x = 5
    auto* ball = Ball({0, 1, 0}, false);
    auto* zone = TriggerBox("zone", {0, 0.5f, 0}, {2, 0.4f, 2});  // a trigger between ball and box
    (void)zone;
    e.RunFor(0.1, kFrame);

    struct Case {
        const char* name;
        Vector3 origin;
        float maxDistance;
        const char* expect;  // null: no hit
        float distance;
    };
    const Case cases[] = {
        {"from the ball's centre, over a box", {0, 1, 0}, 30, "near", 0.5f},
        {"over the gap", {3, 1, 0}, 30, nullptr, 0},
        {"over the far box", {6, 3, 0}, 30, "far", 2.5f},
        {"too short to reach", {0, 3, 0}, 2, nullptr, 0},
        {"from inside the box", {0, 0, 0}, 30, nullptr, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ball->transform()->SetPosition(c.origin);  // every ray starts inside the ball
        auto hit = Physics::Raycast(c.origin, Vector3::Down(), c.maxDistance);
        if (!c.expect) {
            EXPECT_FALSE(hit.has_value());
            continue;
        }
        ASSERT_TRUE(hit.has_value());
        EXPECT_EQ(hit->gameObject->name, c.expect);
        EXPECT_NEAR(hit->distance, c.distance, 1e-5f);
        EXPECT_NEAR(hit->point.y, 0.5f, 1e-5f);
        EXPECT_NEAR(hit->normal.y, 1.f, 1e-5f);
        EXPECT_EQ(hit->rigidbody, hit->gameObject->GetComponent<Rigidbody>());
    }
}

TEST(PhysicsRaycast, SeesObjectsMovedByCodeAtOnce) {
    Engine e;
    auto* plat = Platform("plat", {0, 0, 0});
    e.RunFor(0.1, kFrame);
    plat->transform()->SetLocalPosition({10, 0, 0});
    EXPECT_FALSE(Physics::Raycast({0, 5, 0}, Vector3::Down(), 30).has_value());
    EXPECT_TRUE(Physics::Raycast({10, 5, 0}, Vector3::Down(), 30).has_value());
    auto* made = Platform("made", {20, 0, 0});
    auto hit = Physics::Raycast({20, 5, 0}, Vector3::Down(), 30);
    ASSERT_TRUE(hit.has_value());
    EXPECT_EQ(hit->gameObject, made);
}

// Between two rays of one frame code may change anything; the second ray must see it.
TEST(PhysicsRaycast, SeesEveryKindOfChangeMadeSinceTheLastRay) {
    enum Expect { kMiss, kHitWithBody, kHitWithoutBody };
    struct Case {
        const char* name;
        std::function<void(GameObject* holder, GameObject* plat)> change;
        Expect after;
    };
    const Case cases[] = {
        {"nothing changed", [](GameObject*, GameObject*) {}, kHitWithBody},
        {"holder moved away",
         [](GameObject* h, GameObject*) {
             h->transform()->SetLocalPosition({10, 0, 0});
         },
         kMiss},
        {"holder turned",
         [](GameObject* h, GameObject*) {
             h->transform()->SetLocalEulerAngles({0, 0, 90});
         },
         kMiss},
        {"holder scaled",
         [](GameObject* h, GameObject*) {
             h->transform()->SetLocalScale({0.1f, 1, 1});
         },
         kMiss},
        {"platform moved",
         [](GameObject*, GameObject* p) {
             p->transform()->SetLocalPosition({1, 0, 9});
         },
         kMiss},
        {"holder deactivated", [](GameObject* h, GameObject*) { h->SetActive(false); }, kMiss},
        {"collider disabled",
         [](GameObject*, GameObject* p) { p->GetComponent<BoxCollider>()->enabled = false; }, kMiss},
        {"collider made a trigger",
         [](GameObject*, GameObject* p) { p->GetComponent<BoxCollider>()->isTrigger = true; }, kMiss},
        {"collider shrunk",
         [](GameObject*, GameObject* p) {
             p->GetComponent<BoxCollider>()->size = {0.2f, 1, 0.2f};
         },
         kMiss},
        {"centre shifted",
         [](GameObject*, GameObject* p) {
             p->GetComponent<BoxCollider>()->center = {3, 0, 0};
         },
         kMiss},
        {"platform taken off its holder",
         [](GameObject*, GameObject* p) { p->transform()->SetParent(nullptr, false); }, kHitWithoutBody},
        {"holder's body made dynamic",
         [](GameObject* h, GameObject*) { h->GetComponent<Rigidbody>()->isKinematic = false; }, kHitWithBody},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Engine e;
        // A platform one unit along a kinematic holder: a ray straight down at x = 1.3 hits it.
        auto* holder = GameObject::Create("holder");
        auto* rb = holder->AddComponent<Rigidbody>();
        rb->isKinematic = true;
        rb->useGravity = false;
        auto* plat = GameObject::Create("plat", holder->transform());
        plat->transform()->SetLocalPosition({1, 0, 0});
        plat->AddComponent<BoxCollider>()->size = {1, 1, 1};
        e.RunFor(0.05, kFrame);
        ASSERT_TRUE(Physics::Raycast({1.3f, 5, 0}, Vector3::Down(), 30).has_value());
        c.change(holder, plat);
        EXPECT_EQ(Physics::RaycastAny({1.3f, 5, 0}, Vector3::Down(), 30), c.after != kMiss);
        auto hit = Physics::Raycast({1.3f, 5, 0}, Vector3::Down(), 30);
        ASSERT_EQ(hit.has_value(), c.after != kMiss);
        if (hit) {
            EXPECT_EQ(hit->gameObject, plat);
            EXPECT_EQ(hit->rigidbody, c.after == kHitWithBody ? rb : nullptr);
        }
    }
}

// The same, one change after another in one world: what a ray remembers of each collider's fields
// must follow every look, not only the first.
TEST(PhysicsRaycast, SeesFieldChangesOneAfterAnother) {
    Engine e;
    auto* plat = Platform("plat", {0, 0, 0});
    auto* box = plat->GetComponent<BoxCollider>();
    auto* ballObj = GameObject::Create("ball");
    ballObj->transform()->SetLocalPosition({10, 0, 0});
    auto* ball = ballObj->AddComponent<SphereCollider>();
    e.RunFor(0.05, kFrame);
    struct Step {
        const char* name;
        std::function<void()> change;
        bool overPlat, overBall;  // rays straight down at x = 0.8 and at x = 10.8
    };
    const Step steps[] = {
        {"as built", [] {}, true, false},
        // Each change undone while everything else is as first seen: the undo must count too.
        {"platform shrunk",
         [&] {
             box->size = {0.2f, 1, 2};
         },
         false, false},
        {"platform back to its first size",
         [&] {
             box->size = {2, 1, 2};
         },
         true, false},
        {"platform made a trigger", [&] { box->isTrigger = true; }, false, false},
        {"platform solid again", [&] { box->isTrigger = false; }, true, false},
        {"platform disabled", [&] { box->enabled = false; }, false, false},
        {"platform enabled again", [&] { box->enabled = true; }, true, false},
        {"ball grown", [&] { ball->radius = 1; }, true, true},
        {"ball back to its first size", [&] { ball->radius = 0.5f; }, true, false},
        {"ball grown again", [&] { ball->radius = 1; }, true, true},
        {"platform moved",
         [&] {
             plat->transform()->SetLocalPosition({0.5f, 0, 0});
         },
         true, true},
        {"platform shrunk again",
         [&] {
             box->size = {0.2f, 1, 2};
         },
         false, true},
        {"platform shifted under the ray",
         [&] {
             box->center = {0.3f, 0, 0};
         },
         true, true},
        {"ball disabled", [&] { ball->enabled = false; }, true, false},
        {"ball enabled", [&] { ball->enabled = true; }, true, true},
    };
    for (const Step& st : steps) {
        SCOPED_TRACE(st.name);
        st.change();
        EXPECT_EQ(Physics::Raycast({0.8f, 5, 0}, Vector3::Down(), 30).has_value(), st.overPlat);
        EXPECT_EQ(Physics::RaycastAny({10.8f, 5, 0}, Vector3::Down(), 30), st.overBall);
    }
}

// A ray skips the sync while nothing it could hit has moved; a transform that only later comes to
// carry a solid collider must count as soon as it does.
TEST(PhysicsRaycast, ANewCarrierOfASolidColliderIsWatchedFromThenOn) {
    Engine e;
    auto* plat = Platform("plat", {0, 0, 0}, {2, 1, 2}, false);
    auto* carrier = GameObject::Create("carrier");  // no collider of its own
    e.RunFor(0.05, kFrame);
    ASSERT_TRUE(Physics::Raycast({0, 5, 0}, Vector3::Down(), 30).has_value());
    carrier->transform()->SetLocalPosition({5, 0, 0});  // not yet under any collider: nothing to see
    EXPECT_TRUE(Physics::Raycast({0, 5, 0}, Vector3::Down(), 30).has_value());
    plat->transform()->SetParent(carrier->transform(), false);  // the platform now sits at x = 5
    EXPECT_FALSE(Physics::Raycast({0, 5, 0}, Vector3::Down(), 30).has_value());
    EXPECT_TRUE(Physics::Raycast({5, 5, 0}, Vector3::Down(), 30).has_value());
    carrier->transform()->SetLocalPosition({-5, 0, 0});
    EXPECT_FALSE(Physics::Raycast({5, 5, 0}, Vector3::Down(), 30).has_value());
    EXPECT_TRUE(Physics::Raycast({-5, 5, 0}, Vector3::Down(), 30).has_value());
}

// The step moves bodies without code touching them; a ray cast right after it (before anything
// else moves) must find them, and the parts they carry, where the step left them.
TEST(PhysicsRaycast, RaysRightAfterAStepSeeBodiesWhereTheStepLeftThem) {
    Engine e;
    auto* box = GameObject::Create("falling");
    box->AddComponent<BoxCollider>()->size = {1, 1, 1};
    box->AddComponent<Rigidbody>();
    auto* part = GameObject::Create("part", box->transform());
    part->transform()->SetLocalPosition({3, 0, 0});
    part->AddComponent<BoxCollider>()->size = {1, 1, 1};
    for (int frame = 0; frame < 40; ++frame) {
        e.Frame(kFrame);
        const Vector3 at = box->transform()->position();
        SCOPED_TRACE("frame " + std::to_string(frame) + ", box at y = " + std::to_string(at.y));
        for (auto [x, what] : {std::pair{at.x, box}, std::pair{at.x + 3, part}}) {
            auto hit = Physics::Raycast({x, 50, at.z}, Vector3::Down(), 200);
            ASSERT_TRUE(hit.has_value());
            EXPECT_EQ(hit->gameObject, what);
            EXPECT_NEAR(hit->point.y, at.y + 0.5f, 1e-3f);
        }
        EXPECT_FALSE(Physics::Raycast({at.x + 1.5f, 50, at.z}, Vector3::Down(), 200).has_value());
    }
    EXPECT_LT(box->transform()->position().y, -1.f);  // it did fall
}

// A ray that only asks whether anything is there answers as the nearest-hit ray does, whatever it
// met before: it starts looking where the last such ray found something, and that place may have
// gone, moved or turned into something a ray passes through since.
TEST(PhysicsRaycast, AnyHitAgreesWithTheNearestHitThroughChanges) {
    Engine e;
    std::vector<GameObject*> row;
    for (int i = 0; i < 8; ++i) row.push_back(Platform("p" + std::to_string(i), {4.f * i, 0, 0}));
    Platform("ground", {14, -6, 0}, {40, 1, 2}, false);  // static, below the whole row
    e.RunFor(0.05, kFrame);
    struct Ray {
        Vector3 origin;
        Vector3 dir;
        float maxDistance;
    };
    const Ray rays[] = {
        {{0, 5, 0}, Vector3::Down(), 30},   {{28, 5, 0}, Vector3::Down(), 30},
        {{2, 5, 0}, Vector3::Down(), 30},   {{2, 5, 0}, Vector3::Down(), 6},  // over a gap, short
        {{4, 5, 0}, Vector3::Down(), 5},    {{8, 5, 0}, Vector3::Down(), 5},
        {{12, 0, 0}, Vector3::Down(), 30},  // starts inside a platform: the ground below
        {{-20, 5, 0}, Vector3::Down(), 30}, {{-5, 0, 0}, {1, 0, 0}, 100},  // along the row
        {{16, 5, 0}, {0, -1, 0.01f}, 4.4f}, {{16, 5, 0}, {0, -1, 0.01f}, 4.6f},
    };
    auto agree = [&](const std::string& when) {
        for (const Ray& r : rays) {
            SCOPED_TRACE(when + ", ray from x = " + std::to_string(r.origin.x));
            // Each ray twice: once after some other ray found something, once after itself.
            for (int k = 0; k < 2; ++k)
                EXPECT_EQ(Physics::RaycastAny(r.origin, r.dir, r.maxDistance),
                          Physics::Raycast(r.origin, r.dir, r.maxDistance).has_value());
        }
    };
    agree("at first");
    EXPECT_TRUE(Physics::RaycastAny({28, 5, 0}, Vector3::Down(), 1e9f));  // the last of the row
    Object::Destroy(row[7]);
    Object::Destroy(row[6]);
    e.Frame(kFrame);
    agree("with the last two gone");
    EXPECT_FALSE(Physics::RaycastAny({28, 5, 0}, Vector3::Down(), 5.f));
    row[0]->transform()->SetLocalPosition({0, 0, 10});
    row[1]->GetComponent<BoxCollider>()->enabled = false;
    row[2]->GetComponent<BoxCollider>()->isTrigger = true;
    row[3]->SetActive(false);
    agree("with platforms moved, disabled, made triggers, deactivated");
    EXPECT_FALSE(Physics::RaycastAny({0, 5, 0}, Vector3::Down(), 5.f));
    Platform("new", {0, 0, 0});
    agree("with a new platform");
    EXPECT_TRUE(Physics::RaycastAny({0, 5, 0}, Vector3::Down(), 5.f));
    e.RunFor(0.05, kFrame);
    agree("after steps");
}

TEST(PhysicsRaycast, BadRaysAreLoggedAndMiss) {
    Engine e;
    Platform("plat", {0, 0, 0});
    const float nan = std::nanf("");
    struct Case {
        Vector3 origin, dir;
        float maxDistance;
    };
    const Case cases[] = {
        {{0, 5, 0}, {0, 0, 0}, 30},
        {{nan, 5, 0}, {0, -1, 0}, 30},
        {{0, 5, 0}, {0, -1, 0}, nan},
        {{0, 5, 0}, {0, -1, 0}, -1},
    };
    for (const auto& c : cases) {
        LogCapture log;
        EXPECT_FALSE(Physics::Raycast(c.origin, c.dir, c.maxDistance).has_value());
        EXPECT_FALSE(Physics::RaycastAny(c.origin, c.dir, c.maxDistance));
        EXPECT_EQ(log.Lines().size(), 2u);
    }
}

// ---- bodies ----------------------------------------------------------------------------------

TEST(PhysicsBodies, WhatFallsAndWhatStays) {
    struct Case {
        const char* name;
        bool kinematic, gravity;
        RigidbodyConstraints constraints;
        bool falls;
    };
    const Case cases[] = {
        {"kinematic with gravity on", true, true, RigidbodyConstraints::None, false},
        {"dynamic with gravity on", false, true, RigidbodyConstraints::None, true},
        {"dynamic with gravity off", false, false, RigidbodyConstraints::None, false},
        {"dynamic, height frozen", false, true, RigidbodyConstraints::FreezePositionY, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Engine e;
        auto* box = Platform("box", {0, 10, 0});
        auto* rb = box->GetComponent<Rigidbody>();
        rb->isKinematic = c.kinematic;
        rb->useGravity = c.gravity;
        rb->constraints = c.constraints;
        e.RunFor(1.0, kFrame);
        float dropped = 10.f - box->transform()->position().y;
        if (c.falls) {
            EXPECT_NEAR(dropped, 0.5f * 9.81f, 0.2f);
        } else {
            EXPECT_EQ(dropped, 0.f);
        }
        EXPECT_EQ(rb->IsAtRest(), !c.falls);
    }
}

TEST(PhysicsBodies, KinematicBoxFallsOnceMadeDynamic) {
    Engine e;
    auto* box = Platform("box", {0, 10, 0});
    auto* rb = box->GetComponent<Rigidbody>();
    rb->useGravity = true;
    e.RunFor(1.0, kFrame);
    EXPECT_EQ(box->transform()->position().y, 10.f);

    // As a platform lets go when the ball has passed: dynamic, gravity on, a push down.
    rb->isKinematic = false;
    rb->constraints = RigidbodyConstraints::None;
    rb->velocity = {0, -2, 0};
    e.RunFor(1.0, kFrame);
    EXPECT_NEAR(box->transform()->position().y, 10.f - 2.f - 0.5f * 9.81f, 0.3f);
    EXPECT_LT(rb->velocity.y, -10.f);
}

TEST(PhysicsBodies, TransformAndBodyFollowEachOther) {
    Engine e;
    Physics::SetGravity({0, -20, 0});
    auto* ball = Ball({0, 10, 0});
    auto* rb = ball->GetComponent<Rigidbody>();
    rb->velocity = {3, 0, 0};
    for (int i = 0; i < 25; ++i) e.Frame(Engine::kFixedStep);
    Vector3 p = ball->transform()->position();
    EXPECT_NEAR(p.x, 1.5f, 1e-3f);
    EXPECT_NEAR(p.y, 10.f - 0.5f * 20.f * 0.25f, 0.25f);

    // Placed by code (a respawn): the body starts from there, with the velocity the code gave it.
    ball->transform()->SetPosition({-5, 20, 0});
    rb->velocity = Vector3::Zero();
    e.Frame(Engine::kFixedStep);
    p = ball->transform()->position();
    EXPECT_EQ(p.x, -5.f);
    EXPECT_LT(p.y, 20.f);
    EXPECT_GT(p.y, 19.9f);
}

// A body without gravity standing on a platform, as a zombie or a checkpoint does: it stays exactly
// where it was put, to the last bit, until something moves it; a ball rolling into it knocks it
// away in the step they meet, a platform that code slides into it shoves it aside, and a speed
// given by code moves it at the next step.
TEST(PhysicsBodies, ABodyAtRestStaysPutUntilSomethingMovesIt) {
    struct Case {
        const char* name;
        bool ballRollsIn, wallSlidesIn, codePushes;
    };
    const Case cases[] = {
        {"left alone", false, false, false},
        {"hit by the ball", true, false, false},
        {"shoved by a platform moved by code", false, true, false},
        {"pushed by code", false, false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Engine e;
        Platform("floor", {0, -0.5f, 0}, {20, 1, 20});
        auto* box = GameObject::Create("zombie");
        box->transform()->SetLocalPosition({2, 0.5f, 0});
        box->transform()->SetLocalEulerAngles({0, 30, 0});
        box->AddComponent<BoxCollider>()->size = {0.6f, 1, 0.6f};
        auto* rb = box->AddComponent<Rigidbody>();
        rb->useGravity = false;
        const Vector3 placed = box->transform()->position();
        const Quaternion turned = box->transform()->rotation();
        GameObject* ball = c.ballRollsIn ? Ball({-2, 0.5f, 0}) : nullptr;
        if (ball) ball->GetComponent<Rigidbody>()->velocity = {6, 0, 0};
        GameObject* wall = c.wallSlidesIn ? Platform("wall", {0, 0.5f, 0}, {1, 1, 4}) : nullptr;

        e.RunFor(0.3, kFrame);
        if (wall) {
            // Slid a little every frame until its side passes the box's middle.
            for (int f = 0; f < 60; ++f) {
                wall->transform()->SetLocalPosition(wall->transform()->localPosition() +
                                                    Vector3{0.03f, 0, 0});
                e.Frame(kFrame);
            }
            EXPECT_GT(box->transform()->position().x, placed.x + 0.5f);
            continue;
        }
        if (c.codePushes) {
            rb->velocity = {0, 0, 3};
            e.Frame(Engine::kFixedStep);
            EXPECT_GT(box->transform()->position().z, 0.f);
            e.RunFor(0.5, kFrame);
            EXPECT_NEAR(box->transform()->position().z, 3 * (0.5f + Engine::kFixedStep), 0.1f);
            continue;
        }
        e.RunFor(1.0, kFrame);
        if (c.ballRollsIn) {
            // Knocked on along the ball's way; the ball lost speed to it.
            EXPECT_GT(box->transform()->position().x, placed.x + 0.5f);
            EXPECT_LT(ball->GetComponent<Rigidbody>()->velocity.x, 6.f);
            continue;
        }
        const Vector3 p = box->transform()->position();
        const Quaternion q = box->transform()->rotation();
        EXPECT_TRUE(p.x == placed.x && p.y == placed.y && p.z == placed.z);
        EXPECT_TRUE(q.x == turned.x && q.y == turned.y && q.z == turned.z && q.w == turned.w);
        EXPECT_TRUE(rb->velocity == Vector3::Zero());
        EXPECT_TRUE(rb->IsAtRest());
    }
}

TEST(PhysicsBodies, ChildCollidersBelongToTheNearestBody) {
    Engine e;
    auto* root = Platform("root", {0, 0, 0});
    auto* child = GameObject::Create("child", root->transform());
    child->transform()->SetLocalPosition({0, 3, 0});
    auto* box = child->AddComponent<BoxCollider>();
    EXPECT_EQ(box->attachedRigidbody(), root->GetComponent<Rigidbody>());
    auto hit = Physics::Raycast({0, 10, 0}, Vector3::Down(), 30);
    ASSERT_TRUE(hit.has_value());
    EXPECT_EQ(hit->collider, box);
    EXPECT_EQ(hit->rigidbody, root->GetComponent<Rigidbody>());

    // The child collider moves with its body.
    root->transform()->SetLocalPosition({5, 0, 0});
    hit = Physics::Raycast({5, 10, 0}, Vector3::Down(), 30);
    ASSERT_TRUE(hit.has_value());
    EXPECT_EQ(hit->collider, box);
}

TEST(PhysicsBodies, BadSizesAndMassesAreLoggedOnceAndReplaced) {
    Engine e;
    LogCapture log;
    auto* g = GameObject::Create("odd");
    g->AddComponent<BoxCollider>()->size = {2, 0, -2};
    auto* rb = g->AddComponent<Rigidbody>();
    rb->mass = 0;
    rb->useGravity = false;
    e.RunFor(0.2, kFrame);
    EXPECT_EQ(log.Lines().size(), 2u);
    EXPECT_TRUE(log.Contains("\"odd\""));
    // The flat box is still there to be hit.
    EXPECT_TRUE(Physics::Raycast({0, 5, 0}, Vector3::Down(), 30).has_value());
}

// ---- determinism -----------------------------------------------------------------------------

namespace {
// A ball rolling over a row of platforms, turning at random frames, through triggers, with the
// platforms it has passed dropping away: the trajectory as raw bits, one entry per frame.
std::vector<uint32_t> Trajectory(uint64_t seed) {
    EngineConfig config;
    config.seed = seed;
    Engine e(std::move(config));
    std::vector<GameObject*> plats;
    for (int i = 0; i < 30; ++i) {
        Vector3 pos =
            i % 2 ? Vector3{2.f * (i / 2 + 1), 0, 2.f * (i / 2)} : Vector3{2.f * (i / 2), 0, 2.f * (i / 2)};
        plats.push_back(Platform("p" + std::to_string(i), pos));
        TriggerBox("t" + std::to_string(i), {0, 1, 0}, {2, 1, 2}, plats.back()->transform());
    }
    auto* ball = Ball({0, 1, 0});
    auto* rb = ball->GetComponent<Rigidbody>();
    std::vector<uint32_t> out;
    bool alongX = false;
    for (int f = 0; f < 300; ++f) {
        if (Random::Range(0, 20) == 0) alongX = !alongX;
        Vector3 v = rb->velocity;
        rb->velocity = alongX ? Vector3{6, v.y, 0} : Vector3{0, v.y, 6};
        if (f % 10 == 0) {
            auto* rbp = plats[static_cast<size_t>(f / 10)]->GetComponent<Rigidbody>();
            rbp->isKinematic = false;
            rbp->useGravity = true;
        }
        e.Frame(kFrame);
        Vector3 p = ball->transform()->position();
        Quaternion q = ball->transform()->rotation();
        for (float x : {p.x, p.y, p.z, q.x, q.y, q.z, q.w, rb->velocity.x, rb->velocity.y, rb->velocity.z})
            out.push_back(std::bit_cast<uint32_t>(x));
    }
    return out;
}
}  // namespace

TEST(PhysicsDeterminism, SameFixtureGivesBitIdenticalTrajectories) {
    auto first = Trajectory(7);
    auto second = Trajectory(7);
    EXPECT_TRUE(first == second);
    EXPECT_FALSE(first == Trajectory(8));  // the seed matters, so the test can tell runs apart
}

// The digest of every step tells two runs apart by a single bit of one body's speed, and only
// then; it stays zero while not kept.
TEST(PhysicsDeterminism, StepDigestTellsRunsApartByOneBit) {
    auto digest = [](bool keep, bool nudge) {
        Engine e;
        if (keep) e.Ensure<PhysicsWorld>().KeepStepDigest(true);
        Platform("floor", {0, -1, 0}, {20, 1, 20});
        TriggerBox("gate", {2, 0.5f, 0}, {1, 1, 1});
        auto* ball = Ball({0, 0.5f, 0});
        ball->GetComponent<Rigidbody>()->velocity = {3, 0, 0};
        e.Frame(kFrame);
        if (nudge) {
            Vector3& v = ball->GetComponent<Rigidbody>()->velocity;
            v.x = std::nextafter(v.x, 10.f);
        }
        e.RunFor(1.0, kFrame);
        return e.Ensure<PhysicsWorld>().StepDigest();
    };
    const uint64_t plain = digest(true, false);
    EXPECT_NE(plain, 0u);
    EXPECT_EQ(digest(true, false), plain);
    EXPECT_NE(digest(true, true), plain);
    EXPECT_EQ(digest(false, false), 0u);
}
