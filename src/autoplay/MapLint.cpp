/*
 * Checks the game's written maps on three levels: the spelling of each entry, the numbers and
 * names held in the tables below, and the squares the track covers once it is laid out.
 * LintCatalogue runs LintMap for each row of the table, LintMap begins with LintEntries, and the
 * geometry rules turn entries into cells, lay them with Lay and compare squares in CheckLaidTrack.
 * Directions that are open in the notation come from a DrawFn, so one map is laid many times over.
 * Findings pass through a Failures collector that drops repeats, and an empty result means that no
 * rule was broken.
 */
#include "autoplay/MapLint.h"

#include <algorithm>
#include <cstdint>
#include <functional>
#include <map>
#include <set>
#include <string_view>

#include "levels/LevelNumber.h"
#include "levels/MapCell.h"

namespace vozi {
namespace {

// ---------------------------------------------------------------------------------------------------
// Failure collection: one line per map, index and rule, in the order found.

class Failures {
public:
    // One map is laid dozens of times by the geometry rules and would report the same clash each
    // time; insert succeeds only for the first, so the list stays short. The rule text is part of
    // the key, so two different problems in one cell are both kept.
    void Add(const std::string& map, int index, const std::string& rule) {
        if (seen_.insert(map + "#" + std::to_string(index) + "#" + rule).second)
            list_.push_back({map, index, rule});
    }
    // Goes through Add rather than copying the list, so failures already known here are not listed
    // twice.
    void Append(const std::vector<LintFailure>& more) {
        for (const auto& f : more) Add(f.map, f.index, f.rule);
    }
    // Moves the list out but leaves seen_ filled, so a failure reported before this call would be
    // dropped if added again. Call it last.
    std::vector<LintFailure> Take() { return std::move(list_); }

private:
    std::set<std::string> seen_;
    std::vector<LintFailure> list_;
};

std::string Quote(std::string_view text) { return "\"" + std::string(text) + "\""; }

bool IsPlatformLetter(char c) {
    for (const PlatformLetter& l : kPlatformLetters)
        if (l.letter == c) return true;
    return false;
}

bool IsObjectLetter(char c) {
    for (const ObjectLetter& l : kObjectLetters)
        if (l.letter == c) return true;
    return false;
}

// An unknown letter counts as not delayed, so ScanObjectEntry then holds its second character to
// the 'X' rule.
bool IsDelayedObject(char c) {
    for (const ObjectLetter& l : kObjectLetters)
        if (l.letter == c) return l.delayed;
    return false;
}

// The scanner uses a zero character for "past the end of the entry"; it matches no list, so a
// token cut off at the end is never taken for a complete one.
bool In(std::string_view letters, char c) { return c != '\0' && letters.find(c) != std::string_view::npos; }

// ---------------------------------------------------------------------------------------------------
// Notation of one entry. The track builder reads entries by substring search, so the lint reads them
// strictly: kind, "_", an optional exit letter, then only known tokens and X padding.

struct EntryScan {
    std::set<std::string> tokens;  // "_T", "~W", ..., "JJ", "JZ", "()", "<>", "[]"
    std::vector<std::string> problems;
};

// Walks the entry once from left to right and goes on after most problems, so one entry can yield
// several. Every branch of the loop moves i forward by at least one, which is what makes it end.
// As an example, "N_T(SC)XXX" yields the tokens "_T" and "()" and no problem.
EntryScan ScanPlatformEntry(const std::string& entry) {
    EntryScan scan;
    if (entry.empty()) {
        scan.problems.push_back("empty platform entry");
        return scan;
    }
    // The finish entry has no underscore or padding, so it must leave before the checks that
    // demand them.
    if (entry == "Q") return scan;
    const char kind = entry[0];
    if (kind == 'Q') scan.problems.push_back("a finish entry is \"Q\" alone, not " + Quote(entry));
    if (!IsPlatformLetter(kind))
        scan.problems.push_back(std::string("unknown platform kind '") + kind +
                                "' (would be laid as normal)");
    // Without the underscore in second place the positions of the exit letter and the tokens are
    // unknown, so scanning further would only produce follow-up errors.
    if (entry.size() < 2 || entry[1] != '_') {
        scan.problems.push_back("second character of " + Quote(entry) + " is not '_'");
        return scan;
    }
    if (std::count(entry.begin(), entry.end(), '_') > 1)
        scan.problems.push_back("underscore outside the exit token in " + Quote(entry) +
                                " (read as an exit)");

    std::size_t i = 2;
    // An exit letter counts only directly after the underscore. Only T is recorded, because it is
    // the one exit that the expectation tables list as a token; the others are accepted silently.
    if (i < entry.size() && In(kExitLetters, entry[i])) {
        if (entry[i] == 'T') scan.tokens.insert("_T");
        ++i;
    }
    while (i < entry.size()) {
        const char c = entry[i];
        const char next = i + 1 < entry.size() ? entry[i + 1] : '\0';
        if (c == 'X') {
            ++i;
        } else if (c == '~') {
            if (In(kTildeLetters, next)) {
                scan.tokens.insert(std::string("~") + next);
            } else {
                // For a "~" at the very end, substr gives just that one character, and the step of
                // two then carries i past the end, which stops the loop.
                scan.problems.push_back("unknown token " + Quote(entry.substr(i, 2)) + " in " + Quote(entry));
            }
            i += 2;
        } else if (c == 'J' && (next == 'J' || next == 'Z')) {
            scan.tokens.insert(entry.substr(i, 2));
            i += 2;
        } else if (c == '(' || c == '<' || c == '[') {
            const char close = c == '(' ? ')' : (c == '<' ? '>' : ']');
            // substr clips at the end of the entry, so a group that is cut off comes out shorter
            // than four characters and fails the size test before its characters are looked at.
            const std::string group = entry.substr(i, 4);
            const bool wellFormed = group.size() == 4 && In(kFalseKinds, group[1]) &&
                                    In(kFalseFacings, group[2]) && group[3] == close;
            const std::string pair{c, close};
            if (!wellFormed) {
                // insert reports false when this bracket pair was seen before, so a second "(..)"
                // group is a problem while "(..)" next to "<..>" is fine.
                scan.problems.push_back("false-platform group " + Quote(group) + " in " + Quote(entry) +
                                        " needs a kind S/N/J/B and a facing C/S");
            } else if (!scan.tokens.insert(pair).second) {
                scan.problems.push_back("two false-platform groups in " + pair + " in " + Quote(entry));
            }
            // Resume behind the closing bracket if it lies within the four characters, otherwise
            // skip only the opening one. For "(S)X" the bracket closes at i + 2, so scanning goes
            // on at the X and the malformed group is reported once, not once per character.
            const auto closeAt = entry.find(close, i);
            i = (closeAt != std::string::npos && closeAt < i + 4) ? closeAt + 1 : i + 1;
        } else {
            scan.problems.push_back(std::string("unexpected character '") + c + "' in " + Quote(entry));
            ++i;
        }
    }

    // From here the entry is judged as ReadPlatformCell understands it, with the tokens found by
    // the strict scan held against the kind and flags of that reading.
    const PlatformCell cell = ReadPlatformCell(entry);
    for (const char* flight : {"~A", "~D", "~U", "~V", "~S"})
        if (scan.tokens.count(flight) && !cell.Flies())
            scan.problems.push_back(std::string("flight token \"") + flight + "\" on a " +
                                    KindName(cell.kind) + " platform");
    if (cell.phaseA && cell.phaseD) scan.problems.push_back("both \"~A\" and \"~D\" (only \"~A\" moves it)");
    if (scan.tokens.count("_T") && !cell.IsRotatable())
        scan.problems.push_back(std::string("\"_T\" on a ") + KindName(cell.kind) +
                                " platform, which never turns");
    if (cell.keepsPhase && cell.kind != PlatformKind::Stop)
        scan.problems.push_back(std::string("\"JZ\" on a ") + KindName(cell.kind) + " platform");
    // tokens is a set, so each count is 0 or 1 and the sum is the number of different position
    // tokens.
    const int positionTokens =
        static_cast<int>(scan.tokens.count("~W") + scan.tokens.count("~X") + scan.tokens.count("~Q"));
    if (positionTokens > 1) scan.problems.push_back("more than one position token (only the first applies)");
    return scan;
}

// A wrong length does not end the check: a lone checkpoint letter such as "P" is reported for its
// length and again for its missing digit. The size tests come first in both conditions so that
// entry[1] is read only where it exists. "P3" passes, "P0" does not.
std::vector<std::string> ScanObjectEntry(const std::string& entry) {
    if (entry.empty()) return {"empty object entry"};
    std::vector<std::string> problems;
    if (entry.size() != 2) problems.push_back("object entry " + Quote(entry) + " is not two characters");
    const char kind = entry[0];
    if (!IsObjectLetter(kind))
        problems.push_back(std::string("unknown object '") + kind + "' (places nothing)");
    if (IsDelayedObject(kind)) {
        if (entry.size() < 2 || entry[1] < '1' || entry[1] > '9')
            problems.push_back("checkpoint " + Quote(entry) + " needs a delay digit 1 to 9");
    } else if (entry.size() >= 2 && entry[1] != 'X') {
        problems.push_back("second character of " + Quote(entry) + " is not 'X'");
    }
    return problems;
}

// ---------------------------------------------------------------------------------------------------
// Geometry: lay a map on a grid of squares 2 units apart, as the track builder does, and look for
// places that cannot be played.

struct Square {
    // Coordinates are in track units, so neighbouring squares differ by 2 in x or in z.
    int x = 0;
    int z = 0;
    // Orders by x and then z, which lets Square be the key of a std::map. Defaulting it also
    // supplies the == that the reach and decoy tests use.
    auto operator<=>(const Square&) const = default;
    Square operator+(Square o) const { return {x + o.x, z + o.z}; }
    Square operator-(Square o) const { return {x - o.x, z - o.z}; }
    Square operator*(int k) const { return {x * k, z * k}; }
};

// Any string other than "x" and "z" gives a zero step, which would put a cell on the square it was
// meant to step away from.
Square Step(const std::string& direction) {
    if (direction == "x") return {2, 0};
    if (direction == "z") return {0, 2};
    return {0, 0};
}

// One cell after laying. A resting platform has one square in fixed and none in swing; a flying
// one has its home in fixed and two squares in swing. The position p is kept apart from both,
// because the track continues from p even when the platform's home lies off to the side.
struct LaidCell {
    PlatformCell cell;
    Square p;                   // cell position (the next cell's reference)
    std::string place;          // placement direction P
    std::string exit;           // exit direction E
    std::vector<Square> fixed;  // where the platform rests: the cell, or a flying platform's home
    std::vector<Square> swing;  // the far ends of a flying platform's swing
    std::vector<std::pair<Square, std::string>> decoys;  // false platforms, with their bracket pair

    // The squares where the platform can be at some moment, used to decide whether the ball can
    // pass from one cell to the next.
    std::vector<Square> All() const {
        std::vector<Square> all = fixed;
        all.insert(all.end(), swing.begin(), swing.end());
        return all;
    }
};

using DrawFn = std::function<std::string(int index)>;

// Places the cells in order, each one step from the position of the cell before, in the direction
// of that cell's exit. With firstDirection "z" a plain first cell lands on {0, 4}, since the walk
// starts at {0, 2}.
std::vector<LaidCell> Lay(const std::vector<PlatformCell>& cells, const std::string& firstDirection,
                          const DrawFn& draw) {
    std::vector<LaidCell> laid;
    laid.reserve(cells.size());
    // The square of the first platform, which CheckLaidTrack enters as cell -1. The two places
    // must agree, or the first cell would be tested against the wrong neighbour.
    Square last{0, 2};
    std::string next = firstDirection;
    static const char* kPairs[] = {"()", "<>", "[]"};
    // Indexed by g together with kPairs and falsePlatforms, so the three must keep the same order.
    // The values count half steps: 2 is one square to one side, -2 one square to the other, and 4
    // two squares to the first side.
    static const int kOffsets[] = {2, -2, 4};
    for (std::size_t i = 0; i < cells.size(); ++i) {
        LaidCell c{cells[i], {}, next, "", {}, {}, {}};
        // A reference into c, valid only until c is moved into laid at the end of the pass.
        const std::string& P = c.place;
        Square p = last + Step(P);
        // From {0, 2} with P "z" the plain step gives {0, 4}. Diagonal then adds a step on the
        // other axis for {2, 4}, BackDiagonal subtracts it for {-2, 4}, and Gap takes a second
        // step forward for {0, 6}.
        switch (c.cell.position) {
            case PositionToken::Diagonal:
                p = p + Step(OtherAxis(P));
                break;
            case PositionToken::BackDiagonal:
                p = p - Step(OtherAxis(P));
                break;
            case PositionToken::Gap:
                p = p + Step(P);
                break;
            case PositionToken::None:
                break;
        }
        c.p = p;
        last = p;
        // The draw is made for each cell, whether or not its exit is open, so a DrawFn must have
        // an answer for any index from 0 to the last cell.
        c.exit = ExitDirection(c.cell, P, draw(static_cast<int>(i)));
        next = c.exit;
        // The home is shifted sideways by sideOffset steps, and the platform swings one step to
        // either side of it. With P "z", p {0, 4}, offset 1 and flight across the track, the home
        // is {2, 4} and the swing reaches {0, 4} and {4, 4}.
        if (c.cell.Flies()) {
            const Square home = p + Step(OtherAxis(P)) * c.cell.sideOffset;
            const Square axis = Step(c.cell.fliesAlongTrack ? P : OtherAxis(P));
            c.fixed = {home};
            c.swing = {home - axis, home + axis};
        } else {
            c.fixed = {p};
        }
        for (std::size_t g = 0; g < kFalsePlaces.size(); ++g) {
            const FalsePlatformGroup& group = c.cell.falsePlatforms[g];
            if (group.kind != 0 && group.facing != 0) {
                // Decoys stand beside the way the ball leaves, so their axis comes from the exit
                // and not from the placement direction; this must therefore run after c.exit is
                // set. For an exit along "z" the half step is {1, 0}, which puts the three groups
                // at x + 2, x - 2 and x + 4.
                const Square step = Step(OtherAxis(c.exit));
                c.decoys.push_back({p + Square{step.x / 2, step.z / 2} * kOffsets[g], kPairs[g]});
            }
        }
        laid.push_back(std::move(c));
    }
    return laid;
}

// Gives words to the two negative indexes that CheckLaidTrack uses for the platforms laid ahead of
// cell 0.
std::string CellName(int index) {
    if (index == -2) return "the start platform";
    if (index == -1) return "the first platform";
    return "cell " + std::to_string(index);
}

// Rules for one laid track: every cell can be reached, and nothing is laid where something else is.
// A false platform may stand in a flying platform's swing (the written maps do that), but never on a
// platform at rest.
void CheckLaidTrack(const std::string& name, const std::vector<LaidCell>& laid, Failures& out) {
    // Both maps are filled completely before any cell is judged, because a cell can clash with one
    // that is laid much later on a winding track.
    std::map<Square, std::vector<int>> fixed;  // square -> cells resting there (-2 start, -1 first platform)
    std::map<Square, std::vector<int>> swing;  // square -> flying cells swinging there
    fixed[{0, 0}].push_back(-2);
    fixed[{0, 2}].push_back(-1);
    for (std::size_t i = 0; i < laid.size(); ++i) {
        if (laid[i].cell.kind == PlatformKind::Finish)
            continue;  // the finish platform is the scene's own size
        for (const Square& s : laid[i].fixed) fixed[s].push_back(static_cast<int>(i));
        for (const Square& s : laid[i].swing) swing[s].push_back(static_cast<int>(i));
    }
    // Looks up without inserting and gives an empty list for a free square, so the loops over the
    // result need no separate test.
    auto at = [](const std::map<Square, std::vector<int>>& squares, Square s) {
        const auto found = squares.find(s);
        return found == squares.end() ? std::vector<int>{} : found->second;
    };

    for (std::size_t i = 0; i < laid.size(); ++i) {
        const LaidCell& c = laid[i];
        const int index = static_cast<int>(i);

        // Reachable: some square of this platform lies one step (+x or +z) past some square of the
        // previous one, so the rolling ball can get onto it.
        const std::vector<Square> previous = i == 0 ? std::vector<Square>{{0, 2}} : laid[i - 1].All();
        const std::vector<Square> here =
            c.cell.kind == PlatformKind::Finish ? std::vector<Square>{c.p} : c.All();
        // A resting cell at {2, 6} after one resting at {0, 4} differs by {2, 2} and is out of
        // reach. If the earlier platform swings to {2, 4}, the difference is {0, 2} and the cell
        // passes. A step backwards never counts.
        bool reachable = false;
        for (const Square& a : previous)
            for (const Square& b : here)
                if (b - a == Square{2, 0} || b - a == Square{0, 2}) reachable = true;
        if (!reachable) out.Add(name, index, "cannot be reached from the previous cell");

        // Each pair of cells is reported once, at the earlier cell.
        if (c.cell.kind != PlatformKind::Finish) {
            for (const Square& s : c.fixed) {
                // The cell finds itself in the map, hence the test against its own index. Negative
                // indexes are let through because the start and first platform have no turn of
                // their own in which to report the clash.
                for (int other : at(fixed, s))
                    if (other != index && (other > index || other < 0))
                        out.Add(name, index, "lies on " + CellName(other));
                // If the flying cell comes earlier in the track, the clash has already been
                // reported in its own turn as "swings over".
                for (int other : at(swing, s))
                    if (other > index) out.Add(name, index, "lies in the swing of flying " + CellName(other));
            }
            for (const Square& s : c.swing) {
                for (int other : at(fixed, s))
                    if (other > index || other < 0) out.Add(name, index, "swings over " + CellName(other));
                for (int other : at(swing, s))
                    if (other > index)
                        out.Add(name, index, "swing meets the swing of flying " + CellName(other));
            }
        }
        // Decoys are held against resting platforms both before and after this cell, with no index
        // test, since those platforms do not look for decoys themselves. Decoys of a finish cell
        // are included, as this stands outside the branch above.
        for (const auto& [square, pair] : c.decoys) {
            for (int other : at(fixed, square))
                out.Add(name, index, "false platform in " + pair + " lands on " + CellName(other));
            // Only earlier cells are searched, so here the later cell of a pair makes the report.
            // Decoys within one cell need no comparison, because the three offsets in Lay differ.
            for (std::size_t j = 0; j < i; ++j)
                for (const auto& [earlier, earlierPair] : laid[j].decoys)
                    if (earlier == square)
                        out.Add(name, index,
                                "false platform in " + pair + " shares a square with one of " +
                                    CellName(static_cast<int>(j)));
        }
    }
}

// The builder's direction table for normal levels: cell i draws entry (i + seed) mod 24, 0 = "x".
constexpr int kPlatRandomArray[24] = {0, 1, 1, 0, 1, 0, 1, 0, 0, 1, 1, 0, 0, 0, 1, 1, 0, 1, 1, 0, 1, 0, 1, 0};

std::vector<PlatformCell> ReadCells(const GameMap& map) {
    std::vector<PlatformCell> cells;
    const std::size_t n = map.CellCount();
    for (std::size_t i = 0; i < n; ++i) cells.push_back(ReadPlatformCell(map.platforms[i]));
    return cells;
}

// Normal levels: every per-scene offset of the direction table and both first directions.
void CheckLevelGeometry(const std::string& name, const std::vector<PlatformCell>& cells, Failures& out) {
    // Two first directions times 24 offsets make 48 layouts. More offsets would bring nothing new,
    // since the table repeats after 24.
    for (const char* first : {"z", "x"}) {
        for (int seed = 0; seed < 24; ++seed) {
            // With seed 3, cell 0 reads entry 3, which is 0 and means "x", while cell 22 wraps
            // round to entry 1, which is 1 and means "z".
            const DrawFn draw = [seed](int i) { return kPlatRandomArray[(i + seed) % 24] == 0 ? "x" : "z"; };
            CheckLaidTrack(name, Lay(cells, first, draw), out);
        }
    }
}

// Endless maps draw every open exit at random: try both entry directions and every combination of
// drawn exits (or a fixed sample of them when there are many).
void CheckEndlessGeometry(const std::string& name, const std::vector<PlatformCell>& cells, Failures& out) {
    // The cells whose exit is left open. Only these vary, so the number of layouts depends on them
    // and not on the length of the track.
    std::vector<int> drawnAt;
    for (std::size_t i = 0; i < cells.size(); ++i)
        if (cells[i].exit == ExitToken::Drawn) drawnAt.push_back(static_cast<int>(i));
    // Ten open exits give 1024 patterns, tried for both entry directions. Beyond that the count
    // would double with each further exit, so 256 patterns stand in for the full set and a clash
    // that needs a rarer combination can go unseen.
    const bool all = drawnAt.size() <= 10;
    const std::uint32_t patterns = all ? (1u << drawnAt.size()) : 256u;
    std::uint32_t lcg = 12345u;
    for (const char* first : {"z", "x"}) {
        for (std::uint32_t n = 0; n < patterns; ++n) {
            std::uint32_t bits = n;
            // The generator starts from a constant, so each run tries the same patterns and gives
            // the same report. It is not restarted for the second entry direction, which therefore
            // gets other patterns. Unsigned overflow wraps by definition.
            if (!all) bits = lcg = lcg * 1664525u + 1013904223u;
            const DrawFn draw = [&drawnAt, bits](int i) {
                const auto at = std::find(drawnAt.begin(), drawnAt.end(), i);
                if (at == drawnAt.end()) return "x";
                // The k-th open exit takes bit k: with bits 5 (binary 101) and three open exits,
                // the draws are "z", "x", "z". The remainder keeps the shift below 32, so a 33rd
                // open exit would follow the first.
                const auto bit = static_cast<std::uint32_t>(at - drawnAt.begin()) % 32u;
                return ((bits >> bit) & 1u) ? "z" : "x";
            };
            CheckLaidTrack(name, Lay(cells, first, draw), out);
        }
    }
}

// A blank platform carries no platform tag, so the ball keeps the mode of the last tagged platform.
// After a jump or stop platform a tap cannot turn the ball there: the blank must lead straight on.
// (An endless map may follow any map, so its opening blanks must lead straight on as well.)
void CheckBlanksAfterJumps(const std::string& name, const std::vector<PlatformCell>& cells, bool endless,
                           Failures& out) {
    bool steerable = !endless;
    for (std::size_t i = 0; i < cells.size(); ++i) {
        const PlatformCell& c = cells[i];
        // A blank leaves steerable as it was, so a run of blanks is judged by the last platform
        // before it: after a jump followed by two blanks, both blanks must go straight.
        if (c.kind == PlatformKind::Blank) {
            if (!steerable && c.exit != ExitToken::Straight)
                out.Add(name, static_cast<int>(i),
                        "blank cell after a jump or stop platform must go straight on (\"_S\")");
            continue;
        }
        // Only normal and flying platforms let a tap turn the ball; each other kind reached here
        // switches steering off until the next of those two.
        steerable = c.kind == PlatformKind::Normal || c.kind == PlatformKind::Flying;
    }
}

// A delayed checkpoint "P"d gives start delays to flying platforms of rebuilt steps after d; the
// rebuild lays preSpawnLength + 2 steps, so at least one of them should fly.
void CheckDelayedCheckpoints(const std::string& name, const GameMap& map,
                             const std::vector<PlatformCell>& cells, Failures& out) {
    // The cells must come from ReadCells on the same map, because k is also used as an index into
    // map.objects.
    for (std::size_t k = 0; k < cells.size(); ++k) {
        const ObjectCell object = ReadObjectCell(map.objects[k]);
        if (!object.delayed || object.respawnDelay <= 0) continue;
        bool delaysSomething = false;
        // For a checkpoint at cell 10 with delay 3 and preSpawnLength 6, the rebuild covers cells
        // 10 to 17, which is 8 steps, and the search below runs from 14 to 17. Near the end of the
        // map the range is cut at the last cell; if nothing is left in it, the checkpoint is
        // reported.
        const std::size_t last =
            std::min(cells.size() - 1, k + static_cast<std::size_t>(map.preSpawnLength) + 1);
        for (std::size_t j = k + static_cast<std::size_t>(object.respawnDelay) + 1; j <= last; ++j)
            if (cells[j].Flies()) delaysSomething = true;
        if (!delaysSomething)
            out.Add(
                name, static_cast<int>(k),
                "delayed checkpoint " + Quote(map.objects[k]) + " delays no flying platform of its rebuild");
    }
}

// A set iterates in ascending order, so the letters come out alphabetically and can be compared
// with a fixed string.
std::string Letters(const std::set<char>& letters) { return std::string(letters.begin(), letters.end()); }

// ---------------------------------------------------------------------------------------------------
// The catalogue's tables.

std::vector<MapExpectation> BuildExpectations() {
    // Builds the rows that LintMap compares the maps with. Change a map's length, kinds, tokens or
    // checkpoints and its row here has to change too, or the lint reports the difference.
    std::vector<MapExpectation> e;
    // The last argument holds one delay digit for each delayed checkpoint: "23" stands for one
    // with delay 2 and one with delay 3, "11" for two with delay 1. The order of letters in kinds
    // does not matter, since LintMap turns them into a set.
    auto level = [&e](std::string name, std::size_t length, int pre, int prob, std::string kinds,
                      std::vector<std::string> tokens, int plain, std::string delayed) {
        MapExpectation m;
        m.name = std::move(name);
        m.length = length;
        m.preSpawnLength = pre;
        m.ruzivoProb = prob;
        m.kinds = std::move(kinds);
        m.tokens = std::move(tokens);
        m.plainCheckpoints = plain;
        m.delayedCheckpoints = std::move(delayed);
        e.push_back(std::move(m));
    };
    level("gameMap011", 10, 3, 6, "NQ", {}, 2, "");
    level("gameMap012", 20, 3, 6, "NQ", {}, 3, "");
    level("gameMap013", 25, 3, 6, "NQ", {}, 4, "");
    level("gameMap014", 65, 1, 4, "NQ", {"JJ"}, 2, "");
    level("gameMap021", 30, 6, 7, "NJBQ", {}, 5, "");
    level("gameMap022", 35, 5, 7, "NJBQ", {}, 5, "");
    level("gameMap023", 45, 2, 6, "NJBQ", {}, 5, "");
    level("gameMap024", 105, 3, 5, "NJBQ", {"_T", "()", "[]"}, 3, "");
    level("gameMap031", 25, 6, 9, "NSFQ", {"()"}, 3, "");
    level("gameMap032", 30, 6, 9, "NSFQ", {"~U", "~V", "()"}, 2, "3");
    level("gameMap033", 40, 6, 9, "NSFQ", {"~A", "~U", "~V", "()", "<>"}, 3, "3");
    level("gameMap034", 75, 5, 6, "NSFQ", {"_T", "~A", "~D", "~U", "~V", "~W", "JZ", "()", "<>", "[]"}, 3,
          "23");
    level("gameMap041", 35, 6, 10, "NJBSFQ", {}, 3, "");
    level("gameMap042", 35, 6, 10, "NJBSFQ", {}, 3, "");
    level("gameMap043", 45, 6, 10, "NJBSFIQ", {"~V", "()", "<>"}, 3, "2");
    level("gameMap044", 75, 7, 8, "NJBSFIQ", {"_T", "~A", "~D", "~U", "~V", "~W", "()", "<>", "[]"}, 1, "11");

    // One endless world, whose maps share all numbers but their length. The position in lengths
    // gives the map number, so the entries may not be reordered: index 0 belongs to the map ending
    // in "_01".
    struct World {
        int number;
        int pre;
        int prob;
        const char* kinds;
        std::vector<std::size_t> lengths;
    };
    const std::vector<World> worlds = {
        {1, 4, 4, "N", {4}},
        {2, 5, 4, "NJB", {2, 5, 6, 4, 6, 6, 6, 6, 6, 4, 3, 4, 5, 7, 6}},
        {3, 4, 5, "NSF", {2, 6, 5, 6, 5, 6, 6, 6, 6, 6, 6, 5, 5}},
        {4, 4, 5, "NJBSFI", {2, 5, 5, 6, 6, 7, 6, 6, 6, 6, 6}},
    };
    for (const World& w : worlds) {
        for (std::size_t i = 0; i < w.lengths.size(); ++i) {
            MapExpectation m;
            const std::string number = (i + 1 < 10 ? "0" : "") + std::to_string(i + 1);
            m.name = "eMap0" + std::to_string(w.number) + "_" + number;
            m.endless = true;
            m.length = w.lengths[i];
            m.preSpawnLength = w.pre;
            m.ruzivoProb = w.prob;
            m.kinds = w.kinds;
            // Endless maps keep to plain cells: no position tokens, no skip marker, no flight along the
            // track.
            m.tokens = {"_T", "~A", "~D", "~U", "~V", "JZ", "()", "<>", "[]"};
            // The two maps named here must hold no speed-up point, the rest exactly one. The
            // checkpoint fields keep their defaults, as LintMap does not compare them for endless
            // maps.
            m.speedUpPoints = (m.name == "eMap02_07" || m.name == "eMap04_03") ? 0 : 1;
            e.push_back(std::move(m));
        }
    }
    return e;
}

const std::map<std::string, std::vector<std::string>>& ExpectedLists() {
    // Built on the first call and kept, so the returned reference stays valid. Order and repeats
    // are part of the table, because CheckList compares position by position: five entries of
    // "eMap02_01" must be five in the setting as well.
    static const std::map<std::string, std::vector<std::string>> lists = [] {
        std::map<std::string, std::vector<std::string>> l;
        l["EndleseMaps01"] = {"eMap01_01"};
        auto& w2 = l["EndleseMaps02"];
        w2 = {"eMap02_07"};
        w2.insert(w2.end(), 5, "eMap02_01");
        w2.insert(w2.end(), 3, "eMap02_02");
        w2.insert(w2.end(), {"eMap02_03", "eMap02_04", "eMap02_05"});
        w2.insert(w2.end(), 3, "eMap02_06");
        w2.insert(w2.end(), 2, "eMap02_08");
        w2.insert(w2.end(), 2, "eMap02_09");
        w2.insert(w2.end(), {"eMap02_10", "eMap02_11", "eMap02_12", "eMap02_13", "eMap02_14", "eMap02_15"});
        l["EndleseMaps03"] = {"eMap03_03", "eMap03_01", "eMap03_01", "eMap03_02", "eMap03_04",
                              "eMap03_05", "eMap03_06", "eMap03_07", "eMap03_08", "eMap03_09",
                              "eMap03_10", "eMap03_11", "eMap03_12", "eMap03_13"};
        l["EndleseMaps04"] = {"eMap04_02", "eMap04_01", "eMap04_03", "eMap04_04", "eMap04_05", "eMap04_06",
                              "eMap04_07", "eMap04_08", "eMap04_09", "eMap04_10", "eMap04_11", "eMap02_05",
                              "eMap02_08", "eMap02_09", "eMap03_11", "eMap03_05"};
        return l;
    }();
    return lists;
}

void CheckList(const GameMapSetting& setting, const std::string& listName,
               const std::vector<const GameMap*>& list, Failures& out) {
    // at throws std::out_of_range for a name with no table, so a new list needs its entry in
    // ExpectedLists before it is checked here.
    const std::vector<std::string>& expected = ExpectedLists().at(listName);
    if (list.size() != expected.size())
        out.Add(listName, -1,
                "has " + std::to_string(list.size()) + " entries, the table says " +
                    std::to_string(expected.size()));
    // Only the part that both lists have is compared. An entry missing in the middle shifts the
    // ones behind it, so a single omission can show up as a row of failures along with the wrong
    // size.
    for (std::size_t i = 0; i < std::min(list.size(), expected.size()); ++i) {
        const std::string actual = setting.NameOf(list[i]);
        if (actual != expected[i])
            out.Add(listName, static_cast<int>(i),
                    "is " + (actual.empty() ? std::string("not a catalogue map") : actual) +
                        ", the table says " + expected[i]);
    }
}

// An endless run joins any two maps of its list, in either order and a map with itself: lay every
// ordered pair once, so that a decoy or a flight path at the end of one map cannot meet the next.
void CheckJoins(const GameMapSetting& setting, const std::string& listName,
                const std::vector<const GameMap*>& list, Failures& out) {
    // Compares pointers and keeps the list's order. Dropping repeats matters because the work
    // grows with the square: 15 distinct maps make 225 joined tracks, each laid with many exit
    // patterns.
    std::vector<const GameMap*> distinct;
    for (const GameMap* m : list)
        if (std::find(distinct.begin(), distinct.end(), m) == distinct.end()) distinct.push_back(m);
    for (const GameMap* a : distinct) {
        for (const GameMap* b : distinct) {
            // The entries of the list must not be null, as both maps are read through their
            // pointers.
            std::vector<PlatformCell> cells = ReadCells(*a);
            const std::vector<PlatformCell> second = ReadCells(*b);
            cells.insert(cells.end(), second.begin(), second.end());
            // Indexes under this name count along the joined track: if the first map has 5 cells,
            // index 7 is cell 2 of the second. The joined name also keeps these failures apart
            // from those of the single maps.
            const std::string name = listName + " " + setting.NameOf(a) + "+" + setting.NameOf(b);
            CheckEndlessGeometry(name, cells, out);
        }
    }
}

}  // namespace

// A negative index marks a failure of the whole map and prints no brackets: "gameMap011[3]: ..."
// for a cell, "gameMap011: ..." for the map.
std::string Describe(const LintFailure& failure) {
    std::string text = failure.map;
    if (failure.index >= 0) text += "[" + std::to_string(failure.index) + "]";
    return text + ": " + failure.rule;
}

const std::vector<MapExpectation>& CatalogueExpectations() {
    static const std::vector<MapExpectation> expectations = BuildExpectations();
    return expectations;
}

// Needs no row in the tables, which is why it can also be used for the filler map. The two lanes
// are scanned separately and in full, so entries that have no partner in a shorter lane are still
// read.
std::vector<LintFailure> LintEntries(const std::string& name, const GameMap& map) {
    Failures out;
    if (map.platforms.empty()) out.Add(name, -1, "empty platform lane");
    if (map.objects.empty()) out.Add(name, -1, "empty object lane");
    for (std::size_t i = 0; i < map.platforms.size(); ++i)
        for (const auto& problem : ScanPlatformEntry(map.platforms[i]).problems)
            out.Add(name, static_cast<int>(i), problem);
    for (std::size_t i = 0; i < map.objects.size(); ++i)
        for (const auto& problem : ScanObjectEntry(map.objects[i]))
            out.Add(name, static_cast<int>(i), problem);

    // What may stand on which platform.
    for (std::size_t i = 0; i < map.CellCount(); ++i) {
        const PlatformCell cell = ReadPlatformCell(map.platforms[i]);
        const std::string& object = map.objects[i];
        const ObjectCell what = ReadObjectCell(object);
        const int index = static_cast<int>(i);
        // These kinds may carry nothing but "XX", so an object on them is reported even if its own
        // spelling is correct.
        const bool plainOnly = cell.kind == PlatformKind::Blank || cell.kind == PlatformKind::Flying ||
                               cell.kind == PlatformKind::MovingJump || cell.kind == PlatformKind::Finish;
        if (plainOnly && object != "XX")
            out.Add(name, index,
                    std::string("a ") + KindName(cell.kind) + " cell carries \"XX\", not " + Quote(object));
        if (what.kind == ObjectKind::Checkpoint) {
            if (cell.kind == PlatformKind::Jump) out.Add(name, index, "checkpoint on a jump platform");
            if (cell.HasPositionToken())
                out.Add(name, index, "checkpoint on a platform with a position token");
        }
    }
    return out.Take();
}

// The name in the reports is taken from the expectation. The numbers are compared first, then the
// kinds and tokens, the objects and the ending, and the laid track last; no failure stops the
// later checks.
std::vector<LintFailure> LintMap(const GameMap& map, const MapExpectation& expected) {
    const std::string& name = expected.name;
    Failures out;
    out.Append(LintEntries(name, map));

    // Lanes and numbers of the table.
    auto count = [](std::size_t n) { return std::to_string(n); };
    if (map.platforms.size() != map.objects.size())
        out.Add(name, -1,
                "lanes differ in length (" + count(map.platforms.size()) + " platform entries, " +
                    count(map.objects.size()) + " object entries)");
    if (map.platforms.size() != expected.length)
        out.Add(name, -1,
                "platform lane has " + count(map.platforms.size()) + " entries, the table says " +
                    count(expected.length));
    if (map.objects.size() != expected.length)
        out.Add(name, -1,
                "object lane has " + count(map.objects.size()) + " entries, the table says " +
                    count(expected.length));
    if (map.preSpawnLength != expected.preSpawnLength)
        out.Add(name, -1,
                "preSpawnLength " + std::to_string(map.preSpawnLength) + ", the table says " +
                    std::to_string(expected.preSpawnLength));
    if (map.ruzivoProb != expected.ruzivoProb)
        out.Add(name, -1,
                "ruzivoProb " + std::to_string(map.ruzivoProb) + ", the table says " +
                    std::to_string(expected.ruzivoProb));

    // Kinds and tokens.
    const std::set<char> allowedKinds(expected.kinds.begin(), expected.kinds.end());
    const std::set<std::string> allowedTokens(expected.tokens.begin(), expected.tokens.end());
    std::set<char> kinds;
    std::set<std::string> tokens;
    for (std::size_t i = 0; i < map.platforms.size(); ++i) {
        const std::string& entry = map.platforms[i];
        // LintEntries has already reported an empty entry, and it has no kind to count.
        if (entry.empty()) continue;
        const char kind = KindLetter(PlatformKindOf(entry));
        if (!allowedKinds.count(kind))
            out.Add(name, static_cast<int>(i),
                    std::string("kind '") + kind + "' is not in the table (" + expected.kinds + ")");
        kinds.insert(kind);
        // Only the tokens are used here; the problems of the same scan were added through
        // LintEntries.
        for (const auto& token : ScanPlatformEntry(entry).tokens) {
            if (!allowedTokens.count(token))
                out.Add(name, static_cast<int>(i), "token " + Quote(token) + " is not in the table");
            tokens.insert(token);
        }
    }
    // A normal level must use each kind and token of its row, so the row is an exact description.
    // For an endless map it is only an upper limit, because a single short map need not use
    // everything its world allows.
    if (!expected.endless) {
        for (char kind : allowedKinds)
            if (!kinds.count(kind)) out.Add(name, -1, std::string("never uses kind '") + kind + "'");
        for (const auto& token : allowedTokens)
            if (!tokens.count(token)) out.Add(name, -1, "never uses token " + Quote(token));
    }

    // Objects: checkpoints, speed-up points.
    int plain = 0;
    int speedUps = 0;
    std::string delayed;
    int firstCheckpoint = -1;
    for (std::size_t i = 0; i < map.objects.size(); ++i) {
        const ObjectCell object = ReadObjectCell(map.objects[i]);
        if (object.kind == ObjectKind::Checkpoint) {
            if (firstCheckpoint < 0) firstCheckpoint = static_cast<int>(i);
            if (object.delayed) {
                // Turns the delay into its digit, so that the delays of a level form a string like
                // the one in the table.
                delayed += static_cast<char>('0' + object.respawnDelay);
            } else {
                ++plain;
            }
            if (expected.endless) out.Add(name, static_cast<int>(i), "checkpoint in an endless map");
        }
        if (object.kind == ObjectKind::SpeedUp) {
            ++speedUps;
            if (!expected.endless) out.Add(name, static_cast<int>(i), "speed-up point in a normal level");
        }
    }
    if (!expected.endless) {
        std::string want = expected.delayedCheckpoints;
        // Both strings are sorted before the comparison, so the order of the checkpoints along the
        // level does not matter: "32" matches "23".
        std::sort(want.begin(), want.end());
        std::sort(delayed.begin(), delayed.end());
        if (plain != expected.plainCheckpoints)
            out.Add(name, -1,
                    std::to_string(plain) + " \"RX\" checkpoints, the table says " +
                        std::to_string(expected.plainCheckpoints));
        if (delayed != want)
            out.Add(name, -1,
                    "delayed checkpoints P" + (delayed.empty() ? std::string("-") : delayed) +
                        ", the table says P" + (want.empty() ? std::string("-") : want));
        // In a level of 10 entries a first checkpoint at index 4 passes (8 < 10) and one at index
        // 5 is reported (10 >= 10). A level with no checkpoint skips this test and is caught by
        // the counts above.
        if (firstCheckpoint >= 0 && 2 * static_cast<std::size_t>(firstCheckpoint) >= map.objects.size())
            out.Add(name, firstCheckpoint, "first checkpoint is not before the middle of the level");
    } else if (speedUps != expected.speedUpPoints) {
        out.Add(name, -1,
                std::to_string(speedUps) + " speed-up points, the table says " +
                    std::to_string(expected.speedUpPoints));
    }

    // Endings.
    for (std::size_t i = 0; i < map.platforms.size(); ++i) {
        if (PlatformKindOf(map.platforms[i]) != PlatformKind::Finish || map.platforms[i].empty()) continue;
        if (expected.endless) {
            out.Add(name, static_cast<int>(i), "finish platform in an endless map");
        } else if (i + 1 != map.platforms.size()) {
            out.Add(name, static_cast<int>(i), "finish platform before the end of the level");
        }
    }
    // The tests for empty lanes must come first, since back() on an empty vector is undefined.
    if (!expected.endless && !map.platforms.empty() && !map.objects.empty() &&
        (map.platforms.back() != "Q" || map.objects.back() != "XX"))
        out.Add(name, static_cast<int>(map.platforms.size()) - 1, "a level ends with \"Q\" / \"XX\"");

    // Design rules on the laid track.
    if (map.CellCount() > 0) {
        const std::vector<PlatformCell> cells = ReadCells(map);
        CheckBlanksAfterJumps(name, cells, expected.endless, out);
        CheckDelayedCheckpoints(name, map, cells, out);
        if (expected.endless) {
            CheckEndlessGeometry(name, cells, out);
        } else {
            CheckLevelGeometry(name, cells, out);
        }
    }
    return out.Take();
}

std::vector<LintFailure> LintCatalogue(const GameMapSetting& setting) {
    Failures out;
    std::map<std::string, const GameMap*> byName;
    for (const auto& named : setting.AllMaps()) byName[named.name] = named.map;

    // Walks the table and not the catalogue, so a missing map is noticed; a catalogue map that has
    // no row gets no LintMap pass here.
    for (const MapExpectation& expected : CatalogueExpectations()) {
        const auto found = byName.find(expected.name);
        if (found == byName.end() || found->second == nullptr) {
            out.Add(expected.name, -1, "missing from the catalogue");
            continue;
        }
        out.Append(LintMap(*found->second, expected));
    }

    // The filler map at index 0 of Level.
    const GameMap& filler = setting.nullMap;
    // The filler gets only the entry checks and the exact comparisons below. LintMap would not
    // suit it, because its lanes are meant to differ in length, 105 against 15.
    out.Append(LintEntries("nullMap", filler));
    if (filler.platforms != std::vector<std::string>(105, "N_XXXXXXXXXX"))
        out.Add("nullMap", -1, "platform lane is not 105 entries \"N_XXXXXXXXXX\"");
    if (filler.objects != std::vector<std::string>(15, "ZX"))
        out.Add("nullMap", -1, "object lane is not 15 entries \"ZX\"");
    if (filler.preSpawnLength != 6 || filler.ruzivoProb != 5)
        out.Add("nullMap", -1, "preSpawnLength and ruzivoProb are not the defaults 6 and 5");

    // Level: index n holds the map of level number n.
    if (setting.Level.size() != 17)
        out.Add("Level", -1, "has " + std::to_string(setting.Level.size()) + " entries, not 17");
    // The bound is the smaller of the real size and 17, so a list of the wrong length is reported
    // above and still read within its limits.
    for (std::size_t n = 0; n < std::min<std::size_t>(setting.Level.size(), 17); ++n) {
        const std::string want = n == 0
                                     ? "nullMap"
                                     : "gameMap0" + std::to_string(LevelNumber::World(static_cast<int>(n))) +
                                           std::to_string(LevelNumber::PositionInWorld(static_cast<int>(n)));
        const std::string actual = setting.NameOf(setting.Level[n]);
        if (actual != want)
            out.Add("Level", static_cast<int>(n),
                    "is " + (actual.empty() ? std::string("no catalogue map") : actual) + ", not " + want);
    }

    // The endless lists and the worlds' kinds.
    const std::vector<std::pair<std::string, const std::vector<const GameMap*>*>> lists = {
        {"EndleseMaps01", &setting.EndleseMaps01},
        {"EndleseMaps02", &setting.EndleseMaps02},
        {"EndleseMaps03", &setting.EndleseMaps03},
        {"EndleseMaps04", &setting.EndleseMaps04},
    };
    // The names must match the keys of ExpectedLists, because CheckList looks its table up by
    // them.
    for (const auto& [listName, list] : lists) {
        CheckList(setting, listName, *list, out);
        CheckJoins(setting, listName, *list, out);
    }
    // Compares addresses: the entry has to be the setting's own nullMap, and an equal copy would
    // be reported. The size test comes first because front() needs a non-empty vector.
    if (setting.nullMaps.size() != 1 || setting.nullMaps.front() != &setting.nullMap)
        out.Add("nullMaps", -1, "must hold nullMap alone");
    if (setting.EndlessLevel.size() != 5) {
        out.Add("EndlessLevel", -1, "has " + std::to_string(setting.EndlessLevel.size()) + " entries, not 5");
    } else {
        // These vectors hold pointers, so equality means the same map objects in the same order.
        if (setting.EndlessLevel[0] != setting.nullMaps) out.Add("EndlessLevel", 0, "is not nullMaps");
        for (std::size_t w = 1; w <= 4; ++w)
            if (setting.EndlessLevel[w] != *lists[w - 1].second)
                out.Add("EndlessLevel", static_cast<int>(w), "is not " + lists[w - 1].first);
    }
    // The letters must be written in alphabetical order, as Letters returns them. LintMap only
    // limits what a single endless map may use; this adds that the maps of a world together use
    // all of its kinds. World 1 needs no row, having only the kind N.
    const std::vector<std::pair<std::string, std::string>> worldKinds = {
        {"eMap02_", "BJN"}, {"eMap03_", "FNS"}, {"eMap04_", "BFIJNS"}};
    for (const auto& [prefix, want] : worldKinds) {
        std::set<char> used;
        for (const auto& named : setting.AllMaps())
            if (named.name.rfind(prefix, 0) == 0)
                for (const auto& entry : named.map->platforms)
                    if (!entry.empty()) used.insert(KindLetter(PlatformKindOf(entry)));
        if (Letters(used) != want)
            out.Add(prefix + "*", -1,
                    "the world's endless maps use kinds " + Letters(used) + ", the table says " + want);
    }

    // The speed-up spacing table a track builder starts from.
    const std::vector<std::vector<int>> spacing = GameMapSetting::ChangeSpeedDistanceTable();
    const std::vector<std::vector<int>> wantSpacing = {{},
                                                       {0, 40, 90, 150, 220, 300, 400, 520},
                                                       {0, 60, 120, 190, 280, 390, 510, 750},
                                                       {0, 30, 70, 120, 180, 240, 310, 390},
                                                       {0, 35, 85, 140, 210, 290, 390, 510}};
    // Runs over the wanted rows and tests the length first, so a table that is too short is
    // reported row by row instead of being read past its end.
    for (std::size_t row = 0; row < wantSpacing.size(); ++row)
        if (row >= spacing.size() || spacing[row] != wantSpacing[row])
            out.Add("ChangeSpeedDistance", static_cast<int>(row), "row differs from the spacing table");
    return out.Take();
}

}  // namespace vozi
