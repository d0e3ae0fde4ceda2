// Objects, handles, hooks in frame order, and scene loads.
#include <gtest/gtest.h>

#include <functional>

#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/Time.h"

using namespace engine;

namespace {
// Shared by every Probe, in the order the hooks ran. Tests clear it midway to look at one stretch
// of events alone.
std::vector<std::string> gEvents;

// Writes a line such as "p.Awake" for each hook that runs. The id is read when the hook runs, so a
// rename before that shows in the event.
class Probe : public Behaviour {
public:
    std::string id;
    void Awake() override { gEvents.push_back(id + ".Awake"); }
    void OnEnable() override { gEvents.push_back(id + ".OnEnable"); }
    void Start() override { gEvents.push_back(id + ".Start"); }
    void FixedUpdate() override { gEvents.push_back(id + ".FixedUpdate"); }
    void Update() override { gEvents.push_back(id + ".Update"); }
    void LateUpdate() override { gEvents.push_back(id + ".LateUpdate"); }
    void OnDisable() override { gEvents.push_back(id + ".OnDisable"); }
    void OnDestroy() override { gEvents.push_back(id + ".OnDestroy"); }
    void OnApplicationPause(bool p) override { gEvents.push_back(id + (p ? ".Pause" : ".Resume")); }
};

// The id is filled in after AddComponent, which works because Awake is held back. If it ran inside
// AddComponent, the event would be ".Awake" with no name.
Probe* MakeProbe(const std::string& id, Transform* parent = nullptr) {
    auto* p = GameObject::Create(id, parent)->AddComponent<Probe>();
    p->id = id;
    return p;
}

struct ObjectsTest : ::testing::Test {
    void SetUp() override { gEvents.clear(); }
    Engine eng;
};
}  // namespace

TEST_F(ObjectsTest, HooksRunInTheDocumentedFrameOrder) {
    MakeProbe("p");
    // Long enough for one fixed step, which falls after Start and before Update.
    eng.Frame(0.02f);
    EXPECT_EQ(gEvents, (std::vector<std::string>{"p.Awake", "p.OnEnable", "p.Start", "p.FixedUpdate",
                                                 "p.Update", "p.LateUpdate"}));
    gEvents.clear();
    eng.Frame(0.01f);  // less than a fixed step: no FixedUpdate this frame
    EXPECT_EQ(gEvents, (std::vector<std::string>{"p.Update", "p.LateUpdate"}));
}

TEST_F(ObjectsTest, AwakeWaitsUntilFieldsAreSetAndUntilTheObjectIsActive) {
    Probe* p = MakeProbe("p");
    p->id = "renamed";  // a scene builder fills fields after adding the behaviour
    GameObject* hidden = GameObject::Create("hidden");
    // Switched off before the behaviour is added, so its Awake has to wait for the object to
    // become active.
    hidden->SetActive(false);
    auto* h = hidden->AddComponent<Probe>();
    h->id = "h";
    // Runs the waiting Awake and OnEnable but not Start, which is left for the next frame. The
    // hidden object is passed over.
    eng.FlushAwake();
    EXPECT_EQ(gEvents, (std::vector<std::string>{"renamed.Awake", "renamed.OnEnable"}));
    gEvents.clear();
    // The held-back Awake runs inside SetActive, with no flush or frame needed.
    hidden->SetActive(true);
    EXPECT_EQ(gEvents, (std::vector<std::string>{"h.Awake", "h.OnEnable"}));
    gEvents.clear();
    // Switched off before any frame has run, so h gets OnDisable at once and neither Start nor
    // Update.
    hidden->SetActive(false);
    eng.Frame(0.01f);
    EXPECT_EQ(gEvents, (std::vector<std::string>{"h.OnDisable", "renamed.Start", "renamed.Update",
                                                 "renamed.LateUpdate"}));
}

TEST_F(ObjectsTest, HandlesReadNullOnceTheDestroyIsCarriedOutAtTheEndOfTheFrame) {
    Probe* parent = MakeProbe("parent");
    Probe* child = MakeProbe("child", parent->transform());
    Ref<GameObject> parentRef(parent->gameObject());
    Ref<Probe> childRef(child);
    // Gets Awake and Start out of the way. Two frames of 0.005 s stay under a fixed step, which
    // keeps FixedUpdate out of the list expected below.
    eng.Frame(0.005f);
    gEvents.clear();
    // Only the parent is named, yet its child goes with it. Both still get Update and LateUpdate
    // in the frame that ends them.
    Object::Destroy(parent->gameObject());
    EXPECT_TRUE(parentRef);  // still there until the late work of this frame
    eng.Frame(0.005f);
    EXPECT_FALSE(parentRef);
    EXPECT_FALSE(childRef);
    EXPECT_TRUE(childRef.WasDestroyed());
    EXPECT_EQ(parentRef.get(), nullptr);
    // The child ends before its parent; neither updates after being destroyed.
    EXPECT_EQ(gEvents, (std::vector<std::string>{"parent.Update", "child.Update", "parent.LateUpdate",
                                                 "child.LateUpdate", "child.OnDisable", "child.OnDestroy",
                                                 "parent.OnDisable", "parent.OnDestroy"}));
}

TEST_F(ObjectsTest, DelayedDestroyHappensOnTime) {
    Probe* p = MakeProbe("p");
    Ref<GameObject> ref(p->gameObject());
    Object::Destroy(p->gameObject(), 1.0f);
    // The checks sit at 0.95 s and 1.05 s, so rounding in the sum of many 0.01 s frames cannot tip
    // either of them.
    eng.RunFor(0.95, 0.01f);
    EXPECT_TRUE(ref);
    eng.RunFor(0.1, 0.01f);
    EXPECT_FALSE(ref);
}

TEST_F(ObjectsTest, TransformHierarchyComposesPositionRotationAndScale) {
    GameObject* root = GameObject::Create("root");
    root->transform()->SetLocalPosition({10, 0, 0});
    root->transform()->SetLocalEulerAngles({0, 90, 0});
    root->transform()->SetLocalScale({2, 2, 2});
    GameObject* child = GameObject::Create("child", root->transform());
    child->transform()->SetLocalPosition({0, 0, 1});
    // The child's (0, 0, 1) is scaled to (0, 0, 2), turned a quarter about y to (2, 0, 0), then
    // moved by 10 to x = 12.
    Vector3 p = child->transform()->position();
    EXPECT_NEAR(p.x, 12, 1e-4);
    EXPECT_NEAR(p.z, 0, 1e-4);
    // With true the world pose is kept, so the local fields must take over what the parent gave: x
    // = 12 and a scale of 2.
    child->transform()->SetParent(nullptr, true);
    EXPECT_NEAR(child->transform()->position().x, 12, 1e-4);
    EXPECT_NEAR(child->transform()->localScale().x, 2, 1e-4);
    EXPECT_EQ(root->transform()->childCount(), 0);
}

// The world pose is kept between reads; every write of a local field, anywhere up the chain,
// must show at the next read, and the answers must be the ones worked out from scratch.
TEST_F(ObjectsTest, WorldPoseFollowsEveryChangeUpTheChain) {
    GameObject* top = GameObject::Create("top");
    GameObject* mid = GameObject::Create("mid", top->transform());
    GameObject* leaf = GameObject::Create("leaf", mid->transform());
    GameObject* other = GameObject::Create("other");
    mid->transform()->SetLocalPosition({0, 1, 0});
    leaf->transform()->SetLocalPosition({0, 0, 1});
    Transform* t = leaf->transform();
    // Climbs from the leaf's parent to the top. At each level the point is scaled, then turned,
    // then moved, and the ancestor's rotation goes on the left. Another order would give a
    // different pose as soon as a level is both scaled and turned.
    auto fresh = [&] {  // the leaf's pose worked out by hand from the local fields
        Vector3 p = t->localPosition();
        Quaternion r = t->localRotation();
        for (Transform* x = t->parent(); x; x = x->parent()) {
            p = x->localRotation() * Vector3::Scale(p, x->localScale()) + x->localPosition();
            r = x->localRotation() * r;
        }
        return std::pair{p, r};
    };
    struct Step {
        const char* name;
        std::function<void()> change;
    };
    // The steps build on each other, so their order matters. SetParent with false keeps mid's
    // local fields and lets its world pose change, and from then on `other` is in the leaf's chain
    // and `top` is not.
    const Step steps[] = {
        {"top moved",
         [&] {
             top->transform()->SetLocalPosition({5, 0, 0});
         }},
        {"top turned",
         [&] {
             top->transform()->SetLocalEulerAngles({0, 90, 0});
         }},
        {"mid scaled",
         [&] {
             mid->transform()->SetLocalScale({2, 1, 1});
         }},
        {"mid moved by one component",
         [&] {
             mid->transform()->SetLocalPosition(mid->transform()->localPosition() + Vector3{1, 0, 0});
         }},
        {"leaf moved",
         [&] {
             t->SetLocalPosition({1, 0, 0});
         }},
        {"mid put under another object", [&] { mid->transform()->SetParent(other->transform(), false); }},
        {"the new parent moved",
         [&] {
             other->transform()->SetLocalPosition({0, 0, -3});
         }},
        {"a signed zero",
         [&] {
             other->transform()->SetLocalPosition({0, 0, 0});
             // Negative zero equals zero under == although its sign bit differs, so this write
             // looks like no change to a plain comparison.
             other->transform()->SetLocalPosition({0, 0, -0.f});
         }},
    };
    uint64_t version = t->poseVersion();
    for (const auto& s : steps) {
        SCOPED_TRACE(s.name);
        (void)t->position();  // read before the change, so a stale answer would be kept
        s.change();
        auto [p, r] = fresh();
        EXPECT_EQ(t->position(), p);
        EXPECT_EQ(t->rotation(), r);
        // A new version after each change tells a holder of the old number that its pose is out of
        // date. The new number then becomes the baseline for the next step.
        EXPECT_NE(t->poseVersion(), version);
        version = t->poseVersion();
        EXPECT_EQ(t->poseVersion(), version) << "a read without a change keeps the version";
    }
}

// Whether an object is active in the hierarchy is kept between reads; every change of an active
// flag or a parent above it must show at once.
TEST_F(ObjectsTest, ActiveInHierarchyFollowsFlagsAndParents) {
    GameObject* a = GameObject::Create("a");
    GameObject* b = GameObject::Create("b", a->transform());
    GameObject* c = GameObject::Create("c", b->transform());
    GameObject* off = GameObject::Create("off");
    // The only object here that starts switched off. The chain a, b, c starts with its flags on.
    off->SetActive(false);
    EXPECT_TRUE(c->activeInHierarchy());
    a->SetActive(false);
    EXPECT_FALSE(c->activeInHierarchy());
    a->SetActive(true);
    EXPECT_TRUE(c->activeInHierarchy());
    // The flags of b and c are still on. c turns inactive only because an ancestor now is, and a,
    // no longer above them, is unaffected.
    b->transform()->SetParent(off->transform());
    EXPECT_FALSE(c->activeInHierarchy());
    EXPECT_TRUE(a->activeInHierarchy());
    b->transform()->SetParent(nullptr);
    EXPECT_TRUE(c->activeInHierarchy());
    // A flag acts downwards only, so the parent b stays active.
    c->SetActive(false);
    EXPECT_FALSE(c->activeInHierarchy());
    EXPECT_TRUE(b->activeInHierarchy());
}

TEST_F(ObjectsTest, PauseReachesEveryBehaviour) {
    MakeProbe("a");
    MakeProbe("b");
    // Awake and OnEnable come first and are then cleared away, which leaves only the pause events
    // to compare.
    eng.FlushAwake();
    gEvents.clear();
    // Both behaviours hear of the pause inside this call, with no frame in between, and in the
    // order they were made.
    eng.SetApplicationPaused(true);
    eng.SetApplicationPaused(false);
    EXPECT_EQ(gEvents, (std::vector<std::string>{"a.Pause", "b.Pause", "a.Resume", "b.Resume"}));
}

TEST_F(ObjectsTest, SceneLoadAtTheEndOfTheFrameEndsOldObjectsButKeepsSurvivors) {
    int built1 = 0;
    SceneManager::RegisterBuilder(1, [&] {
        ++built1;
        MakeProbe("scene1");
    });
    SceneManager::RegisterBuilder(2, [] { MakeProbe("scene2"); });
    SceneManager::LoadScene(1);
    // Carries out the requested load now, without running a frame, so that the objects made next
    // join scene 1.
    eng.LoadPendingScene();
    Probe* keeper = MakeProbe("keeper");
    Probe* keeperChild = MakeProbe("keeperChild", keeper->transform());
    // Only the parent is marked. keeperChild must survive the load because it hangs below it.
    Object::DontDestroyOnLoad(keeper->gameObject());
    Ref<Probe> keeperRef(keeper), childRef(keeperChild);
    Ref<GameObject> old(GameObject::Find("scene1"));
    // Lets the new objects wake and start, so that the events recorded after the clear belong to
    // the scene change.
    eng.Frame(0.01f);
    gEvents.clear();

    SceneManager::LoadScene(2);
    // LoadScene only files a request: the index and the old objects stay as they are until the
    // frame ends.
    EXPECT_EQ(SceneManager::ActiveSceneIndex(), 1);
    EXPECT_TRUE(old);  // nothing happens before the end of the frame
    eng.Frame(0.01f);
    EXPECT_EQ(SceneManager::ActiveSceneIndex(), 2);
    EXPECT_FALSE(old);
    EXPECT_TRUE(keeperRef);
    EXPECT_TRUE(childRef);
    EXPECT_NE(GameObject::Find("scene2"), nullptr);
    EXPECT_NE(std::find(gEvents.begin(), gEvents.end(), "scene1.OnDestroy"), gEvents.end());
    EXPECT_NE(std::find(gEvents.begin(), gEvents.end(), "scene2.Awake"), gEvents.end());
    // Loading the same scene again builds it anew.
    SceneManager::LoadScene(1);
    eng.Frame(0.01f);
    // Built once by the first load and once by the return from scene 2.
    EXPECT_EQ(built1, 2);
}

TEST_F(ObjectsTest, ALoadOfASceneWithoutBuilderGivesAnEmptySceneAndALogLine) {
    LogCapture log;
    MakeProbe("x");
    SceneManager::LoadScene(7);
    eng.Frame(0.01f);
    // The load still goes through without a builder: the index changes and the old objects end.
    EXPECT_EQ(SceneManager::ActiveSceneIndex(), 7);
    EXPECT_EQ(GameObject::Find("x"), nullptr);
    EXPECT_TRUE(log.Contains("Scene 7 has no builder"));
}

TEST(Random, SameSeedSameNumbersAndTheUpperEndIsExcluded) {
    // Both generators must make the same calls in the same order. A draw from only one of them
    // inside the loop would put them out of step and fail the comparisons after it.
    RandomGenerator a(42), b(42);
    bool sawLow = false, sawHigh = false;
    for (int i = 0; i < 2000; ++i) {
        int v = a.Range(3, 7);
        EXPECT_EQ(v, b.Range(3, 7));
        ASSERT_GE(v, 3);
        ASSERT_LT(v, 7);
        // With four possible values, 3 to 6, and 2000 draws, both ends should turn up. This
        // catches a range cut short, which the bounds checks alone would let pass.
        sawLow |= v == 3;
        sawHigh |= v == 6;
        float f = a.Range(0.5f, 1.5f);
        EXPECT_EQ(f, b.Range(0.5f, 1.5f));
        ASSERT_GE(f, 0.5f);
        // Unlike the whole-number range, the float range may return its upper end.
        ASSERT_LE(f, 1.5f);
    }
    EXPECT_TRUE(sawLow && sawHigh);
    EXPECT_EQ(a.Range(5, 5), 5);  // an empty range gives its lower end
    EXPECT_EQ(a.Range(5, 2), 5);
}

TEST(Clock, LocalTimeCountsAsUtcAndParsesStrictly) {
    struct Case {
        const char* text;
        bool ok;
        int64_t seconds;
    };
    // The good rows include a leap day. The bad ones are 29 February in a common year, month 13, a
    // space in place of the T, and a time without seconds.
    const Case cases[] = {
        {"1970-01-01T00:00:00", true, 0},
        {"2026-12-22T23:59:59", true, 1797983999},
        {"2024-02-29T12:00:00", true, 1709208000},
        {"2023-02-29T12:00:00", false, 0},
        {"2026-13-01T00:00:00", false, 0},
        {"2026-12-22 23:59:59", false, 0},
        {"2026-12-22T23:59", false, 0},
    };
    for (const auto& c : cases) {
        // Starts at -1 so that the first good row, whose answer is 0, shows that Parse really
        // wrote a result.
        int64_t s = -1;
        EXPECT_EQ(Clock::Parse(c.text, s), c.ok) << c.text;
        if (c.ok) {
            EXPECT_EQ(s, c.seconds) << c.text;
            // Formatting the parsed seconds must give back the very same text.
            EXPECT_EQ(Clock::Format(s), c.text);
        }
    }
    EngineConfig cfg;
    cfg.clockStart = 1000;
    Engine eng(cfg);
    EXPECT_EQ(Clock::Now(), 1000);
    // A hundred frames of 0.02 s add two seconds to the start value of 1000.
    eng.RunFor(2.0, 0.02f);
    EXPECT_EQ(Clock::Now(), 1002);  // the wall clock advances with simulated time
    eng.SetClock(5000);
    eng.AdvanceClock(60);
    EXPECT_EQ(Clock::Now(), 5060);
}

// A behaviour starts in the first frame it is awake and active; several starting in one frame do so
// in the order their objects were made, however long some of them waited.
TEST_F(ObjectsTest, StartsComeInCreationOrderWhateverWhenEachObjectBecameActive) {
    MakeProbe("a");
    Probe* b = MakeProbe("b");
    b->gameObject()->SetActive(false);
    MakeProbe("c");
    auto starts = [] {
        std::vector<std::string> out;
        // Keeps only events ending in ".Start", which is six characters long, so the size check
        // asks for an id in front. The whole list is then cleared, and each call reports only what
        // happened since the one before.
        for (const auto& e : gEvents)
            if (e.size() > 6 && e.compare(e.size() - 6, 6, ".Start") == 0) out.push_back(e);
        gEvents.clear();
        return out;
    };
    eng.Frame(0.01f);
    EXPECT_EQ(starts(), (std::vector<std::string>{"a.Start", "c.Start"}));
    // A second frame brings no starts, as a behaviour starts only once.
    eng.Frame(0.01f);
    EXPECT_EQ(starts(), std::vector<std::string>{});
    MakeProbe("d");
    // b becomes active after d was made, yet starts before it, because b itself was made earlier.
    b->gameObject()->SetActive(true);
    eng.Frame(0.01f);
    EXPECT_EQ(starts(), (std::vector<std::string>{"b.Start", "d.Start"}));
    eng.Frame(0.01f);
    EXPECT_EQ(starts(), std::vector<std::string>{});
}

// Timed destroys asked for in any order each come due on their own time; one asked for later but
// due sooner is not held up by those before it, nor is one due later brought forward.
TEST_F(ObjectsTest, TimedDestroysComeDueEachOnItsOwnTime) {
    struct Timed {
        const char* name;
        float delay;
        double gone;  // game time by which it has gone; it is still there a frame before
    };
    const Timed timed[] = {{"late", 0.5f, 0.5},
                           {"soon", 0.2f, 0.2},
                           {"now", 0.f, 0.01},
                           {"sooner", 0.1f, 0.1},
                           {"latest", 0.8f, 0.8}};
    std::vector<Ref<GameObject>> refs;
    for (const auto& t : timed) {
        // refs and timed share their indexes, so the two must be filled in the same order.
        refs.emplace_back(GameObject::Create(t.name));
        Object::Destroy(refs.back().get(), t.delay);
    }
    // A hundred frames make 1 s, which runs past the longest delay of 0.8 s.
    for (int frame = 1; frame <= 100; ++frame) {
        eng.Frame(0.01f);
        const double now = frame * 0.01;
        for (size_t i = 0; i < refs.size(); ++i) {
            SCOPED_TRACE(std::string(timed[i].name) + " at " + std::to_string(now));
            // The margin is half a frame. For the 0.5 s row the object must be there at 0.49 and
            // gone at 0.51, while 0.50 itself is left unchecked because rounding of the summed
            // time could fall either way.
            if (now >= timed[i].gone + 0.005) EXPECT_FALSE(refs[i]);
            if (now < timed[i].gone - 0.005) EXPECT_TRUE(refs[i]);
        }
    }
}

// Game code asking for the engine when none runs is told so plainly (and stops), instead of
// reading through a null pointer.
TEST(EngineAccessDeathTest, WithNoEngineRunningTheAccessorsSaySo) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    ASSERT_FALSE(Engine::HasCurrent());
    EXPECT_DEATH(Engine::Current(), "Engine::Current\\(\\) called with no engine running");
    EXPECT_DEATH(Time::time(), "no engine running");
    {
        Engine engine;
        EXPECT_EQ(&Engine::Current(), &engine);
    }
    EXPECT_FALSE(Engine::HasCurrent());
}
