// The level catalogue: level numbers to maps, the endless lists, and the maps that are fixed content.
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/Log.h"
#include "levels/GameMapSetting.h"

namespace vozi {
namespace {

using Lanes = std::vector<std::pair<std::string, std::string>>;

Lanes LanesOf(const GameMap& map) {
    Lanes lanes;
    for (std::size_t i = 0; i < std::max(map.platforms.size(), map.objects.size()); ++i)
        lanes.emplace_back(i < map.platforms.size() ? map.platforms[i] : "<none>",
                           i < map.objects.size() ? map.objects[i] : "<none>");
    return lanes;
}

// The third argument sets preSpawnLength and the fourth ruzivoProb; left out, they are 6 and 5.
// The order matters, because both are plain ints and a swapped call would still compile.
TEST(GameMapTest, ConstructorsKeepTheDefaultsTheyAreNotGiven) {
    const std::vector<std::string> platforms = {"N_SXXXXXXXXX", "Q"};
    const std::vector<std::string> objects = {"ZX", "XX"};
    const GameMap two(platforms, objects);
    const GameMap three(platforms, objects, 3);
    const GameMap four(platforms, objects, 1, 10);
    EXPECT_EQ(std::make_pair(two.preSpawnLength, two.ruzivoProb), std::make_pair(6, 5));
    EXPECT_EQ(std::make_pair(three.preSpawnLength, three.ruzivoProb), std::make_pair(3, 5));
    EXPECT_EQ(std::make_pair(four.preSpawnLength, four.ruzivoProb), std::make_pair(1, 10));
    EXPECT_EQ(four.platforms, platforms);
    EXPECT_EQ(four.objects, objects);
}

// Addresses are compared here, not contents. Other tests recognise a map by its pointer, which
// works only while there is a single catalogue object.
TEST(GameMapSettingTest, IsBuiltOnceAndShared) {
    EXPECT_EQ(&GameMapSetting::Get(), &GameMapSetting::Get());
    EXPECT_EQ(&GameMapSetting::MapForLevel(5), GameMapSetting::Get().Level[5]);
}

// Normal levels count through worlds of four, so level 10 is world 3, place 2 (gameMap032), and
// level 16 is world 4, place 4 (gameMap044). The endless numbers are multiples of 1000 and lead to
// the map the run opens with, which need not be the first by name: 2000 gives eMap02_07.
TEST(GameMapSettingTest, LevelNumbersSelectTheirMap) {
    const GameMapSetting& s = GameMapSetting::Get();
    const std::vector<std::pair<int, const GameMap*>> cases = {
        {0, &s.nullMap},      {1, &s.gameMap011},   {2, &s.gameMap012},   {4, &s.gameMap014},
        {5, &s.gameMap021},   {10, &s.gameMap032},  {12, &s.gameMap034},  {16, &s.gameMap044},
        {1000, &s.eMap01_01}, {2000, &s.eMap02_07}, {3000, &s.eMap03_03}, {4000, &s.eMap04_02},
    };
    // Must exist before the loop, so that the check after it covers the lookups of all twelve
    // numbers, including 0, which is a valid index even though it is not playable.
    engine::LogCapture log;
    for (const auto& [levelNum, map] : cases) {
        EXPECT_EQ(&GameMapSetting::MapForLevel(levelNum), map) << levelNum;
        // The filler map is no level a player can be on: a saved 0 plays level 1.
        EXPECT_EQ(GameMapSetting::PlayableLevelNum(levelNum), levelNum == 0 ? 1 : levelNum);
    }
    EXPECT_TRUE(log.Lines().empty());
}

TEST(GameMapSettingTest, ALevelNumberWithNoMapLogsOneLineAndPlaysLevelOne) {
    // The numbers sit around the gaps in the catalogue: below zero, just past the last normal
    // level 16, between the normal and the endless range, and beyond the endless 4000.
    for (int levelNum : {-1, 17, 900, 999, 5000, 123456}) {
        // A new capture for each number keeps the count of one line tied to a single lookup.
        // PlayableLevelNum is called after that count, so nothing it might log can disturb it.
        engine::LogCapture log;
        EXPECT_EQ(&GameMapSetting::MapForLevel(levelNum), &GameMapSetting::Get().gameMap011) << levelNum;
        // ASSERT rather than EXPECT, because the next check reads the first line and there must be
        // one.
        ASSERT_EQ(log.Lines().size(), 1u) << levelNum;
        EXPECT_NE(log.Lines()[0].find("Level " + std::to_string(levelNum) + " has no map"),
                  std::string::npos);
        EXPECT_EQ(GameMapSetting::PlayableLevelNum(levelNum), 1);
    }
}

TEST(GameMapSettingTest, EndlessListsAreWeightedByRepetition) {
    const GameMapSetting& s = GameMapSetting::Get();
    const auto& world2 = GameMapSetting::EndlessMapsForLevel(2000);
    // Repeats are part of the list's meaning: with 25 entries, an even draw takes eMap02_01 five
    // times in 25 and eMap02_07 once in 25. Removing duplicates would change these odds. The
    // ASSERT also guards the call to front().
    ASSERT_EQ(world2.size(), 25u);
    EXPECT_EQ(world2.front(), &s.eMap02_07);
    EXPECT_EQ(std::count(world2.begin(), world2.end(), &s.eMap02_01), 5);
    EXPECT_EQ(std::count(world2.begin(), world2.end(), &s.eMap02_07), 1);
    // World 4 also draws maps of worlds 2 and 3, whose own numbers differ from the run's.
    const auto& world4 = GameMapSetting::EndlessMapsForLevel(4000);
    EXPECT_NE(std::find(world4.begin(), world4.end(), &s.eMap02_05), world4.end());
    // The two numbers differ, 5 against 4, so a preSpawnLength belongs to the single map and can
    // change within one world 4 run.
    EXPECT_EQ(s.eMap02_05.preSpawnLength, 5);
    EXPECT_EQ(s.eMap04_02.preSpawnLength, 4);

    engine::LogCapture log;
    // An unknown endless number yields the shared nullMaps list and one log line, so the caller
    // still gets a valid reference.
    EXPECT_EQ(&GameMapSetting::EndlessMapsForLevel(7000), &s.nullMaps);
    EXPECT_EQ(log.Lines().size(), 1u);
}

TEST(GameMapSettingTest, FillerMapHasShortObjectLane) {
    // CellCount follows the shorter lane, here 15 of 105 platforms. Code that walks a map by
    // platforms.size() would run past the end of the object lane.
    const GameMap& filler = GameMapSetting::Get().nullMap;
    EXPECT_EQ(filler.platforms.size(), 105u);
    EXPECT_EQ(filler.objects.size(), 15u);
    EXPECT_EQ(filler.CellCount(), 15u);  // the walk ends where the object lane ends
}

TEST(GameMapSettingTest, SpeedUpSpacingStartsFresh) {
    // Rows are indexed by world number, which is why there are five rows for four worlds and row 0
    // is empty. Plain auto makes this a copy of its own, so the write below cannot reach the next
    // caller.
    auto table = GameMapSetting::ChangeSpeedDistanceTable();
    ASSERT_EQ(table.size(), 5u);
    EXPECT_TRUE(table[0].empty());
    EXPECT_EQ(table[2][1], 60);  // world 2 at speed level 1: 60 laid platforms
    table[2][1] = 99999;         // a builder marks a laid trigger in its own copy
    EXPECT_EQ(GameMapSetting::ChangeSpeedDistanceTable()[2][1], 60);
}

// These maps are fixed content of the game and must not drift while the others are redesigned.
TEST(GameMapSettingTest, FixedMapsAreKeptCharacterForCharacter) {
    // Lanes hold only the cell texts, so preSpawnLength and ruzivoProb are compared separately at
    // the end. A deliberate change to one of these maps has to be made here as well.
    const GameMapSetting& s = GameMapSetting::Get();
    const Lanes level1 = {{"N_CXXXXXXXXX", "ZX"}, {"N_SXXXXXXXXX", "RX"},
                          {"N_SXXXXXXXXX", "ZX"}, {"N_SXXXXXXXXX", "ZX"},
                          {"N_SXXXXXXXXX", "ZX"}, {"N_SXXXXXXXXX", "RX"},
                          {"N_CXXXXXXXXX", "ZX"}, {"N_SXXXXXXXXX", "ZX"},
                          {"N_SXXXXXXXXX", "ZX"}, {"Q", "XX"}};
    const Lanes level10 = {{"N_X(BS)XXXXX", "ZX"}, {"S_XXXXXXXXXX", "ZX"}, {"F_SXXXXXXXXX", "XX"},
                           {"N_XXXXXXXXXX", "ZX"}, {"N_XXXXXXXXXX", "RX"}, {"N_XXXXXXXXXX", "ZX"},
                           {"S_XXXXXXXXXX", "ZX"}, {"N_SXXXXXXXXX", "ZX"}, {"F_SXXXXXXXXX", "XX"},
                           {"S_CXXXXXXXXX", "ZX"}, {"N_X(BS)XXXXX", "ZX"}, {"N_CXXXXXXXXX", "ZX"},
                           {"F_SXXXXXXXXX", "XX"}, {"N_SXXXXXXXXX", "ZX"}, {"N_CXXXXXXXXX", "P3"},
                           {"N_CXXXXXXXXX", "ZX"}, {"S_CXXXXXXXXX", "ZX"}, {"F_S~UXXXXXXX", "XX"},
                           {"F_S~VXXXXXXX", "XX"}, {"N_SXXXXXXXXX", "ZX"}, {"S_CXXXXXXXXX", "ZX"},
                           {"N_SXXXXXXXXX", "ZX"}, {"F_SXXXXXXXXX", "XX"}, {"N_SXXXXXXXXX", "RX"},
                           {"S_XXXXXXXXXX", "ZX"}, {"N_CXXXXXXXXX", "ZX"}, {"N_CXXXXXXXXX", "ZX"},
                           {"N_CXXXXXXXXX", "ZX"}, {"F_SXXXXXXXXX", "XX"}, {"Q", "XX"}};
    // The endless maps have no closing "Q" cell, unlike the two levels above.
    const Lanes endless1 = {
        {"N_XXXXXXXXXX", "ZX"}, {"N_XXXXXXXXXX", "ZX"}, {"N_CXXXXXXXXX", "ZX"}, {"N_XXXXXXXXXX", "SX"}};
    const Lanes endless2Opening = {{"J_CXXXXXXXXX", "ZX"}, {"J_CXXXXXXXXX", "XX"}, {"J_XXXXXXXXXX", "XX"},
                                   {"J_CXXXXXXXXX", "XX"}, {"B_SXXXXXXXXX", "XX"}, {"B_SXXXXXXXXX", "XX"}};
    const Lanes endless2Frequent = {{"N_CXXXXXXXXX", "ZX"}, {"N_CXXXXXXXXX", "SX"}};

    EXPECT_EQ(LanesOf(s.gameMap011), level1);
    EXPECT_EQ(LanesOf(s.gameMap032), level10);
    EXPECT_EQ(LanesOf(s.eMap01_01), endless1);
    EXPECT_EQ(LanesOf(s.eMap02_07), endless2Opening);
    EXPECT_EQ(LanesOf(s.eMap02_01), endless2Frequent);
    EXPECT_EQ(std::make_pair(s.gameMap011.preSpawnLength, s.gameMap011.ruzivoProb), std::make_pair(3, 6));
    EXPECT_EQ(std::make_pair(s.gameMap032.preSpawnLength, s.gameMap032.ruzivoProb), std::make_pair(6, 9));
}

}  // namespace
}  // namespace vozi
