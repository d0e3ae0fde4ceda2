// The autoplayer through the real play scene: it finishes a level with stops and flying platforms,
// its presses alone play the same attempt again, a replay that leaves a turn out falls there and
// says where, an endless run speeds up at its speed triggers, and a long one keeps its way.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "autoplay/AutoPlayer.h"

namespace {

using vozi::autoplay::AutoPlay;
using vozi::autoplay::AutoPlayOptions;
using vozi::autoplay::AutoPlayResult;
using vozi::autoplay::RecordedPress;
using vozi::autoplay::ReplayPresses;

AutoPlayOptions Level(int levelNum, int speedLevel, uint64_t seed) {
    AutoPlayOptions o;
    o.levelNum = levelNum;
    o.speedLevel = speedLevel;
    o.seed = seed;
    return o;
}

TEST(AutoPlayerTest, FinishesALevelOfStopsAndFlyingPlatformsAndItsPressesPlayItAgain) {
    const AutoPlayOptions options = Level(10, 2, 4);
    const AutoPlayResult played = AutoPlay(options);
    ASSERT_TRUE(played.passed) << "cell " << played.cellIndex << ": " << played.what;
    EXPECT_EQ(played.what, "finished");
    EXPECT_EQ(played.cellsLaid, 30);  // every cell of the level
    EXPECT_GT(played.presses.size(), 10u);

    const AutoPlayResult again = ReplayPresses(options, played.presses);
    EXPECT_TRUE(again.passed) << "cell " << again.cellIndex << ": " << again.what;
    EXPECT_EQ(again.seconds, played.seconds);
    EXPECT_EQ(again.cellsLaid, played.cellsLaid);
}

TEST(AutoPlayerTest, AReplayThatLeavesTheTurnsOutFallsAtTheFirstOneAndNamesIt) {
    AutoPlayOptions options = Level(1, 1, 1);
    const AutoPlayResult played = AutoPlay(options);
    ASSERT_TRUE(played.passed) << played.what;
    // The shortest start of the presses that ends in a fall: the presses up to the start control.
    options.maxSeconds = 20;
    AutoPlayResult fell;
    for (std::size_t n = 1; n <= played.presses.size() && fell.cellIndex < 0; ++n) {
        const std::vector<RecordedPress> first(played.presses.begin(),
                                               played.presses.begin() + static_cast<long>(n));
        fell = ReplayPresses(options, first);
        if (fell.what.rfind("still playing", 0) == 0) fell.cellIndex = -1;  // not started yet
    }
    EXPECT_FALSE(fell.passed);
    EXPECT_EQ(fell.what, "fell off the track");
    EXPECT_EQ(fell.cellIndex, 0);  // level 1 turns first at its cell 0
    EXPECT_EQ(fell.cellEntry, "N_CXXXXXXXXX");
    EXPECT_EQ(fell.mapName, "gameMap011");
}

TEST(AutoPlayerTest, AnEndlessRunTakesItsSpeedTriggersOnTheWay) {
    AutoPlayOptions options = Level(2000, 1, 3);
    options.endlessCells = 150;  // world 2 lays its first two speed triggers from 60 and 120 cells on
    const AutoPlayResult r = AutoPlay(options);
    ASSERT_TRUE(r.passed) << "cell " << r.cellIndex << " of " << r.mapName << ": " << r.what;
    EXPECT_EQ(r.what, "reached 150 cells");
    EXPECT_GE(r.speedTriggers, 2);
    EXPECT_EQ(r.speedLevel, 1 + r.speedTriggers);
}

TEST(AutoPlayerTest, ALongEndlessRunKeepsItsWayPastTheRouteItLetsGo) {
    // 1500 cells (800 in the sanitizer build, some twenty-five times slower): the route lets go of
    // the spots far behind the ball many times over. The presses still play the same attempt again,
    // and a replay cut short falls at a cell it still names by its place in the whole run.
    const int cells = std::getenv("VOZI_SANITIZED") ? 800 : 1500;
    AutoPlayOptions options = Level(4000, 1, 1);
    options.endlessCells = cells;
    const AutoPlayResult played = AutoPlay(options);
    ASSERT_TRUE(played.passed) << "cell " << played.cellIndex << ": " << played.what;
    EXPECT_EQ(played.what, "reached " + std::to_string(cells) + " cells");
    const AutoPlayResult again = ReplayPresses(options, played.presses);
    EXPECT_TRUE(again.passed) << again.what;
    EXPECT_EQ(again.seconds, played.seconds);
    EXPECT_EQ(again.cellsLaid, played.cellsLaid);

    const std::vector<RecordedPress> most(played.presses.begin(), played.presses.end() - 40);
    const AutoPlayResult fell = ReplayPresses(options, most);
    EXPECT_FALSE(fell.passed);
    EXPECT_GT(fell.cellsLaid, cells - 300);
    EXPECT_GE(fell.cellIndex, 0) << fell.what;
    EXPECT_FALSE(fell.cellEntry.empty()) << fell.what;
    EXPECT_FALSE(fell.mapName.empty()) << fell.what;
}

}  // namespace
