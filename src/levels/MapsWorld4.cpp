// World 4: every platform kind. The list also draws maps of worlds 2 and 3.
// One line per cell: {platform entry, object entry}, with the cell index in the comment.
#include "levels/MapData.h"

namespace vozi::mapdata {
namespace {

// Level 13 (gameMap041): every platform kind but the moving jump; a zombie on every chance.
constexpr CellText kGameMap041[] = {
    {"N_SXXXXXXXXX", "ZX"},  //   0
    {"N_CXXXXXXXXX", "ZX"},  //   1
    {"J_CXXXXXXXXX", "ZX"},  //   2
    {"B_SXXXXXXXXX", "XX"},  //   3
    {"N_SXXXXXXXXX", "RX"},  //   4
    {"N_CXXXXXXXXX", "ZX"},  //   5
    {"S_SXXXXXXXXX", "ZX"},  //   6
    {"F_SXXXXXXXXX", "XX"},  //   7
    {"N_SXXXXXXXXX", "ZX"},  //   8
    {"N_CXXXXXXXXX", "ZX"},  //   9
    {"J_SXXXXXXXXX", "ZX"},  //  10
    {"B_SXXXXXXXXX", "XX"},  //  11
    {"N_SXXXXXXXXX", "RX"},  //  12
    {"S_CXXXXXXXXX", "ZX"},  //  13
    {"F_SXXXXXXXXX", "XX"},  //  14
    {"N_SXXXXXXXXX", "ZX"},  //  15
    {"N_XXXXXXXXXX", "ZX"},  //  16
    {"J_CXXXXXXXXX", "ZX"},  //  17
    {"J_CXXXXXXXXX", "XX"},  //  18
    {"B_SXXXXXXXXX", "XX"},  //  19
    {"N_SXXXXXXXXX", "RX"},  //  20
    {"N_CXXXXXXXXX", "ZX"},  //  21
    {"S_SXXXXXXXXX", "ZX"},  //  22
    {"F_SXXXXXXXXX", "XX"},  //  23
    {"N_SXXXXXXXXX", "ZX"},  //  24
    {"J_XXXXXXXXXX", "ZX"},  //  25
    {"B_SXXXXXXXXX", "XX"},  //  26
    {"N_CXXXXXXXXX", "ZX"},  //  27
    {"S_CXXXXXXXXX", "ZX"},  //  28
    {"F_SXXXXXXXXX", "XX"},  //  29
    {"N_SXXXXXXXXX", "ZX"},  //  30
    {"N_CXXXXXXXXX", "ZX"},  //  31
    {"J_CXXXXXXXXX", "ZX"},  //  32
    {"B_SXXXXXXXXX", "XX"},  //  33
    {"Q", "XX"},             //  34
};

// Level 14 (gameMap042): the same kinds, closer together.
constexpr CellText kGameMap042[] = {
    {"N_SXXXXXXXXX", "ZX"},  //   0
    {"J_CXXXXXXXXX", "ZX"},  //   1
    {"B_SXXXXXXXXX", "XX"},  //   2
    {"N_CXXXXXXXXX", "ZX"},  //   3
    {"N_SXXXXXXXXX", "RX"},  //   4
    {"S_CXXXXXXXXX", "ZX"},  //   5
    {"F_SXXXXXXXXX", "XX"},  //   6
    {"N_SXXXXXXXXX", "ZX"},  //   7
    {"J_CXXXXXXXXX", "ZX"},  //   8
    {"J_CXXXXXXXXX", "XX"},  //   9
    {"B_SXXXXXXXXX", "XX"},  //  10
    {"N_CXXXXXXXXX", "ZX"},  //  11
    {"N_SXXXXXXXXX", "RX"},  //  12
    {"N_XXXXXXXXXX", "ZX"},  //  13
    {"S_SXXXXXXXXX", "ZX"},  //  14
    {"F_SXXXXXXXXX", "XX"},  //  15
    {"N_CXXXXXXXXX", "ZX"},  //  16
    {"J_XXXXXXXXXX", "ZX"},  //  17
    {"B_SXXXXXXXXX", "XX"},  //  18
    {"B_SXXXXXXXXX", "XX"},  //  19
    {"N_SXXXXXXXXX", "RX"},  //  20
    {"N_CXXXXXXXXX", "ZX"},  //  21
    {"S_CXXXXXXXXX", "ZX"},  //  22
    {"F_SXXXXXXXXX", "XX"},  //  23
    {"N_SXXXXXXXXX", "ZX"},  //  24
    {"J_CXXXXXXXXX", "ZX"},  //  25
    {"J_CXXXXXXXXX", "XX"},  //  26
    {"J_CXXXXXXXXX", "XX"},  //  27
    {"B_SXXXXXXXXX", "XX"},  //  28
    {"N_CXXXXXXXXX", "ZX"},  //  29
    {"S_SXXXXXXXXX", "ZX"},  //  30
    {"F_SXXXXXXXXX", "XX"},  //  31
    {"N_CXXXXXXXXX", "ZX"},  //  32
    {"N_SXXXXXXXXX", "ZX"},  //  33
    {"Q", "XX"},             //  34
};

// Level 15 (gameMap043): moving jump platforms, flying pairs and decoys on both sides.
constexpr CellText kGameMap043[] = {
    {"N_SXXXXXXXXX", "ZX"},  //   0
    {"N_CXXXXXXXXX", "ZX"},  //   1
    {"J_CXXXXXXXXX", "ZX"},  //   2
    {"B_SXXXXXXXXX", "XX"},  //   3
    {"N_SXXXXXXXXX", "RX"},  //   4
    {"N_C(NS)XXXXX", "ZX"},  //   5
    {"S_SXXXXXXXXX", "ZX"},  //   6
    {"F_SXXXXXXXXX", "XX"},  //   7
    {"N_S<BS>XXXXX", "ZX"},  //   8
    {"N_CXXXXXXXXX", "ZX"},  //   9
    {"S_SXXXXXXXXX", "ZX"},  //  10
    {"I_SXXXXXXXXX",
     "XX"},  //  11  first moving jump platform: get on when it is home; a tap jumps straight on
    {"B_SXXXXXXXXX", "XX"},  //  12
    {"N_SXXXXXXXXX", "RX"},  //  13
    {"N_CXXXXXXXXX", "ZX"},  //  14
    {"J_CXXXXXXXXX", "ZX"},  //  15
    {"J_CXXXXXXXXX", "XX"},  //  16
    {"B_S(JS)XXXXX", "XX"},  //  17
    {"N_SXXXXXXXXX", "ZX"},  //  18
    {"S_CXXXXXXXXX", "ZX"},  //  19
    {"F_S~VXXXXXXX", "XX"},  //  20
    {"F_S~VXXXXXXX", "XX"},  //  21
    {"N_SXXXXXXXXX", "ZX"},  //  22
    {"N_SXXXXXXXXX", "P2"},  //  23
    {"S_SXXXXXXXXX", "ZX"},  //  24
    {"I_S~VXXXXXXX", "XX"},  //  25
    {"F_S~VXXXXXXX", "XX"},  //  26
    {"N_SXXXXXXXXX", "ZX"},  //  27
    {"N_C(NS)XXXXX", "ZX"},  //  28
    {"J_SXXXXXXXXX", "ZX"},  //  29
    {"B_SXXXXXXXXX", "XX"},  //  30
    {"N_SXXXXXXXXX", "RX"},  //  31
    {"N_CXXXXXXXXX", "ZX"},  //  32
    {"S_S<BS>XXXXX", "ZX"},  //  33
    {"I_S~VXXXXXXX", "XX"},  //  34
    {"B_SXXXXXXXXX", "XX"},  //  35
    {"N_CXXXXXXXXX", "ZX"},  //  36
    {"S_CXXXXXXXXX", "ZX"},  //  37
    {"F_S~VXXXXXXX", "XX"},  //  38
    {"F_S~VXXXXXXX", "XX"},  //  39
    {"N_SXXXXXXXXX", "ZX"},  //  40
    {"J_CXXXXXXXXX", "ZX"},  //  41
    {"B_SXXXXXXXXX", "XX"},  //  42
    {"N_CXXXXXXXXX", "ZX"},  //  43
    {"Q", "XX"},             //  44
};

// Level 16 (gameMap044): the last level: everything, with a long way between checkpoints.
constexpr CellText kGameMap044[] = {
    {"N_SXXXXXXXXX", "ZX"},  //   0
    {"N_CXXXXXXXXX", "ZX"},  //   1
    {"J_CXXXXXXXXX", "ZX"},  //   2
    {"B_SXXXXXXXXX", "XX"},  //   3
    {"N_C(NS)XXXXX", "ZX"},  //   4
    {"S_SXXXXXXXXX", "ZX"},  //   5
    {"F_S~UXXXXXXX", "XX"},  //   6
    {"F_S~VXXXXXXX", "XX"},  //   7
    {"N_SXXXXXXXXX", "RX"},  //   8
    {"N_CXXXXXXXXX", "ZX"},  //   9
    {"J_T(BS)XXXXX", "ZX"},  //  10
    {"N_SXXXXXXXXX", "ZX"},  //  11
    {"N_CXXXXXXXXX", "ZX"},  //  12
    {"S_CXXXXXXXXX", "ZX"},  //  13
    {"F_S~AXXXXXXX", "XX"},  //  14
    {"N_SXXXXXXXXX", "ZX"},  //  15
    {"N_C[NS]XXXXX", "ZX"},  //  16
    {"J_CXXXXXXXXX", "ZX"},  //  17
    {"B_SXXXXXXXXX", "XX"},  //  18
    {"N_SXXXXXXXXX", "ZX"},  //  19
    {"N_SXXXXXXXXX", "P1"},  //  20  after a fall the ball waits here, still, for the flying platforms
    {"S_SXXXXXXXXX", "ZX"},  //  21  wait here for the next one, then ride it across
    {"F_S~VXXXXXXX", "XX"},  //  22
    {"N_X~WXXXXXX", "ZX"},   //  23
    {"N_SXXXXXXXXX", "ZX"},  //  24
    {"N_CXXXXXXXXX", "ZX"},  //  25
    {"S_T(SS)[SS]X", "ZX"},  //  26
    {"N_CXXXXXXXXX", "ZX"},  //  27
    {"N_SXXXXXXXXX", "ZX"},  //  28
    {"S_SXXXXXXXXX", "ZX"},  //  29
    {"I_C~DXXXXXXX", "XX"},  //  30  a moving jump platform on the far side: jump when it reaches the track
    {"B_SXXXXXXXXX", "XX"},  //  31
    {"N_SXXXXXXXXX", "ZX"},  //  32
    {"N_C(NS)XXXXX", "ZX"},  //  33
    {"J_C[JC]XXXXX", "ZX"},  //  34
    {"B_SXXXXXXXXX", "XX"},  //  35
    {"S_SXXXXXXXXX", "ZX"},  //  36  wait here for the pair
    {"N_SXXXXXXXXX", "P1"},  //  37
    {"F_S~UXXXXXXX", "XX"},  //  38
    {"F_S~VXXXXXXX", "XX"},  //  39
    {"N_S<BS>XXXXX", "ZX"},  //  40
    {"N_CXXXXXXXXX", "ZX"},  //  41
    {"S_CXXXXXXXXX", "ZX"},  //  42
    {"F_S~U~WXXXXX", "XX"},  //  43
    {"N_SXXXXXXXXX", "ZX"},  //  44
    {"N_SXXXXXXXXX", "ZX"},  //  45
    {"N_CXXXXXXXXX", "ZX"},  //  46
    {"B_S(JS)XXXXX", "XX"},  //  47
    {"N_SXXXXXXXXX", "ZX"},  //  48
    {"J_T(BS)XXXXX", "ZX"},  //  49
    {"N_SXXXXXXXXX", "ZX"},  //  50
    {"N_CXXXXXXXXX", "ZX"},  //  51
    {"S_SXXXXXXXXX", "ZX"},  //  52
    {"F_~DXXXXXXXX", "XX"},  //  53
    {"N_SXXXXXXXXX", "ZX"},  //  54
    {"N_CXXXXXXXXX", "ZX"},  //  55
    {"J_CXXXXXXXXX", "ZX"},  //  56
    {"J_CXXXXXXXXX", "XX"},  //  57
    {"B_SXXXXXXXXX", "XX"},  //  58
    {"N_SXXXXXXXXX", "ZX"},  //  59
    {"S_CXXXXXXXXX", "ZX"},  //  60
    {"F_S~WXXXXXXX", "XX"},  //  61
    {"N_SXXXXXXXXX", "ZX"},  //  62
    {"N_C(NS)XXXXX", "ZX"},  //  63
    {"S_S<BS>XXXXX", "ZX"},  //  64
    {"F_S~AXXXXXXX", "XX"},  //  65
    {"F_S~VXXXXXXX",
     "XX"},  //  66  comes home just as the one before touches the track, then swings to the stop
    {"S_C~WXXXXXXX", "ZX"},  //  67
    {"N_SXXXXXXXXX", "ZX"},  //  68
    {"S_CXXXXXXXXX", "ZX"},  //  69
    {"I_S~UXXXXXXX", "XX"},  //  70
    {"B_SXXXXXXXXX", "XX"},  //  71
    {"N_CXXXXXXXXX", "ZX"},  //  72
    {"N_SXXXXXXXXX", "ZX"},  //  73
    {"Q", "XX"},             //  74
};

// Endless map 01 (eMap04_01).
constexpr CellText kEMap04_01[] = {
    {"N_CXXXXXXXXX", "ZX"},  //   0
    {"N_SXXXXXXXXX", "SX"},  //   1
};

// Endless map 02 (eMap04_02): the opening map.
constexpr CellText kEMap04_02[] = {
    {"N_SXXXXXXXXX", "ZX"},  //   0
    {"J_CXXXXXXXXX", "ZX"},  //   1
    {"B_SXXXXXXXXX", "XX"},  //   2
    {"N_CXXXXXXXXX", "SX"},  //   3
    {"N_SXXXXXXXXX", "ZX"},  //   4
};

// Endless map 03 (eMap04_03): no speed-up point.
constexpr CellText kEMap04_03[] = {
    {"S_SXXXXXXXXX", "ZX"},  //   0
    {"F_SXXXXXXXXX", "XX"},  //   1
    {"N_CXXXXXXXXX", "ZX"},  //   2
    {"N_SXXXXXXXXX", "ZX"},  //   3
    {"N_CXXXXXXXXX", "ZX"},  //   4
};

// Endless map 04 (eMap04_04).
constexpr CellText kEMap04_04[] = {
    {"N_SXXXXXXXXX", "ZX"},  //   0
    {"S_CXXXXXXXXX", "ZX"},  //   1
    {"F_SXXXXXXXXX", "XX"},  //   2
    {"N_SXXXXXXXXX", "SX"},  //   3
    {"N_CXXXXXXXXX", "ZX"},  //   4
    {"N_SXXXXXXXXX", "ZX"},  //   5
};

// Endless map 05 (eMap04_05).
constexpr CellText kEMap04_05[] = {
    {"J_CXXXXXXXXX", "ZX"},  //   0
    {"J_CXXXXXXXXX", "XX"},  //   1
    {"B_SXXXXXXXXX", "XX"},  //   2
    {"N_SXXXXXXXXX", "SX"},  //   3
    {"N_CXXXXXXXXX", "ZX"},  //   4
    {"N_SXXXXXXXXX", "ZX"},  //   5
};

// Endless map 06 (eMap04_06).
constexpr CellText kEMap04_06[] = {
    {"N_SXXXXXXXXX", "ZX"},  //   0
    {"S_SXXXXXXXXX", "ZX"},  //   1
    {"I_C~DXXXXXXX", "XX"},  //   2
    {"B_SXXXXXXXXX", "XX"},  //   3
    {"N_CXXXXXXXXX", "SX"},  //   4
    {"N_SXXXXXXXXX", "ZX"},  //   5
    {"N_CXXXXXXXXX", "ZX"},  //   6
};

// Endless map 07 (eMap04_07): its pair of flying platforms comes late in the map, so that the two
// are laid with no wait on a stop platform between them and stay in step.
constexpr CellText kEMap04_07[] = {
    {"N_CXXXXXXXXX", "ZX"},  //   0
    {"N_CXXXXXXXXX", "ZX"},  //   1
    {"S_SXXXXXXXXX", "SX"},  //   2
    {"F_S~UXXXXXXX", "XX"},  //   3
    {"F_S~VXXXXXXX", "XX"},  //   4
    {"N_SXXXXXXXXX", "ZX"},  //   5
};

// Endless map 08 (eMap04_08).
constexpr CellText kEMap04_08[] = {
    {"N_SXXXXXXXXX", "ZX"},  //   0
    {"J_SXXXXXXXXX", "ZX"},  //   1
    {"B_SXXXXXXXXX", "XX"},  //   2
    {"S_CXXXXXXXXX", "SX"},  //   3
    {"F_SXXXXXXXXX", "XX"},  //   4
    {"N_SXXXXXXXXX", "ZX"},  //   5
};

// Endless map 09 (eMap04_09).
constexpr CellText kEMap04_09[] = {
    {"N_XXXXXXXXXX", "ZX"},  //   0
    {"N_SXXXXXXXXX", "SX"},  //   1
    {"S_SXXXXXXXXX", "ZX"},  //   2
    {"I_SXXXXXXXXX", "XX"},  //   3
    {"B_SXXXXXXXXX", "XX"},  //   4
    {"N_CXXXXXXXXX", "ZX"},  //   5
};

// Endless map 10 (eMap04_10).
constexpr CellText kEMap04_10[] = {
    {"N_CXXXXXXXXX", "ZX"},  //   0
    {"J_CXXXXXXXXX", "SX"},  //   1
    {"B_SXXXXXXXXX", "XX"},  //   2
    {"S_SXXXXXXXXX", "ZX"},  //   3
    {"F_SXXXXXXXXX", "XX"},  //   4
    {"N_SXXXXXXXXX", "ZX"},  //   5
};

// Endless map 11 (eMap04_11): its pair of flying platforms comes late in the map, so that the two
// are laid with no wait on a stop platform between them and stay in step.
constexpr CellText kEMap04_11[] = {
    {"N_CXXXXXXXXX", "ZX"},  //   0
    {"N_SXXXXXXXXX", "ZX"},  //   1
    {"S_SXXXXXXXXX", "ZX"},  //   2
    {"F_S~UXXXXXXX", "XX"},  //   3
    {"F_S~VXXXXXXX", "XX"},  //   4
    {"N_SXXXXXXXXX", "SX"},  //   5
};

}  // namespace

const WorldMaps& World4() {
    static const WorldMaps maps{
        {Cells(kGameMap041), Cells(kGameMap042), Cells(kGameMap043), Cells(kGameMap044)},
        {Cells(kEMap04_01), Cells(kEMap04_02), Cells(kEMap04_03), Cells(kEMap04_04), Cells(kEMap04_05),
         Cells(kEMap04_06), Cells(kEMap04_07), Cells(kEMap04_08), Cells(kEMap04_09), Cells(kEMap04_10),
         Cells(kEMap04_11)},
    };
    return maps;
}

}  // namespace vozi::mapdata
