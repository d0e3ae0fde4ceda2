// The map lint: the real catalogue passes, and each kind of broken map is named with its index and rule.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>

#include "autoplay/MapLint.h"

namespace vozi {
namespace {

using Cells = std::vector<std::pair<std::string, std::string>>;

// Splits each pair into the two parallel lanes the map is built from, so both lanes come out the
// same length whatever cells are given. A test that needs unequal lanes has to change the map
// after it is built.
GameMap MakeMap(const Cells& cells, int preSpawnLength, int ruzivoProb) {
    std::vector<std::string> platforms;
    std::vector<std::string> objects;
    for (const auto& [platform, object] : cells) {
        platforms.push_back(platform);
        objects.push_back(object);
    }
    return GameMap(platforms, objects, preSpawnLength, ruzivoProb);
}

// Puts one described failure on each line for the assertion messages; an empty list gives an empty
// string.
std::string Join(const std::vector<LintFailure>& failures) {
    std::string text;
    for (const auto& f : failures) text += Describe(f) + "\n";
    return text;
}

// The index must match exactly, but the rule only has to occur somewhere in the failure's text.
// Other failures in the list are ignored, so a broken map may trip several rules and still count
// as named. Index -1 stands for a finding about the map as a whole.
bool Names(const std::vector<LintFailure>& failures, int index, const std::string& rule) {
    for (const auto& f : failures)
        if (f.index == index && f.rule.find(rule) != std::string::npos) return true;
    return false;
}

TEST(MapLintTest, TheCatalogueIsClean) {
    const auto failures = LintCatalogue(GameMapSetting::Get());
    EXPECT_TRUE(failures.empty()) << Join(failures);
}

// A small level that passes every rule; each case below breaks it in one way.
struct Sample {
    // The cases below edit these cells by position, so their order matters: cell 1 holds the only
    // "RX", cell 3 is the jump, 4 the blank after it, 6 the stop, 7 the flying platform and 9 the
    // finish.
    Cells cells = {{"N_SXXXXXXXXX", "ZX"}, {"N_SXXXXXXXXX", "RX"},
                   {"N_CXXXXXXXXX", "ZX"}, {"J_CXXXXXXXXX", "ZX"},
                   {"B_SXXXXXXXXX", "XX"}, {"N_SXXXXXXXXX", "ZX"},
                   {"S_SXXXXXXXXX", "ZX"}, {"F_SXXXXXXXXX", "XX"},
                   {"N_SXXXXXXXXX", "ZX"}, {"Q", "XX"}};
    // Has to agree with the cells above: ten of them, each listed kind used at least once, one
    // "RX". The 3 and the 6 are also passed to MakeMap by the tests, so changing them here alone
    // makes the sample fail.
    MapExpectation expected = [] {
        MapExpectation e;
        e.name = "sample";
        e.length = 10;
        e.preSpawnLength = 3;
        e.ruzivoProb = 6;
        e.kinds = "NJBSFQ";
        e.plainCheckpoints = 1;
        return e;
    }();
};

// The baseline for the broken cases: it shows that a failure found there comes from the edit and
// not from the sample itself.
TEST(MapLintTest, TheSampleLevelPasses) {
    Sample s;
    const auto failures = LintMap(MakeMap(s.cells, 3, 6), s.expected);
    EXPECT_TRUE(failures.empty()) << Join(failures);
}

TEST(MapLintTest, BrokenLevelsAreNamedByIndexAndRule) {
    struct Case {
        std::string what;
        std::function<void(Sample&)> breakIt;
        int index;
        std::string rule;
    };
    // Where one cell is at fault the index is that cell's. Counts over the whole lane get -1: a
    // second "RX" on cell 5 beside the one on cell 1 gives "2 checkpoints" against the table's 1,
    // and replacing cell 6, the only stop, leaves kind 'S' unused.
    const std::vector<Case> cases = {
        {"no finish",
         [](Sample& s) {
             s.cells.back() = {"N_SXXXXXXXXX", "ZX"};
         },
         9, "ends with \"Q\" / \"XX\""},
        {"finish inside",
         [](Sample& s) {
             s.cells[5] = {"Q", "XX"};
         },
         5, "finish platform before the end"},
        {"zombie on a blank", [](Sample& s) { s.cells[4].second = "ZX"; }, 4, "blank cell carries \"XX\""},
        {"checkpoint on a jump",
         [](Sample& s) {
             // The checkpoint is moved here from cell 1 rather than added, so the count stays at
             // one and only its place is wrong.
             s.cells[3].second = "RX";
             s.cells[1].second = "ZX";
         },
         3, "checkpoint on a jump platform"},
        {"checkpoint late",
         [](Sample& s) {
             // Again a move, not an addition: cell 8 of ten lies past the middle.
             s.cells[1].second = "ZX";
             s.cells[8].second = "RX";
         },
         8, "first checkpoint is not before the middle"},
        {"half a decoy group", [](Sample& s) { s.cells[0].first = "N_S(BX)XXXXX"; }, 0,
         "false-platform group"},
        {"unknown token", [](Sample& s) { s.cells[5].first = "N_S~KXXXXXXX"; }, 5, "unknown token \"~K\""},
        {"second underscore", [](Sample& s) { s.cells[5].first = "N_SX_XXXXXXX"; }, 5, "underscore outside"},
        {"unknown kind", [](Sample& s) { s.cells[5].first = "M_SXXXXXXXXX"; }, 5,
         "unknown platform kind 'M'"},
        {"flight token on a stop", [](Sample& s) { s.cells[6].first = "S_S~UXXXXXXX"; }, 6,
         "flight token \"~U\" on a stop platform"},
        {"token not in the table", [](Sample& s) { s.cells[7].first = "F_S~UXXXXXXX"; }, 7,
         "token \"~U\" is not in the table"},
        {"blank turning after a jump", [](Sample& s) { s.cells[4].first = "B_CXXXXXXXXX"; }, 4,
         "blank cell after a jump or stop platform"},
        {"decoy behind a turn", [](Sample& s) { s.cells[2].first = "N_C<NS>XXXXX"; }, 2,
         "false platform in <> lands on cell 1"},
        {"turning flying platform", [](Sample& s) { s.cells[7].first = "F_CXXXXXXXXX"; }, 7,
         "swings over cell 8"},
        {"diagonal cell with nothing flying", [](Sample& s) { s.cells[5].first = "N_S~WXXXXXXX"; }, 5,
         "cannot be reached"},
        {"delay with nothing to delay", [](Sample& s) { s.cells[1].second = "P2"; }, 1,
         "delays no flying platform"},
        {"checkpoint without digit", [](Sample& s) { s.cells[1].second = "P"; }, 1, "needs a delay digit"},
        {"wrong checkpoint count", [](Sample& s) { s.cells[5].second = "RX"; }, -1,
         "2 \"RX\" checkpoints, the table says 1"},
        {"kind missing", [](Sample& s) { s.cells[6].first = "N_SXXXXXXXXX"; }, -1, "never uses kind 'S'"},
        {"lane too short", [](Sample& s) { s.cells.pop_back(); }, -1, "platform lane has 9 entries"},
    };
    for (const Case& c : cases) {
        // A fresh sample for each case, so that one edit never carries over into the next.
        Sample s;
        c.breakIt(s);
        const auto failures = LintMap(MakeMap(s.cells, 3, 6), s.expected);
        EXPECT_TRUE(Names(failures, c.index, c.rule))
            << c.what << ": expected [" << c.index << "] " << c.rule << ", got\n"
            << Join(failures);
    }
}

TEST(MapLintTest, TableNumbersAndUnequalLanes) {
    Sample s;
    GameMap map = MakeMap(s.cells, 5, 6);
    // Added straight to the built map, which gives 11 objects against 10 platforms; MakeMap could
    // not produce that.
    map.objects.push_back("ZX");
    const auto failures = LintMap(map, s.expected);
    EXPECT_TRUE(Names(failures, -1, "preSpawnLength 5, the table says 3")) << Join(failures);
    EXPECT_TRUE(Names(failures, -1, "lanes differ in length")) << Join(failures);
    // Searching backwards from position 0 can match only at the very start, so this checks that a
    // description opens with the map's name.
    EXPECT_EQ(Describe(failures.front()).rfind("sample", 0), 0u);
}

TEST(MapLintTest, EndlessMapRules) {
    MapExpectation e;
    e.name = "eSample";
    e.endless = true;
    e.length = 4;
    e.preSpawnLength = 5;
    e.ruzivoProb = 4;
    e.kinds = "NJB";
    // Tokens listed here are allowed, not required: the good map below uses neither and still
    // passes.
    e.tokens = {"_T", "()"};
    e.speedUpPoints = 1;
    // An endless map has no finish cell. The single "SX" on cell 1 is the one speed-up point
    // expected above.
    const Cells good = {
        {"N_SXXXXXXXXX", "ZX"}, {"J_CXXXXXXXXX", "SX"}, {"B_SXXXXXXXXX", "XX"}, {"N_CXXXXXXXXX", "ZX"}};
    EXPECT_TRUE(LintMap(MakeMap(good, 5, 4), e).empty()) << Join(LintMap(MakeMap(good, 5, 4), e));

    // Each variation starts from its own copy of the good map, so it differs only by its own edit.
    // Here cells 0 and 1 both carry "SX", which makes two.
    Cells twoSpeedUps = good;
    twoSpeedUps[0].second = "SX";
    EXPECT_TRUE(Names(LintMap(MakeMap(twoSpeedUps, 5, 4), e), -1, "2 speed-up points"));

    Cells withCheckpoint = good;
    withCheckpoint[3].second = "RX";
    EXPECT_TRUE(Names(LintMap(MakeMap(withCheckpoint, 5, 4), e), 3, "checkpoint in an endless map"));

    // The map before may end on a jump platform: an opening blank must go straight on.
    Cells openingBlank = good;
    openingBlank[0].first = "B_XXXXXXXXXX";
    // A blank must carry "XX", so the object changes too and the direction is left as the only
    // thing wrong.
    openingBlank[0].second = "XX";
    EXPECT_TRUE(Names(LintMap(MakeMap(openingBlank, 5, 4), e), 0, "blank cell after a jump or stop"));

    Cells stopInWorld2 = good;
    // A kind outside the table is reported at its cell, here 3, unlike a listed kind that is never
    // used, which is reported at -1.
    stopInWorld2[3].first = "S_CXXXXXXXXX";
    EXPECT_TRUE(Names(LintMap(MakeMap(stopInWorld2, 5, 4), e), 3, "kind 'S' is not in the table"));
}

// The tool itself, when the build has made it: `vozi-levels lint` exits 0 on the real catalogue.
TEST(VoziLevelsToolTest, LintPasses) {
#ifdef VOZI_TOOLS_DIR
    const std::filesystem::path tool = std::filesystem::path(VOZI_TOOLS_DIR) / "vozi-levels" / "vozi-levels";
    // Without this check a missing tool would fail the lint line, and would also satisfy the
    // second one, since the shell returns non-zero for a command it cannot find.
    if (!std::filesystem::exists(tool)) GTEST_SKIP() << tool << " is not built";
    EXPECT_EQ(std::system((tool.string() + " lint > /dev/null").c_str()), 0);
    // A seed that is not a number must be refused with a non-zero exit; the error output is
    // discarded because it is expected.
    EXPECT_NE(std::system((tool.string() + " print 3 --seed x > /dev/null 2>&1").c_str()), 0);
#else
    GTEST_SKIP() << "built without the tools directory";
#endif
}

}  // namespace
}  // namespace vozi
