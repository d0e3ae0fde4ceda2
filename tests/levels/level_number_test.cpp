// The level-number rules against every level number that occurs, and the few just outside.
#include <gtest/gtest.h>

#include "levels/LevelNumber.h"

namespace {

namespace L = vozi::LevelNumber;

TEST(LevelNumberTest, RulesOfEveryLevel) {
    struct Case {
        int level;
        bool endless;
        int world;
        int position;      // place in the world (normal levels)
        int nextToPlay;    // what a finish writes; 0: stays
        int openedByStar;  // -1: none
    };
    const Case cases[] = {
        {1, false, 1, 1, 2, 2},
        {2, false, 1, 2, 3, 3},
        {3, false, 1, 3, 5, 5},
        {4, false, 1, 4, 5, -1},
        {5, false, 2, 1, 6, 6},
        {7, false, 2, 3, 9, 9},
        {8, false, 2, 4, 9, -1},
        {11, false, 3, 3, 13, 13},
        {12, false, 3, 4, 13, -1},
        {13, false, 4, 1, 14, 14},
        {14, false, 4, 2, 15, 15},
        {15, false, 4, 3, 0, 17},
        {16, false, 4, 4, 0, -1},
        {1000, true, 1, 4, 0, -1},
        {2000, true, 2, 4, 0, -1},
        {3000, true, 3, 4, 0, -1},
        {4000, true, 4, 4, 0, -1},
        // Never stored by the game, but the edges of the rules: 900 is still normal for the game
        // flow and has no endless maps, 901 is endless for the flow and the screens.
        {900, false, 225, 4, 901, -1},
        {901, true, 226, 1, 0, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("level " + std::to_string(c.level));
        EXPECT_EQ(L::IsEndless(c.level), c.endless);
        EXPECT_EQ(L::HasEndlessMaps(c.level), c.level >= 1000);
        EXPECT_EQ(L::World(c.level), c.world);
        if (!c.endless) {
            EXPECT_EQ(L::PositionInWorld(c.level), c.position);
        }
        EXPECT_EQ(L::NextToPlay(c.level), c.nextToPlay);
        EXPECT_EQ(L::OpenedByStar(c.level), c.openedByStar);
    }
}

// The stage-select screen's places: 1 to 4 and the endless place, in each of the four worlds.
TEST(LevelNumberTest, PlacesOfEveryWorld) {
    for (int world = 1; world <= 4; ++world) {
        SCOPED_TRACE("world " + std::to_string(world));
        for (int place = 1; place <= 4; ++place) {
            EXPECT_FALSE(L::IsEndlessPlace(place));
            const int level = L::LevelOfPlace(world, place);
            EXPECT_EQ(level, (world - 1) * 4 + place);
            EXPECT_EQ(L::World(level), world);
            EXPECT_EQ(L::PositionInWorld(level), place);
        }
        EXPECT_TRUE(L::IsEndlessPlace(L::kEndlessPlace));
        EXPECT_EQ(L::LevelOfPlace(world, L::kEndlessPlace), world * 1000);
        EXPECT_TRUE(L::IsEndless(L::LevelOfPlace(world, L::kEndlessPlace)));
    }
    // The edge: every place from 900 on is the endless one.
    EXPECT_FALSE(L::IsEndlessPlace(899));
    EXPECT_TRUE(L::IsEndlessPlace(900));
}

}  // namespace
