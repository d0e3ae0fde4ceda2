// Energy on the play screen: spending, the refill timer with its countdown text, and rewards.
#include "app/Energy.h"

#include <gtest/gtest.h>

#include <optional>

#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/Time.h"
#include "scenarios/PlayWorld.h"

namespace {

using scenarios::kClockStart;
using scenarios::PlayWorld;
using vozi::UiManager;

// Checks the energy meter twice: through the play screen, with stored values seeded before the
// world opens, and as a bare EnergyMeter that is handed the time. Both work on two stored values,
// energyNum from 0 to 9 and lastGetEnergyTs, the stamp in seconds from which the wait is counted.
// A tick grants one unit per whole 300 s since the stamp and yields the countdown text. A reward
// raises the energy but leaves the stamp alone, and makes the next tick do nothing but clear the
// skip.
struct CountdownCase {
    int64_t seconds;
    const char* text;
};

class EnergyCountdownTextTest : public testing::TestWithParam<CountdownCase> {};

// Minutes are not carried into hours: 299 s is 4 * 60 + 59 and gives "04:59", while 3600 s gives
// "60:00".
TEST_P(EnergyCountdownTextTest, MinutesAndSecondsToTheNextUnit) {
    EXPECT_EQ(vozi::EnergyMeter::CountdownText(GetParam().seconds), GetParam().text);
}

INSTANTIATE_TEST_SUITE_P(Times, EnergyCountdownTextTest,
                         testing::Values(CountdownCase{300, "05:00"}, CountdownCase{299, "04:59"},
                                         CountdownCase{9, "00:09"}, CountdownCase{10, "00:10"},
                                         CountdownCase{1, "00:01"}, CountdownCase{599, "09:59"},
                                         CountdownCase{600, "10:00"},  // no leading zero from 10 minutes on
                                         CountdownCase{3600, "60:00"}));

// A stored meter before the screen opens, and the energy, timer text and stamp its first tick must
// leave behind.
struct TickCase {
    const char* name;
    int energy;
    std::optional<std::string> stamp;  // none: no stamp stored
    int energyAfter;
    const char* timer;
    bool stampIsNow;  // the stored stamp is the scene's start afterwards
};

class EnergyTickTest : public testing::TestWithParam<TickCase> {};

TEST_P(EnergyTickTest, TheFirstTickWhenTheScreenOpens) {
    const TickCase c = GetParam();
    std::map<std::string, std::string> text;
    // Without a stamp the key is left out altogether, which is a different case from a stamp that
    // cannot be read.
    if (c.stamp) text["lastGetEnergyTs"] = *c.stamp;
    // Building the world opens the screen and runs the first tick, so the results can be checked
    // without running any time.
    PlayWorld w({{"levelNum", 2}, {"energyNum", c.energy}}, text);
    EXPECT_EQ(w.Int("energyNum"), c.energyAfter);
    EXPECT_EQ(w.Ui()->EnergyTimerTxt->text, c.timer);
    EXPECT_EQ(w.Ui()->EnergyNumTxt->text, std::to_string(c.energyAfter) + " / 9");
    if (c.stampIsNow) {
        EXPECT_EQ(w.Text("lastGetEnergyTs"), std::to_string(kClockStart));
    } else {
        EXPECT_EQ(w.Text("lastGetEnergyTs"), c.stamp.value_or("<none>"));
    }
}

// A stamp the given number of seconds before the scene starts; a negative number puts it in the
// future, so Ago(-3300) lies 55 minutes ahead.
std::string Ago(int64_t seconds) { return std::to_string(kClockStart - seconds); }

// 17 minutes are 1020 s, or three whole intervals, so 5 becomes 8; the 120 s left over are dropped
// because the stamp moves to now, and the timer starts again at 05:00. Three hours would give 36
// units, but the meter stops at 9. With the stamp 3300 s ahead the wait is 3300 + 300 = 3600 s. A
// stamp that does not parse counts as none and is replaced.
INSTANTIATE_TEST_SUITE_P(
    Meters, EnergyTickTest,
    testing::Values(TickCase{"threeUnitsAfter17Minutes", 5, Ago(17 * 60), 8, "05:00", true},
                    TickCase{"fullAfterThreeHours", 7, Ago(3 * 3600), 9, "", true},
                    TickCase{"oneSecondToGo", 5, Ago(299), 5, "00:01", false},
                    // A stamp later than now stays: the clock set back 55 minutes shows the
                    // longer wait and grants nothing.
                    TickCase{"clockSetBack55Minutes", 5, Ago(-55 * 60), 5, "60:00", false},
                    TickCase{"fullMeterShowsNoTimer", 9, Ago(5000), 9, "", false},
                    TickCase{"noStampYet", 4, std::nullopt, 4, "05:00", true},
                    TickCase{"unreadableStamp", 4, std::string("12ab"), 4, "05:00", true},
                    TickCase{"emptyMeterCountsDown", 0, Ago(60), 0, "04:00", false}),
    [](const testing::TestParamInfo<TickCase>& info) { return std::string(info.param.name); });

TEST(EnergyTest, TheTimerTicksEverySecond) {
    // The stamp is 290 s old, so 10 s remain; the tick at the end of them grants the unit and
    // stamps the current time.
    PlayWorld w({{"levelNum", 2}, {"energyNum", 3}}, {{"lastGetEnergyTs", Ago(290)}});
    EXPECT_EQ(w.Ui()->EnergyTimerTxt->text, "00:10");
    w.Run(10.0);
    EXPECT_EQ(w.Int("energyNum"), 4);
    EXPECT_EQ(w.Ui()->EnergyTimerTxt->text, "05:00");
    EXPECT_EQ(w.Text("lastGetEnergyTs"), std::to_string(engine::Clock::Now()));
}

// What one attempt costs. The field stamped says whether the click moves the refill stamp to the
// present, and outOfEnergy whether the event of that name is sent.
struct SpendCase {
    const char* name;
    int energy;
    bool developer;
    int energyAfter;
    bool stamped;
    bool outOfEnergy;
};

class EnergySpendTest : public testing::TestWithParam<SpendCase> {};

// Spending from a full meter starts the wait, so the stamp becomes the time of the click. Below
// nine a wait is already running and must not be restarted, so the stamp stays. A developer pays
// nothing.
TEST_P(EnergySpendTest, StartingAnAttemptTakesOneUnit) {
    const SpendCase c = GetParam();
    // The stamp is 100 s old and two more seconds run before the click, well short of 300, so no
    // refill disturbs the counts.
    PlayWorld w({{"levelNum", 6}, {"energyNum", c.energy}, {"isDeveloper", c.developer ? 1 : 0}},
                {{"lastGetEnergyTs", Ago(100)}});
    w.Run(2.0);
    ASSERT_TRUE(w.Click("startBtn"));
    EXPECT_TRUE(w.Ball()->gameStart);
    EXPECT_EQ(w.Int("energyNum"), c.energyAfter);
    EXPECT_EQ(w.Text("lastGetEnergyTs"), c.stamped ? std::to_string(engine::Clock::Now()) : Ago(100));
    EXPECT_EQ(w.Events("OutOfEnergy").size(), c.outOfEnergy ? 1u : 0u);
    EXPECT_EQ(w.Ui()->EnergyNumTxt->text, std::to_string(c.energyAfter) + " / 9");
}

INSTANTIATE_TEST_SUITE_P(Meters, EnergySpendTest,
                         testing::Values(SpendCase{"full", 9, false, 8, true, false},
                                         SpendCase{"five", 5, false, 4, false, false},
                                         SpendCase{"last", 1, false, 0, false, true},
                                         SpendCase{"developer", 5, true, 5, false, false}),
                         [](const testing::TestParamInfo<SpendCase>& info) {
                             return std::string(info.param.name);
                         });

TEST(EnergySpendTest, TheLastUnitTurnsTheStartTextToOutOfEnergy) {
    PlayWorld w({{"levelNum", 1}, {"energyNum", 1}});
    EXPECT_EQ(w.Ui()->startBtnTxt->text, "Tap to roll\nTap again to turn");
    ASSERT_TRUE(w.Click("startBtn"));
    EXPECT_EQ(w.Ui()->startBtnTxt->text, "Out of energy");
}

TEST(EnergyTest, TheTickAfterARewardOnlyClearsTheSkip) {
    // Of the 300 s, 100 have passed, which leaves 200 s, or "03:20".
    PlayWorld w({{"levelNum", 2}, {"energyNum", 3}}, {{"lastGetEnergyTs", Ago(100)}});
    ASSERT_EQ(w.Ui()->EnergyTimerTxt->text, "03:20");
    engine::LogCapture log;
    w.Ui()->AddEnergy(9);
    EXPECT_TRUE(log.Contains("www Addenergy 9"));
    EXPECT_EQ(w.Int("energyNum"), 9);
    // The number is redrawn at once by the reward; the timer has to wait for a tick, and the first
    // one is skipped.
    EXPECT_EQ(w.Ui()->EnergyNumTxt->text, "9 / 9");
    w.Run(1.0);
    EXPECT_EQ(w.Ui()->EnergyTimerTxt->text, "03:20");  // the skipped tick
    // The second tick sees a full meter and blanks the timer.
    w.Run(1.0);
    EXPECT_EQ(w.Ui()->EnergyTimerTxt->text, "");
    EXPECT_EQ(w.Text("lastGetEnergyTs"), Ago(100));  // a reward does not touch the stamp
}

TEST(EnergyTest, AddingIsCappedAtNine) {
    PlayWorld w({{"levelNum", 2}, {"energyNum", 8}});
    w.Ui()->AddEnergy(2);
    EXPECT_EQ(w.Int("energyNum"), 9);
}

// The stamp is 290 s old. After 5 s it is 295 s old and nothing is granted; after 11 s it is 301 s
// old, so a tick has given the unit and hidden the hint.
TEST(EnergyTest, TheGetEnergyHintStaysUntilATickFindsEnergy) {
    PlayWorld w({{"levelNum", 2}, {"energyNum", 0}}, {{"lastGetEnergyTs", Ago(290)}});
    w.Ui()->ResumeNoEnergy();
    EXPECT_TRUE(w.Shown(w.Ui()->HintGetEnergy));
    w.Run(5.0);
    EXPECT_TRUE(w.Shown(w.Ui()->HintGetEnergy));
    w.Run(6.0);
    EXPECT_EQ(w.Int("energyNum"), 1);
    EXPECT_FALSE(w.Shown(w.Ui()->HintGetEnergy));
}

TEST(EnergyTest, WithNoAdsTheVideoButtonFillsTheMeter) {
    PlayWorld w({{"levelNum", 2}, {"energyNum", 0}});
    w.Ui()->ResumeNoEnergy();
    ASSERT_TRUE(w.Click("HintGetEnergy"));
    EXPECT_TRUE(w.Shown(w.Ui()->DialogRewardCover));
    EXPECT_FALSE(w.Shown(w.Ui()->HintGetEnergy));
    EXPECT_EQ(w.Ui()->GetEnergyVideoBtnTxt->text, "Watch a video\nFull energy");
    // Unlike the video button, the interstitial button gives no energy when no ad is loaded.
    ASSERT_TRUE(w.Click("GetEnergyInterstitialBtn"));  // nothing loaded: the dialog stays
    EXPECT_TRUE(w.Shown(w.Ui()->DialogRewardCover));
    EXPECT_EQ(w.Int("energyNum"), 0);
    ASSERT_TRUE(w.Click("GetEnergyVideoBtn"));
    EXPECT_FALSE(w.Shown(w.Ui()->DialogRewardCover));
    EXPECT_EQ(w.Int("energyNum"), 9);
    const auto sent = w.Events("ClickGetVideo2");
    // Must stop the test on failure, because the next line reads the first element.
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].params[0].text, "0_");
}

// The meter's rules on their own, with "now" passed in, as any screen that shows the meter uses
// them: one tick after another on a bare store.
TEST(EnergyMeterTest, TicksGrantWholeIntervalsFromTheStamp) {
    using vozi::EnergyMeter;
    using Show = EnergyMeter::Tick::Show;
    // One tick with its time passed in. The flag storeMissingStamp chooses whether an absent stamp
    // is written to the store or only assumed to be now for this tick.
    struct Case {
        const char* name;
        int energy;
        const char* stamp;  // nullptr: none stored
        int64_t now;
        bool storeMissingStamp;
        Show show;
        int energyAfter;
        const char* timer;
        const char* stampAfter;  // nullptr: still none
    };
    // The stamp moves to now when units are granted, not to the last whole interval: after 1020 s
    // it is 2020 rather than 1900. A meter that is already full keeps its old stamp. For the stamp
    // at 10000, 299 s later one second is left, and at exactly 300 s the unit arrives.
    const Case cases[] = {
        {"full", 9, "1000", 5000, true, Show::Full, 9, "", "1000"},
        {"counting", 4, "1000", 1001, true, Show::Countdown, 4, "04:59", "1000"},
        {"17 minutes: three units", 5, "1000", 1000 + 17 * 60, true, Show::Countdown, 8, "05:00", "2020"},
        {"3 hours: full", 7, "1000", 1000 + 3 * 3600, true, Show::Full, 9, "", "11800"},
        // A stamp later than now (the clock was set back) stays; nothing until now passes it + 300.
        {"clock set back", 3, "10000", 10000 - 55 * 60, true, Show::Countdown, 3, "60:00", "10000"},
        {"clock set back: stamp passed", 3, "10000", 10000 + 299, true, Show::Countdown, 3, "00:01", "10000"},
        {"clock set back: one unit", 3, "10000", 10000 + 300, true, Show::Countdown, 4, "05:00", "10300"},
        {"no stamp: stored", 3, nullptr, 700, true, Show::Countdown, 3, "05:00", "700"},
        {"no stamp: only used", 3, nullptr, 700, false, Show::Countdown, 3, "05:00", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new engine for each row gives an empty store, so no energy or stamp carries over from
        // the row before.
        engine::Engine eng;
        eng.store().SetInt("energyNum", c.energy);
        if (c.stamp) eng.store().SetString("lastGetEnergyTs", c.stamp);
        EnergyMeter meter;
        const EnergyMeter::Tick tick = meter.RefillTick(c.now, c.storeMissingStamp);
        EXPECT_EQ(tick.show, c.show);
        EXPECT_EQ(tick.energy, c.energyAfter);
        EXPECT_EQ(tick.timerText, c.timer);
        EXPECT_EQ(eng.store().GetInt("energyNum", 9), c.energyAfter);
        EXPECT_EQ(eng.store().GetString("lastGetEnergyTs", "<none>"), c.stampAfter ? c.stampAfter : "<none>");
    }
}

// Setting the clock back and forward again earns nothing, on either screen: the stamp is kept
// while the clock is behind it, so the empty meter stays empty until the real wait is over.
TEST(EnergyMeterTest, TheClockSetBackAndForwardAgainGrantsNothing) {
    using vozi::EnergyMeter;
    // A stamp is stored here, so both settings of the flag must behave alike.
    for (const bool storeMissingStamp : {true, false}) {
        SCOPED_TRACE(storeMissingStamp ? "play screen" : "stage-select screen");
        engine::Engine eng;
        eng.store().SetInt("energyNum", 0);
        eng.store().SetString("lastGetEnergyTs", "1000000");
        EnergyMeter meter;
        // Repeated because a grant or a moved stamp in one round would add up over the next ones.
        for (int round = 0; round < 3; ++round) {
            EXPECT_EQ(meter.RefillTick(1000000 - 86400, storeMissingStamp).energy, 0);  // a day back
            EXPECT_EQ(meter.RefillTick(1000000 + 10, storeMissingStamp).energy, 0);     // and forward
            // A second tick at the same moment changes nothing: 10 s of the wait have passed and
            // 290 s, "04:50", remain.
            EXPECT_EQ(meter.RefillTick(1000000 + 10, storeMissingStamp).timerText, "04:50");
        }
        // The default of 9 differs from the expected 0, so a missing value would fail the check.
        EXPECT_EQ(eng.store().GetInt("energyNum", 9), 0);
        EXPECT_EQ(eng.store().GetString("lastGetEnergyTs", ""), "1000000");
        // Exactly 300 s after the untouched stamp the first unit is due, however often the clock
        // was moved.
        EXPECT_EQ(meter.RefillTick(1000000 + 300, storeMissingStamp).energy, 1);
    }
}

TEST(EnergyMeterTest, ARewardCapsAtNineAndTheNextTickOnlyClearsItsFlag) {
    using vozi::EnergyMeter;
    engine::Engine eng;
    eng.store().SetInt("energyNum", 8);
    eng.store().SetString("lastGetEnergyTs", "1000");
    EnergyMeter meter;
    // Add returns the new energy: 8 + 2 is cut to 9. It also sets the flag that the next tick
    // clears.
    EXPECT_EQ(meter.Add(2), 9);
    // At 5000 the meter is full, yet this tick reports Nothing; only the one after it reports
    // Full.
    EXPECT_EQ(meter.RefillTick(5000, true).show, EnergyMeter::Tick::Show::Nothing);
    EXPECT_EQ(eng.store().GetString("lastGetEnergyTs", ""), "1000");  // a reward leaves the stamp
    EXPECT_EQ(meter.RefillTick(5001, true).show, EnergyMeter::Tick::Show::Full);
}

}  // namespace
