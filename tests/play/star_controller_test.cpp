// The level's star: when it shows and in which look, and what taking it records.
#include <gtest/gtest.h>

#include <string>

#include "engine/Physics.h"
#include "engine/Renderer.h"
#include "play/StarController.h"
#include "play/track_fixture.h"

namespace {

using engine::GameObject;
using engine::Vector3;
using tracktest::TrackWorld;
using vozi::StarController;

// Lays a level star in a small track world and checks whether it stays, which look it takes and
// what the ball's touch records. The star judges itself by the store as it is created, so
// StarWorld saves every value before laying it and then runs one frame to let a removal happen.
// Contacts are made by calling OnTriggerEnter directly, without moving anything into the star.
constexpr int kLevel = 6;
const std::string kStars = "levelPassStar" + std::to_string(kLevel);
const std::string kNextSpeed = "lastVoziSpeedLevel" + std::to_string(kLevel);

// A star of level 6 made in a world whose store holds `stars` (-100: missing) for the level, the
// speed level `speed` (-100: missing) and the total "starNum" (-100: missing).
struct StarWorld : TrackWorld {
    StarWorld(int stars, int speed, int total = -100) {
        store->SetInt("levelNum", kLevel);
        if (stars != -100) store->SetInt(kStars, stars);
        if (speed != -100) store->SetInt("voziSpeedLevel", speed);
        if (total != -100) store->SetInt("starNum", total);
        root = Lay(vozi::content::kLevelStar, {0, 0, 0});
        // This reference turns false when the star is destroyed, whereas the raw pointers root and
        // star would then dangle. Check it before using them.
        alive = root;
        star = root->GetComponent<StarController>();
        // Taken before the first frame, since the star may be gone after it and its member could
        // no longer be read.
        body = star->Star;
        Frames(1);
    }
    std::string Face() const {
        return star->StarSurface->GetComponent<engine::MeshRenderer>()->material.name;
    }

    GameObject* root;
    StarController* star;
    engine::Ref<GameObject> alive;
    engine::Ref<GameObject> body;
};

TEST(StarTest, ShowsOnlyWhenItCanStillBeEarnedInTheLookOfTheNextStar) {
    struct Case {
        const char* name;
        int stars, speed;
        const char* face;  // nullptr: removed at once
    };
    // The look is the number of stars plus one: two stars give "Speed3", even at speed level 7.
    // With one or two stars saved, the speed level must be above that count, so one star at speed
    // 1 is removed.
    const Case cases[] = {
        {"no star yet, speed level 1", 0, 1, "Speed1"},
        {"nothing saved", -100, -100, "Speed1"},
        {"one star, replayed at speed level 1", 1, 1, nullptr},
        {"one star, at speed level 2", 1, 2, "Speed2"},
        {"two stars, at speed level 2", 2, 2, nullptr},
        {"two stars, at speed level 3", 2, 3, "Speed3"},
        {"two stars, at speed level 7", 2, 7, "Speed3"},
        {"three stars", 3, 7, nullptr},
        {"three stars, endless speed", 3, 9, nullptr},
        {"a damaged count", -1, 1, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StarWorld w(c.stars, c.speed);
        EXPECT_EQ(bool(w.alive), c.face != nullptr);
        EXPECT_EQ(bool(w.body), c.face != nullptr) << "the flying body goes with it";
        if (c.face) {
            EXPECT_EQ(w.Face(), c.face);
        }
    }
}

TEST(StarTest, TakingItRecordsTheStarAndRaisesTheNextStartSpeed) {
    struct Case {
        const char* name;
        int stars, speed, total;
        int nextSpeed;  // "lastVoziSpeedLevel" + level afterwards; -100: not written
        int totalAfter;
    };
    // The next start speed is the new star count plus one, so the second star writes 3; the third
    // writes none. A missing total counts from 0, but a stored -1 is not raised.
    const Case cases[] = {
        {"the first star", 0, 1, 5, 2, 6},        {"the second star", 1, 2, 0, 3, 1},
        {"the third star", 2, 3, 4, -100, 5},     {"a total stored as -1 stays", 0, 1, -1, 2, -1},
        {"no total saved yet", 0, 1, -100, 2, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StarWorld w(c.stars, c.speed, c.total);
        ASSERT_TRUE(w.alive);
        // Another object touches the star first. It must leave no trace, and the single event
        // expected further down covers this contact as well.
        w.star->OnTriggerEnter(w.Other("Ruzivo"));
        EXPECT_EQ(w.store->GetInt(kStars, -100), c.stars) << "only the ball takes it";

        w.star->OnTriggerEnter(w.Ball({-100, 1, 0}));
        EXPECT_EQ(w.store->GetInt(kStars, -100), c.stars + 1);
        EXPECT_EQ(w.store->GetInt(kNextSpeed, -100), c.nextSpeed);
        EXPECT_EQ(w.store->GetInt("starNum", -100), c.totalAfter);
        ASSERT_EQ(w.fakes.analytics->events.size(), 1u);
        const auto& event = w.fakes.analytics->events[0];
        EXPECT_EQ(event.name, "GetStar" + std::to_string(c.stars + 1));
        ASSERT_EQ(event.params.size(), 1u);
        EXPECT_EQ(event.params[0].name, "StageNum");
        EXPECT_EQ(event.params[0].text, std::to_string(kLevel) + "_");
        EXPECT_EQ(w.vibration->calls, std::vector<int>{80});
        EXPECT_EQ(w.body->GetComponent<engine::Rigidbody>()->velocity, (Vector3{10, 10, 0}));
    }
}

TEST(StarTest, ATakenStarFliesForFiveSecondsAndIsGone) {
    StarWorld w(0, 1);
    w.star->OnTriggerEnter(w.Ball({-100, 1, 0}));
    const Vector3 from = w.body->transform()->position();
    w.Run(4.9);
    ASSERT_TRUE(w.alive);
    const Vector3 now = w.body->transform()->position();
    // At 10 units per second, 4.9 s covers about 49 units on each axis, so 40 leaves some room.
    EXPECT_GT(now.x - from.x, 40.f) << "flying off up and away";
    EXPECT_GT(now.y - from.y, 40.f);
    // This brings the time to 5.1 s, just past the five seconds after which star and body must
    // both be gone.
    w.Run(0.2);
    EXPECT_FALSE(w.alive);
    EXPECT_FALSE(w.body);
}

}  // namespace
