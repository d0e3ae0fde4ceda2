// The zombie figures: each named state of a standing zombie moves its joints in its own way, so a
// player tells a dancer from a boxer, a gunman and a watcher, and a knocked zombie falls backwards.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "content/TrackTemplates.h"
#include "engine/Animator.h"
#include "engine/Engine.h"
#include "engine/Template.h"

namespace vozi::content {
namespace {

using engine::GameObject;
using engine::Transform;
using engine::Vector3;

// Where the figure's parts are, in the zombie's own frame (its front is +z).
struct Pose {
    // The points and directions are all taken relative to the zombie's root. handL, handR and head
    // are places, so the root's position is subtracted from them, while headFront and up are
    // directions and are only turned.
    Vector3 handL, handR, head, headFront, up;
    float bodyY = 0;
    bool pistol = false;
};

class ZombieLooksTest : public ::testing::Test {
protected:
    engine::Engine eng;
    GameObject* zombie = nullptr;

    // Walks a path such as "Body/ArmR/Pistol" one name at a time, each looked up among the
    // children of the part found before it. The result is null as soon as one name is missing, so
    // callers that dereference it rely on the figure having that part.
    static Transform* Part(GameObject* root, const std::string& path) {
        Transform* t = root->transform();
        size_t from = 0;
        while (t && from <= path.size()) {
            size_t slash = path.find('/', from);
            t = t->Find(path.substr(from, slash == std::string::npos ? std::string::npos : slash - from));
            if (slash == std::string::npos) break;
            from = slash + 1;
        }
        return t;
    }

    // Leaves a zombie in `zombie`, playing `state`, or in whatever pose its template starts with
    // when `state` is empty. The frame before Play lets Awake and Start run first, so that a
    // default state begun on activation cannot replace the one asked for.
    void Make(const char* templ, const std::string& state) {
        engine::Instantiate(TrackTemplate(kNormalPlatform), {0, 0, 0});  // ground, so it stands still
        zombie = engine::Instantiate(TrackTemplate(templ), {0, 0.6f, 0});
        ASSERT_NE(zombie, nullptr);
        eng.Frame(1 / 60.f);
        if (!state.empty()) zombie->GetComponent<engine::Animator>()->Play(state);
    }

    Pose Now() {
        Transform* root = zombie->transform();
        // Undoes the root's position first and its rotation second, the reverse of how they were
        // applied. The root's scale is not undone.
        auto local = [&](Vector3 world) { return root->rotation().Inverse() * (world - root->position()); };
        Pose p;
        // A hand is the point one unit down the arm's own y axis, so turning the arm's joint moves
        // it even though the arm's position stays put.
        p.handL = local(Part(zombie, "Body/ArmL")->TransformPoint({0, -1, 0}));
        p.handR = local(Part(zombie, "Body/ArmR")->TransformPoint({0, -1, 0}));
        Transform* head = Part(zombie, "Body/Head");
        p.head = local(head->TransformPoint({0, 0.5f, 0}));
        p.headFront = root->rotation().Inverse() * (head->rotation() * Vector3{0, 0, 1});
        p.up = root->rotation().Inverse() * (Part(zombie, "Body")->rotation() * Vector3{0, 1, 0});
        p.bodyY = Part(zombie, "Body")->localPosition().y;
        // This lookup is dereferenced in every state, so the Pistol child has to exist even while
        // it is hidden.
        p.pistol = Part(zombie, "Body/ArmR/Pistol")->gameObject()->activeInHierarchy();
        return p;
    }

    // The poses over `seconds`, one per frame.
    std::vector<Pose> Watch(float seconds) {
        std::vector<Pose> poses;
        // The cast drops any part frame: 2.5 s gives 150 poses and 0.6 s gives 36. Less than one
        // frame gives an empty list, on which back() and Spread cannot be used.
        for (int f = 0; f < static_cast<int>(seconds * 60); ++f) {
            eng.Frame(1 / 60.f);
            poses.push_back(Now());
        }
        return poses;
    }
};

// The distance between the highest and lowest value of one measure over the watched time. The
// poses must not be empty, since both iterators are dereferenced. `of` is a plain function
// pointer, so a lambda passed here cannot capture anything.
float Spread(const std::vector<Pose>& poses, float (*of)(const Pose&)) {
    auto [lo, hi] = std::minmax_element(poses.begin(), poses.end(),
                                        [&](const Pose& a, const Pose& b) { return of(a) < of(b); });
    return of(*hi) - of(*lo);
}
// Degrees the head is turned from straight ahead: 0 along +z, 90 along +x, -90 along -x. The value
// jumps between 180 and -180 for a head facing straight back.
float Yaw(const Pose& p) { return std::atan2(p.headFront.x, p.headFront.z) * 57.2958f; }

TEST_F(ZombieLooksTest, EachStandingStateMovesTheFigureItsOwnWay) {
    struct Case {
        const char* state;
        void (*check)(const std::vector<Pose>&);
    };
    const Case cases[] = {
        {"Hip Hop Dancing",
         [](const std::vector<Pose>& poses) {
             EXPECT_GT(Spread(poses, [](const Pose& p) { return p.bodyY; }), 0.05f) << "bounces";
             EXPECT_GT(Spread(poses, [](const Pose& p) { return p.handL.y; }), 0.4f)
                 << "throws the arms up and down";
             EXPECT_TRUE(std::any_of(poses.begin(), poses.end(), [](const Pose& p) {
                 return p.handL.y > p.head.y;
             })) << "a hand goes over the head";
         }},
        {"Combo Punch",
         [](const std::vector<Pose>& poses) {
             // Each fist in turn reaches straight out in front at shoulder height.
             auto out = [](Vector3 hand) { return hand.z > 0.4f && std::fabs(hand.y - 0.8f) < 0.12f; };
             // A fist counts as out when it is more than 0.4 ahead and between 0.68 and 0.92 high.
             // Asking for one out while the other is not rules out a figure that simply holds both
             // arms forward.
             EXPECT_TRUE(std::any_of(poses.begin(), poses.end(),
                                     [&](const Pose& p) { return out(p.handL) && !out(p.handR); }));
             EXPECT_TRUE(std::any_of(poses.begin(), poses.end(),
                                     [&](const Pose& p) { return out(p.handR) && !out(p.handL); }));
         }},
        {"Pistol",
         [](const std::vector<Pose>& poses) {
             // all_of covers the first frame after Play too, so the pistol has to show from the
             // start of the state.
             EXPECT_TRUE(std::all_of(poses.begin(), poses.end(), [](const Pose& p) { return p.pistol; }))
                 << "holds a pistol";
             EXPECT_TRUE(std::all_of(poses.begin(), poses.end(), [](const Pose& p) {
                 return p.handR.z > 0.3f;
             })) << "aims it ahead";
             EXPECT_TRUE(std::all_of(poses.begin(), poses.end(), [](const Pose& p) {
                 return p.handL.z < 0.15f;
             })) << "the other arm hangs";
         }},
        {"Looking Around",
         [](const std::vector<Pose>& poses) {
             // Measured between the two extremes, so a head swinging from -55 to 55 degrees gives
             // 110 and passes.
             EXPECT_GT(Spread(poses, Yaw), 100.f) << "the head turns from side to side";
             EXPECT_TRUE(std::all_of(poses.begin(), poses.end(), [](const Pose& p) {
                 return p.handL.z < 0.2f && p.handR.z < 0.2f;
             })) << "arms at rest";
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.state);
        Make(kRuzivoStand, c.state);
        const std::vector<Pose> poses = Watch(2.5f);
        c.check(poses);
        // Compared as std::string, because != on two const char pointers would compare addresses
        // and not the text.
        if (std::string(c.state) != "Pistol") {
            EXPECT_FALSE(poses.back().pistol) << "no pistol outside its state";
        }
        engine::Object::Destroy(zombie);
        // Destroy is carried out at the end of a frame, so this one removes the zombie before the
        // next is made in the same place.
        eng.Frame(1 / 60.f);
    }
}

TEST_F(ZombieLooksTest, KnockedZombiesOfEveryPoseFallOverBackwards) {
    for (const char* templ : {kRuzivoStand, kRuzivoKneel, kRuzivoFloor}) {
        SCOPED_TRACE(templ);
        Make(templ, "");
        // Taken before Play, because the three templates start with their bodies at different
        // angles and the fall is measured from there.
        const Pose before = Now();
        zombie->GetComponent<engine::Animator>()->Play("Flying Back Death");
        const Pose after = Watch(0.6f).back();
        // The body's up axis swings a quarter turn towards the back (-z), whatever it started as.
        EXPECT_NEAR(Vector3::Dot(before.up, after.up), 0.f, 0.05f);
        // The dot product alone would also accept a fall forwards or sideways. For an upright
        // body, up goes from (0, 1, 0) to (0, 0, -1): the dot product is 0 and z drops by 1.
        EXPECT_LT(after.up.z, before.up.z - 0.5f);
        engine::Object::Destroy(zombie);
        eng.Frame(1 / 60.f);
    }
}

}  // namespace
}  // namespace vozi::content
