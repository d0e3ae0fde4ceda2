// The track templates: the tags the ball and the triggers read, solid platforms 2 units apart, and a
// finish platform whose triggers lead an arriving ball to its centre.
#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "content/TrackTemplates.h"
#include "engine/Animator.h"
#include "engine/Engine.h"
#include "engine/Physics.h"
#include "engine/Renderer.h"
#include "levels/PlatformSpawner.h"
#include "play/CheckPointController.h"
#include "play/FlyPlatform.h"
#include "play/TriggerChecker.h"

namespace vozi::content {
namespace {

using engine::GameObject;
using engine::Vector3;

// Builds each track template in a live engine and checks the result from two sides: the parts an
// object carries, and what a ball would meet. Tags, colliders, and components are read straight
// off the instantiated objects, while downward raycasts and a small hand-written sweep stand in
// for the ball. TriggersOf turns an object's trigger colliders into plain boxes, and FirstTouched
// moves a ball through those boxes, so the finish is tested without stepping any physics. The last
// test covers the template registry and the spawner's fields.
class TrackTemplatesTest : public ::testing::Test {
protected:
    // GoogleTest makes a new fixture for each test, so each one starts with its own engine and no
    // objects left over. It has to exist before anything is instantiated.
    engine::Engine eng;
};

TEST_F(TrackTemplatesTest, PlatformsAreSolidCellsWithATaggedTriggerAbove) {
    struct Case {
        const char* name;
        const char* tag;
        bool flies;  // carries the flight, switched off until the spawner switches it on
    };
    // Only the jump and fly platforms carry a FlyPlatform; the start platform shares its tag with
    // the normal one.
    const Case cases[] = {
        {kNormalPlatform, "normalPlat", false}, {kBlankPlatform, "Untagged", false},
        {kJumpPlatform, "jumpPlat", true},      {kStopPlatform, "stopPlat", false},
        {kFlyPlatform, "flyPlat", true},        {kPlatformStart, "normalPlat", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GameObject* p = engine::Instantiate(TrackTemplate(c.name), {0, 0, 0});
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(p->tag, c.tag);
        auto* box = p->GetComponent<engine::BoxCollider>();
        ASSERT_NE(box, nullptr);
        EXPECT_FALSE(box->isTrigger);
        EXPECT_EQ(box->size, (Vector3{2, 1, 2}));
        auto* rb = p->GetComponent<engine::Rigidbody>();
        ASSERT_NE(rb, nullptr);
        EXPECT_TRUE(rb->isKinematic);
        EXPECT_FALSE(rb->useGravity);
        EXPECT_NE(p->GetComponent<engine::MeshRenderer>(), nullptr)
            << "the trigger's parent carries the look";

        auto* checker = p->GetComponentInChildren<TriggerChecker>();
        ASSERT_NE(checker, nullptr);
        // A checker on the platform itself would sit on the solid body, so the one found must
        // belong to another object. That child repeats the platform's tag, as the next check
        // requires.
        EXPECT_NE(checker->gameObject(), p) << "the trigger sits in a child";
        EXPECT_EQ(checker->gameObject()->tag, c.tag);
        EXPECT_TRUE(checker->GetComponent<engine::BoxCollider>()->isTrigger);
        EXPECT_TRUE(checker->StopOn.IsSet() && checker->StopOff.IsSet() && checker->JumpOn.IsSet() &&
                    checker->JumpOff.IsSet());
        auto* flight = p->GetComponent<FlyPlatform>();
        EXPECT_EQ(flight != nullptr, c.flies);
        if (flight) {
            // The flight must start switched off, or a freshly laid platform could move before the
            // spawner wants it to.
            EXPECT_TRUE(flight->disableMove);
        }
        // Destroy only takes effect at the end of a frame, so one frame is run here. Without it,
        // the next case's platform would share the origin with this one.
        engine::Object::Destroy(p);
        eng.Frame(1.f / 60);
    }
}

TEST_F(TrackTemplatesTest, TheBallFindsEachLaidPlatformUnderItAndTheBlankOneCarriesNoPlatformTag) {
    const char* row[] = {kNormalPlatform, kBlankPlatform, kJumpPlatform, kStopPlatform, kFlyPlatform};
    // Platform i is centred at x = 2i and is 2 wide, so neighbours meet at odd x: the first covers
    // -1 to 1, the second 1 to 3.
    for (int i = 0; i < 5; ++i) engine::Instantiate(TrackTemplate(row[i]), {2.f * i, 0, 0});
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(row[i]);
        // From the ball's centre, also right over the seam before the next platform.
        for (float dx : {0.f, 0.95f}) {
            // The rays are cast before any frame has run, so new colliders must be visible to
            // queries at once. With dx 0.95 the ray falls 0.05 short of the seam and must still
            // hit platform i. The expected height 0.5 is half the platform's height of 1, centred
            // on y 0.
            auto hit = engine::Physics::Raycast({2.f * i + dx, 1.f, 0}, Vector3::Down(), 30);
            ASSERT_TRUE(hit.has_value());
            EXPECT_EQ(hit->gameObject->name, row[i]);
            EXPECT_NEAR(hit->point.y, 0.5f, 1e-4f) << "the top of a platform";
        }
    }
    // x = 2 is the second place in the row, the blank platform.
    auto blank = engine::Physics::Raycast({2, 1, 0}, Vector3::Down(), 30);
    ASSERT_TRUE(blank.has_value());
    for (const char* tag : {"normalPlat", "jumpPlat", "stopPlat", "flyPlat"})
        EXPECT_NE(blank->gameObject->tag, tag);
    // Platforms laid edge to edge do not reach into each other's triggers.
    eng.RunFor(0.1);
    // The overlap count is read after the engine has run for 0.1 s, so the physics steps have had
    // time to register any overlapping pair.
    EXPECT_EQ(eng.Ensure<engine::PhysicsWorld>().OverlapCount(), 0);
}

// An axis-aligned trigger box in world space, with half extents so that a distance from the centre
// can be compared directly.
struct Box {
    std::string tag;
    Vector3 center;
    Vector3 half;
};

// Gathers the box triggers of the root and its children. The collider's own centre is added to the
// world position without rotation or scale, so the boxes are exact only for objects that are
// neither turned nor scaled.
std::vector<Box> TriggersOf(GameObject* root) {
    std::vector<Box> out;
    for (auto* c : root->GetComponentsInChildren<engine::BoxCollider>())
        if (c->isTrigger)
            out.push_back({c->gameObject()->tag, c->transform()->position() + c->center, c->size * 0.5f});
    return out;
}

// The first trigger a ball of `radius` touches moving from `from` along `dir`, within `reach` units.
std::optional<std::pair<std::string, Vector3>> FirstTouched(const std::vector<Box>& boxes, Vector3 from,
                                                            Vector3 dir, float radius, float reach) {
    // Walks in steps of 0.01, so `dir` must have length 1 for `reach` to be in units. The ball is
    // treated as a cube: a box of half width 1 and a radius of 0.5 touch once the centres are less
    // than 1.5 apart on all three axes. If two boxes are touched at the same step, the earlier in
    // the list wins. The returned position is the ball's centre, not the contact point.
    for (float t = 0; t <= reach; t += 0.01f) {
        const Vector3 at = from + dir * t;
        for (const Box& b : boxes)
            if (std::fabs(at.x - b.center.x) < b.half.x + radius &&
                std::fabs(at.y - b.center.y) < b.half.y + radius &&
                std::fabs(at.z - b.center.z) < b.half.z + radius)
                return std::make_pair(b.tag, at);
    }
    return std::nullopt;
}

TEST_F(TrackTemplatesTest, TheFinishTriggersLeadAnArrivingBallToTheCentre) {
    // The finish cell is at the origin; the spawner lays the finish platform 4 units along x and z.
    GameObject* finish = engine::Instantiate(TrackTemplate(kPlatformFinish), {4, 0, 4});
    ASSERT_NE(finish, nullptr);
    const std::vector<Box> triggers = TriggersOf(finish);
    int exact = 0;
    for (const Box& b : triggers) {
        EXPECT_NE(b.tag.find("FinishTrigger"), std::string::npos) << b.tag;
        // The search above also accepts the side tags, which contain the same word; this counts
        // exact matches, since only one centre trigger may exist.
        exact += b.tag == "FinishTrigger";
    }
    EXPECT_EQ(exact, 1);
    EXPECT_EQ(finish->GetComponentInChildren<TriggerChecker>(), nullptr);

    struct Case {
        Vector3 arriving;
        const char* side;
        Vector3 steered;  // the ball's velocity set by that side trigger
    };
    const Case cases[] = {{{0, 0, 1}, "RightFinishTrigger", {2, 0, -2}},
                          {{1, 0, 0}, "LeftFinishTrigger", {-2, 0, 2}}};
    for (const Case& c : cases) {
        for (float radius : {0.3f, 0.5f}) {
            SCOPED_TRACE(std::string(c.side) + " radius " + std::to_string(radius));
            // For radius 0.3 arriving along z this gives (0, 0.8, -2): resting on a top at y 0.5,
            // one cell before the finish cell.
            const Vector3 start = Vector3{0, 0.5f + radius, 0} - c.arriving * 2.f;  // on the last track cell
            auto side = FirstTouched(triggers, start, c.arriving, radius, 14);
            ASSERT_TRUE(side.has_value());
            EXPECT_EQ(side->first, c.side);
            // The second leg searches the same boxes, so it must begin clear of the side trigger
            // or it would report that one again. For (2, 0, -2) the 0.6 offset is about 0.42 along
            // x and -0.42 along z, back out of a box entered by at most about one step.
            auto centre = FirstTouched(triggers, side->second + c.steered.Normalized() * 0.6f,
                                       c.steered.Normalized(), radius, 10);
            ASSERT_TRUE(centre.has_value());
            EXPECT_EQ(centre->first, "FinishTrigger");
            EXPECT_LT(std::fabs(centre->second.x - 4), kFinishHalfSize) << "still on the platform";
            EXPECT_LT(std::fabs(centre->second.z - 4), kFinishHalfSize);
        }
    }
    // The platform covers the finish cell, so the ball rolls onto it from the last cell.
    auto hit = engine::Physics::Raycast({0, 1, -0.9f}, Vector3::Down(), 30);
    ASSERT_TRUE(hit.has_value());
    // The ray at z -0.9 falls just inside the near edge of the finish cell, which starts at z -1.
    // That is 4.9 units along z from the platform's centre.
    EXPECT_EQ(hit->gameObject, finish);
}

TEST_F(TrackTemplatesTest, PropsCarryTheTagsAndPartsTheBallAndTheSpawnerUse) {
    struct Case {
        const char* name;
        const char* tag;
        std::vector<std::string> states;  // animator states
    };
    const Case cases[] = {
        {kCheckPoint, "CheckPoint", {}},
        {kRuzivoStand,
         "Ruzivo",
         {"Hip Hop Dancing", "Combo Punch", "Pistol", "Looking Around", "Flying Back Death"}},
        {kRuzivoKneel, "Ruzivo", {"Flying Back Death"}},
        {kRuzivoFloor, "Ruzivo", {"Flying Back Death"}},
        {kDiamond, "Diamond", {}},
        {kChangeSpeedTrigger, "ChangeSpeed", {}},
        {kTapTrigger, "Untagged", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GameObject* g = engine::Instantiate(TrackTemplate(c.name), {0, 0, 0});
        ASSERT_NE(g, nullptr);
        EXPECT_EQ(g->tag, c.tag);
        bool trigger = false;
        // Only the object's own components are looked at, so a trigger on a child does not count.
        // The cast to the base collider accepts any shape.
        for (auto& comp : g->components())
            if (auto* col = dynamic_cast<engine::Collider*>(comp.get())) trigger = trigger || col->isTrigger;
        EXPECT_TRUE(trigger) << "the ball meets it through a trigger on the tagged object";
        // Props with no listed states skip this loop, so the animator is only fetched where one is
        // expected.
        for (const auto& state : c.states)
            EXPECT_TRUE(g->GetComponent<engine::Animator>()->HasState(state)) << state;
        // No frame follows, so these objects stay in the engine until the test ends. The checks
        // below read only the checkpoint's own parts and are not affected.
        engine::Object::Destroy(g);
    }

    // Made where the spawner puts it, the checkpoint's trigger covers its platform's centre.
    GameObject* cp = engine::Instantiate(TrackTemplate(kCheckPoint), {-0.7f, 0.53f, -0.73f});
    const std::vector<Box> boxes = TriggersOf(cp);
    ASSERT_EQ(boxes.size(), 1u);
    // Ball centres at y 1, which is a radius of 0.5 above a top at 0.5: one at the platform's
    // centre and two 0.8 off it. Each must lie strictly inside the box, so the radius is not
    // needed to reach the trigger.
    for (Vector3 ball : {Vector3{0, 1, 0}, Vector3{-0.8f, 1, 0}, Vector3{0, 1, 0.8f}}) {
        EXPECT_LT(std::fabs(ball.x - boxes[0].center.x), boxes[0].half.x);
        EXPECT_LT(std::fabs(ball.y - boxes[0].center.y), boxes[0].half.y);
        EXPECT_LT(std::fabs(ball.z - boxes[0].center.z), boxes[0].half.z);
    }
    auto* controller = cp->GetComponent<CheckPointController>();
    ASSERT_NE(controller, nullptr);
    EXPECT_TRUE(controller->Digit1 && controller->Digit2);
}

TEST_F(TrackTemplatesTest, TheRegistryAndTheSpawnerGetEveryTemplate) {
    RegisterTrackTemplates();
    for (const char* name : {kNormalPlatform, kBlankPlatform, kJumpPlatform, kStopPlatform, kFlyPlatform,
                             kPlatformStart, kPlatformFinish, kDiamond, kRuzivoStand, kRuzivoFloor,
                             kRuzivoKneel, kCheckPoint, kTapTrigger, kChangeSpeedTrigger})
        EXPECT_TRUE(engine::Template::Has(name)) << name;
    // An unknown name gives an unset template, which callers can test for.
    EXPECT_FALSE(TrackTemplate("nothing").IsSet());

    PlatformSpawner* spawner = BuildTrack();
    // Pointers to the spawner's own fields, so the loop checks what BuildTrack assigned and not
    // copies.
    const engine::Template* fields[] = {
        &spawner->normalPlatform, &spawner->blankPlatform,
        &spawner->jumpPlatform,   &spawner->stopPlatform,
        &spawner->flyPlatform,    &spawner->platformStart,
        &spawner->platformFinish, &spawner->diamond,
        &spawner->ruzivoStand,    &spawner->ruzivoFloor,
        &spawner->ruzivoKneel,    &spawner->checkPoint,
        &spawner->tapTrigger,     &spawner->changeSpeedTrigger,
    };
    for (const auto* t : fields) EXPECT_TRUE(t->IsSet()) << t->name();
    ASSERT_TRUE(spawner->mPlatformStart && spawner->mNormalPlat);
    EXPECT_EQ(spawner->mPlatformStart->transform()->position(), Vector3::Zero());
    // The first normal platform lies one 2-unit cell along z from the start platform at the
    // origin, so the two meet edge to edge.
    EXPECT_EQ(spawner->mNormalPlat->transform()->position(), (Vector3{0, 0, 2}));
}

}  // namespace
}  // namespace vozi::content
