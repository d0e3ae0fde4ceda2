// Start-up: the services in order, the first-run seed, the scene last left.
#include "app/Init.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "content/Scenes.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/Settings.h"
#include "fakes/FakeServices.h"
#include "fakes/ScopedSettings.h"

using namespace engine;

namespace {
// Boots the start-up scene on fake services and an in-memory store, then checks what Init leaves
// in both. Init starts the services and waits for the social SDK; once that is ready it seeds
// missing progress, reports the app start and asks for the next scene, which loads in the
// following frame. The analytics dependency check runs apart from this, and its result reaches the
// store through a frame on the main thread.
struct InitTest : ::testing::Test {
    fakes::FakeServiceSet fakes;
    // Held by the fixture as well as the engine, so values can be seeded before Boot and read
    // after it.
    std::shared_ptr<MemoryStore> store = std::make_shared<MemoryStore>();
    std::unique_ptr<Engine> eng;

    // Scenes must be registered before one is asked for. LoadScene only marks scene 0 as pending;
    // LoadPendingScene creates its objects, without running a frame.
    void Boot() {
        EngineConfig cfg;
        cfg.store = store;
        cfg.services = fakes.Set();
        eng = std::make_unique<Engine>(cfg);
        vozi::content::RegisterScenes();
        SceneManager::LoadScene(0);
        eng->LoadPendingScene();
    }
    // Null once the start-up scene has been left, because the object goes with it.
    vozi::Init* init() {
        GameObject* g = GameObject::Find("Init");
        return g ? g->GetComponent<vozi::Init>() : nullptr;
    }
};
}  // namespace

TEST_F(InitTest, FirstRunSeedsProgressAndOpensThePlayScene) {
    Boot();
    ASSERT_NE(init(), nullptr);
    // The default 99 tells a stored -1 from a value that was never written.
    EXPECT_EQ(store->GetInt("isLogEnable", 99), -1);
    EXPECT_FALSE(init()->hasStartedApp());  // waiting for the social SDK
    fakes.social->BecomeReady();
    EXPECT_EQ(store->GetInt("levelNum", -9), 1);
    EXPECT_EQ(store->GetInt("zombiesNum", -9), 20);
    EXPECT_EQ(store->GetInt("ticketsNum", -9), 1);
    EXPECT_EQ(fakes.social->appEvents, std::vector<std::string>{"AppStart"});
    EXPECT_EQ(fakes.social->activations, 1);
    eng->Frame(1 / 60.f);
    EXPECT_EQ(SceneManager::ActiveSceneIndex(), 2);
    EXPECT_EQ(GameObject::Find("Init"), nullptr);  // the start-up object ends with its scene
}

// Only a missing value or -1 is seeded. Zero is real progress, such as no tickets left, and must
// survive a restart.
TEST_F(InitTest, StoredValuesOtherThanMinusOneAreKept) {
    struct Case {
        const char* key;
        int stored;
        int expect;
    };
    const Case cases[] = {
        {"zombiesNum", 0, 0}, {"levelNum", -1, 1},  {"ticketsNum", -1, 1},
        {"levelNum", 7, 7},   {"ticketsNum", 0, 0},
    };
    for (const auto& c : cases) {
        store = std::make_shared<MemoryStore>();
        store->SetInt(c.key, c.stored);
        // Set before Boot so that the app starts, and seeds, within it.
        fakes.social->initialized = true;
        Boot();
        EXPECT_EQ(store->GetInt(c.key, -9), c.expect) << c.key << " " << c.stored;
        // Destroyed first, because Boot would otherwise build the new engine while the old one
        // still exists.
        eng.reset();
    }
}

// Scenes 1 and 2 are reopened. Scene 0 is the start-up scene itself, so it falls back to 2 just as
// the unknown 42 does.
TEST_F(InitTest, OpensTheSceneLastLeftAndFallsBackToPlayOnAnUnknownOne) {
    struct Case {
        int lastScene;
        int expect;
    };
    for (const Case c : {Case{1, 1}, Case{2, 2}, Case{0, 2}, Case{42, 2}}) {
        store = std::make_shared<MemoryStore>();
        store->SetInt("lastScene", c.lastScene);
        fakes.social->initialized = true;
        Boot();
        eng->Frame(1 / 60.f);
        EXPECT_EQ(SceneManager::ActiveSceneIndex(), c.expect) << c.lastScene;
        eng.reset();
    }
}

TEST_F(InitTest, StartsServicesInOrderAndAReadySocialSdkStartsTheAppAtOnce) {
    // Must be in place before Boot, during which the push service receives its id.
    fakes::ScopedSettings settings{{"pushAppId", "11111111-2222-3333-4444-555555555555"}};
    fakes.social->initialized = true;
    Boot();
    EXPECT_EQ(fakes.analytics->checks, 1);
    EXPECT_EQ(fakes.singleAds->initializeCalls, 1);
    EXPECT_EQ(fakes.push->calls, (std::vector<std::string>{"StartInit", "EndInit", "SetInFocusDisplaying"}));
    EXPECT_EQ(fakes.push->appId, "11111111-2222-3333-4444-555555555555");
    EXPECT_EQ(fakes.push->display, PushDisplay::Notification);
    // An SDK that is already initialised is not initialised again.
    EXPECT_EQ(fakes.social->initCalls, 0);
    EXPECT_TRUE(init()->hasStartedApp());  // within the step that created the object
    EXPECT_EQ(SceneManager::PendingSceneIndex(), 2);
}

TEST_F(InitTest, TheDependencyCheckDecidesIsLogEnableOnTheMainThread) {
    for (bool ok : {true, false}) {
        store = std::make_shared<MemoryStore>();
        LogCapture log;
        Boot();
        // Complete only hands the result over; the frame below writes 1 for Available and 0 for
        // the other status, which is also logged as an error.
        fakes.analytics->Complete(ok ? DependencyStatus::Available : DependencyStatus::UnavailableMissing);
        EXPECT_EQ(store->GetInt("isLogEnable", 99), -1);  // handed over, not yet written
        eng->Frame(1 / 60.f);
        EXPECT_EQ(store->GetInt("isLogEnable", 99), ok ? 1 : 0);
        if (ok) {
            EXPECT_TRUE(log.Errors().empty());
        } else {
            ASSERT_EQ(log.Errors().size(), 1u);
            EXPECT_NE(log.Errors()[0].find("UnavailableMissing"), std::string::npos);
        }
        eng.reset();
    }
}

// The check's result may arrive on a worker thread while frames run; only the main thread writes it.
TEST_F(InitTest, TheDependencyCheckMayFinishOnAWorkerThreadWhileFramesRun) {
    Boot();
    std::atomic<bool> finished{false};
    std::thread worker([&] {
        fakes.analytics->Complete(DependencyStatus::Available);
        // Set after Complete returns, so the loop below cannot end before the result has been
        // handed over.
        finished = true;
    });
    while (!finished) eng->Frame(1 / 60.f);
    worker.join();
    // The loop's last frame may have run before the hand-over, so one more is needed to write the
    // value.
    eng->Frame(1 / 60.f);
    EXPECT_EQ(store->GetInt("isLogEnable", 99), 1);
}

// Boot and the resume each start an initialisation, so becoming ready activates twice, yet
// AppStart is sent and progress seeded once.
TEST_F(InitTest, ResumingWhileWaitingReactivatesButStartsTheAppOnlyOnce) {
    Boot();
    eng->SetApplicationPaused(true);
    EXPECT_EQ(fakes.social->initCalls, 1);  // pausing does nothing
    eng->SetApplicationPaused(false);
    EXPECT_EQ(fakes.social->initCalls, 2);
    fakes.social->BecomeReady();
    EXPECT_EQ(fakes.social->activations, 2);
    EXPECT_EQ(fakes.social->appEvents.size(), 1u);
    EXPECT_EQ(store->GetInt("levelNum", -9), 1);
    eng->SetApplicationPaused(false);  // now initialised: activate directly
    EXPECT_EQ(fakes.social->activations, 3);
}
