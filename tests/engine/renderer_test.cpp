#include "engine/Renderer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Engine.h"

using namespace engine;

namespace {

constexpr float kFrame = 1.f / 60.f;

class GoneCounter : public Behaviour {
public:
    int gone = 0;
    void OnBecameInvisible() override { ++gone; }
};

std::vector<std::string> gGoneOrder;
class GoneLog : public Behaviour {
public:
    void OnBecameInvisible() override { gGoneOrder.push_back(gameObject()->name); }
};

// A camera at the origin looking along +z, and a diamond-sized mesh 10 units in front of it.
class RendererTest : public ::testing::Test {
protected:
    RendererTest() {
        auto* cam = GameObject::Create("Main Camera");
        cam->tag = "MainCamera";
        camera = cam->AddComponent<Camera>();
        diamond = GameObject::Create("diamond");
        diamond->transform()->SetLocalPosition({0, 0, 10});
        renderer = diamond->AddComponent<MeshRenderer>();
        renderer->mesh = Mesh::Model("Diamond");
        counter = diamond->AddComponent<GoneCounter>();
        // Visibility is judged as frames run. This one marks the diamond as seen; without it,
        // leaving the view would send no message.
        engine.Frame(kFrame);
    }
    // Declared first, and members are built before the constructor body, so the engine exists by
    // the time GameObject::Create is called.
    Engine engine;
    Camera* camera;
    GameObject* diamond;
    MeshRenderer* renderer;
    GoneCounter* counter;
};

}  // namespace

TEST_F(RendererTest, HeadlessViewVolume) {
    struct Case {
        const char* name;
        Vector3 at;
        bool visible;
    };
    // In the last case the centre is 0.15 outside the 3.25 edge, so it passes only if the size of
    // the mesh counts as well as its position.
    const Case cases[] = {
        {"straight ahead", {0, 0, 10}, true},
        {"behind the camera", {0, 0, -10}, false},
        {"beyond the far plane", {0, 0, 2000}, false},
        {"far off to the side", {30, 0, 10}, false},
        {"just inside the top edge", {0, 5.5f, 10}, true},  // tan(30 deg) * 10 = 5.77
        {"above the top edge", {0, 7, 10}, false},
        {"overlapping the side edge", {3.4f, 0, 10}, true},  // portrait: half width 3.25 at 10
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        diamond->transform()->SetLocalPosition(c.at);
        EXPECT_EQ(Renderer::IsVisible(*renderer), c.visible);
    }
    EXPECT_EQ(Camera::main(), camera);
}

TEST_F(RendererTest, LeavingTheViewSendsOnBecameInvisibleOnce) {
    engine.Frame(kFrame);
    EXPECT_TRUE(renderer->isVisible());
    diamond->transform()->SetLocalPosition({0, 0, -10});
    engine.Frame(kFrame);
    EXPECT_EQ(counter->gone, 1);
    engine.Frame(kFrame);
    EXPECT_EQ(counter->gone, 1);

    // Never seen, never gone: a renderer made out of view hears nothing.
    auto* late = GameObject::Create("late");
    late->transform()->SetLocalPosition({0, 0, -10});
    late->AddComponent<MeshRenderer>();
    auto* lateCounter = late->AddComponent<GoneCounter>();
    engine.Frame(kFrame);
    engine.Frame(kFrame);
    EXPECT_EQ(lateCounter->gone, 0);
}

// A renderer whose object gets its first behaviour later is checked from then on, and the messages
// of one frame go out in the order the renderers were made.
TEST_F(RendererTest, ARendererIsCheckedOnceItsObjectHasABehaviour) {
    gGoneOrder.clear();
    auto* early = GameObject::Create("early");
    early->transform()->SetLocalPosition({1, 0, 10});
    early->AddComponent<MeshRenderer>();
    auto* later = GameObject::Create("later");
    later->transform()->SetLocalPosition({-1, 0, 10});
    later->AddComponent<MeshRenderer>();
    later->AddComponent<GoneLog>();
    engine.Frame(kFrame);
    early->AddComponent<GoneLog>();  // made first, listened to second
    // With a listener on each object, this frame sees both in view before they move behind the
    // camera.
    engine.Frame(kFrame);
    early->transform()->SetLocalPosition({0, 0, -10});
    later->transform()->SetLocalPosition({0, 0, -10});
    engine.Frame(kFrame);
    EXPECT_EQ(gGoneOrder, (std::vector<std::string>{"early", "later"}));
}

TEST_F(RendererTest, DisablingTellsDeactivatingDoesNot) {
    renderer->enabled = false;
    engine.Frame(kFrame);
    EXPECT_EQ(counter->gone, 1);
    renderer->enabled = true;
    // Puts the renderer back in view, so deactivating starts from a seen state. A message from
    // deactivating would raise the count to 2.
    engine.Frame(kFrame);
    diamond->SetActive(false);
    engine.Frame(kFrame);
    diamond->SetActive(true);
    EXPECT_EQ(counter->gone, 1);
}

TEST_F(RendererTest, TheFrontEndCanAnswerInstead) {
    bool seen = true;
    Renderer::SetVisibilityQuery([&](const Renderer&) { return seen; });
    diamond->transform()->SetLocalPosition({0, 0, -10});  // out of the headless view: ignored now
    engine.Frame(kFrame);
    EXPECT_EQ(counter->gone, 0);
    seen = false;
    engine.Frame(kFrame);
    EXPECT_EQ(counter->gone, 1);
    // The query holds a reference to the local variable seen, so it has to be dropped before the
    // test returns.
    Renderer::SetVisibilityQuery(nullptr);
    EXPECT_FALSE(Renderer::IsVisible(*renderer));
}

// Where world points land on the screen: the camera's own orthographic view, then its framing, which
// moves the picture and leaves what the camera itself sees (the visibility check) as it was.
TEST_F(RendererTest, ScreenPointsFollowThePictureAndTheFramingLeavesTheViewAlone) {
    camera->orthographic = true;
    camera->orthographicSize = 5;  // 10 units tall, 5.625 wide on a 540 x 960 screen
    struct Case {
        const char* name;
        Vector3 at;
        float x, y;
    };
    const Case own[] = {
        {"the middle", {0, 0, 10}, 270, 480},
        {"the top edge", {0, 5, 10}, 270, 0},
        {"the right edge", {2.8125f, 0, 10}, 540, 480},
        {"a quarter down, left", {-1.40625f, 2.5f, 10}, 135, 240},
    };
    for (const auto& c : own) {
        SCOPED_TRACE(c.name);
        const Vector2 p = camera->ScreenPoint(c.at, 540, 960);
        EXPECT_NEAR(p.x, c.x, 1e-3f);
        EXPECT_NEAR(p.y, c.y, 1e-3f);
    }
    // Framed: half as tall a picture about (1, 1, 10) — twice as large, that point in the middle.
    camera->framed = true;
    camera->framingPoint = {1, 1, 10};
    camera->framingSize = 2.5f;
    const Vector2 middle = camera->ScreenPoint({1, 1, 10}, 540, 960);
    EXPECT_NEAR(middle.x, 270, 1e-3f);
    EXPECT_NEAR(middle.y, 480, 1e-3f);
    const Vector2 above = camera->ScreenPoint({1, 2, 10}, 540, 960);
    EXPECT_NEAR(above.y, 480 - 192, 1e-3f) << "one unit is 192 px now (96 before)";
    // What the camera sees is its own view still: a point outside the picture but inside the view.
    diamond->transform()->SetLocalPosition({0, -4, 10});
    EXPECT_TRUE(Renderer::IsVisible(*renderer));
}
