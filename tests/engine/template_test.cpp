/*
 * Drives a small platform tree through instantiation and destruction, checking placement, hook
 * order, independence of instances, null results and timed removal. The fixture registers the
 * builder under "test.platform" before each test and removes it afterwards, so tests can
 * instantiate by name, while others pass a Template value that holds its own builder. Hooks and
 * physics are seen through the fixture's Engine, whose time the tests advance by calling Frame.
 * Between Instantiate and the first Frame, objects are awake but not started, and the first test
 * writes a field in that gap.
 */
#include "engine/Template.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/Physics.h"
#include "engine/Renderer.h"

using namespace engine;

namespace {

// Notes which hooks ran, so the tests can tell when Awake and Start come.
class Probe : public Behaviour {
public:
    int awakes = 0, starts = 0;
    int value = 0;  // a field the caller sets after Instantiate
    // Differs from the default of value, so a Start that never ran can't pass for one that read an
    // unset field.
    int valueAtStart = -1;
    void Awake() override { ++awakes; }
    void Start() override {
        ++starts;
        valueAtStart = value;
    }
};

// A platform: a box with a kinematic body, a renderer, and a trigger child with a probe.
GameObject* BuildPlatform() {
    auto* root = GameObject::Create("platform");
    root->tag = "normalPlat";
    root->AddComponent<BoxCollider>()->size = {2, 1, 2};
    auto* rb = root->AddComponent<Rigidbody>();
    // Kinematic and free of gravity, so stepping frames leaves the platform where it was placed.
    rb->isKinematic = true;
    rb->useGravity = false;
    root->AddComponent<MeshRenderer>()->material = Material("JumpOff");
    auto* trigger = GameObject::Create("trigger", root->transform());
    trigger->transform()->SetLocalPosition({0, 1, 0});
    auto* box = trigger->AddComponent<BoxCollider>();
    box->size = {2, 1, 2};
    box->isTrigger = true;
    trigger->AddComponent<Probe>();
    return root;
}

class TemplateTest : public ::testing::Test {
protected:
    void SetUp() override { Template::Register("test.platform", BuildPlatform); }
    void TearDown() override { Template::Unregister("test.platform"); }
    // A fresh engine for each test, since the fixture is built anew each time.
    Engine engine;
};

}  // namespace

TEST_F(TemplateTest, InstantiatePlacesTheTreeAndWakesItBeforeReturning) {
    Quaternion turn = Quaternion::Euler(0, 90, 0);
    GameObject* p = Instantiate("test.platform", {4, 0, 2}, turn);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->transform()->position(), (Vector3{4, 0, 2}));
    EXPECT_EQ(p->transform()->rotation(), turn);
    Transform* trigger = p->transform()->Find("trigger");
    ASSERT_NE(trigger, nullptr);
    Vector3 tp = trigger->position();
    // The turn is about the y axis and the child's offset lies along it, so only rounding can move
    // the height from 0 + 1.
    EXPECT_NEAR(tp.y, 1.f, 1e-6f);

    // Awake has run, Start has not: fields written now are what Start reads.
    auto* probe = trigger->gameObject()->GetComponent<Probe>();
    EXPECT_EQ(probe->awakes, 1);
    EXPECT_EQ(probe->starts, 0);
    probe->value = 42;
    engine.Frame(1.f / 60);
    EXPECT_EQ(probe->valueAtStart, 42);

    // Its colliders are in the world at once.
    auto hit = Physics::Raycast({4, 5, 2}, Vector3::Down(), 30);
    ASSERT_TRUE(hit.has_value());
    // The trigger child sits above the root on this ray, so hitting p also shows that the ray
    // passes through triggers.
    EXPECT_EQ(hit->gameObject, p);
}

TEST_F(TemplateTest, EachInstanceIsItsOwnTree) {
    GameObject* a = Instantiate(Template("test.platform"), {0, 0, 0});
    GameObject* b = Instantiate(Template::Get("test.platform"), {2, 0, 0});
    ASSERT_TRUE(a && b);
    EXPECT_NE(a, b);
    a->GetComponent<MeshRenderer>()->material = Material("JumpOn");
    EXPECT_EQ(b->GetComponent<MeshRenderer>()->material.name, "JumpOff");
}

TEST_F(TemplateTest, UnknownOrEmptyTemplatesGiveNullAndALogLine) {
    struct Case {
        const char* name;
        Template t;
        const char* logged;
    };
    const Case cases[] = {
        {"unknown name", Template("no.such"), "no.such"},
        {"unset field", Template(), "not set"},
        {"builder that makes nothing", Template("empty", [] { return static_cast<GameObject*>(nullptr); }),
         "empty"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Made anew for each case, so the count of one line below covers this case alone.
        LogCapture log;
        EXPECT_EQ(Instantiate(c.t, {0, 0, 0}), nullptr);
        ASSERT_EQ(log.Lines().size(), 1u);
        EXPECT_TRUE(log.Contains(c.logged));
    }
}

TEST_F(TemplateTest, ATemplateFieldMayCarryItsOwnBuilder) {
    Template coin("coin", [] {
        auto* g = GameObject::Create("coin");
        g->AddComponent<SphereCollider>()->isTrigger = true;
        return g;
    });
    GameObject* c = Instantiate(coin, {1, 2, 3}, Quaternion::Euler(90, 0, 0));
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->name, "coin");
    // The builder travels inside the value; instantiating it adds no registered name.
    EXPECT_FALSE(Template::Has("coin"));
}

TEST_F(TemplateTest, DelayedDestroyHappensOnTimeAndHandlesReadDestroyed) {
    GameObject* p = Instantiate("test.platform", {0, 0, 0});
    ASSERT_NE(p, nullptr);
    Ref<GameObject> root(p);
    Ref<Probe> child(p->GetComponentInChildren<Probe>());
    Object::Destroy(p, 2.f);

    // Frames of 1/60 s: the destroy is due at the end of the 120th.
    for (int i = 0; i < 119; ++i) engine.Frame(1.f / 60);
    // 119 frames come to about 1.98 s, just short of the 2 s delay.
    EXPECT_TRUE(root);
    EXPECT_TRUE(child);
    EXPECT_TRUE(Physics::Raycast({0, 5, 0}, Vector3::Down(), 30).has_value());
    engine.Frame(1.f / 60);
    EXPECT_FALSE(root);
    EXPECT_TRUE(root.WasDestroyed());
    EXPECT_FALSE(child);
    EXPECT_FALSE(Physics::Raycast({0, 5, 0}, Vector3::Down(), 30).has_value());
}
