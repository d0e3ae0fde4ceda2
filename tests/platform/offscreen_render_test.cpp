// The renderer without a window: many identical boxes in one call, the backdrop picture behind the
// track, zombie states that show as different figures, and widgets that keep their own place and
// colour after sprites were drawn with the same program, and opaque and see-through widgets that
// layer in the order they are drawn.
#ifdef VOZI_HAS_DESKTOP
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "content/TrackTemplates.h"
#include "content/Widgets.h"
#include "engine/Animator.h"
#include "engine/Engine.h"
#include "engine/Renderer.h"
#include "engine/Template.h"
#include "platform/PngFile.h"
#include "platform/desktop/Offscreen.h"

namespace vozi::platform {
namespace {

namespace fs = std::filesystem;
using engine::Color;
using engine::GameObject;
using engine::Vector3;
using vozi::testing::PngImage;

class OffscreenRenderTest : public ::testing::Test {
protected:
    static constexpr int kW = 180, kH = 320;
    engine::Engine eng;
    std::unique_ptr<OffscreenShooter> shooter;
    fs::path dir = fs::temp_directory_path() / ("vozi-offscreen-" + std::to_string(getpid()));

    void SetUp() override {
        std::string why;
        shooter = OffscreenShooter::Create(kW, kH, why);
        if (!shooter) GTEST_SKIP() << "no windowless OpenGL here: " << why;
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }

    // A camera looking down at the origin the way the play camera looks at the ball.
    engine::Camera* Camera(Vector3 at = {0, 0, 0}, float distance = 1.f) {
        GameObject* cam = GameObject::Create("Main Camera");
        cam->tag = "MainCamera";
        cam->transform()->SetLocalPosition(at - Vector3{7.6f, -13.f, 7.6f} * distance);
        cam->transform()->SetLocalRotation(engine::Quaternion::Euler(50.4f, 45.f, 0.f));
        auto* c = cam->AddComponent<engine::Camera>();
        c->fieldOfView = 40.f;
        c->backgroundColor = Color::Bytes(10, 10, 10);
        return c;
    }

    PngImage Shoot(const std::string& name) {
        const fs::path path = dir / name;
        EXPECT_TRUE(shooter->Shoot(path.string()));
        PngImage img;
        EXPECT_TRUE(vozi::testing::ReadPng(path, img));
        EXPECT_EQ(img.width, kW);
        EXPECT_EQ(img.height, kH);
        return img;
    }
};

int CountNear(const PngImage& img, int r, int g, int b, int tolerance) {
    int n = 0;
    for (int y = 0; y < img.height; ++y)
        for (int x = 0; x < img.width; ++x) {
            const unsigned char* p = img.at(x, y);
            if (std::abs(p[0] - r) <= tolerance && std::abs(p[1] - g) <= tolerance &&
                std::abs(p[2] - b) <= tolerance)
                ++n;
        }
    return n;
}

TEST_F(OffscreenRenderTest, ManyIdenticalShapesTakeOneDrawCallEach) {
    Camera({0, 0, 0}, 2.f);
    for (int i = 0; i < 300; ++i) {
        GameObject* g = GameObject::Create("Box");
        g->transform()->SetLocalPosition(
            {2.f * static_cast<float>(i % 20 - 10), 0, 2.f * static_cast<float>(i / 20 - 7)});
        g->transform()->SetLocalScale({2, 1, 2});
        auto* r = g->AddComponent<engine::MeshRenderer>();
        r->material =
            engine::Material("Plain", i % 2 ? Color::Bytes(220, 40, 40) : Color::Bytes(40, 40, 220));
    }
    for (int i = 0; i < 20; ++i) {
        GameObject* g = GameObject::Create("Ball");
        g->transform()->SetLocalPosition({static_cast<float>(i), 1, 0});
        auto* r = g->AddComponent<engine::MeshRenderer>();
        r->mesh = engine::Mesh::Sphere();
        r->material = engine::Material("Ball", Color::White());
    }
    const PngImage img = Shoot("boxes.png");
    EXPECT_EQ(shooter->stats().meshInstances, 320);
    EXPECT_EQ(shooter->stats().sceneCalls, 2) << "one call for the boxes, one for the balls";
    // Both colours of boxes were drawn, lit (not flat black) and in their own hue.
    int red = 0, blue = 0;
    for (int y = 0; y < img.height; ++y)
        for (int x = 0; x < img.width; ++x) {
            const unsigned char* p = img.at(x, y);
            if (p[0] > 90 && p[0] > 3 * p[2]) ++red;
            if (p[2] > 90 && p[2] > 3 * p[0]) ++blue;
        }
    EXPECT_GT(red, kW * kH / 20);
    EXPECT_GT(blue, kW * kH / 20);
}

TEST_F(OffscreenRenderTest, TheWorldsBackdropFillsTheViewBehindTheTrack) {
    engine::Camera* cam = Camera();
    GameObject* backdrop = content::BuildBackdrop(cam->gameObject());
    auto* platform = engine::Instantiate(content::TrackTemplate(content::kNormalPlatform), {0, 0, 0});
    ASSERT_NE(platform, nullptr);
    std::vector<PngImage> worlds;
    for (const char* picture : {"bg_red", "bg_star_sky", "bg_forest", "bg_jellyfish"}) {
        backdrop->GetComponent<engine::SpriteRenderer>()->sprite = picture;
        worlds.push_back(Shoot(std::string(picture) + ".png"));
        // Nothing of the camera's plain background is left: the picture covers the whole view.
        EXPECT_EQ(CountNear(worlds.back(), 10, 10, 10, 2), 0) << picture;
        // The platform stands in front of it, in the middle of the view.
        const unsigned char* middle = worlds.back().at(kW / 2, kH / 2);
        EXPECT_GT(middle[0] + middle[1] + middle[2], 450)
            << picture << ": the light platform is drawn over the picture";
    }
    // Each world looks different: the average colour of the top half differs.
    auto mean = [](const PngImage& img) {
        double s[3] = {0, 0, 0};
        for (int y = 0; y < img.height / 3; ++y)
            for (int x = 0; x < img.width; ++x)
                for (int k = 0; k < 3; ++k) s[k] += img.at(x, y)[k];
        const double n = img.height / 3.0 * img.width;
        return std::vector<double>{s[0] / n, s[1] / n, s[2] / n};
    };
    for (size_t a = 0; a < worlds.size(); ++a)
        for (size_t b = a + 1; b < worlds.size(); ++b) {
            auto ma = mean(worlds[a]), mb = mean(worlds[b]);
            EXPECT_GT(std::fabs(ma[0] - mb[0]) + std::fabs(ma[1] - mb[1]) + std::fabs(ma[2] - mb[2]), 30)
                << a << " vs " << b;
        }
}

TEST_F(OffscreenRenderTest, EveryZombieStateDrawsADifferentFigure) {
    Camera({0, 1, 0}, 0.22f);
    engine::Instantiate(content::TrackTemplate(content::kNormalPlatform), {0, 0, 0});
    GameObject* zombie = engine::Instantiate(content::TrackTemplate(content::kRuzivoStand), {0, 0.6f, 0});
    ASSERT_NE(zombie, nullptr);
    // Turned to face the camera.
    zombie->transform()->SetLocalRotation(engine::Quaternion::Euler(0, 225, 0));
    const char* states[] = {"Hip Hop Dancing", "Combo Punch", "Pistol", "Looking Around",
                            "Flying Back Death"};
    std::vector<PngImage> shots;
    for (const char* state : states) {
        zombie->GetComponent<engine::Animator>()->Play(state);
        for (int f = 0; f < 18; ++f) eng.Frame(1 / 60.f);
        shots.push_back(Shoot(std::string(state) + ".png"));
    }
    auto differing = [](const PngImage& a, const PngImage& b) {
        int n = 0;
        for (size_t i = 0; i < a.rgba.size(); i += 4)
            if (std::abs(a.rgba[i] - b.rgba[i]) + std::abs(a.rgba[i + 1] - b.rgba[i + 1]) +
                    std::abs(a.rgba[i + 2] - b.rgba[i + 2]) >
                60)
                ++n;
        return n;
    };
    for (size_t a = 0; a < shots.size(); ++a)
        for (size_t b = a + 1; b < shots.size(); ++b)
            EXPECT_GT(differing(shots[a], shots[b]), 150)
                << states[a] << " and " << states[b] << " look alike";
}

TEST_F(OffscreenRenderTest, WidgetsDrawnAfterSpritesKeepTheirPlaceAndColour) {
    // A flipped, partly clear sprite in the world is drawn just before the widgets, with the
    // same program: nothing of its placing, flip or cut-off may carry over to them.
    engine::Camera* cam = Camera();
    GameObject* sprite = GameObject::Create("Sprite");
    sprite->transform()->SetLocalPosition(cam->transform()->localPosition() + Vector3{0, -3, 0});
    auto* sr = sprite->AddComponent<engine::SpriteRenderer>();
    sr->sprite = "eye_blue";
    sr->flipX = true;
    // The canvas (720 x 1280 units) is drawn at a quarter: 180 x 320 pixels.
    GameObject* canvas = content::Canvas("Canvas");
    struct Case {
        engine::Vector2 pos;  // centre, canvas units from the middle
        Color color;
        int r, g, b;  // what the window must show in the middle of it
    };
    const Case cases[] = {
        {{-200, -300}, Color::Bytes(200, 100, 50), 200, 100, 50},
        {{200, -300}, Color::Bytes(20, 240, 90), 20, 240, 90},
        // Half see-through over the camera's dark background: half of each.
        {{-200, 300}, Color{1, 1, 1, 0.5f}, 133, 133, 133},
    };
    for (const Case& c : cases)
        content::Picture(content::Widget("Rect", canvas->transform(), c.pos, {200, 200}), c.color);
    const PngImage img = Shoot("widgets.png");
    for (const Case& c : cases) {
        // 200 units are 50 pixels: 22 pixels from the middle lie inside, 28 outside.
        const int cx = static_cast<int>(90 + c.pos.x / 4), cy = static_cast<int>(160 - c.pos.y / 4);
        auto near = [&](int x, int y) {
            const unsigned char* p = img.at(x, y);
            return std::abs(p[0] - c.r) <= 1 && std::abs(p[1] - c.g) <= 1 && std::abs(p[2] - c.b) <= 1;
        };
        for (auto [dx, dy] : {std::pair{0, 0}, {-22, -22}, {22, 22}, {-22, 22}, {22, -22}})
            EXPECT_TRUE(near(cx + dx, cy + dy)) << c.pos.x << "," << c.pos.y << " at " << dx << "," << dy;
        for (auto [dx, dy] : {std::pair{-28, 0}, {28, 0}, {0, -28}, {0, 28}})
            EXPECT_FALSE(near(cx + dx, cy + dy)) << c.pos.x << "," << c.pos.y << " at " << dx << "," << dy;
    }
}

TEST_F(OffscreenRenderTest, OpaqueAndSeeThroughWidgetsLayerInOrder) {
    // Opaque widgets are drawn without blending and see-through ones with it: a see-through
    // rectangle over an opaque one still mixes with it, an opaque one over both covers them, and
    // a see-through one drawn after an opaque one still mixes with what lies under it.
    Camera();
    GameObject* canvas = content::Canvas("Canvas");
    auto rect = [&](engine::Vector2 pos, engine::Vector2 size, Color color) {
        content::Picture(content::Widget("Rect", canvas->transform(), pos, size), color);
    };
    rect({0, 0}, {600, 600}, Color::Bytes(240, 0, 0));    // red, 150 x 150 pixels
    rect({-100, 0}, {200, 200}, Color{1, 1, 1, 0.5f});    // half white over the red
    rect({100, 0}, {200, 200}, Color::Bytes(0, 0, 200));  // blue over the red
    rect({100, 200}, {200, 200}, Color{0, 1, 0, 0.5f});   // half green over the red
    const PngImage img = Shoot("layers.png");
    struct Spot {
        engine::Vector2 at;
        int r, g, b;
    };
    const Spot spots[] = {
        {{0, -200}, 240, 0, 0},      // the red alone
        {{-100, 0}, 248, 128, 128},  // half white over red
        {{100, 0}, 0, 0, 200},       // blue covers the red
        {{100, 200}, 120, 128, 0},   // half green over red
        {{0, 400}, 10, 10, 10},      // the camera's background outside them all
    };
    for (const Spot& s : spots) {
        const unsigned char* p =
            img.at(static_cast<int>(90 + s.at.x / 4), static_cast<int>(160 - s.at.y / 4));
        EXPECT_NEAR(p[0], s.r, 1) << s.at.x << "," << s.at.y;
        EXPECT_NEAR(p[1], s.g, 1) << s.at.x << "," << s.at.y;
        EXPECT_NEAR(p[2], s.b, 1) << s.at.x << "," << s.at.y;
    }
}

}  // namespace
}  // namespace vozi::platform
#endif
