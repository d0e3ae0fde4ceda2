// World 1: normal platforms only; the turns get closer and the look-ahead shorter.
// One line per cell: {platform entry, object entry}, with the cell index in the comment.
#include "levels/MapData.h"

namespace vozi::mapdata {
namespace {

// Level 1 (gameMap011): two turns, with the tap hints on cells 0 and 6.
constexpr CellText kGameMap011[] = {
    {"N_CXXXXXXXXX", "ZX"},  //   0  tap hint: the first turn
    {"N_SXXXXXXXXX", "RX"},  //   1
    {"N_SXXXXXXXXX", "ZX"},  //   2
    {"N_SXXXXXXXXX", "ZX"},  //   3
    {"N_SXXXXXXXXX", "ZX"},  //   4
    {"N_SXXXXXXXXX", "RX"},  //   5
    {"N_CXXXXXXXXX", "ZX"},  //   6  tap hint: the second turn
    {"N_SXXXXXXXXX", "ZX"},  //   7
    {"N_SXXXXXXXXX", "ZX"},  //   8
    {"Q", "XX"},             //   9
};

// Level 2 (gameMap012): longer straights, then two turns close together.
constexpr CellText kGameMap012[] = {
    {"N_SXXXXXXXXX", "ZX"},  //   0
    {"N_SXXXXXXXXX", "ZX"},  //   1
    {"N_CXXXXXXXXX", "ZX"},  //   2
    {"N_SXXXXXXXXX", "RX"},  //   3
    {"N_SXXXXXXXXX", "ZX"},  //   4
    {"N_CXXXXXXXXX", "ZX"},  //   5
    {"N_SXXXXXXXXX", "ZX"},  //   6
    {"N_SXXXXXXXXX", "ZX"},  //   7
    {"N_SXXXXXXXXX", "RX"},  //   8
    {"N_CXXXXXXXXX", "ZX"},  //   9  two turns one cell apart
    {"N_SXXXXXXXXX", "ZX"},  //  10
    {"N_CXXXXXXXXX", "ZX"},  //  11
    {"N_SXXXXXXXXX", "ZX"},  //  12
    {"N_SXXXXXXXXX", "RX"},  //  13
    {"N_SXXXXXXXXX", "ZX"},  //  14
    {"N_CXXXXXXXXX", "ZX"},  //  15
    {"N_SXXXXXXXXX", "ZX"},  //  16
    {"N_CXXXXXXXXX", "ZX"},  //  17
    {"N_SXXXXXXXXX", "ZX"},  //  18
    {"Q", "XX"},             //  19
};

// Level 3 (gameMap013): open exits (the track decides) and the first stairs.
constexpr CellText kGameMap013[] = {
    {"N_SXXXXXXXXX", "ZX"},  //   0
    {"N_CXXXXXXXXX", "ZX"},  //   1
    {"N_SXXXXXXXXX", "RX"},  //   2
    {"N_SXXXXXXXXX", "ZX"},  //   3
    {"N_XXXXXXXXXX", "ZX"},  //   4  the track may turn here or not: read it
    {"N_SXXXXXXXXX", "ZX"},  //   5
    {"N_CXXXXXXXXX", "ZX"},  //   6  first stair: two turns in a row
    {"N_CXXXXXXXXX", "ZX"},  //   7
    {"N_SXXXXXXXXX", "RX"},  //   8
    {"N_SXXXXXXXXX", "ZX"},  //   9
    {"N_XXXXXXXXXX", "ZX"},  //  10
    {"N_SXXXXXXXXX", "ZX"},  //  11
    {"N_CXXXXXXXXX", "ZX"},  //  12
    {"N_SXXXXXXXXX", "RX"},  //  13
    {"N_CXXXXXXXXX", "ZX"},  //  14
    {"N_CXXXXXXXXX", "ZX"},  //  15
    {"N_SXXXXXXXXX", "ZX"},  //  16
    {"N_XXXXXXXXXX", "ZX"},  //  17
    {"N_SXXXXXXXXX", "RX"},  //  18
    {"N_CXXXXXXXXX", "ZX"},  //  19
    {"N_SXXXXXXXXX", "ZX"},  //  20
    {"N_CXXXXXXXXX", "ZX"},  //  21
    {"N_CXXXXXXXXX", "ZX"},  //  22
    {"N_SXXXXXXXXX", "ZX"},  //  23
    {"Q", "XX"},             //  24
};

// Level 4 (gameMap014): long, one cell of look-ahead, and one cell fewer after the skip marker.
constexpr CellText kGameMap014[] = {
    {"N_SXXXXXXXXX", "ZX"},  //   0  only one cell is laid ahead: turns show up late
    {"N_SXXXXXXXXX", "ZX"},  //   1
    {"N_CXXXXXXXXX", "ZX"},  //   2
    {"N_SXXXXXXXXX", "ZX"},  //   3
    {"N_CXXXXXXXXX", "ZX"},  //   4
    {"N_SXXXXXXXXX", "ZX"},  //   5
    {"N_XXXXXXXXXX", "ZX"},  //   6
    {"N_SXXXXXXXXX", "ZX"},  //   7
    {"N_CXXXXXXXXX", "ZX"},  //   8
    {"N_CXXXXXXXXX", "ZX"},  //   9
    {"N_SXXXXXXXXX", "ZX"},  //  10
    {"N_XXXXXXXXXX", "ZX"},  //  11
    {"N_SXXXXXXXXX", "ZX"},  //  12
    {"N_SXXXXXXXXX", "RX"},  //  13
    {"N_CXXXXXXXXX", "ZX"},  //  14  three turns in a row
    {"N_CXXXXXXXXX", "ZX"},  //  15
    {"N_CXXXXXXXXX", "ZX"},  //  16
    {"N_SXXXXXXXXX", "ZX"},  //  17
    {"N_XXXXXXXXXX", "ZX"},  //  18
    {"N_XXXXXXXXXX", "ZX"},  //  19
    {"N_SXXXXXXXXX", "ZX"},  //  20
    {"N_CXXXXXXXXX", "ZX"},  //  21
    {"N_SXXXXXXXXX", "ZX"},  //  22
    {"N_CXXXXXXXXX", "ZX"},  //  23
    {"N_CXXXXXXXXX", "ZX"},  //  24
    {"N_SXXXXXXXXX", "ZX"},  //  25
    {"N_SXXXXXXXJJ", "ZX"},  //  26  from here on the track is laid one cell later
    {"N_CXXXXXXXXX", "ZX"},  //  27
    {"N_SXXXXXXXXX", "ZX"},  //  28
    {"N_XXXXXXXXXX", "ZX"},  //  29
    {"N_CXXXXXXXXX", "ZX"},  //  30
    {"N_SXXXXXXXXX", "ZX"},  //  31
    {"N_CXXXXXXXXX", "ZX"},  //  32
    {"N_CXXXXXXXXX", "ZX"},  //  33
    {"N_SXXXXXXXXX", "ZX"},  //  34
    {"N_XXXXXXXXXX", "ZX"},  //  35
    {"N_SXXXXXXXXX", "ZX"},  //  36
    {"N_CXXXXXXXXX", "ZX"},  //  37
    {"N_SXXXXXXXXX", "ZX"},  //  38
    {"N_SXXXXXXXXX", "RX"},  //  39
    {"N_CXXXXXXXXX", "ZX"},  //  40
    {"N_CXXXXXXXXX", "ZX"},  //  41
    {"N_SXXXXXXXXX", "ZX"},  //  42
    {"N_XXXXXXXXXX", "ZX"},  //  43
    {"N_CXXXXXXXXX", "ZX"},  //  44
    {"N_SXXXXXXXXX", "ZX"},  //  45
    {"N_CXXXXXXXXX", "ZX"},  //  46  three turns in a row
    {"N_CXXXXXXXXX", "ZX"},  //  47
    {"N_CXXXXXXXXX", "ZX"},  //  48
    {"N_SXXXXXXXXX", "ZX"},  //  49
    {"N_XXXXXXXXXX", "ZX"},  //  50
    {"N_XXXXXXXXXX", "ZX"},  //  51
    {"N_SXXXXXXXXX", "ZX"},  //  52
    {"N_CXXXXXXXXX", "ZX"},  //  53
    {"N_SXXXXXXXXX", "ZX"},  //  54
    {"N_CXXXXXXXXX", "ZX"},  //  55
    {"N_CXXXXXXXXX", "ZX"},  //  56
    {"N_SXXXXXXXXX", "ZX"},  //  57
    {"N_XXXXXXXXXX", "ZX"},  //  58
    {"N_SXXXXXXXXX", "ZX"},  //  59
    {"N_CXXXXXXXXX", "ZX"},  //  60
    {"N_CXXXXXXXXX", "ZX"},  //  61
    {"N_SXXXXXXXXX", "ZX"},  //  62
    {"N_SXXXXXXXXX", "ZX"},  //  63
    {"Q", "XX"},             //  64
};

// Endless map 01 (eMap01_01), the only map of world 1's list: it repeats without end.
constexpr CellText kEMap01_01[] = {
    {"N_XXXXXXXXXX", "ZX"},  //   0
    {"N_XXXXXXXXXX", "ZX"},  //   1
    {"N_CXXXXXXXXX", "ZX"},  //   2
    {"N_XXXXXXXXXX", "SX"},  //   3
};

}  // namespace

const WorldMaps& World1() {
    static const WorldMaps maps{
        {Cells(kGameMap011), Cells(kGameMap012), Cells(kGameMap013), Cells(kGameMap014)},
        {Cells(kEMap01_01)},
    };
    return maps;
}

}  // namespace vozi::mapdata
