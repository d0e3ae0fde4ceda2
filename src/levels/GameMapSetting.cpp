/*
 * Builds the level maps once, on the first call of Get, and answers which map belongs to a level
 * number. The constructor turns the world data into two text lanes per map, wraps them in GameMap
 * objects, and then fills lookup tables with pointers to those members: normal levels by number,
 * endless lists by world, and names for NameOf. The lookups check the level number before they
 * index, and fall back to level 1 or the filler map with a log line. SavedLevelNum applies a
 * stricter check to the stored number.
 */
#include "levels/GameMapSetting.h"

#include "engine/Log.h"
#include "levels/LevelNumber.h"
#include "levels/MapData.h"
#include "services/SavedKeys.h"
#include "services/SavedValues.h"

namespace vozi {
namespace {

using mapdata::Cells;
using mapdata::World1;
using mapdata::World2;
using mapdata::World3;
using mapdata::World4;

// Makes exactly one entry per cell, so entry i here and entry i of ObjectLane describe the same
// track step. Neither loop may skip a cell.
std::vector<std::string> PlatformLane(Cells cells) {
    std::vector<std::string> lane;
    lane.reserve(cells.size());
    // A null text becomes an empty entry, because building a std::string from a null pointer is
    // undefined behaviour and dropping the cell would shift the lane.
    for (const auto& cell : cells) lane.emplace_back(cell.platform ? cell.platform : "");
    return lane;
}

std::vector<std::string> ObjectLane(Cells cells) {
    std::vector<std::string> lane;
    lane.reserve(cells.size());
    for (const auto& cell : cells) lane.emplace_back(cell.object ? cell.object : "");
    return lane;
}

// Endless map `number` (from 1) of a world's data; a missing one gives empty lanes, which the lint
// reports, instead of reading past the world's list.
Cells EndlessCells(const mapdata::WorldMaps& world, int worldNum, int number) {
    // Numbers count from 1 and indexes from 0, so map 1 is read at index 0. The test for at least
    // 1 stops 0, which would pass the size test and then read index -1.
    if (number >= 1 && static_cast<std::size_t>(number) <= world.endless.size())
        return world.endless[number - 1];
    engine::Debug::Log("World " + std::to_string(worldNum) + " has no endless map " + std::to_string(number));
    return {};
}

// The filler lanes differ in length, and GameMap::CellCount takes the shorter, so the filler map
// is 15 cells long, not 105.
constexpr int kFillerPlatforms = 105;
constexpr int kFillerObjects = 15;

}  // namespace

const GameMapSetting& GameMapSetting::Get() {
    // Built during the first call and alive until the program ends, so the references to maps and
    // lists handed out below stay valid. The language makes this initialisation thread-safe, and
    // the first caller pays for building all the maps.
    static const GameMapSetting setting;
    return setting;
}

// Members are initialised in the order the class declares them, whatever the order here, so each
// pair of lanes must be declared before the map that copies it. The digits give world and place:
// gameMap023 takes World2().levels[2]. The last two arguments are the steps laid ahead and the
// zombie chance in tenths, so gameMap014 has 1 step and 4 in 10, while nullMap keeps the defaults
// 6 and 5. Normal levels are indexed without a check, so each world needs at least four; endless
// maps go through EndlessCells.
GameMapSetting::GameMapSetting()
    : plat00(kFillerPlatforms, "N_XXXXXXXXXX"),
      object00(kFillerObjects, "ZX"),
      nullMap(plat00, object00),
      plat011(PlatformLane(World1().levels[0])),
      object011(ObjectLane(World1().levels[0])),
      gameMap011(plat011, object011, 3, 6),
      plat012(PlatformLane(World1().levels[1])),
      object012(ObjectLane(World1().levels[1])),
      gameMap012(plat012, object012, 3, 6),
      plat013(PlatformLane(World1().levels[2])),
      object013(ObjectLane(World1().levels[2])),
      gameMap013(plat013, object013, 3, 6),
      plat014(PlatformLane(World1().levels[3])),
      object014(ObjectLane(World1().levels[3])),
      gameMap014(plat014, object014, 1, 4),
      plat021(PlatformLane(World2().levels[0])),
      object021(ObjectLane(World2().levels[0])),
      gameMap021(plat021, object021, 6, 7),
      plat022(PlatformLane(World2().levels[1])),
      object022(ObjectLane(World2().levels[1])),
      gameMap022(plat022, object022, 5, 7),
      plat023(PlatformLane(World2().levels[2])),
      object023(ObjectLane(World2().levels[2])),
      gameMap023(plat023, object023, 2, 6),
      plat024(PlatformLane(World2().levels[3])),
      object024(ObjectLane(World2().levels[3])),
      gameMap024(plat024, object024, 3, 5),
      plat031(PlatformLane(World3().levels[0])),
      object031(ObjectLane(World3().levels[0])),
      gameMap031(plat031, object031, 6, 9),
      plat032(PlatformLane(World3().levels[1])),
      object032(ObjectLane(World3().levels[1])),
      gameMap032(plat032, object032, 6, 9),
      plat033(PlatformLane(World3().levels[2])),
      object033(ObjectLane(World3().levels[2])),
      gameMap033(plat033, object033, 6, 9),
      plat034(PlatformLane(World3().levels[3])),
      object034(ObjectLane(World3().levels[3])),
      gameMap034(plat034, object034, 5, 6),
      plat041(PlatformLane(World4().levels[0])),
      object041(ObjectLane(World4().levels[0])),
      gameMap041(plat041, object041, 6, 10),
      plat042(PlatformLane(World4().levels[1])),
      object042(ObjectLane(World4().levels[1])),
      gameMap042(plat042, object042, 6, 10),
      plat043(PlatformLane(World4().levels[2])),
      object043(ObjectLane(World4().levels[2])),
      gameMap043(plat043, object043, 6, 10),
      plat044(PlatformLane(World4().levels[3])),
      object044(ObjectLane(World4().levels[3])),
      gameMap044(plat044, object044, 7, 8),
      ePlat01_01(PlatformLane(EndlessCells(World1(), 1, 1))),
      eObject01_01(ObjectLane(EndlessCells(World1(), 1, 1))),
      eMap01_01(ePlat01_01, eObject01_01, 4, 4),
      ePlat02_01(PlatformLane(EndlessCells(World2(), 2, 1))),
      eObject02_01(ObjectLane(EndlessCells(World2(), 2, 1))),
      eMap02_01(ePlat02_01, eObject02_01, 5, 4),
      ePlat02_02(PlatformLane(EndlessCells(World2(), 2, 2))),
      eObject02_02(ObjectLane(EndlessCells(World2(), 2, 2))),
      eMap02_02(ePlat02_02, eObject02_02, 5, 4),
      ePlat02_03(PlatformLane(EndlessCells(World2(), 2, 3))),
      eObject02_03(ObjectLane(EndlessCells(World2(), 2, 3))),
      eMap02_03(ePlat02_03, eObject02_03, 5, 4),
      ePlat02_04(PlatformLane(EndlessCells(World2(), 2, 4))),
      eObject02_04(ObjectLane(EndlessCells(World2(), 2, 4))),
      eMap02_04(ePlat02_04, eObject02_04, 5, 4),
      ePlat02_05(PlatformLane(EndlessCells(World2(), 2, 5))),
      eObject02_05(ObjectLane(EndlessCells(World2(), 2, 5))),
      eMap02_05(ePlat02_05, eObject02_05, 5, 4),
      ePlat02_06(PlatformLane(EndlessCells(World2(), 2, 6))),
      eObject02_06(ObjectLane(EndlessCells(World2(), 2, 6))),
      eMap02_06(ePlat02_06, eObject02_06, 5, 4),
      ePlat02_07(PlatformLane(EndlessCells(World2(), 2, 7))),
      eObject02_07(ObjectLane(EndlessCells(World2(), 2, 7))),
      eMap02_07(ePlat02_07, eObject02_07, 5, 4),
      ePlat02_08(PlatformLane(EndlessCells(World2(), 2, 8))),
      eObject02_08(ObjectLane(EndlessCells(World2(), 2, 8))),
      eMap02_08(ePlat02_08, eObject02_08, 5, 4),
      ePlat02_09(PlatformLane(EndlessCells(World2(), 2, 9))),
      eObject02_09(ObjectLane(EndlessCells(World2(), 2, 9))),
      eMap02_09(ePlat02_09, eObject02_09, 5, 4),
      ePlat02_10(PlatformLane(EndlessCells(World2(), 2, 10))),
      eObject02_10(ObjectLane(EndlessCells(World2(), 2, 10))),
      eMap02_10(ePlat02_10, eObject02_10, 5, 4),
      ePlat02_11(PlatformLane(EndlessCells(World2(), 2, 11))),
      eObject02_11(ObjectLane(EndlessCells(World2(), 2, 11))),
      eMap02_11(ePlat02_11, eObject02_11, 5, 4),
      ePlat02_12(PlatformLane(EndlessCells(World2(), 2, 12))),
      eObject02_12(ObjectLane(EndlessCells(World2(), 2, 12))),
      eMap02_12(ePlat02_12, eObject02_12, 5, 4),
      ePlat02_13(PlatformLane(EndlessCells(World2(), 2, 13))),
      eObject02_13(ObjectLane(EndlessCells(World2(), 2, 13))),
      eMap02_13(ePlat02_13, eObject02_13, 5, 4),
      ePlat02_14(PlatformLane(EndlessCells(World2(), 2, 14))),
      eObject02_14(ObjectLane(EndlessCells(World2(), 2, 14))),
      eMap02_14(ePlat02_14, eObject02_14, 5, 4),
      ePlat02_15(PlatformLane(EndlessCells(World2(), 2, 15))),
      eObject02_15(ObjectLane(EndlessCells(World2(), 2, 15))),
      eMap02_15(ePlat02_15, eObject02_15, 5, 4),
      ePlat03_01(PlatformLane(EndlessCells(World3(), 3, 1))),
      eObject03_01(ObjectLane(EndlessCells(World3(), 3, 1))),
      eMap03_01(ePlat03_01, eObject03_01, 4, 5),
      ePlat03_02(PlatformLane(EndlessCells(World3(), 3, 2))),
      eObject03_02(ObjectLane(EndlessCells(World3(), 3, 2))),
      eMap03_02(ePlat03_02, eObject03_02, 4, 5),
      ePlat03_03(PlatformLane(EndlessCells(World3(), 3, 3))),
      eObject03_03(ObjectLane(EndlessCells(World3(), 3, 3))),
      eMap03_03(ePlat03_03, eObject03_03, 4, 5),
      ePlat03_04(PlatformLane(EndlessCells(World3(), 3, 4))),
      eObject03_04(ObjectLane(EndlessCells(World3(), 3, 4))),
      eMap03_04(ePlat03_04, eObject03_04, 4, 5),
      ePlat03_05(PlatformLane(EndlessCells(World3(), 3, 5))),
      eObject03_05(ObjectLane(EndlessCells(World3(), 3, 5))),
      eMap03_05(ePlat03_05, eObject03_05, 4, 5),
      ePlat03_06(PlatformLane(EndlessCells(World3(), 3, 6))),
      eObject03_06(ObjectLane(EndlessCells(World3(), 3, 6))),
      eMap03_06(ePlat03_06, eObject03_06, 4, 5),
      ePlat03_07(PlatformLane(EndlessCells(World3(), 3, 7))),
      eObject03_07(ObjectLane(EndlessCells(World3(), 3, 7))),
      eMap03_07(ePlat03_07, eObject03_07, 4, 5),
      ePlat03_08(PlatformLane(EndlessCells(World3(), 3, 8))),
      eObject03_08(ObjectLane(EndlessCells(World3(), 3, 8))),
      eMap03_08(ePlat03_08, eObject03_08, 4, 5),
      ePlat03_09(PlatformLane(EndlessCells(World3(), 3, 9))),
      eObject03_09(ObjectLane(EndlessCells(World3(), 3, 9))),
      eMap03_09(ePlat03_09, eObject03_09, 4, 5),
      ePlat03_10(PlatformLane(EndlessCells(World3(), 3, 10))),
      eObject03_10(ObjectLane(EndlessCells(World3(), 3, 10))),
      eMap03_10(ePlat03_10, eObject03_10, 4, 5),
      ePlat03_11(PlatformLane(EndlessCells(World3(), 3, 11))),
      eObject03_11(ObjectLane(EndlessCells(World3(), 3, 11))),
      eMap03_11(ePlat03_11, eObject03_11, 4, 5),
      ePlat03_12(PlatformLane(EndlessCells(World3(), 3, 12))),
      eObject03_12(ObjectLane(EndlessCells(World3(), 3, 12))),
      eMap03_12(ePlat03_12, eObject03_12, 4, 5),
      ePlat03_13(PlatformLane(EndlessCells(World3(), 3, 13))),
      eObject03_13(ObjectLane(EndlessCells(World3(), 3, 13))),
      eMap03_13(ePlat03_13, eObject03_13, 4, 5),
      ePlat04_01(PlatformLane(EndlessCells(World4(), 4, 1))),
      eObject04_01(ObjectLane(EndlessCells(World4(), 4, 1))),
      eMap04_01(ePlat04_01, eObject04_01, 4, 5),
      ePlat04_02(PlatformLane(EndlessCells(World4(), 4, 2))),
      eObject04_02(ObjectLane(EndlessCells(World4(), 4, 2))),
      eMap04_02(ePlat04_02, eObject04_02, 4, 5),
      ePlat04_03(PlatformLane(EndlessCells(World4(), 4, 3))),
      eObject04_03(ObjectLane(EndlessCells(World4(), 4, 3))),
      eMap04_03(ePlat04_03, eObject04_03, 4, 5),
      ePlat04_04(PlatformLane(EndlessCells(World4(), 4, 4))),
      eObject04_04(ObjectLane(EndlessCells(World4(), 4, 4))),
      eMap04_04(ePlat04_04, eObject04_04, 4, 5),
      ePlat04_05(PlatformLane(EndlessCells(World4(), 4, 5))),
      eObject04_05(ObjectLane(EndlessCells(World4(), 4, 5))),
      eMap04_05(ePlat04_05, eObject04_05, 4, 5),
      ePlat04_06(PlatformLane(EndlessCells(World4(), 4, 6))),
      eObject04_06(ObjectLane(EndlessCells(World4(), 4, 6))),
      eMap04_06(ePlat04_06, eObject04_06, 4, 5),
      ePlat04_07(PlatformLane(EndlessCells(World4(), 4, 7))),
      eObject04_07(ObjectLane(EndlessCells(World4(), 4, 7))),
      eMap04_07(ePlat04_07, eObject04_07, 4, 5),
      ePlat04_08(PlatformLane(EndlessCells(World4(), 4, 8))),
      eObject04_08(ObjectLane(EndlessCells(World4(), 4, 8))),
      eMap04_08(ePlat04_08, eObject04_08, 4, 5),
      ePlat04_09(PlatformLane(EndlessCells(World4(), 4, 9))),
      eObject04_09(ObjectLane(EndlessCells(World4(), 4, 9))),
      eMap04_09(ePlat04_09, eObject04_09, 4, 5),
      ePlat04_10(PlatformLane(EndlessCells(World4(), 4, 10))),
      eObject04_10(ObjectLane(EndlessCells(World4(), 4, 10))),
      eMap04_10(ePlat04_10, eObject04_10, 4, 5),
      ePlat04_11(PlatformLane(EndlessCells(World4(), 4, 11))),
      eObject04_11(ObjectLane(EndlessCells(World4(), 4, 11))),
      eMap04_11(ePlat04_11, eObject04_11, 4, 5) {
    // The tables hold pointers to this object's own members, so it must stay where it was built;
    // the tables of a copy would still point into the first object.
    nullMaps = {&nullMap};
    // The index is the level number: 0 is the filler, 1 to 4 are world 1, 5 to 8 world 2 and so
    // on. Level 7 is gameMap023, as (7 - 1) / 4 = 1 picks the second world and the remainder 2 its
    // third map. A map added at the end also needs the bounds in HasMap and PlayableLevelNum
    // raised.
    Level = {&nullMap,    &gameMap011, &gameMap012, &gameMap013, &gameMap014, &gameMap021,
             &gameMap022, &gameMap023, &gameMap024, &gameMap031, &gameMap032, &gameMap033,
             &gameMap034, &gameMap041, &gameMap042, &gameMap043, &gameMap044};

    EndleseMaps01 = {&eMap01_01};
    // Order and repeats both count here: MapForLevel hands out the first entry, eMap02_07, and
    // eMap02_01 fills five of the 25 places, eMap02_02 and eMap02_06 three each.
    EndleseMaps02 = {&eMap02_07, &eMap02_01, &eMap02_01, &eMap02_01, &eMap02_01, &eMap02_01, &eMap02_02,
                     &eMap02_02, &eMap02_02, &eMap02_03, &eMap02_04, &eMap02_05, &eMap02_06, &eMap02_06,
                     &eMap02_06, &eMap02_08, &eMap02_08, &eMap02_09, &eMap02_09, &eMap02_10, &eMap02_11,
                     &eMap02_12, &eMap02_13, &eMap02_14, &eMap02_15};
    EndleseMaps03 = {&eMap03_03, &eMap03_01, &eMap03_01, &eMap03_02, &eMap03_04, &eMap03_05, &eMap03_06,
                     &eMap03_07, &eMap03_08, &eMap03_09, &eMap03_10, &eMap03_11, &eMap03_12, &eMap03_13};
    // The last five places reuse maps of worlds 2 and 3. They are the same objects, so eMap02_05
    // keeps its own 5 steps and chance of 4 here, while world 4's own maps have 4 and 5.
    EndleseMaps04 = {&eMap04_02, &eMap04_01, &eMap04_03, &eMap04_04, &eMap04_05, &eMap04_06,
                     &eMap04_07, &eMap04_08, &eMap04_09, &eMap04_10, &eMap04_11, &eMap02_05,
                     &eMap02_08, &eMap02_09, &eMap03_11, &eMap03_05};
    // Copies the finished lists, so it must follow the assignments above. The filler in slot 0
    // lets the world number serve as the index.
    EndlessLevel = {nullMaps, EndleseMaps01, EndleseMaps02, EndleseMaps03, EndleseMaps04};

    // NameOf searches this table only, so a new map has to be added here as well as to the lists,
    // or its name comes back empty.
    named_ = {{"nullMap", &nullMap},       {"gameMap011", &gameMap011}, {"gameMap012", &gameMap012},
              {"gameMap013", &gameMap013}, {"gameMap014", &gameMap014}, {"gameMap021", &gameMap021},
              {"gameMap022", &gameMap022}, {"gameMap023", &gameMap023}, {"gameMap024", &gameMap024},
              {"gameMap031", &gameMap031}, {"gameMap032", &gameMap032}, {"gameMap033", &gameMap033},
              {"gameMap034", &gameMap034}, {"gameMap041", &gameMap041}, {"gameMap042", &gameMap042},
              {"gameMap043", &gameMap043}, {"gameMap044", &gameMap044}, {"eMap01_01", &eMap01_01},
              {"eMap02_01", &eMap02_01},   {"eMap02_02", &eMap02_02},   {"eMap02_03", &eMap02_03},
              {"eMap02_04", &eMap02_04},   {"eMap02_05", &eMap02_05},   {"eMap02_06", &eMap02_06},
              {"eMap02_07", &eMap02_07},   {"eMap02_08", &eMap02_08},   {"eMap02_09", &eMap02_09},
              {"eMap02_10", &eMap02_10},   {"eMap02_11", &eMap02_11},   {"eMap02_12", &eMap02_12},
              {"eMap02_13", &eMap02_13},   {"eMap02_14", &eMap02_14},   {"eMap02_15", &eMap02_15},
              {"eMap03_01", &eMap03_01},   {"eMap03_02", &eMap03_02},   {"eMap03_03", &eMap03_03},
              {"eMap03_04", &eMap03_04},   {"eMap03_05", &eMap03_05},   {"eMap03_06", &eMap03_06},
              {"eMap03_07", &eMap03_07},   {"eMap03_08", &eMap03_08},   {"eMap03_09", &eMap03_09},
              {"eMap03_10", &eMap03_10},   {"eMap03_11", &eMap03_11},   {"eMap03_12", &eMap03_12},
              {"eMap03_13", &eMap03_13},   {"eMap04_01", &eMap04_01},   {"eMap04_02", &eMap04_02},
              {"eMap04_03", &eMap04_03},   {"eMap04_04", &eMap04_04},   {"eMap04_05", &eMap04_05},
              {"eMap04_06", &eMap04_06},   {"eMap04_07", &eMap04_07},   {"eMap04_08", &eMap04_08},
              {"eMap04_09", &eMap04_09},   {"eMap04_10", &eMap04_10},   {"eMap04_11", &eMap04_11}};
}

std::string GameMapSetting::NameOf(const GameMap* map) const {
    // Compares addresses, not contents, so a copy of a map has no name; neither has a null
    // pointer, which matches no entry.
    for (const auto& named : named_)
        if (named.map == map) return named.name;
    return "";
}

bool GameMapSetting::HasMap(int levelNum) {
    // Wider than PlayableLevelNum: 0, the filler, and every number from 1000 to 4999 pass, so 2500
    // is accepted here but turned into 1 there. 17 and 5000 fail.
    return (levelNum >= 0 && levelNum <= 16) || (levelNum >= 1000 && levelNum <= 4999);
}

int SavedLevelNum(int defaultValue) {
    const int stored = SavedKeys::levelNum.GetOr(defaultValue);
    // A stored value equal to the caller's default is returned unchecked, so a caller may pass a
    // default without a playable map, such as 0, and get 0 back instead of 1.
    if (stored == defaultValue) return stored;
    // Any other number has to be one that PlayableLevelNum keeps: a stored 2 stays, while 23 or
    // 2500 becomes 1 and is logged. The saved key itself is not rewritten here.
    const int playable = GameMapSetting::PlayableLevelNum(stored);
    if (playable != stored)
        LogOncePerRun("Level " + std::to_string(stored) + " has no map, playing level 1 instead");
    return playable;
}

int GameMapSetting::PlayableLevelNum(int levelNum) {
    const bool normal = levelNum >= 1 && levelNum <= 16;
    const bool endless = levelNum == 1000 || levelNum == 2000 || levelNum == 3000 || levelNum == 4000;
    return normal || endless ? levelNum : 1;
}

const GameMap& GameMapSetting::MapForLevel(int levelNum) {
    const GameMapSetting& setting = Get();
    int playable = levelNum;
    // Without this test a number such as 23 would index past the 17 entries of Level; it is logged
    // and treated as 1 instead. Level 0 passes and leads to the filler map.
    if (!HasMap(levelNum)) {
        engine::Debug::Log("Level " + std::to_string(levelNum) + " has no map, playing level 1 instead");
        playable = 1;
    }
    // Endless numbers must be caught before the plain index, since 2000 lies far beyond the end of
    // Level. For world 2 the answer is eMap02_07, the front of its list; each list has at least
    // one entry, so front() is valid.
    if (LevelNumber::HasEndlessMaps(playable))
        return *setting.EndlessLevel[static_cast<std::size_t>(LevelNumber::World(playable))].front();
    return *setting.Level[static_cast<std::size_t>(playable)];
}

const std::vector<const GameMap*>& GameMapSetting::EndlessMapsForLevel(int levelNum) {
    const GameMapSetting& setting = Get();
    const int world = levelNum / LevelNumber::kEndlessStep;
    // World 0 is refused although slot 0 holds the same filler; it takes the path below, which
    // logs the number before returning nullMaps.
    if (world >= 1 && world <= 4) return setting.EndlessLevel[static_cast<std::size_t>(world)];
    engine::Debug::Log("Level " + std::to_string(levelNum) + " has no endless maps, using the filler map");
    return setting.nullMaps;
}

// The empty row 0 lets rows 1 to 4 be numbered as in EndlessLevel. Each of those has eight rising
// values from 0; in row 1 the gaps grow from 40 (40 - 0) to 120 (520 - 400). The table is built
// anew and returned by value on each call, so a caller that reads it often should keep its copy.
std::vector<std::vector<int>> GameMapSetting::ChangeSpeedDistanceTable() {
    return {
        {},
        {0, 40, 90, 150, 220, 300, 400, 520},
        {0, 60, 120, 190, 280, 390, 510, 750},
        {0, 30, 70, 120, 180, 240, 310, 390},
        {0, 35, 85, 140, 210, 290, 390, 510},
    };
}

}  // namespace vozi
