// Reading cells of the map notation: kinds, exits, rotation, positions, flight phases, decoys, objects.
#include <gtest/gtest.h>

#include "engine/Log.h"
#include "levels/MapCell.h"

namespace vozi {
namespace {

// Only the first character counts, and case matters: "x_" and the unknown "K_" both read as
// Normal. The reader is lenient on purpose of play going on with any entry, while the lint is what
// reports an unknown kind letter.
TEST(MapCellTest, KindIsTheFirstLetterAndAnyOtherLetterIsNormal) {
    const std::vector<std::pair<std::string, PlatformKind>> cases = {
        {"N_XXXXXXXXXX", PlatformKind::Normal},
        {"B_SXXXXXXXXX", PlatformKind::Blank},
        {"J_CXXXXXXXXX", PlatformKind::Jump},
        {"I_C~DXXXXXXX", PlatformKind::MovingJump},
        {"F_SXXXXXXXXX", PlatformKind::Flying},
        {"S_CXXXXXXXJZ", PlatformKind::Stop},
        {"Q", PlatformKind::Finish},
        {"K_SXXXXXXXXX", PlatformKind::Normal},
        {"x_SXXXXXXXXX", PlatformKind::Normal},
    };
    for (const auto& [entry, kind] : cases) EXPECT_EQ(ReadPlatformCell(entry).kind, kind) << entry;
}

// The token right after the underscore decides. "C" takes the axis other than the platform's own,
// "S" and "T" keep the own axis, and anything else leaves it to the drawn direction. In
// "F_~DXXXXXXXX" that place holds a position token, so the drawn "z" is used although the platform
// lies on "x".
TEST(MapCellTest, ExitDirectionFollowsTheFirstExitTokenOrTheDrawnDirection) {
    struct Case {
        std::string entry;
        std::string place;
        std::string drawn;
        std::string exit;
    };
    const std::vector<Case> cases = {
        {"N_CXXXXXXXXX", "z", "z", "x"},  // a turn takes the other axis
        {"N_CXXXXXXXXX", "x", "x", "z"},
        {"N_SXXXXXXXXX", "x", "z", "x"},  // straight on, whatever is drawn
        {"S_T(SS)[SS]X", "z", "x", "z"},  // crosswise is straight on too
        {"N_XXXXXXXXXX", "z", "x", "x"},  // no exit token: drawn
        {"Q", "x", "z", "z"},
        {"F_~DXXXXXXXX", "x", "z", "z"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ExitDirection(ReadPlatformCell(c.entry), c.place, c.drawn), c.exit)
            << c.entry << " from " << c.place;
    EXPECT_EQ(OtherAxis("x"), "z");
    EXPECT_EQ(OtherAxis("z"), "x");
    // An empty axis gives "x" instead of another empty string, so the result is always usable as a
    // direction.
    EXPECT_EQ(OtherAxis(""), "x");
}

TEST(MapCellTest, JumpAndStopPlatformsPointAlongTheExitUnlessCrosswise) {
    struct Case {
        std::string entry;
        std::string exit;
        bool turned;
    };
    const std::vector<Case> cases = {
        {"J_C[JS]XXXXX", "x", true},  {"J_SXXXXXXXXX", "z", false}, {"S_T(SS)[SS]X", "z", true},
        {"S_TXXXXXXXXX", "x", false}, {"I_C~DXXXXXXX", "z", false}, {"I_SXXXXXXXXX", "x", true},
        {"N_CXXXXXXXXX", "x", false}, {"F_SXXXXXXXXX", "x", false}, {"B_TXXXXXXXXX", "z", false},
    };
    for (const Case& c : cases) EXPECT_EQ(IsTurned(ReadPlatformCell(c.entry), c.exit), c.turned) << c.entry;
}

// "~U" is no position token and is passed over. "~W" and "~X" take precedence over "~Q": "~Q~W" is
// Diagonal and "~Q~X" is BackDiagonal, while "~Q" gives Gap when it stands without them. The
// filler X has no tilde, so "~QXXXXXXX" is still a Gap.
TEST(MapCellTest, OnlyTheFirstPositionTokenApplies) {
    EXPECT_EQ(ReadPlatformCell("F_S~U~WXXXXX").position, PositionToken::Diagonal);
    EXPECT_EQ(ReadPlatformCell("N_S~Q~WXXXXX").position, PositionToken::Diagonal);
    EXPECT_EQ(ReadPlatformCell("N_S~Q~XXXXXX").position, PositionToken::BackDiagonal);
    EXPECT_EQ(ReadPlatformCell("N_S~QXXXXXXX").position, PositionToken::Gap);
    EXPECT_EQ(ReadPlatformCell("N_SXXXXXXXXX").position, PositionToken::None);
}

// Phases run from 0 to 7 and wrap. Each phase token adds a fixed step to the base: "~U" 0, "~A" 2,
// "~V" 4 and "~D" 6. "~A" and "~D" also shift the cell one place to the positive or negative side.
TEST(MapCellTest, FlightPhaseAndSideOffset) {
    struct Case {
        std::string entry;
        int base;
        // Optional because 0 is a real phase, for example "~V" on a base of 4, and must not be
        // mistaken for having no phase token.
        std::optional<int> phase;
        int side;
    };
    const std::vector<Case> cases = {
        {"F_SXXXXXXXXX", 3, std::nullopt, 0},  // no phase token: the platform picks its own
        {"F_S~UXXXXXXX", 3, 3, 0},
        {"F_S~VXXXXXXX", 5, 1, 0},   // (5 + 4) mod 8
        {"F_S~A~UXXXXX", 7, 1, 1},   // "~A" applies after "~U": (7 + 2) mod 8
        {"F_~DXXXXXXXX", 4, 2, -1},  // (4 + 6) mod 8, one cell to the negative side
        {"I_C~D~AXXXXX", 0, 6, 1},   // both offsets: "~A" moves it, "~D" wins the phase
    };
    for (const Case& c : cases) {
        const PlatformCell cell = ReadPlatformCell(c.entry);
        EXPECT_EQ(FlightPhase(cell, c.base), c.phase) << c.entry;
        EXPECT_EQ(cell.sideOffset, c.side) << c.entry;
    }
    // The "S" after the underscore is the exit token and has no effect here; only "~S" makes the
    // platform fly along the track.
    EXPECT_FALSE(ReadPlatformCell("F_SXXXXXXXXX").fliesAlongTrack);
    EXPECT_TRUE(ReadPlatformCell("F_S~SXXXXXXX").fliesAlongTrack);
}

// Both exceptions are tested alone: "JZ" on an ordinary turning stop, and "T" on an entry without
// "JZ". The mark does not give other kinds a phase draw, and "JJ" is a separate mark that sets
// skip.
TEST(MapCellTest, StopPlatformsDrawANewPhaseUnlessCrosswiseOrMarked) {
    EXPECT_TRUE(ReadPlatformCell("S_CXXXXXXXXX").DrawsFlightPhase());
    EXPECT_TRUE(ReadPlatformCell("S_XXXXXXXXXX").DrawsFlightPhase());
    EXPECT_FALSE(ReadPlatformCell("S_CXXXXXXXJZ").DrawsFlightPhase());
    EXPECT_FALSE(ReadPlatformCell("S_T(SS)[SS]X").DrawsFlightPhase());
    EXPECT_FALSE(ReadPlatformCell("N_CXXXXXXXJZ").DrawsFlightPhase());
    EXPECT_TRUE(ReadPlatformCell("N_SXXXXXXXJJ").skip);
}

// The bracket shape tells the place: () beside, [] beyond, <> behind. Inside, the first letter is
// the kind and the second the facing. One entry can carry several groups, so each place is looked
// up by itself, and an absent one gives the null character, not the digit '0', in both fields.
TEST(MapCellTest, FalsePlatformGroups) {
    struct Case {
        std::string entry;
        FalsePlace place;
        char kind;
        char facing;
    };
    const std::vector<Case> cases = {
        {"N_S(BS)XXXXX", FalsePlace::Beside, 'B', 'S'},
        {"J_C[JC]XXXXX", FalsePlace::Beyond, 'J', 'C'},
        {"F_S~U<BS>XXX", FalsePlace::Behind, 'B', 'S'},
        {"S_T(SS)[SS]X", FalsePlace::Beside, 'S', 'S'},
        {"S_T(SS)[SS]X", FalsePlace::Beyond, 'S', 'S'},
        {"S_T(SS)[SS]X", FalsePlace::Behind, 0, 0},
        {"N_S(NC)XXXXX", FalsePlace::Beside, 'N', 'C'},
        {"N_S(QC)XXXXX", FalsePlace::Beside, 0, 'C'},  // an unknown kind letter: facing only
        {"N_S(BXXXXXXX", FalsePlace::Beside, 'B', 0},  // no closing bracket: kind only
    };
    for (const Case& c : cases) {
        const FalsePlatformGroup group = ReadPlatformCell(c.entry).FalsePlatform(c.place);
        EXPECT_EQ(group.kind, c.kind) << c.entry;
        EXPECT_EQ(group.facing, c.facing) << c.entry;
    }
    // A group that lacks its facing still returns the kind it found, so callers need Complete()
    // before they use both letters.
    EXPECT_FALSE(ReadPlatformCell("N_S(BXXXXXXX").FalsePlatform(FalsePlace::Beside).Complete());
}

// ZombieChance covers more than zombie cells: checkpoints and speed-up points have it too, while
// diamonds and empty cells do not. Only "P" takes its second character as a delay, so "P3" waits 3
// and "RX" is a checkpoint with delay 0. Unknown letters and an empty entry become Nothing.
TEST(MapCellTest, ObjectEntries) {
    struct Case {
        std::string entry;
        ObjectKind kind;
        int delay;
        bool zombieChance;
    };
    const std::vector<Case> cases = {
        {"ZX", ObjectKind::Zombie, 0, true},     {"RX", ObjectKind::Checkpoint, 0, true},
        {"P3", ObjectKind::Checkpoint, 3, true}, {"SX", ObjectKind::SpeedUp, 0, true},
        {"DX", ObjectKind::Diamond, 0, false},   {"XX", ObjectKind::Nothing, 0, false},
        {"QX", ObjectKind::Nothing, 0, false},   {"", ObjectKind::Nothing, 0, false},
    };
    for (const Case& c : cases) {
        const ObjectCell cell = ReadObjectCell(c.entry);
        EXPECT_EQ(cell.kind, c.kind) << c.entry;
        EXPECT_EQ(cell.respawnDelay, c.delay) << c.entry;
        EXPECT_EQ(cell.ZombieChance(), c.zombieChance) << c.entry;
    }
}

TEST(MapCellTest, MalformedEntriesAreLoggedAndReadSafely) {
    // One capture serves all the entries below, so the checks search for a text instead of
    // counting lines.
    engine::LogCapture log;
    const ObjectCell checkpoint = ReadObjectCell("P");
    EXPECT_EQ(checkpoint.kind, ObjectKind::Checkpoint);
    EXPECT_EQ(checkpoint.respawnDelay, 0);
    EXPECT_TRUE(log.Contains("\"P\" has no delay digit"));
    // The second character must be tested as a digit before it is converted: plain subtraction of
    // '0' would turn 'q' into a delay of 65.
    EXPECT_EQ(ReadObjectCell("Pq").respawnDelay, 0);

    // An empty entry has no first letter to read, so it falls back to a Normal platform with a
    // drawn exit.
    const PlatformCell empty = ReadPlatformCell("");
    EXPECT_EQ(empty.kind, PlatformKind::Normal);
    EXPECT_EQ(empty.exit, ExitToken::Drawn);
    EXPECT_TRUE(log.Contains("Empty platform entry"));
}

}  // namespace
}  // namespace vozi
