// World 3: stop platforms and flying platforms. A flying platform swings across the track; the stop before it
// is where the player waits for it. One line per cell: {platform entry, object entry}, with the cell index in
// the comment.
#include "levels/MapData.h"

namespace vozi::mapdata {
namespace {

// Level 9 (gameMap031): stop platforms and the first flying platforms.
constexpr CellText kGameMap031[] = {
    {"N_SXXXXXXXXX", "ZX"},  //   0
    {"N_SXXXXXXXXX", "ZX"},  //   1
    {"N_CXXXXXXXXX", "ZX"},  //   2
    {"S_SXXXXXXXXX", "ZX"},  //   3  first stop platform: roll through, or tap twice to stop and go
    {"N_SXXXXXXXXX", "RX"},  //   4
    {"N_CXXXXXXXXX", "ZX"},  //   5
    {"S_C(NS)XXXXX", "ZX"},  //   6  a stop that turns: stop, then go round the corner; a decoy straight ahead
    {"N_SXXXXXXXXX", "ZX"},  //   7
    {"N_SXXXXXXXXX", "ZX"},  //   8
    {"S_SXXXXXXXXX", "ZX"},  //   9
    {"F_SXXXXXXXXX", "XX"},  //  10  first flying platform: wait on the stop until it comes home
    {"N_SXXXXXXXXX", "RX"},  //  11
    {"N_C(NS)XXXXX", "ZX"},  //  12
    {"N_SXXXXXXXXX", "ZX"},  //  13
    {"S_CXXXXXXXXX", "ZX"},  //  14
    {"F_SXXXXXXXXX", "XX"},  //  15
    {"N_SXXXXXXXXX", "ZX"},  //  16
    {"N_SXXXXXXXXX", "RX"},  //  17
    {"N_CXXXXXXXXX", "ZX"},  //  18
    {"N_X(BS)XXXXX", "ZX"},  //  19
    {"S_SXXXXXXXXX", "ZX"},  //  20
    {"F_SXXXXXXXXX", "XX"},  //  21
    {"N_SXXXXXXXXX", "ZX"},  //  22
    {"N_CXXXXXXXXX", "ZX"},  //  23
    {"Q", "XX"},             //  24
};

// Level 10 (gameMap032): stops, flying platforms, decoys and a delayed checkpoint.
constexpr CellText kGameMap032[] = {
    {"N_X(BS)XXXXX", "ZX"},  //   0
    {"S_XXXXXXXXXX", "ZX"},  //   1
    {"F_SXXXXXXXXX", "XX"},  //   2
    {"N_XXXXXXXXXX", "ZX"},  //   3
    {"N_XXXXXXXXXX", "RX"},  //   4
    {"N_XXXXXXXXXX", "ZX"},  //   5
    {"S_XXXXXXXXXX", "ZX"},  //   6
    {"N_SXXXXXXXXX", "ZX"},  //   7
    {"F_SXXXXXXXXX", "XX"},  //   8
    {"S_CXXXXXXXXX", "ZX"},  //   9
    {"N_X(BS)XXXXX", "ZX"},  //  10
    {"N_CXXXXXXXXX", "ZX"},  //  11
    {"F_SXXXXXXXXX", "XX"},  //  12
    {"N_SXXXXXXXXX", "ZX"},  //  13
    {"N_CXXXXXXXXX", "P3"},  //  14
    {"N_CXXXXXXXXX", "ZX"},  //  15
    {"S_CXXXXXXXXX", "ZX"},  //  16
    {"F_S~UXXXXXXX", "XX"},  //  17  two flying platforms with opposite phases: both home at once
    {"F_S~VXXXXXXX", "XX"},  //  18
    {"N_SXXXXXXXXX", "ZX"},  //  19
    {"S_CXXXXXXXXX", "ZX"},  //  20
    {"N_SXXXXXXXXX", "ZX"},  //  21
    {"F_SXXXXXXXXX", "XX"},  //  22
    {"N_SXXXXXXXXX", "RX"},  //  23
    {"S_XXXXXXXXXX", "ZX"},  //  24
    {"N_CXXXXXXXXX", "ZX"},  //  25
    {"N_CXXXXXXXXX", "ZX"},  //  26
    {"N_CXXXXXXXXX", "ZX"},  //  27
    {"F_SXXXXXXXXX", "XX"},  //  28
    {"Q", "XX"},             //  29
};

// Level 11 (gameMap033): flying platforms in pairs and on the side of the track.
constexpr CellText kGameMap033[] = {
    {"N_SXXXXXXXXX", "ZX"},  //   0
    {"N_CXXXXXXXXX", "ZX"},  //   1
    {"S_SXXXXXXXXX", "ZX"},  //   2
    {"F_SXXXXXXXXX", "XX"},  //   3
    {"N_SXXXXXXXXX", "RX"},  //   4
    {"N_C(NS)XXXXX", "ZX"},  //   5
    {"N_SXXXXXXXXX", "ZX"},  //   6
    {"S_CXXXXXXXXX", "ZX"},  //   7
    {"F_S~UXXXXXXX", "XX"},  //   8
    {"F_S~VXXXXXXX", "XX"},  //   9
    {"N_SXXXXXXXXX", "ZX"},  //  10
    {"N_S<BS>XXXXX", "ZX"},  //  11  a decoy on the far side
    {"N_CXXXXXXXXX", "ZX"},  //  12
    {"S_SXXXXXXXXX", "ZX"},  //  13
    {"N_SXXXXXXXXX", "RX"},  //  14
    {"N_CXXXXXXXXX", "ZX"},  //  15
    {"S_CXXXXXXXXX",
     "ZX"},  //  16  wait here: the next platform flies on the near side and touches the track only at one end
    {"F_S~A<BS>XXX", "XX"},  //  17
    {"N_SXXXXXXXXX", "ZX"},  //  18
    {"N_XXXXXXXXXX", "ZX"},  //  19
    {"N_SXXXXXXXXX", "P3"},  //  20  a rebuild from here delays the flying platforms from the fourth cell on
    {"N_CXXXXXXXXX", "ZX"},  //  21
    {"S_SXXXXXXXXX", "ZX"},  //  22
    {"F_S~UXXXXXXX", "XX"},  //  23
    {"N_SXXXXXXXXX", "ZX"},  //  24
    {"N_SXXXXXXXXX", "ZX"},  //  25
    {"S_C(NS)XXXXX", "ZX"},  //  26
    {"F_SXXXXXXXXX", "XX"},  //  27
    {"N_SXXXXXXXXX", "ZX"},  //  28
    {"N_SXXXXXXXXX", "RX"},  //  29
    {"S_C(NS)XXXXX", "ZX"},  //  30
    {"F_S~UXXXXXXX", "XX"},  //  31
    {"F_S~VXXXXXXX", "XX"},  //  32
    {"N_S<BS>XXXXX", "ZX"},  //  33
    {"N_CXXXXXXXXX", "ZX"},  //  34
    {"S_SXXXXXXXXX", "ZX"},  //  35
    {"F_S~AXXXXXXX", "XX"},  //  36
    {"N_SXXXXXXXXX", "ZX"},  //  37
    {"N_CXXXXXXXXX", "ZX"},  //  38
    {"Q", "XX"},             //  39
};

// Level 12 (gameMap034): long, with crosswise stops, cells one to the side, and every decoy place.
constexpr CellText kGameMap034[] = {
    {"N_SXXXXXXXXX", "ZX"},  //   0
    {"N_CXXXXXXXXX", "ZX"},  //   1
    {"S_SXXXXXXXXX", "ZX"},  //   2
    {"F_S~UXXXXXXX", "XX"},  //   3
    {"N_SXXXXXXXXX", "RX"},  //   4
    {"N_C(NS)XXXXX", "ZX"},  //   5
    {"S_T(SS)[SS]X", "ZX"},  //   6  crosswise stop: stopping sends the ball onto the decoys, roll through
    {"N_SXXXXXXXXX", "ZX"},  //   7
    {"N_CXXXXXXXXX", "ZX"},  //   8
    {"S_CXXXXXXXXX", "ZX"},  //   9
    {"F_S~UXXXXXXX", "XX"},  //  10
    {"N_X~WXXXXXX", "ZX"},   //  11  one cell to the side: ride the flying platform across to reach it
    {"N_SXXXXXXXXX", "ZX"},  //  12
    {"N_CXXXXXXXXX", "ZX"},  //  13
    {"N_SXXXXXXXXX", "P2"},  //  14
    {"S_SXXXXXXXXX", "ZX"},  //  15
    {"F_S~UXXXXXXX", "XX"},  //  16
    {"F_S~VXXXXXXX", "XX"},  //  17
    {"N_SXXXXXXXXX", "ZX"},  //  18
    {"N_CXXXXXXXXX", "ZX"},  //  19
    {"S_CXXXXXXXJZ", "ZX"},  //  20  keeps the flight phase, so the next platform matches the ones before
    {"F_S~UXXXXXXX", "XX"},  //  21
    {"N_S<BS>XXXXX", "ZX"},  //  22
    {"N_CXXXXXXXXX", "ZX"},  //  23
    {"S_SXXXXXXXXX", "ZX"},  //  24
    {"F_S~AXXXXXXX", "XX"},  //  25
    {"N_C(NS)XXXXX", "ZX"},  //  26
    {"N_SXXXXXXXXX", "ZX"},  //  27
    {"S_SXXXXXXXXX", "ZX"},  //  28
    {"F_~DXXXXXXXX",
     "XX"},  //  29  flies on the far side and touches the track at one end; the track may turn after it
    {"N_SXXXXXXXXX", "ZX"},  //  30
    {"N_SXXXXXXXXX", "RX"},  //  31
    {"N_CXXXXXXXXX", "ZX"},  //  32
    {"S_SXXXXXXXXX", "ZX"},  //  33
    {"F_S~VXXXXXXX", "XX"},  //  34
    {"S_C~WXXXXXXX", "ZX"},  //  35  a stop one cell to the side of the flying platform before it
    {"N_SXXXXXXXXX", "ZX"},  //  36
    {"N_CXXXXXXXXX", "ZX"},  //  37
    {"N_SXXXXXXXXX", "P3"},  //  38
    {"N_CXXXXXXXXX", "ZX"},  //  39
    {"S_SXXXXXXXXX", "ZX"},  //  40
    {"F_S~UXXXXXXX", "XX"},  //  41
    {"F_S~VXXXXXXX", "XX"},  //  42
    {"N_SXXXXXXXXX", "ZX"},  //  43
    {"N_C[NS]XXXXX", "ZX"},  //  44
    {"N_SXXXXXXXXX", "ZX"},  //  45
    {"S_T(NS)XXXXX", "ZX"},  //  46
    {"N_SXXXXXXXXX", "ZX"},  //  47
    {"N_CXXXXXXXXX", "ZX"},  //  48
    {"S_SXXXXXXXXX", "ZX"},  //  49
    {"F_S~WXXXXXXX", "XX"},  //  50  one cell to the side: get on when it swings over to the track
    {"N_SXXXXXXXXX", "ZX"},  //  51
    {"N_C(NS)XXXXX", "ZX"},  //  52
    {"N_SXXXXXXXXX", "RX"},  //  53
    {"S_CXXXXXXXXX", "ZX"},  //  54
    {"F_S~U~WXXXXX", "XX"},  //  55
    {"N_SXXXXXXXXX", "ZX"},  //  56
    {"N_SXXXXXXXXX", "ZX"},  //  57
    {"N_CXXXXXXXXX", "ZX"},  //  58
    {"S_S<BS>XXXXX", "ZX"},  //  59
    {"F_S~AXXXXXXX", "XX"},  //  60
    {"N_SXXXXXXXXX", "ZX"},  //  61
    {"N_CXXXXXXXXX", "ZX"},  //  62
    {"S_C(NS)XXXXX", "ZX"},  //  63
    {"F_S~UXXXXXXX", "XX"},  //  64
    {"F_S~VXXXXXXX", "XX"},  //  65
    {"N_SXXXXXXXXX", "ZX"},  //  66
    {"N_SXXXXXXXXX", "ZX"},  //  67
    {"N_CXXXXXXXXX", "ZX"},  //  68
    {"N_SXXXXXXXXX", "ZX"},  //  69
    {"S_T(SS)XXXXX", "ZX"},  //  70
    {"N_SXXXXXXXXX", "ZX"},  //  71
    {"N_CXXXXXXXXX", "ZX"},  //  72
    {"N_SXXXXXXXXX", "ZX"},  //  73
    {"Q", "XX"},             //  74
};

// Endless map 01 (eMap03_01).
constexpr CellText kEMap03_01[] = {
    {"N_CXXXXXXXXX", "ZX"},  //   0
    {"N_SXXXXXXXXX", "SX"},  //   1
};

// Endless map 02 (eMap03_02).
constexpr CellText kEMap03_02[] = {
    {"N_SXXXXXXXXX", "ZX"},  //   0
    {"S_CXXXXXXXXX", "ZX"},  //   1
    {"F_SXXXXXXXXX", "XX"},  //   2
    {"N_SXXXXXXXXX", "SX"},  //   3
    {"N_CXXXXXXXXX", "ZX"},  //   4
    {"N_SXXXXXXXXX", "ZX"},  //   5
};

// Endless map 03 (eMap03_03): the opening map.
constexpr CellText kEMap03_03[] = {
    {"N_SXXXXXXXXX", "ZX"},  //   0
    {"N_CXXXXXXXXX", "ZX"},  //   1
    {"S_SXXXXXXXXX", "SX"},  //   2
    {"F_SXXXXXXXXX", "XX"},  //   3
    {"N_SXXXXXXXXX", "ZX"},  //   4
};

// Endless map 04 (eMap03_04): its pair of flying platforms comes late in the map, so that the two
// are laid with no wait on a stop platform between them and stay in step.
constexpr CellText kEMap03_04[] = {
    {"N_CXXXXXXXXX", "ZX"},  //   0
    {"N_SXXXXXXXXX", "ZX"},  //   1
    {"S_CXXXXXXXXX", "ZX"},  //   2
    {"F_S~UXXXXXXX", "XX"},  //   3
    {"F_S~VXXXXXXX", "XX"},  //   4
    {"N_SXXXXXXXXX", "SX"},  //   5
};

// Endless map 05 (eMap03_05): also drawn in world 4.
constexpr CellText kEMap03_05[] = {
    {"N_XXXXXXXXXX", "ZX"},  //   0
    {"S_SXXXXXXXXX", "SX"},  //   1
    {"F_SXXXXXXXXX", "XX"},  //   2
    {"N_SXXXXXXXXX", "ZX"},  //   3
    {"N_CXXXXXXXXX", "ZX"},  //   4
};

// Endless map 06 (eMap03_06).
constexpr CellText kEMap03_06[] = {
    {"N_CXXXXXXXXX", "ZX"},  //   0
    {"N_SXXXXXXXXX", "SX"},  //   1
    {"S_CXXXXXXXXX", "ZX"},  //   2
    {"F_SXXXXXXXXX", "XX"},  //   3
    {"N_SXXXXXXXXX", "ZX"},  //   4
    {"N_XXXXXXXXXX", "ZX"},  //   5
};

// Endless map 07 (eMap03_07).
constexpr CellText kEMap03_07[] = {
    {"S_SXXXXXXXXX", "ZX"},  //   0
    {"F_SXXXXXXXXX", "XX"},  //   1
    {"N_CXXXXXXXXX", "SX"},  //   2
    {"S_CXXXXXXXXX", "ZX"},  //   3
    {"F_SXXXXXXXXX", "XX"},  //   4
    {"N_SXXXXXXXXX", "ZX"},  //   5
};

// Endless map 08 (eMap03_08).
constexpr CellText kEMap03_08[] = {
    {"N_SXXXXXXXXX", "ZX"},  //   0
    {"N_CXXXXXXXXX", "SX"},  //   1
    {"N_SXXXXXXXXX", "ZX"},  //   2
    {"S_SXXXXXXXXX", "ZX"},  //   3
    {"F_S~UXXXXXXX", "XX"},  //   4
    {"N_SXXXXXXXXX", "ZX"},  //   5
};

// Endless map 09 (eMap03_09).
constexpr CellText kEMap03_09[] = {
    {"S_CXXXXXXXXX", "ZX"},  //   0
    {"F_SXXXXXXXXX", "XX"},  //   1
    {"N_SXXXXXXXXX", "SX"},  //   2
    {"N_CXXXXXXXXX", "ZX"},  //   3
    {"N_SXXXXXXXXX", "ZX"},  //   4
    {"N_SXXXXXXXXX", "ZX"},  //   5
};

// Endless map 10 (eMap03_10).
constexpr CellText kEMap03_10[] = {
    {"N_XXXXXXXXXX", "ZX"},  //   0
    {"N_SXXXXXXXXX", "ZX"},  //   1
    {"S_SXXXXXXXXX", "SX"},  //   2
    {"F_S~UXXXXXXX", "XX"},  //   3
    {"F_S~VXXXXXXX", "XX"},  //   4
    {"N_SXXXXXXXXX", "ZX"},  //   5
};

// Endless map 11 (eMap03_11): also drawn in world 4.
constexpr CellText kEMap03_11[] = {
    {"N_CXXXXXXXXX", "ZX"},  //   0
    {"S_CXXXXXXXXX", "ZX"},  //   1
    {"F_SXXXXXXXXX", "XX"},  //   2
    {"N_SXXXXXXXXX", "SX"},  //   3
    {"N_XXXXXXXXXX", "ZX"},  //   4
    {"N_SXXXXXXXXX", "ZX"},  //   5
};

// Endless map 12 (eMap03_12).
constexpr CellText kEMap03_12[] = {
    {"S_SXXXXXXXXX", "SX"},  //   0
    {"F_SXXXXXXXXX", "XX"},  //   1
    {"N_SXXXXXXXXX", "ZX"},  //   2
    {"N_CXXXXXXXXX", "ZX"},  //   3
    {"N_SXXXXXXXXX", "ZX"},  //   4
};

// Endless map 13 (eMap03_13).
constexpr CellText kEMap03_13[] = {
    {"N_CXXXXXXXXX", "ZX"},  //   0
    {"N_CXXXXXXXXX", "SX"},  //   1
    {"S_SXXXXXXXXX", "ZX"},  //   2
    {"F_SXXXXXXXXX", "XX"},  //   3
    {"N_SXXXXXXXXX", "ZX"},  //   4
};

}  // namespace

const WorldMaps& World3() {
    static const WorldMaps maps{
        {Cells(kGameMap031), Cells(kGameMap032), Cells(kGameMap033), Cells(kGameMap034)},
        {Cells(kEMap03_01), Cells(kEMap03_02), Cells(kEMap03_03), Cells(kEMap03_04), Cells(kEMap03_05),
         Cells(kEMap03_06), Cells(kEMap03_07), Cells(kEMap03_08), Cells(kEMap03_09), Cells(kEMap03_10),
         Cells(kEMap03_11), Cells(kEMap03_12), Cells(kEMap03_13)},
    };
    return maps;
}

}  // namespace vozi::mapdata
