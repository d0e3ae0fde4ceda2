// The analytics gate and the parameter conventions.
#include <gtest/gtest.h>

#include "engine/Engine.h"
#include "fakes/FakeServices.h"
#include "services/CommonUsage.h"
#include "services/LogManager.h"

using vozi::CommonUsage;
using vozi::LogManager;

namespace {
// Gives each test a fake service set and an engine built on it. NewRun replaces the engine while
// the fakes live as long as the test, so one event list serves all its runs.
struct LogManagerTest : ::testing::Test {
    fakes::FakeServiceSet fakes;
    std::unique_ptr<engine::Engine> eng;
    void SetUp() override { NewRun(); }
    // A fresh run of the app over the same store.
    void NewRun(int isLogEnable = 1, int isDeveloper = 0) {
        // The store is taken from the old engine before that engine is destroyed, so saved values
        // survive into the next run; the first call has no engine yet and starts with a new store.
        auto store = eng ? eng->storePtr() : std::make_shared<engine::MemoryStore>();
        eng.reset();
        engine::EngineConfig cfg;
        cfg.store = store;
        cfg.services = fakes.Set();
        eng = std::make_unique<engine::Engine>(cfg);
        // Both flags are written before any LogEvent of the run, because the first read settles
        // the gate.
        eng->store().SetInt("isLogEnable", isLogEnable);
        eng->store().SetInt("isDeveloper", isDeveloper);
        fakes.analytics->events.clear();
    }
    const std::vector<fakes::SentEvent>& sent() { return fakes.analytics->events; }
};
}  // namespace

TEST_F(LogManagerTest, EveryOverloadSendsByTheConventions) {
    LogManager::LogEvent("ClickRaffleBtn");
    LogManager::LogEvent("GameStart", "StageNum", 0);
    LogManager::LogEvent("Stamp", "ts", int64_t{1797983999});
    LogManager::LogEvent("Speed", "value", 4.2f);
    LogManager::LogEvent("Speed", "value", 1.0f);
    LogManager::LogEvent("ShowHint", "type", "energy");
    LogManager::LogNumEvent("Raw", "n", 12);
    LogManager::LogEvent("GameOver_Endless", {{"StageNum", 1000}, {"VoziSpeedLevel", 3}, {"GameTimes", 12}});

    ASSERT_EQ(sent().size(), 8u);
    EXPECT_TRUE(sent()[0].params.empty());
    struct Expect {
        size_t event;
        size_t param;
        const char* name;
        const char* text;
    };
    // Each event index is the position of a call above. Whole numbers end in "_", 1.0f loses its
    // decimals and becomes "1_", and a string such as "energy" stays bare. Event 6 is left out
    // because LogNumEvent, alone among these calls, sends a real number.
    const Expect cases[] = {
        {1, 0, "StageNum", "0_"},       {2, 0, "ts", "1797983999_"}, {3, 0, "value", "4.2_"},
        {4, 0, "value", "1_"},          {5, 0, "type", "energy"},    {7, 0, "StageNum", "1000_"},
        {7, 1, "VoziSpeedLevel", "3_"}, {7, 2, "GameTimes", "12_"},
    };
    for (const auto& c : cases) {
        const auto& p = sent()[c.event].params.at(c.param);
        EXPECT_EQ(p.name, c.name);
        EXPECT_FALSE(p.isNumber);
        EXPECT_EQ(p.text, c.text) << sent()[c.event].name;
    }
    EXPECT_TRUE(sent()[6].params[0].isNumber);
    EXPECT_EQ(sent()[6].params[0].number, 12);
}

TEST_F(LogManagerTest, TheGateIsReadOnceAndStaysClosedForTheRun) {
    // Either value closes the gate at the first event, so writing 1 afterwards changes nothing for
    // the second.
    for (int undecided : {-1, 0}) {
        NewRun(undecided);
        LogManager::LogEvent("GameStart");
        eng->store().SetInt("isLogEnable", 1);  // the check finishing later does not reopen it
        LogManager::LogEvent("GameStart", "StageNum", 1);
        EXPECT_TRUE(sent().empty()) << undecided;
    }
    NewRun(1);
    LogManager::LogEvent("GameStart");
    eng->store().SetInt("isLogEnable", 0);
    LogManager::LogEvent("GameStart");
    EXPECT_EQ(sent().size(), 2u);  // open stays open
}

TEST_F(LogManagerTest, DeveloperModeSendsNothingAndIsCachedForTheRun) {
    NewRun(1, 1);
    LogManager::LogEvent("GameStart");
    LogManager::LogEvent("X", {{"a", 1}});
    EXPECT_TRUE(sent().empty());
    eng->store().SetInt("isDeveloper", 0);  // a toggle takes effect at the next start only
    // The store already says 0, so this true can come only from the value cached earlier in the
    // run.
    EXPECT_TRUE(CommonUsage::isDeveloper());
    LogManager::LogEvent("GameStart");
    EXPECT_TRUE(sent().empty());
    NewRun(1, 0);
    LogManager::LogEvent("GameStart");
    EXPECT_EQ(sent().size(), 1u);
}
