// World 2: jump platforms and blanks. After a jump platform the ball keeps its jump mode on blanks, so a
// blank there always leads straight on. One line per cell: {platform entry, object entry}, with the cell
// index in the comment.
#include "levels/MapData.h"

namespace vozi::mapdata {
namespace {

// Level 5 (gameMap021): the first jump platforms, each followed by a blank to land on.
constexpr CellText kGameMap021[] = {
    {"N_SXXXXXXXXX", "ZX"},  //   0
    {"N_SXXXXXXXXX", "ZX"},  //   1
    {"N_CXXXXXXXXX", "ZX"},  //   2
    {"N_SXXXXXXXXX", "RX"},  //   3
    {"N_SXXXXXXXXX", "ZX"},  //   4
    {"J_CXXXXXXXXX", "ZX"},  //   5  first jump platform: tap on it to jump round the corner
    {"B_SXXXXXXXXX", "XX"},  //   6  blank: the ball lands and rolls on
    {"N_SXXXXXXXXX", "ZX"},  //   7
    {"N_SXXXXXXXXX", "RX"},  //   8
    {"N_CXXXXXXXXX", "ZX"},  //   9
    {"N_SXXXXXXXXX", "ZX"},  //  10
    {"J_CXXXXXXXXX", "ZX"},  //  11
    {"B_SXXXXXXXXX", "XX"},  //  12
    {"B_SXXXXXXXXX", "XX"},  //  13
    {"N_SXXXXXXXXX", "RX"},  //  14
    {"N_CXXXXXXXXX", "ZX"},  //  15
    {"N_SXXXXXXXXX", "ZX"},  //  16
    {"J_SXXXXXXXXX", "ZX"},  //  17  a straight jump platform: jumping is allowed, not needed
    {"B_SXXXXXXXXX", "XX"},  //  18
    {"N_SXXXXXXXXX", "RX"},  //  19
    {"N_CXXXXXXXXX", "ZX"},  //  20
    {"N_CXXXXXXXXX", "ZX"},  //  21
    {"N_SXXXXXXXXX", "ZX"},  //  22
    {"J_CXXXXXXXXX", "ZX"},  //  23
    {"B_SXXXXXXXXX", "XX"},  //  24
    {"N_SXXXXXXXXX", "RX"},  //  25
    {"N_CXXXXXXXXX", "ZX"},  //  26
    {"N_SXXXXXXXXX", "ZX"},  //  27
    {"N_SXXXXXXXXX", "ZX"},  //  28
    {"Q", "XX"},             //  29
};

// Level 6 (gameMap022): jumps in pairs and threes.
constexpr CellText kGameMap022[] = {
    {"N_SXXXXXXXXX", "ZX"},  //   0
    {"N_CXXXXXXXXX", "ZX"},  //   1
    {"N_SXXXXXXXXX", "RX"},  //   2
    {"J_CXXXXXXXXX", "ZX"},  //   3
    {"B_SXXXXXXXXX", "XX"},  //   4
    {"N_SXXXXXXXXX", "ZX"},  //   5
    {"N_CXXXXXXXXX", "ZX"},  //   6
    {"N_SXXXXXXXXX", "RX"},  //   7
    {"J_CXXXXXXXXX", "ZX"},  //   8  two jumps that turn, one after the other
    {"J_CXXXXXXXXX", "XX"},  //   9
    {"B_SXXXXXXXXX", "XX"},  //  10
    {"N_SXXXXXXXXX", "ZX"},  //  11
    {"N_SXXXXXXXXX", "RX"},  //  12
    {"N_CXXXXXXXXX", "ZX"},  //  13
    {"J_XXXXXXXXXX", "ZX"},  //  14  the jump platform points where the track goes
    {"B_SXXXXXXXXX", "XX"},  //  15
    {"N_SXXXXXXXXX", "ZX"},  //  16
    {"N_CXXXXXXXXX", "ZX"},  //  17
    {"N_SXXXXXXXXX", "ZX"},  //  18
    {"J_CXXXXXXXXX", "ZX"},  //  19  three jumps in a row
    {"J_CXXXXXXXXX", "XX"},  //  20
    {"J_CXXXXXXXXX", "XX"},  //  21
    {"B_SXXXXXXXXX", "XX"},  //  22
    {"N_SXXXXXXXXX", "RX"},  //  23
    {"N_CXXXXXXXXX", "ZX"},  //  24
    {"N_SXXXXXXXXX", "ZX"},  //  25
    {"J_XXXXXXXXXX", "ZX"},  //  26
    {"B_SXXXXXXXXX", "XX"},  //  27
    {"N_SXXXXXXXXX", "ZX"},  //  28
    {"N_SXXXXXXXXX", "RX"},  //  29
    {"N_CXXXXXXXXX", "ZX"},  //  30
    {"J_CXXXXXXXXX", "ZX"},  //  31
    {"B_SXXXXXXXXX", "XX"},  //  32
    {"N_SXXXXXXXXX", "ZX"},  //  33
    {"Q", "XX"},             //  34
};

// Level 7 (gameMap023): jumps with two cells of look-ahead.
constexpr CellText kGameMap023[] = {
    {"N_SXXXXXXXXX", "ZX"},  //   0  two cells of look-ahead
    {"N_CXXXXXXXXX", "ZX"},  //   1
    {"N_SXXXXXXXXX", "ZX"},  //   2
    {"J_CXXXXXXXXX", "ZX"},  //   3
    {"B_SXXXXXXXXX", "XX"},  //   4
    {"N_SXXXXXXXXX", "RX"},  //   5
    {"N_CXXXXXXXXX", "ZX"},  //   6
    {"N_CXXXXXXXXX", "ZX"},  //   7
    {"N_SXXXXXXXXX", "ZX"},  //   8
    {"J_XXXXXXXXXX", "ZX"},  //   9
    {"B_SXXXXXXXXX", "XX"},  //  10
    {"N_SXXXXXXXXX", "ZX"},  //  11
    {"J_CXXXXXXXXX", "ZX"},  //  12
    {"J_CXXXXXXXXX", "XX"},  //  13
    {"B_SXXXXXXXXX", "XX"},  //  14
    {"N_SXXXXXXXXX", "RX"},  //  15
    {"N_XXXXXXXXXX", "ZX"},  //  16
    {"N_SXXXXXXXXX", "ZX"},  //  17
    {"J_SXXXXXXXXX", "ZX"},  //  18
    {"B_SXXXXXXXXX", "XX"},  //  19
    {"N_CXXXXXXXXX", "ZX"},  //  20
    {"N_SXXXXXXXXX", "ZX"},  //  21
    {"J_CXXXXXXXXX", "ZX"},  //  22
    {"J_CXXXXXXXXX", "XX"},  //  23
    {"J_CXXXXXXXXX", "XX"},  //  24
    {"B_SXXXXXXXXX", "XX"},  //  25
    {"N_SXXXXXXXXX", "RX"},  //  26
    {"N_CXXXXXXXXX", "ZX"},  //  27
    {"N_CXXXXXXXXX", "ZX"},  //  28
    {"N_SXXXXXXXXX", "ZX"},  //  29
    {"J_XXXXXXXXXX", "ZX"},  //  30
    {"B_SXXXXXXXXX", "XX"},  //  31
    {"N_SXXXXXXXXX", "RX"},  //  32
    {"N_XXXXXXXXXX", "ZX"},  //  33
    {"J_CXXXXXXXXX", "ZX"},  //  34
    {"B_SXXXXXXXXX", "XX"},  //  35
    {"B_SXXXXXXXXX", "XX"},  //  36
    {"N_CXXXXXXXXX", "ZX"},  //  37
    {"N_SXXXXXXXXX", "RX"},  //  38
    {"J_CXXXXXXXXX", "ZX"},  //  39
    {"J_CXXXXXXXXX", "XX"},  //  40
    {"B_SXXXXXXXXX", "XX"},  //  41
    {"N_SXXXXXXXXX", "ZX"},  //  42
    {"N_SXXXXXXXXX", "ZX"},  //  43
    {"Q", "XX"},             //  44
};

// Level 8 (gameMap024): long, with crosswise jump platforms and decoys beside and beyond the track.
constexpr CellText kGameMap024[] = {
    {"N_SXXXXXXXXX", "ZX"},  //   0
    {"N_SXXXXXXXXX", "ZX"},  //   1
    {"N_C(NS)XXXXX", "ZX"},  //   2  a decoy straight ahead where a missed turn leads
    {"N_SXXXXXXXXX", "ZX"},  //   3
    {"J_CXXXXXXXXX", "ZX"},  //   4
    {"B_SXXXXXXXXX", "XX"},  //   5
    {"N_SXXXXXXXXX", "ZX"},  //   6
    {"J_T(BS)XXXXX", "ZX"},  //   7  crosswise jump platform: a tap jumps onto the decoy, rolling on is right
    {"N_SXXXXXXXXX", "ZX"},  //   8
    {"N_CXXXXXXXXX", "ZX"},  //   9
    {"N_SXXXXXXXXX", "ZX"},  //  10
    {"J_C[JC]XXXXX", "ZX"},  //  11
    {"B_SXXXXXXXXX", "XX"},  //  12
    {"B_SXXXXXXXXX", "XX"},  //  13
    {"N_SXXXXXXXXX", "RX"},  //  14
    {"N_CXXXXXXXXX", "ZX"},  //  15
    {"N_C(NS)XXXXX", "ZX"},  //  16
    {"N_SXXXXXXXXX", "ZX"},  //  17
    {"J_SXXXXXXXXX", "ZX"},  //  18
    {"B_S(JS)XXXXX", "XX"},  //  19
    {"N_SXXXXXXXXX", "ZX"},  //  20
    {"N_XXXXXXXXXX", "ZX"},  //  21
    {"N_SXXXXXXXXX", "ZX"},  //  22
    {"J_CXXXXXXXXX", "ZX"},  //  23
    {"J_CXXXXXXXXX", "XX"},  //  24
    {"B_SXXXXXXXXX", "XX"},  //  25
    {"N_SXXXXXXXXX", "ZX"},  //  26
    {"J_T(BS)XXXXX", "ZX"},  //  27
    {"N_CXXXXXXXXX", "ZX"},  //  28
    {"N_SXXXXXXXXX", "ZX"},  //  29
    {"J_XXXXXXXXXX", "ZX"},  //  30
    {"B_SXXXXXXXXX", "XX"},  //  31
    {"N_CXXXXXXXXX", "ZX"},  //  32
    {"N_SXXXXXXXXX", "ZX"},  //  33
    {"J_C(BS)[JC]XXX", "ZX"},  //  34  a false straight-on: blank, then jump platform
    {"B_SXXXXXXXXX", "XX"},    //  35
    {"N_SXXXXXXXXX", "ZX"},    //  36
    {"N_C(NS)XXXXX", "ZX"},    //  37
    {"N_SXXXXXXXXX", "ZX"},    //  38
    {"N_CXXXXXXXXX", "ZX"},    //  39
    {"N_SXXXXXXXXX", "ZX"},    //  40
    {"J_T(NS)XXXXX", "ZX"},    //  41
    {"J_CXXXXXXXXX", "ZX"},    //  42
    {"B_SXXXXXXXXX", "XX"},    //  43
    {"N_SXXXXXXXXX", "ZX"},    //  44
    {"N_SXXXXXXXXX", "RX"},    //  45
    {"N_CXXXXXXXXX", "ZX"},    //  46
    {"N_SXXXXXXXXX", "ZX"},    //  47
    {"J_CXXXXXXXXX", "ZX"},    //  48
    {"J_CXXXXXXXXX", "XX"},    //  49
    {"J_CXXXXXXXXX", "XX"},    //  50
    {"B_SXXXXXXXXX", "XX"},    //  51
    {"B_SXXXXXXXXX", "XX"},    //  52
    {"N_C(NS)XXXXX", "ZX"},    //  53
    {"N_SXXXXXXXXX", "ZX"},    //  54
    {"N_XXXXXXXXXX", "ZX"},    //  55
    {"N_SXXXXXXXXX", "ZX"},    //  56
    {"J_SXXXXXXXXX", "ZX"},    //  57
    {"B_S(JS)XXXXX", "XX"},    //  58
    {"N_SXXXXXXXXX", "ZX"},    //  59
    {"N_CXXXXXXXXX", "ZX"},    //  60
    {"N_CXXXXXXXXX", "ZX"},    //  61
    {"N_SXXXXXXXXX", "ZX"},    //  62
    {"J_T(BS)XXXXX", "ZX"},    //  63
    {"N_SXXXXXXXXX", "ZX"},    //  64
    {"J_C[JC]XXXXX", "ZX"},    //  65
    {"B_SXXXXXXXXX", "XX"},    //  66
    {"N_SXXXXXXXXX", "ZX"},    //  67
    {"N_CXXXXXXXXX", "ZX"},    //  68
    {"N_SXXXXXXXXX", "ZX"},    //  69
    {"J_XXXXXXXXXX", "ZX"},    //  70
    {"B_SXXXXXXXXX", "XX"},    //  71
    {"N_SXXXXXXXXX", "ZX"},    //  72
    {"N_C(NS)XXXXX", "ZX"},    //  73
    {"N_SXXXXXXXXX", "ZX"},    //  74
    {"N_SXXXXXXXXX", "RX"},    //  75
    {"N_CXXXXXXXXX", "ZX"},    //  76
    {"J_CXXXXXXXXX", "ZX"},    //  77
    {"B_SXXXXXXXXX", "XX"},    //  78
    {"N_SXXXXXXXXX", "ZX"},    //  79
    {"J_T(BS)XXXXX", "ZX"},    //  80  two crosswise jump platforms: keep rolling
    {"J_T(BS)XXXXX", "ZX"},    //  81
    {"N_SXXXXXXXXX", "ZX"},    //  82
    {"N_CXXXXXXXXX", "ZX"},    //  83
    {"N_CXXXXXXXXX", "ZX"},    //  84
    {"N_SXXXXXXXXX", "ZX"},    //  85
    {"J_CXXXXXXXXX", "ZX"},    //  86
    {"J_CXXXXXXXXX", "XX"},    //  87
    {"B_SXXXXXXXXX", "XX"},    //  88
    {"N_SXXXXXXXXX", "ZX"},    //  89
    {"N_XXXXXXXXXX", "ZX"},    //  90
    {"N_SXXXXXXXXX", "ZX"},    //  91
    {"J_C(BS)[JC]XXX", "ZX"},  //  92
    {"B_SXXXXXXXXX", "XX"},    //  93
    {"N_C(NS)XXXXX", "ZX"},    //  94
    {"N_SXXXXXXXXX", "ZX"},    //  95
    {"J_SXXXXXXXXX", "ZX"},    //  96
    {"B_S(JS)XXXXX", "XX"},    //  97
    {"N_SXXXXXXXXX", "ZX"},    //  98
    {"N_CXXXXXXXXX", "ZX"},    //  99
    {"N_SXXXXXXXXX", "ZX"},    // 100
    {"J_C[JC]XXXXX", "ZX"},    // 101
    {"B_SXXXXXXXXX", "XX"},    // 102
    {"N_SXXXXXXXXX", "ZX"},    // 103
    {"Q", "XX"},               // 104
};

// Endless map 01 (eMap02_01): the most frequent map of the list.
constexpr CellText kEMap02_01[] = {
    {"N_CXXXXXXXXX", "ZX"},  //   0
    {"N_CXXXXXXXXX", "SX"},  //   1
};

// Endless map 02 (eMap02_02).
constexpr CellText kEMap02_02[] = {
    {"N_SXXXXXXXXX", "ZX"},  //   0
    {"N_CXXXXXXXXX", "ZX"},  //   1
    {"N_SXXXXXXXXX", "SX"},  //   2
    {"J_CXXXXXXXXX", "ZX"},  //   3
    {"B_SXXXXXXXXX", "XX"},  //   4
};

// Endless map 03 (eMap02_03).
constexpr CellText kEMap02_03[] = {
    {"N_SXXXXXXXXX", "ZX"},  //   0
    {"J_CXXXXXXXXX", "ZX"},  //   1
    {"J_CXXXXXXXXX", "XX"},  //   2
    {"B_SXXXXXXXXX", "XX"},  //   3
    {"N_CXXXXXXXXX", "SX"},  //   4
    {"N_SXXXXXXXXX", "ZX"},  //   5
};

// Endless map 04 (eMap02_04).
constexpr CellText kEMap02_04[] = {
    {"N_XXXXXXXXXX", "ZX"},  //   0
    {"N_SXXXXXXXXX", "SX"},  //   1
    {"N_CXXXXXXXXX", "ZX"},  //   2
    {"N_SXXXXXXXXX", "ZX"},  //   3
};

// Endless map 05 (eMap02_05): also drawn in world 4.
constexpr CellText kEMap02_05[] = {
    {"J_SXXXXXXXXX", "ZX"},  //   0
    {"B_SXXXXXXXXX", "XX"},  //   1
    {"N_CXXXXXXXXX", "ZX"},  //   2
    {"N_CXXXXXXXXX", "ZX"},  //   3
    {"N_SXXXXXXXXX", "SX"},  //   4
    {"N_SXXXXXXXXX", "ZX"},  //   5
};

// Endless map 06 (eMap02_06).
constexpr CellText kEMap02_06[] = {
    {"N_CXXXXXXXXX", "ZX"},  //   0
    {"N_SXXXXXXXXX", "ZX"},  //   1
    {"J_CXXXXXXXXX", "SX"},  //   2
    {"B_SXXXXXXXXX", "XX"},  //   3
    {"B_SXXXXXXXXX", "XX"},  //   4
    {"N_SXXXXXXXXX", "ZX"},  //   5
};

// Endless map 07 (eMap02_07): the opening map: jump platforms that each turn, no speed-up point.
constexpr CellText kEMap02_07[] = {
    {"J_CXXXXXXXXX", "ZX"},  //   0
    {"J_CXXXXXXXXX", "XX"},  //   1
    {"J_XXXXXXXXXX", "XX"},  //   2
    {"J_CXXXXXXXXX", "XX"},  //   3
    {"B_SXXXXXXXXX", "XX"},  //   4
    {"B_SXXXXXXXXX", "XX"},  //   5
};

// Endless map 08 (eMap02_08): also drawn in world 4.
constexpr CellText kEMap02_08[] = {
    {"N_SXXXXXXXXX", "ZX"},  //   0
    {"N_CXXXXXXXXX", "ZX"},  //   1
    {"J_XXXXXXXXXX", "SX"},  //   2
    {"B_SXXXXXXXXX", "XX"},  //   3
    {"N_CXXXXXXXXX", "ZX"},  //   4
    {"N_SXXXXXXXXX", "ZX"},  //   5
};

// Endless map 09 (eMap02_09): also drawn in world 4.
constexpr CellText kEMap02_09[] = {
    {"J_CXXXXXXXXX", "ZX"},  //   0
    {"B_SXXXXXXXXX", "XX"},  //   1
    {"N_CXXXXXXXXX", "SX"},  //   2
    {"J_CXXXXXXXXX", "ZX"},  //   3
    {"B_SXXXXXXXXX", "XX"},  //   4
    {"N_SXXXXXXXXX", "ZX"},  //   5
};

// Endless map 10 (eMap02_10).
constexpr CellText kEMap02_10[] = {
    {"N_CXXXXXXXXX", "ZX"},  //   0
    {"N_CXXXXXXXXX", "SX"},  //   1
    {"N_SXXXXXXXXX", "ZX"},  //   2
    {"N_SXXXXXXXXX", "ZX"},  //   3
};

// Endless map 11 (eMap02_11).
constexpr CellText kEMap02_11[] = {
    {"J_CXXXXXXXXX", "SX"},  //   0
    {"B_SXXXXXXXXX", "XX"},  //   1
    {"N_SXXXXXXXXX", "ZX"},  //   2
};

// Endless map 12 (eMap02_12).
constexpr CellText kEMap02_12[] = {
    {"N_SXXXXXXXXX", "ZX"},  //   0
    {"N_XXXXXXXXXX", "SX"},  //   1
    {"N_SXXXXXXXXX", "ZX"},  //   2
    {"N_CXXXXXXXXX", "ZX"},  //   3
};

// Endless map 13 (eMap02_13).
constexpr CellText kEMap02_13[] = {
    {"N_CXXXXXXXXX", "ZX"},  //   0
    {"N_SXXXXXXXXX", "ZX"},  //   1
    {"J_SXXXXXXXXX", "SX"},  //   2
    {"B_SXXXXXXXXX", "XX"},  //   3
    {"N_CXXXXXXXXX", "ZX"},  //   4
};

// Endless map 14 (eMap02_14).
constexpr CellText kEMap02_14[] = {
    {"N_SXXXXXXXXX", "ZX"},  //   0
    {"J_CXXXXXXXXX", "ZX"},  //   1
    {"J_CXXXXXXXXX", "XX"},  //   2
    {"J_CXXXXXXXXX", "XX"},  //   3
    {"B_SXXXXXXXXX", "XX"},  //   4
    {"N_CXXXXXXXXX", "SX"},  //   5
    {"N_SXXXXXXXXX", "ZX"},  //   6
};

// Endless map 15 (eMap02_15).
constexpr CellText kEMap02_15[] = {
    {"N_XXXXXXXXXX", "ZX"},  //   0
    {"N_SXXXXXXXXX", "ZX"},  //   1
    {"J_CXXXXXXXXX", "SX"},  //   2
    {"B_SXXXXXXXXX", "XX"},  //   3
    {"N_SXXXXXXXXX", "ZX"},  //   4
    {"N_CXXXXXXXXX", "ZX"},  //   5
};

}  // namespace

const WorldMaps& World2() {
    static const WorldMaps maps{
        {Cells(kGameMap021), Cells(kGameMap022), Cells(kGameMap023), Cells(kGameMap024)},
        {Cells(kEMap02_01), Cells(kEMap02_02), Cells(kEMap02_03), Cells(kEMap02_04), Cells(kEMap02_05),
         Cells(kEMap02_06), Cells(kEMap02_07), Cells(kEMap02_08), Cells(kEMap02_09), Cells(kEMap02_10),
         Cells(kEMap02_11), Cells(kEMap02_12), Cells(kEMap02_13), Cells(kEMap02_14), Cells(kEMap02_15)},
    };
    return maps;
}

}  // namespace vozi::mapdata
