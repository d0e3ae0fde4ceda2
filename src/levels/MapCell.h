#pragma once
// Reading one cell of a level map. Entries are read by substring search, the way the track builder
// reads them: apart from the first character (the platform kind) a token means the same wherever it
// stands in the entry, and X is padding.
#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace vozi {

enum class PlatformKind { Normal, Blank, Jump, MovingJump, Flying, Stop, Finish };

// The exit token that decides where the track goes after the cell ("_C", "_S", "_T", or none).
enum class ExitToken { Turn, Straight, Crosswise, Drawn };

// The position token that moves the cell ("~W", "~X", "~Q"); only the first one found applies.
enum class PositionToken { None, Diagonal, BackDiagonal, Gap };

// The three places a decoy platform can take, measured from the cell along the other axis of its exit:
// parentheses +2, angle brackets -2, square brackets +4.
enum class FalsePlace { Beside = 0, Behind = 1, Beyond = 2 };
inline constexpr std::array<FalsePlace, 3> kFalsePlaces = {FalsePlace::Beside, FalsePlace::Behind,
                                                           FalsePlace::Beyond};

struct FalsePlatformGroup {
    char kind = 0;    // 'S', 'N', 'J' or 'B'; 0 when the group names no kind
    char facing = 0;  // 'C' (facing the exit) or 'S' (facing across it); 0 when missing
    bool Present() const { return kind != 0 || facing != 0; }
    bool Complete() const { return kind != 0 && facing != 0; }
};

struct PlatformCell {
    PlatformKind kind = PlatformKind::Normal;
    ExitToken exit = ExitToken::Drawn;
    bool crosswise = false;  // "_T": a jump or stop platform is turned across the track
    PositionToken position = PositionToken::None;
    int sideOffset = 0;            // +1 for "~A", -1 for "~D": a flying platform starts one cell to that side
    bool phaseU = false;           // "~U": flight phase = base
    bool phaseV = false;           // "~V": flight phase = base + 4
    bool phaseA = false;           // "~A": flight phase = base + 2
    bool phaseD = false;           // "~D": flight phase = base + 6
    bool fliesAlongTrack = false;  // "~S"
    bool skip = false;             // "JJ": the first build request reaching the cell lays nothing
    bool keepsPhase = false;       // "JZ": a stop platform keeps the flight phase base
    std::array<FalsePlatformGroup, 3> falsePlatforms{};  // indexed by FalsePlace

    FalsePlatformGroup FalsePlatform(FalsePlace place) const {
        return falsePlatforms[static_cast<std::size_t>(place)];
    }
    bool HasPositionToken() const { return position != PositionToken::None; }
    bool Flies() const { return kind == PlatformKind::Flying || kind == PlatformKind::MovingJump; }
    bool IsRotatable() const {
        return kind == PlatformKind::Jump || kind == PlatformKind::MovingJump || kind == PlatformKind::Stop;
    }
    // A stop platform without "_T" or "JZ" draws a new flight phase base after it is laid.
    bool DrawsFlightPhase() const { return kind == PlatformKind::Stop && !crosswise && !keepsPhase; }
};

enum class ObjectKind { Nothing, Zombie, Checkpoint, SpeedUp, Diamond };

struct ObjectCell {
    ObjectKind kind = ObjectKind::Nothing;
    int respawnDelay = 0;  // steps of a rebuild laid without a start delay ("P" + digit); 0 for "R"
    bool delayed = false;  // the checkpoint is written "P" + digit
    // Zombie chances: "Z", checkpoints, and speed-up points while no speed trigger is due.
    bool ZombieChance() const {
        return kind == ObjectKind::Zombie || kind == ObjectKind::Checkpoint || kind == ObjectKind::SpeedUp;
    }
};

// The notation's letters, one table each; the map reader and the lint both read them here.
struct PlatformLetter {
    char letter;
    PlatformKind kind;
    const char* name;
};
inline constexpr PlatformLetter kPlatformLetters[] = {
    {'N', PlatformKind::Normal, "normal"}, {'B', PlatformKind::Blank, "blank"},
    {'J', PlatformKind::Jump, "jump"},     {'I', PlatformKind::MovingJump, "moving jump"},
    {'F', PlatformKind::Flying, "flying"}, {'S', PlatformKind::Stop, "stop"},
    {'Q', PlatformKind::Finish, "finish"},
};
struct ObjectLetter {
    char letter;
    ObjectKind kind;
    bool delayed;  // followed by a delay digit
};
inline constexpr ObjectLetter kObjectLetters[] = {
    {'Z', ObjectKind::Zombie, false},    {'R', ObjectKind::Checkpoint, false},
    {'P', ObjectKind::Checkpoint, true}, {'S', ObjectKind::SpeedUp, false},
    {'D', ObjectKind::Diamond, false},   {'X', ObjectKind::Nothing, false},
};
inline constexpr std::string_view kExitLetters = "CST";        // "_" + letter: turn, straight, crosswise
inline constexpr std::string_view kTildeLetters = "WXQADUVS";  // "~" + letter: position and flight tokens
inline constexpr std::string_view kFalseKinds = "SNJB";        // a decoy group's kind, tested in this order
inline constexpr std::string_view kFalseFacings = "CS";        // a decoy group's facing, C tested first

// The name of a platform kind ("normal", "moving jump", ...).
const char* KindName(PlatformKind kind);

// Reads a platform entry. An empty entry reads as a plain normal platform with a drawn exit
// (and is logged, since every entry should have at least one character).
PlatformCell ReadPlatformCell(std::string_view entry);

// Reads an object entry. A "P" checkpoint without a delay digit is logged and read with delay 0.
ObjectCell ReadObjectCell(std::string_view entry);

PlatformKind PlatformKindOf(std::string_view entry);
char KindLetter(PlatformKind kind);  // 'N', 'B', 'J', 'I', 'F', 'S', 'Q'

// Directions are "x" and "z". The other axis of "x" is "z", of anything else "x".
std::string OtherAxis(const std::string& direction);

// The exit direction of a cell placed along placeDirection; `drawn` is what the direction source gave
// ("x" or "z") and is used only when the entry has no exit token.
std::string ExitDirection(const PlatformCell& cell, const std::string& placeDirection,
                          const std::string& drawn);

// Jump, moving jump and stop platforms are turned by 90 degrees about the vertical axis exactly when
// ("_T" and exit "z") or (no "_T" and exit "x"); other kinds never are.
bool IsTurned(const PlatformCell& cell, const std::string& exitDirection);

// The forced flight phase of a flying or moving jump platform ("~U", "~V", "~A", "~D" applied in this
// order, the last one present winning), modulo 8; none when the entry names no phase.
std::optional<int> FlightPhase(const PlatformCell& cell, int flyCenterState);

}  // namespace vozi
