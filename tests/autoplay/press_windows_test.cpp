// The press windows on small hand-made maps whose windows follow from the track's geometry: the
// ball's press acts on the platform under its centre, and a platform is 2 units across, so a turn,
// a jump that turns or a halt on a stop platform works while the centre crosses that cell (2 units
// of travel); a jump lands 2 units on (the jump's rise and fall take 111.6 / 55.8 / speed), so the
// second jump of a chain can only be pressed from where the ball is down, about the middle of the
// cell, to the far edge; and leaving a stop platform on a track where nothing moves works at any
// time. The measure must find them within one frame.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "autoplay/PressWindows.h"
#include "levels/GameMap.h"

namespace {

using vozi::GameMap;
using vozi::autoplay::AttemptMeasure;
using vozi::autoplay::MeasureAttempt;
using vozi::autoplay::MeasuredPress;

// Three straight cells, the cells given, three straight cells and the finish.
GameMap Map(const std::vector<std::string>& middle) {
    std::vector<std::string> platforms(3, "N_SXXXXXXXXX");
    platforms.insert(platforms.end(), middle.begin(), middle.end());
    for (int k = 0; k < 3; ++k)
        platforms.push_back(middle.back()[0] == 'J' ? "B_SXXXXXXXXX" : "N_SXXXXXXXXX");
    platforms.push_back("Q");
    const std::vector<std::string> objects(platforms.size(), "XX");
    return GameMap(platforms, objects, 6, 0);
}

// The ball's travel from taking off to being down again as the ball's controller sees it (its centre
// within 0.05 of resting height, falling), stepped as the physics steps it (50 steps a second).
double JumpLength(float speed) {
    const double g = 55.8, dt = 0.02;
    double vy = 111.600006 / (2 * speed), y = 1;
    int steps = 0;
    do {
        vy -= g * dt;
        y += vy * dt;
        ++steps;
    } while (!(vy < 0 && y - 1 <= 0.05));
    return steps * dt * speed;
}

struct Expected {
    char kind;
    // The ball's travel over which the press works; 0: from where it is down to the far edge of the
    // cell; -1: any time (nothing moves); -2: the first jump of a chain (see below).
    double units;
};

struct Case {
    const char* name;
    std::vector<std::string> cells;
    int speedLevel;
    float speed;  // units per second at that speed level
    std::vector<Expected> presses;
};

TEST(PressWindowsTest, HandMadeMapsHaveTheWindowsTheirGeometryGives) {
    const std::vector<Case> cases = {
        {"one turn", {"N_CXXXXXXXXX"}, 1, 4.2f, {{'t', 2}}},
        {"one turn, speed 3", {"N_CXXXXXXXXX"}, 3, 7.0f, {{'t', 2}}},
        {"a jump round the corner", {"J_CXXXXXXXXX"}, 1, 4.2f, {{'j', 2}}},
        {"a chain of two jumps", {"J_CXXXXXXXXX", "J_CXXXXXXXXX"}, 1, 4.2f, {{'j', -2}, {'j', 0}}},
        {"a chain of two jumps, speed 2", {"J_CXXXXXXXXX", "J_CXXXXXXXXX"}, 2, 5.6f, {{'j', 2}, {'j', 0}}},
        {"a chain of three jumps, speed 3",
         {"J_CXXXXXXXXX", "J_CXXXXXXXXX", "J_CXXXXXXXXX"},
         3,
         7.0f,
         {{'j', 2}, {'j', 0}, {'j', 0}}},
        {"a stop platform at a corner", {"S_CXXXXXXXXX"}, 1, 4.2f, {{'h', 2}, {'l', -1}}},
    };
    int loneJumpEarly = -100;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const GameMap map = Map(c.cells);
        vozi::autoplay::AutoPlayOptions options;
        options.levelNum = 1;  // the first direction is z (other levels draw it)
        options.seed = 1;
        options.speedLevel = c.speedLevel;
        options.map = &map;
        const AttemptMeasure m = MeasureAttempt(options);
        ASSERT_TRUE(m.passed) << m.what;
        ASSERT_EQ(m.presses.size(), c.presses.size());
        for (std::size_t k = 0; k < c.presses.size(); ++k) {
            const MeasuredPress& p = m.presses[k];
            SCOPED_TRACE("press " + std::to_string(k + 1));
            ASSERT_TRUE(p.measured);
            EXPECT_EQ(p.press.kind, c.presses[k].kind);
            if (c.presses[k].units == -2) {
                // At speed 1 it may come as early as a lone jump (the ball's centre entering the
                // cell), but not as late: the second jump then leaves close to the cell after it,
                // the slow ball's rise meets that cell's trigger and the cell drops before the ball
                // is down. Faster jumps rise out of reach first.
                EXPECT_NEAR(p.early, loneJumpEarly, 1) << "late " << p.late;
                EXPECT_GE(p.late, 1);
                EXPECT_LT(p.Frames(), 2 / c.speed * 60 - 2);
                continue;
            }
            if (c.presses[k].units < 0) {
                // Leaving a stop platform on a track with nothing moving: any time will do.
                EXPECT_TRUE(p.lateOpen);
                EXPECT_EQ(p.late, vozi::autoplay::kWindowCap);
                continue;
            }
            // The second jump of a chain: from where the ball is down (it took off in the middle of
            // the cell before) to the far edge, 3 units from that middle.
            const double units = c.presses[k].units > 0 ? c.presses[k].units : 3 - JumpLength(c.speed);
            const double frames = units / c.speed * 60;
            EXPECT_NEAR(p.Frames(), frames, 1.0) << "early " << p.early << ", late " << p.late;
            EXPECT_FALSE(p.earlyOpen);
            EXPECT_FALSE(p.lateOpen);
            EXPECT_GE(p.inView, 0.5);  // its cell was on screen well before
            if (std::string(c.name) == "a jump round the corner") loneJumpEarly = p.early;
        }
        EXPECT_GT(m.probes, 0);
    }
}

}  // namespace
