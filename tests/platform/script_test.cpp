// The headless script: every command form, and bad lines reported with their number.
#include <gtest/gtest.h>

#include "platform/headless/HeadlessScript.h"

using vozi::platform::ParseScript;
using Kind = vozi::platform::ScriptCommand::Kind;

TEST(HeadlessScript, ParsesEveryCommandAndSortsByTime) {
    auto r = ParseScript(
        "# a comment line\n"
        "\n"
        "at 2.5 click StartBtn   # press the start control\n"
        "at 1 tap\n"
        "at 3 back\n"
        "at 4 clock 2026-12-24T08:30:00\n"
        "at 4 clock +3600\n"
        "at 5 dump out/state.json\n"
        "at 6 quit\n");
    ASSERT_TRUE(r.ok()) << r.error;
    // ASSERT rather than EXPECT, because the indexing below would read past the end of a shorter
    // list.
    ASSERT_EQ(r.commands.size(), 7u);
    // The tap stands after the click in the text but has the earlier time, 1 against 2.5, so it
    // comes first once sorted.
    EXPECT_EQ(r.commands[0].kind, Kind::Tap);
    EXPECT_EQ(r.commands[1].kind, Kind::Click);
    // An exact match: neither the spaces nor the # remark after the name may end up in the
    // argument.
    EXPECT_EQ(r.commands[1].arg, "StartBtn");
    EXPECT_DOUBLE_EQ(r.commands[1].at, 2.5);
    EXPECT_EQ(r.commands[3].kind, Kind::ClockSet);
    EXPECT_EQ(r.commands[4].kind, Kind::ClockAdvance);  // same time: file order kept
    EXPECT_EQ(r.commands[4].seconds, 3600);
    EXPECT_EQ(r.commands[5].arg, "out/state.json");
    EXPECT_EQ(r.commands[6].kind, Kind::Quit);
    EXPECT_EQ(r.commands[6].line, 9);
}

TEST(HeadlessScript, ClicksByPathAndScrollsTheWheel) {
    auto r = ParseScript("at 1 click World2/StageSelectBtn2000\nat 2 scroll 3\nat 3 scroll -100\n");
    ASSERT_TRUE(r.ok()) << r.error;
    ASSERT_EQ(r.commands.size(), 3u);
    EXPECT_EQ(r.commands[0].arg, "World2/StageSelectBtn2000");
    // A scroll has no field of its own for the amount: it arrives in `seconds`, sign included.
    EXPECT_EQ(r.commands[1].kind, Kind::Scroll);
    EXPECT_EQ(r.commands[1].seconds, 3);
    EXPECT_EQ(r.commands[2].seconds, -100);
    // The amount must be a whole number with at most one sign. -100 passed above, while 101 is
    // already out of range.
    for (const char* bad :
         {"at 1 scroll\n", "at 1 scroll up\n", "at 1 scroll 101\n", "at 1 scroll --2\n", "at 1 scroll 1.5\n"})
        EXPECT_FALSE(ParseScript(bad).ok()) << bad;
}

TEST(HeadlessScript, BadLinesAreReportedWithTheirLineNumber) {
    struct Case {
        const char* text;
        const char* expect;
    };
    const Case cases[] = {
        {"at 1 tap\nat x tap\n", "line 2: bad time"},
        {"at -1 tap\n", "line 1: bad time"},
        {"at 1 jump\n", "line 1: unknown command 'jump'"},
        {"at 1 click\n", "line 1: wrong number of arguments for 'click'"},
        {"at 1 tap now\n", "line 1: wrong number of arguments for 'tap'"},
        {"tap at 1\n", "line 1: expected 'at TIME COMMAND'"},
        {"at 1 clock 2026-02-30T00:00:00\n", "line 1: bad date"},
        {"at 1 clock 1969-12-31T12:00:00\n", "line 1: bad date"},
        {"at 1 clock 0001-01-01T00:00:00\n", "line 1: bad date"},
        {"at 1 clock +-5\n", "line 1: bad clock advance"},
        {"\n\n\nat 2\n", "line 4: expected"},
    };
    for (const auto& c : cases) {
        auto r = ParseScript(c.text);
        EXPECT_FALSE(r.ok()) << c.text;
        EXPECT_NE(r.error.find(c.expect), std::string::npos) << r.error;
        EXPECT_TRUE(r.commands.empty());
    }
}
