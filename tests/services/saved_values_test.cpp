// Stored values that a player, a tool or a changed clock may leave in saved progress: counters at
// the end of their range, stamps far in the past or in the future, energy, speed and level numbers
// that the game can never reach. None may overflow, lock the player out or show on screen.
#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <string>

#include "engine/Log.h"
#include "engine/Ui.h"
#include "scenarios/PlayWorld.h"
#include "scenarios/StageWorld.h"

namespace {
using scenarios::kClockStart;
using scenarios::Overlays;
using scenarios::PlayWorld;
using scenarios::StageWorld;

std::string LabelText(const std::string& name) {
    engine::GameObject* g = engine::GameObject::Find(name);
    auto* t = g ? g->GetComponent<engine::Text>() : nullptr;
    return t ? t->text : "<absent>";
}

TEST(SavedValuesTest, CountersAtTheEndOfTheirRangeStayThereInsteadOfWrapping) {
    {
        PlayWorld w(
            {{"levelNum", 2}, {"gameTimes", INT_MAX}, {"zombiesNum", INT_MAX}, {"ticketsNum", INT_MAX}});
        w.Game()->GameStart();
        EXPECT_EQ(w.Int("gameTimes"), INT_MAX);
        EXPECT_EQ(w.Game()->gameTimes, INT_MAX);
        w.Game()->GameResetFromOver();
        EXPECT_EQ(w.Int("gameTimes"), INT_MAX);
        w.Score()->zombies = 5;
        w.Score()->RecordScore(true);
        EXPECT_EQ(w.Int("zombiesNum"), INT_MAX);
        EXPECT_EQ(w.Int("ticketsNum"), INT_MAX);
    }
    PlayWorld low({{"levelNum", 2}, {"zombiesNum", INT_MIN + 1}});
    low.Score()->zombies = 3;
    low.Score()->RecordScore(false);
    EXPECT_EQ(low.Int("zombiesNum"), INT_MIN + 4);
}

struct StampCase {
    const char* name;
    std::string stamp;
    std::string storedAfter;  // "now": the scene's start
};

class EnergyStampTest : public testing::TestWithParam<StampCase> {};

// A stamp out of range counts as none: the meter starts a fresh five minutes.
TEST_P(EnergyStampTest, AStampOutOfRangeStartsAFreshInterval) {
    const StampCase c = GetParam();
    PlayWorld w({{"levelNum", 2}, {"energyNum", 5}}, {{"lastGetEnergyTs", c.stamp}});
    EXPECT_EQ(w.Int("energyNum"), 5);
    EXPECT_EQ(w.Ui()->EnergyTimerTxt->text, "05:00");
    EXPECT_EQ(w.Text("lastGetEnergyTs"), std::to_string(kClockStart));
    w.Run(300.5);
    EXPECT_EQ(w.Int("energyNum"), 6);
}

INSTANTIATE_TEST_SUITE_P(Stamps, EnergyStampTest,
                         testing::Values(StampCase{"stampInTheYear10000", "253402300800", "now"},
                                         StampCase{"largest64BitNumber", "9223372036854775807", "now"},
                                         StampCase{"smallest64BitNumber", "-9223372036854775808", "now"},
                                         StampCase{"beforeTheEpoch", "-5", "now"}),
                         [](const testing::TestParamInfo<StampCase>& info) {
                             return std::string(info.param.name);
                         });

// A stamp later than now (the clock set back) is kept, on the play screen and on the stage-select
// screen: nothing is granted and the countdown shows the longer wait until the clock passes it.
TEST(SavedValuesTest, AnEnergyStampInTheFutureIsKeptAndGrantsNothing) {
    const struct {
        const char* name;
        int64_t ahead;
        const char* timer;
    } cases[] = {
        {"clockSetBack55Minutes", 55 * 60, "60:00"},
        {"clockSetBackADay", 86400, "1445:00"},
        {"lastSecondOfTheYear9999", 253402300799 - kClockStart, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string stamp = std::to_string(kClockStart + c.ahead);
        {
            PlayWorld w({{"levelNum", 2}, {"energyNum", 0}}, {{"lastGetEnergyTs", stamp}});
            if (c.timer) EXPECT_EQ(w.Ui()->EnergyTimerTxt->text, c.timer);
            w.Run(310.0);
            EXPECT_EQ(w.Int("energyNum"), 0);
            EXPECT_EQ(w.Text("lastGetEnergyTs"), stamp);
            EXPECT_EQ(w.Ui()->EnergyNumTxt->text, "0 / 9");
        }
        {
            StageWorld w({{"energyNum", 0}}, {{"lastGetEnergyTs", stamp}});
            if (c.timer) EXPECT_EQ(w.C()->EnergyTimerTxt->text, c.timer);
            w.Run(310.0);
            EXPECT_EQ(w.Int("energyNum"), 0);
            EXPECT_EQ(w.Text("lastGetEnergyTs"), stamp);
            EXPECT_EQ(w.C()->EnergyNumTxt->text, "0 / 9");
        }
    }
}

TEST(SavedValuesTest, TutorialStampsOutOfRangeCountAsNoneAndFutureOnesAsNow) {
    // Level 2's tutorial repeats when 4800 s have passed since it was last shown.
    const struct {
        const char* stamp;
        bool shown;
        std::string storedAfter;
    } cases[] = {
        {"-9223372036854775808", true, std::to_string(kClockStart)},  // none: shown, stamped now
        {"9223372036854775807", true, std::to_string(kClockStart)},
        {"4102444800", false, std::to_string(kClockStart)},  // the year 2100: as if shown just now
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stamp);
        PlayWorld w({{"levelNum", 2}}, {{"lastTutorialTs2", c.stamp}}, 7, Overlays::AsShown);
        EXPECT_EQ(w.Shown(w.Ui()->TutorialCover), c.shown);
        EXPECT_EQ(w.Text("lastTutorialTs2"), c.storedAfter);
    }
}

TEST(SavedValuesTest, EnergyOutsideTheMeterIsHeldToNoughtToNine) {
    {
        PlayWorld w({{"levelNum", 2}, {"energyNum", 500}});
        EXPECT_EQ(w.Ui()->EnergyNumTxt->text, "9 / 9");
        EXPECT_EQ(w.Ui()->EnergyTimerTxt->text, "");
        w.Ball()->VoziStart();  // spent from a full meter: 8 and a stamp
        EXPECT_EQ(w.Int("energyNum"), 8);
        EXPECT_EQ(w.Text("lastGetEnergyTs"), std::to_string(kClockStart));
    }
    {
        PlayWorld w({{"levelNum", 2}, {"energyNum", -5}});
        EXPECT_EQ(w.Ui()->EnergyNumTxt->text, "0 / 9");
        w.Ball()->VoziStart();
        EXPECT_FALSE(w.Ball()->gameStart);  // no energy: refused
        EXPECT_EQ(w.Int("energyNum"), -5);  // and nothing written over it
        w.Ui()->AddEnergy(2);
        EXPECT_EQ(w.Int("energyNum"), 2);
    }
    {
        PlayWorld w({{"levelNum", 2}, {"energyNum", INT_MAX}});
        w.Ui()->AddEnergy(9);
        EXPECT_EQ(w.Int("energyNum"), 9);
    }
}

TEST(SavedValuesTest, ASpeedLevelAboveSevenOnANormalLevelPlaysAndScoresAsSeven) {
    {
        PlayWorld w({{"levelNum", 2}, {"voziSpeedLevel", 99}, {"lastVoziSpeedLevel2", 99}});
        EXPECT_EQ(w.Ball()->speedLevel, 7);
        EXPECT_FLOAT_EQ(w.Ball()->speed, 10.0f);
        w.Score()->RecordScore(true);
        EXPECT_EQ(w.Score()->speedBonus, 7 * 30 + 10);
    }
    PlayWorld endless({{"levelNum", 2000}, {"voziSpeedLevel", 99}, {"lastVoziSpeedLevel2000", 99}});
    EXPECT_EQ(endless.Ball()->speedLevel, 9);
    endless.Score()->RecordScore(true);
    EXPECT_EQ(endless.Score()->speedBonus, 9 * 30 + 10);
}

TEST(SavedValuesTest, ALevelNumberWithNoMapIsLevelOneEverywhereWithOneLogLine) {
    for (int stored : {250, 0, -1, 17, 999, 1500, 5000, INT_MIN, INT_MAX}) {
        SCOPED_TRACE(stored);
        engine::LogCapture log;
        PlayWorld w({{"levelNum", stored}, {"highScore1", 77}});
        EXPECT_EQ(w.Game()->levelNum, 1);
        EXPECT_FALSE(w.Game()->isEndlessMode);
        EXPECT_EQ(w.Ball()->levelNum, 1);
        // The score keeper reads a missing level as 0, and a stored 0 cannot be told from a missing one.
        EXPECT_EQ(w.Score()->levelNum, stored == 0 ? 0 : 1);
        EXPECT_EQ(LabelText("stageLabel"), "Stage  1 - 1");
        EXPECT_EQ(LabelText("StartHighScore"), "Best: 77");
        int lines = 0;
        for (const std::string& line : log.Lines())
            lines += line == "Level " + std::to_string(stored) + " has no map, playing level 1 instead";
        EXPECT_EQ(lines, 1);
        w.Game()->AddLevelNum();
        EXPECT_EQ(w.Int("levelNum"), 2);  // finishing it opens level 2
    }
}

}  // namespace
