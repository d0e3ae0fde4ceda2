/*
 * Turns the text entries of a level map into cell structs by looking for short tokens, then
 * answers placement questions from those structs. ReadPlatformCell and ReadObjectCell do the
 * parsing; ExitDirection, IsTurned and FlightPhase work from a PlatformCell alone and never see
 * the text again. IsTurned needs the resolved exit direction, so ExitDirection has to run before
 * it. Nothing is kept between calls, and malformed entries fall back to defaults instead of
 * failing.
 */
#include "levels/MapCell.h"

#include "engine/Log.h"

namespace vozi {
namespace {

bool Has(std::string_view entry, std::string_view token) {
    return entry.find(token) != std::string_view::npos;
}

// The kind of a decoy group: the opening bracket followed by S, N, J or B, tested in that order.
char GroupKind(std::string_view entry, char open) {
    // The order of kFalseKinds decides, not the order in the entry: "(J(S" gives 'S'.
    for (char kind : kFalseKinds) {
        const char token[] = {open, kind, '\0'};
        if (Has(entry, token)) return kind;
    }
    return 0;
}

// The facing of a decoy group: C or S followed by the closing bracket, C tested first.
char GroupFacing(std::string_view entry, char close) {
    // Searched independently of the kind, so a group can end up with one half only; Present() and
    // Complete() tell the cases apart.
    for (char facing : kFalseFacings) {
        const char token[] = {facing, close, '\0'};
        if (Has(entry, token)) return facing;
    }
    return 0;
}

}  // namespace

PlatformKind PlatformKindOf(std::string_view entry) {
    // front() on an empty view is undefined behaviour, so this test must come first.
    if (entry.empty()) return PlatformKind::Normal;
    for (const PlatformLetter& l : kPlatformLetters)
        if (l.letter == entry.front()) return l.kind;
    return PlatformKind::Normal;  // an unknown letter is laid as normal
}

char KindLetter(PlatformKind kind) {
    for (const PlatformLetter& l : kPlatformLetters)
        if (l.kind == kind) return l.letter;
    return 'N';
}

const char* KindName(PlatformKind kind) {
    for (const PlatformLetter& l : kPlatformLetters)
        if (l.kind == kind) return l.name;
    return "normal";
}

PlatformCell ReadPlatformCell(std::string_view entry) {
    PlatformCell cell;
    if (entry.empty()) {
        engine::Debug::Log("Empty platform entry, laid as a normal platform");
        return cell;
    }
    cell.kind = PlatformKindOf(entry);

    if (Has(entry, "_C")) {
        cell.exit = ExitToken::Turn;
    } else if (Has(entry, "_S")) {
        cell.exit = ExitToken::Straight;
    } else if (Has(entry, "_T")) {
        cell.exit = ExitToken::Crosswise;
    }
    // Set outside the chain above: an entry with both "_C" and "_T" exits by turning and is still
    // crosswise.
    cell.crosswise = Has(entry, "_T");

    if (Has(entry, "~W")) {
        cell.position = PositionToken::Diagonal;
    } else if (Has(entry, "~X")) {
        cell.position = PositionToken::BackDiagonal;
    } else if (Has(entry, "~Q")) {
        cell.position = PositionToken::Gap;
    }

    cell.phaseU = Has(entry, "~U");
    cell.phaseV = Has(entry, "~V");
    cell.phaseA = Has(entry, "~A");
    cell.phaseD = Has(entry, "~D");
    cell.sideOffset = cell.phaseA ? 1 : (cell.phaseD ? -1 : 0);
    cell.fliesAlongTrack = Has(entry, "~S");
    cell.skip = Has(entry, "JJ");
    cell.keepsPhase = Has(entry, "JZ");

    // The pairs follow the values of FalsePlace, which FalsePlatform() uses as the index. "(SC)"
    // fills slot 0 with kind 'S' and facing 'C'.
    constexpr std::array<std::pair<char, char>, 3> brackets = {{{'(', ')'}, {'<', '>'}, {'[', ']'}}};
    for (std::size_t i = 0; i < brackets.size(); ++i) {
        cell.falsePlatforms[i].kind = GroupKind(entry, brackets[i].first);
        cell.falsePlatforms[i].facing = GroupFacing(entry, brackets[i].second);
    }
    return cell;
}

ObjectCell ReadObjectCell(std::string_view entry) {
    ObjectCell cell;
    if (entry.empty()) return cell;
    for (const ObjectLetter& l : kObjectLetters) {
        if (l.letter != entry.front()) continue;
        cell.kind = l.kind;
        cell.delayed = l.delayed;
        if (!l.delayed) break;
        // Just one digit is read, so "P12" gives a delay of 1.
        if (entry.size() >= 2 && entry[1] >= '0' && entry[1] <= '9') {
            cell.respawnDelay = entry[1] - '0';
        } else {
            engine::Debug::Log("Checkpoint entry \"" + std::string(entry) + "\" has no delay digit, using 0");
        }
        break;
    }
    // An unknown first letter arrives here with kind Nothing and is not logged.
    return cell;
}

std::string OtherAxis(const std::string& direction) { return direction == "x" ? "z" : "x"; }

std::string ExitDirection(const PlatformCell& cell, const std::string& placeDirection,
                          const std::string& drawn) {
    switch (cell.exit) {
        case ExitToken::Turn:
            return OtherAxis(placeDirection);
        case ExitToken::Straight:
        case ExitToken::Crosswise:
            return placeDirection;
        case ExitToken::Drawn:
            break;
    }
    return drawn;
}

bool IsTurned(const PlatformCell& cell, const std::string& exitDirection) {
    if (!cell.IsRotatable()) return false;
    // With "_C", a jump placed along "x" exits along "z" and stays unturned; placed along "z" it
    // exits along "x" and is turned.
    return cell.crosswise ? exitDirection == "z" : exitDirection == "x";
}

std::optional<int> FlightPhase(const PlatformCell& cell, int flyCenterState) {
    // The kind is not checked here, so a normal cell with "~U" gets a phase too.
    std::optional<int> phase;
    if (cell.phaseU) phase = flyCenterState;
    if (cell.phaseV) phase = flyCenterState + 4;
    if (cell.phaseA) phase = flyCenterState + 2;
    if (cell.phaseD) phase = flyCenterState + 6;
    // % keeps the sign of a negative base, hence the added 8: -3 with "~U" becomes 5, and 5 with
    // "~D" goes from 11 to 3.
    if (phase) phase = ((*phase % 8) + 8) % 8;
    return phase;
}

}  // namespace vozi
