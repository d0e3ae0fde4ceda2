#pragma once
// The built-in catalogue of level maps: the sixteen levels of the four worlds, the endless maps of each
// world and the lists that turn a level number into a map. Built in one piece on the first call of
// Get() and never changed afterwards; every play scene shares it.
#include <string>
#include <vector>

#include "levels/GameMap.h"

namespace vozi {

// "levelNum" read with `defaultValue`; a stored level number with no map (0, 17, 900, 250, ...)
// is level 1, with one log line per run.
int SavedLevelNum(int defaultValue);

class GameMapSetting {
public:
    static const GameMapSetting& Get();

    // Level numbers with a map: 0 (the filler), 1..16 and the endless numbers 1000..4999.
    static bool HasMap(int levelNum);
    // The level number a saved "levelNum" stands for: a level the game can reach (1..16, or 1000,
    // 2000, 3000, 4000) is itself, any other number is level 1.
    static int PlayableLevelNum(int levelNum);
    // The map an attempt at levelNum starts with: entry levelNum of Level, or for endless numbers the
    // first map of the world's list. A number with no map logs one line and gives level 1's map.
    static const GameMap& MapForLevel(int levelNum);
    // The endless list an endless run of levelNum draws from (levelNum / 1000). A number outside the
    // four worlds logs one line and gives the one-map list nullMaps.
    static const std::vector<const GameMap*>& EndlessMapsForLevel(int levelNum);
    // The speed-up spacing table a track builder starts with: rows by world (row 0, the normal levels,
    // is empty), columns by speed level 0..7, counts of laid platforms. Each builder takes its own copy.
    static std::vector<std::vector<int>> ChangeSpeedDistanceTable();

    struct NamedMap {
        std::string name;
        const GameMap* map;
    };
    // Every map of the catalogue under its field name: nullMap, the levels, then the endless maps.
    const std::vector<NamedMap>& AllMaps() const { return named_; }
    // The field name of a map of the catalogue, or "" for a map that is not one of ours.
    std::string NameOf(const GameMap* map) const;

    // The filler map at index 0 of Level: 105 platform entries but only 15 object entries.
    std::vector<std::string> plat00, object00;
    GameMap nullMap;

    // Level L of world W: plat0WL, object0WL, gameMap0WL.
    std::vector<std::string> plat011, object011;
    GameMap gameMap011;
    std::vector<std::string> plat012, object012;
    GameMap gameMap012;
    std::vector<std::string> plat013, object013;
    GameMap gameMap013;
    std::vector<std::string> plat014, object014;
    GameMap gameMap014;
    std::vector<std::string> plat021, object021;
    GameMap gameMap021;
    std::vector<std::string> plat022, object022;
    GameMap gameMap022;
    std::vector<std::string> plat023, object023;
    GameMap gameMap023;
    std::vector<std::string> plat024, object024;
    GameMap gameMap024;
    std::vector<std::string> plat031, object031;
    GameMap gameMap031;
    std::vector<std::string> plat032, object032;
    GameMap gameMap032;
    std::vector<std::string> plat033, object033;
    GameMap gameMap033;
    std::vector<std::string> plat034, object034;
    GameMap gameMap034;
    std::vector<std::string> plat041, object041;
    GameMap gameMap041;
    std::vector<std::string> plat042, object042;
    GameMap gameMap042;
    std::vector<std::string> plat043, object043;
    GameMap gameMap043;
    std::vector<std::string> plat044, object044;
    GameMap gameMap044;

    // Endless maps of world 1.
    std::vector<std::string> ePlat01_01, eObject01_01;
    GameMap eMap01_01;
    // Endless maps of world 2.
    std::vector<std::string> ePlat02_01, eObject02_01;
    GameMap eMap02_01;
    std::vector<std::string> ePlat02_02, eObject02_02;
    GameMap eMap02_02;
    std::vector<std::string> ePlat02_03, eObject02_03;
    GameMap eMap02_03;
    std::vector<std::string> ePlat02_04, eObject02_04;
    GameMap eMap02_04;
    std::vector<std::string> ePlat02_05, eObject02_05;
    GameMap eMap02_05;
    std::vector<std::string> ePlat02_06, eObject02_06;
    GameMap eMap02_06;
    std::vector<std::string> ePlat02_07, eObject02_07;
    GameMap eMap02_07;
    std::vector<std::string> ePlat02_08, eObject02_08;
    GameMap eMap02_08;
    std::vector<std::string> ePlat02_09, eObject02_09;
    GameMap eMap02_09;
    std::vector<std::string> ePlat02_10, eObject02_10;
    GameMap eMap02_10;
    std::vector<std::string> ePlat02_11, eObject02_11;
    GameMap eMap02_11;
    std::vector<std::string> ePlat02_12, eObject02_12;
    GameMap eMap02_12;
    std::vector<std::string> ePlat02_13, eObject02_13;
    GameMap eMap02_13;
    std::vector<std::string> ePlat02_14, eObject02_14;
    GameMap eMap02_14;
    std::vector<std::string> ePlat02_15, eObject02_15;
    GameMap eMap02_15;
    // Endless maps of world 3.
    std::vector<std::string> ePlat03_01, eObject03_01;
    GameMap eMap03_01;
    std::vector<std::string> ePlat03_02, eObject03_02;
    GameMap eMap03_02;
    std::vector<std::string> ePlat03_03, eObject03_03;
    GameMap eMap03_03;
    std::vector<std::string> ePlat03_04, eObject03_04;
    GameMap eMap03_04;
    std::vector<std::string> ePlat03_05, eObject03_05;
    GameMap eMap03_05;
    std::vector<std::string> ePlat03_06, eObject03_06;
    GameMap eMap03_06;
    std::vector<std::string> ePlat03_07, eObject03_07;
    GameMap eMap03_07;
    std::vector<std::string> ePlat03_08, eObject03_08;
    GameMap eMap03_08;
    std::vector<std::string> ePlat03_09, eObject03_09;
    GameMap eMap03_09;
    std::vector<std::string> ePlat03_10, eObject03_10;
    GameMap eMap03_10;
    std::vector<std::string> ePlat03_11, eObject03_11;
    GameMap eMap03_11;
    std::vector<std::string> ePlat03_12, eObject03_12;
    GameMap eMap03_12;
    std::vector<std::string> ePlat03_13, eObject03_13;
    GameMap eMap03_13;
    // Endless maps of world 4.
    std::vector<std::string> ePlat04_01, eObject04_01;
    GameMap eMap04_01;
    std::vector<std::string> ePlat04_02, eObject04_02;
    GameMap eMap04_02;
    std::vector<std::string> ePlat04_03, eObject04_03;
    GameMap eMap04_03;
    std::vector<std::string> ePlat04_04, eObject04_04;
    GameMap eMap04_04;
    std::vector<std::string> ePlat04_05, eObject04_05;
    GameMap eMap04_05;
    std::vector<std::string> ePlat04_06, eObject04_06;
    GameMap eMap04_06;
    std::vector<std::string> ePlat04_07, eObject04_07;
    GameMap eMap04_07;
    std::vector<std::string> ePlat04_08, eObject04_08;
    GameMap eMap04_08;
    std::vector<std::string> ePlat04_09, eObject04_09;
    GameMap eMap04_09;
    std::vector<std::string> ePlat04_10, eObject04_10;
    GameMap eMap04_10;
    std::vector<std::string> ePlat04_11, eObject04_11;
    GameMap eMap04_11;

    std::vector<const GameMap*> nullMaps;  // index 0 of EndlessLevel
    std::vector<const GameMap*> Level;     // index n: the map of level number n (0 is nullMap)
    // The endless lists; a map may stand in a list more than once, which weights the random choice.
    std::vector<const GameMap*> EndleseMaps01, EndleseMaps02, EndleseMaps03, EndleseMaps04;
    std::vector<std::vector<const GameMap*>> EndlessLevel;  // index W: the list of world W

    GameMapSetting(const GameMapSetting&) = delete;
    GameMapSetting& operator=(const GameMapSetting&) = delete;

private:
    GameMapSetting();
    std::vector<NamedMap> named_;
};

}  // namespace vozi
