// The scheduler: calls by method name after a delay, repeats, cancels, and their order.
#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/Time.h"

using namespace engine;

namespace {
// Records the name and game time of its calls. Names go to a list shared by the tickers of a test,
// which shows the order across behaviours, while times stay with the instance.
class Ticker : public Behaviour {
public:
    std::vector<std::string>* calls = nullptr;
    std::vector<double> times;
    // Invoke finds methods by string, so a name works only after it is registered here. "Missing"
    // is left out, which the unknown method test relies on.
    void Awake() override {
        RegisterMethod("A", &Ticker::A);
        RegisterMethod("B", &Ticker::B);
        RegisterMethod("CancelA", &Ticker::CancelA);
        RegisterMethod("Again", &Ticker::Again);
    }
    void A() { Record("A"); }
    void B() { Record("B"); }
    void CancelA() {
        Record("CancelA");
        CancelInvoke("A");
    }
    void Again() {
        Record("Again");
        Invoke("A", 0);
    }
    void Record(const std::string& s) {
        if (calls) calls->push_back(s);
        times.push_back(Time::time());
    }
    std::string TypeName() const override { return "Ticker"; }
};

struct SchedulerTest : ::testing::Test {
    Engine eng;
    std::vector<std::string> calls;
    Ticker* MakeTicker(const std::string& name = "ticker") {
        auto* t = GameObject::Create(name)->AddComponent<Ticker>();
        t->calls = &calls;
        // Awake registers the names, so it has to run before the test's first Invoke. Flushing
        // does that without running a frame.
        eng.FlushAwake();
        return t;
    }
    static constexpr float kDt = 0.01f;  // exact enough to see due times to the frame
};
}  // namespace

TEST_F(SchedulerTest, DelayedCallRunsOnceInTheFirstFrameAtOrAfterItsTime) {
    Ticker* t = MakeTicker();
    t->Invoke("A", 0.5f);
    eng.RunFor(0.45, kDt);
    EXPECT_TRUE(calls.empty());
    EXPECT_TRUE(t->IsInvoking("A"));
    // Brings the clock from 0.45 to 0.55, past the due time of 0.5.
    eng.RunFor(0.1, kDt);
    ASSERT_EQ(calls, std::vector<std::string>{"A"});
    EXPECT_NEAR(t->times[0], 0.5, kDt + 1e-6);
    EXPECT_FALSE(t->IsInvoking("A"));
    eng.RunFor(1.0, kDt);
    EXPECT_EQ(calls.size(), 1u);
}

TEST_F(SchedulerTest, RepeatingCallKeepsItsPeriodUntilCancelledByName) {
    Ticker* t = MakeTicker();
    t->InvokeRepeating("A", 0.f, 1.f);
    t->InvokeRepeating("B", 0.5f, 1.f);
    // The extra 0.05 s keeps the call due at 3 inside the run even if the summed frame times round
    // low.
    eng.RunFor(3.05, kDt);
    // A at 0,1,2,3; B at 0.5,1.5,2.5 — interleaved by due time.
    EXPECT_EQ(calls, (std::vector<std::string>{"A", "B", "A", "B", "A", "B", "A"}));
    t->CancelInvoke("A");
    calls.clear();
    // Runs from 3.05 to 5.05, where B is due at 3.5 and 4.5. A would have been due at 4 and 5.
    eng.RunFor(2.0, kDt);
    EXPECT_EQ(calls, (std::vector<std::string>{"B", "B"}));
    // Without a name, the behaviour's remaining calls are all cancelled, here the repeating B.
    t->CancelInvoke();
    calls.clear();
    eng.RunFor(2.0, kDt);
    EXPECT_TRUE(calls.empty());
}

TEST_F(SchedulerTest, CancelOnlyTouchesItsOwnBehaviourAndName) {
    Ticker* a = MakeTicker("a");
    Ticker* b = MakeTicker("b");
    a->Invoke("A", 0.1f);
    b->Invoke("A", 0.1f);
    a->Invoke("B", 0.1f);
    a->CancelInvoke("A");
    eng.RunFor(0.2, kDt);
    EXPECT_EQ(calls, (std::vector<std::string>{"A", "B"}));  // b's A, then a's B (scheduled later)
}

TEST_F(SchedulerTest, CallsDueInTheSameFrameRunInDueOrderThenScheduleOrder) {
    Ticker* t = MakeTicker();
    t->Invoke("B", 0.3f);
    t->Invoke("A", 0.2f);
    t->Invoke("CancelA", 0.25f);
    t->Invoke("A", 0.3f);  // same due time as B, scheduled later
    // One long frame makes all four calls due together, so their order comes from the due times
    // 0.2, 0.25, 0.3 and 0.3, not from the order of the Invoke calls.
    eng.Frame(0.5f);
    // CancelA removes the later A before it comes up; B still runs.
    EXPECT_EQ(calls, (std::vector<std::string>{"A", "CancelA", "B"}));
}

TEST_F(SchedulerTest, ACallScheduledWithNoDelayFromACallRunsNextFrame) {
    Ticker* t = MakeTicker();
    t->Invoke("Again", 0.f);
    eng.Frame(kDt);
    EXPECT_EQ(calls, std::vector<std::string>{"Again"});
    // A was due at once but waited for this frame. Otherwise a method that schedules itself with
    // no delay could keep one frame running forever.
    eng.Frame(kDt);
    EXPECT_EQ(calls, (std::vector<std::string>{"Again", "A"}));
}

TEST_F(SchedulerTest, UnknownMethodIsLoggedAndDestroyedBehaviourIsNeverCalled) {
    LogCapture log;
    Ticker* t = MakeTicker();
    t->Invoke("Missing", 0.f);
    // The complaint comes from Invoke itself, as no frame has run yet.
    EXPECT_TRUE(log.Contains("Ticker.Missing"));
    t->InvokeRepeating("A", 0.1f, 0.1f);
    Object::Destroy(t->gameObject());
    eng.RunFor(1.0, kDt);
    EXPECT_TRUE(calls.empty());
}

TEST_F(SchedulerTest, ScheduledCallsFollowScaledGameTime) {
    Ticker* t = MakeTicker();
    eng.SetTimeScale(0.5f);
    t->Invoke("A", 1.f);
    for (int i = 0; i < 190; ++i) eng.Frame(kDt);  // 0.95 s of game time
    EXPECT_TRUE(calls.empty());
    // Twenty more frames add 0.1 s of game time, reaching 1.05 s and passing the delay of 1 s.
    for (int i = 0; i < 20; ++i) eng.Frame(kDt);
    EXPECT_EQ(calls.size(), 1u);
}

// Work posted from other threads runs on the main thread at the start of a frame, each thread's in
// the order it was posted.
TEST_F(SchedulerTest, WorkPostedFromOtherThreadsRunsOnTheMainThreadInOrder) {
    constexpr int kThreads = 4, kEach = 200;
    // One list per posting thread, filled only by the posted work. There is no lock, because that
    // work is expected to run on the main thread alone.
    std::vector<std::vector<int>> seen(kThreads);
    const std::thread::id main = std::this_thread::get_id();
    bool offMain = false;
    std::vector<std::thread> posters;
    for (int t = 0; t < kThreads; ++t)
        posters.emplace_back([&, t] {
            for (int i = 0; i < kEach; ++i)
                eng.Post([&, t, i] {
                    offMain = offMain || std::this_thread::get_id() != main;
                    seen[static_cast<size_t>(t)].push_back(i);
                });
        });
    for (int frames = 0; frames < 10; ++frames) eng.Frame(kDt);  // frames run while the threads post
    for (auto& p : posters) p.join();
    // After the joins nothing more can be posted, so this frame runs whatever the ten earlier ones
    // missed. Running it before the joins could leave work behind.
    eng.Frame(kDt);
    EXPECT_FALSE(offMain);
    for (const auto& s : seen) {
        ASSERT_EQ(s.size(), static_cast<size_t>(kEach));
        for (int i = 0; i < kEach; ++i) EXPECT_EQ(s[static_cast<size_t>(i)], i);
    }
}
