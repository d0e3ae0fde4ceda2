#pragma once
// Checks for level maps: the notation of every entry, the catalogue's tables (lane lengths, kinds,
// tokens, checkpoints, endings, speed-up points, list contents) and a few design rules that catch maps
// which cannot be played (a cell that cannot be reached, a decoy on the track, a blank cell that asks
// for a turn the ball cannot make). Used by `vozi-levels lint` and by the tests.
#include <string>
#include <vector>

#include "levels/GameMap.h"
#include "levels/GameMapSetting.h"

namespace vozi {

struct LintFailure {
    std::string map;   // field name of the map (or of the list), e.g. "gameMap014"
    int index = -1;    // cell index, or -1 when the rule is about the map or list as a whole
    std::string rule;  // what is wrong
};

// "gameMap014[12]: rule" or "gameMap014: rule".
std::string Describe(const LintFailure& failure);

// What the catalogue's tables say about one map.
struct MapExpectation {
    std::string name;
    bool endless = false;
    std::size_t length = 0;  // entries of each lane
    int preSpawnLength = 6;
    int ruzivoProb = 5;
    // Levels: exactly these platform kinds (first letters). Endless maps: only these.
    std::string kinds;
    // Levels: exactly these tokens besides "_C"/"_S" ("_T", "~A", ..., "JJ", "JZ", and "()", "<>", "[]"
    // for the decoy groups). Endless maps: only these.
    std::vector<std::string> tokens;
    int plainCheckpoints = 0;        // "RX"
    std::string delayedCheckpoints;  // the digits of the "P" checkpoints, e.g. "23" for P2 and P3
    int speedUpPoints = 0;           // "SX" (endless maps)
};

// The catalogue's tables, one expectation per map (levels 1..16, then every endless map).
const std::vector<MapExpectation>& CatalogueExpectations();

// Notation rules for every entry of a map; no table needed.
std::vector<LintFailure> LintEntries(const std::string& name, const GameMap& map);

// Every rule for one map: notation, its table row, and the design rules.
std::vector<LintFailure> LintMap(const GameMap& map, const MapExpectation& expected);

// The whole catalogue: every map against its table, plus Level, the endless lists, EndlessLevel,
// the filler map and the speed-up spacing table.
std::vector<LintFailure> LintCatalogue(const GameMapSetting& setting);

}  // namespace vozi
