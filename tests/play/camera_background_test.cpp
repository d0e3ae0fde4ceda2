// The camera's follow and its two flags, the backdrop of each world, and the pressable scene object.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/Input.h"
#include "engine/Physics.h"
#include "engine/Renderer.h"
#include "play/BackgroundFollow.h"
#include "play/CameraFollow.h"
#include "play/RoundBtn.h"
#include "play/track_fixture.h"
#include "scenarios/PlayWorld.h"

namespace {

using engine::GameObject;
using engine::Vector3;
using tracktest::TrackWorld;

// ---- the camera --------------------------------------------------------------------------------

struct CameraWorld : TrackWorld {
    // The ball and rate go in before the first frame, which runs the follow's start. That start
    // clears both flags and sets the offset, so a test that wants a flag must raise it after this
    // constructor returns.
    explicit CameraWorld(float lerpRate = 5.f) {
        ball = GameObject::Create("Vozi");
        ball->transform()->SetPosition({0, 1, 0});
        cam = GameObject::Create("Main Camera");
        cam->tag = "MainCamera";
        cam->AddComponent<engine::Camera>();
        // The camera begins on its target, (0, 1, 0) - (7.6, -13, 7.6) = (-7.6, 14, -7.6), so
        // nothing moves until a test moves the ball.
        cam->transform()->SetPosition(Vector3{0, 1, 0} - kOffset);
        follow = cam->AddComponent<vozi::CameraFollow>();
        follow->vozi = ball;
        follow->lerpRate = lerpRate;
        Frames(1);
    }
    Vector3 Camera() const { return cam->transform()->position(); }
    void MoveBall(Vector3 to) { ball->transform()->SetPosition(to); }

    // Ball minus camera, hence subtracted from the ball's place: the negative y puts the camera 13
    // above the ball.
    static constexpr Vector3 kOffset{7.6f, -13.f, 7.6f};
    GameObject* ball;
    GameObject* cam;
    vozi::CameraFollow* follow;
};

TEST(CameraTest, ClosesInOnItsPlaceAboveAndBehindTheBall) {
    CameraWorld w;
    EXPECT_EQ(w.follow->offset, CameraWorld::kOffset);
    w.MoveBall({10, 1, 0});
    w.Frames(3);  // five fixed steps of 0.02 s, each closing a tenth of the remaining way
    const Vector3 target = Vector3{10, 1, 0} - CameraWorld::kOffset;
    const Vector3 gap = target - w.Camera();
    // Five steps leave 10 x 0.9^5, about 5.9 of the 10 units, so the camera must be strictly
    // between its start and its target. Height never differed, so that gap stays at zero.
    EXPECT_GT(gap.x, 0.f);
    EXPECT_LT(gap.x, 10.f);
    EXPECT_NEAR(gap.y, 0.f, 1e-4f);
    // Another 150 steps shrink the gap by 0.9^150, to under a millionth of a unit, far inside the
    // tolerance.
    w.Run(3.0);
    EXPECT_NEAR(Vector3::Distance(w.Camera(), target), 0.f, 1e-3f);
}

TEST(CameraTest, ARateThatCoversAStepJumpsOntoTheTarget) {
    CameraWorld w(50.f);  // 50 per second x 0.02 s = the whole way in one step
    w.MoveBall({4, 3, 9});
    w.Frames(2);
    EXPECT_EQ(w.Camera(), (Vector3{4, 3, 9} - CameraWorld::kOffset));
}

TEST(CameraTest, NotFollowHoldsTheCameraExactlyAndGameFinishKeepsOnlyItsHeight) {
    struct Case {
        const char* name;
        bool notFollow, gameFinish;
        bool followsAcross, followsHeight;
    };
    // When both flags are up notFollow wins: gameFinish alone still lets x and z follow.
    const Case cases[] = {
        {"following", false, false, true, true},
        {"notFollow", true, false, false, false},
        {"gameFinish", false, true, true, false},
        {"both", true, true, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // At this rate an axis that follows lands on the target in a single step and a held one
        // does not move at all, so the checks below can compare exactly, with no tolerance.
        CameraWorld w(50.f);
        w.follow->notFollow = c.notFollow;
        w.follow->gameFinish = c.gameFinish;
        const Vector3 before = w.Camera();
        w.MoveBall({6, -20, 8});  // a fall, or a celebration jump, away from where it was
        w.Frames(3);
        // The target is (-1.6, -7, 0.4) and the camera starts at (-7.6, 14, -7.6). With gameFinish
        // alone it must end at (-1.6, 14, 0.4).
        const Vector3 target = Vector3{6, -20, 8} - CameraWorld::kOffset;
        EXPECT_EQ(w.Camera().x, c.followsAcross ? target.x : before.x);
        EXPECT_EQ(w.Camera().z, c.followsAcross ? target.z : before.z);
        EXPECT_EQ(w.Camera().y, c.followsHeight ? target.y : before.y);
    }
}

TEST(CameraTest, TheSceneStartClearsTheFlags) {
    TrackWorld w;
    GameObject* cam = GameObject::Create("Main Camera");
    auto* follow = cam->AddComponent<vozi::CameraFollow>();
    // Flags and offset get wrong values before the first frame, so the checks pass only if the
    // component's start overwrites them.
    follow->notFollow = follow->gameFinish = true;
    follow->offset = {1, 2, 3};
    w.Frames(1);
    EXPECT_FALSE(follow->notFollow);
    EXPECT_FALSE(follow->gameFinish);
    EXPECT_EQ(follow->offset, CameraWorld::kOffset);
}

// ---- the backdrop --------------------------------------------------------------------------------

TEST(BackdropTest, ShowsThePictureOfTheWorldBeingPlayed) {
    struct Case {
        int levelNum;  // -100: nothing saved
        const char* picture;
    };
    const Case cases[] = {
        {1, "bg_red"},
        {4, "bg_red"},
        {5, "bg_star_sky"},
        {9, "bg_forest"},
        {16, "bg_jellyfish"},
        {1000, "bg_red"},
        {2000, "bg_star_sky"},
        {4000, "bg_jellyfish"},
        {-100, "bg_red"},
        // A saved level with no map is level 1, backdrop and all.
        {17, "bg_red"},
        {5000, "bg_red"},
        {-20, "bg_red"},
        {0, "bg_red"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.levelNum);
        TrackWorld w;
        // For -100 the key is left out altogether, which tests the default for a missing value
        // rather than a stored number. The level has to be in the store before the backdrop is
        // built and the frame runs.
        if (c.levelNum != -100) w.store->SetInt("levelNum", c.levelNum);
        GameObject* cam = GameObject::Create("Main Camera");
        cam->AddComponent<engine::Camera>();
        GameObject* backdrop = vozi::content::BuildBackdrop(cam);
        w.Frames(1);
        EXPECT_EQ(backdrop->GetComponent<engine::SpriteRenderer>()->sprite, c.picture);
    }
}

TEST(BackdropTest, StaysFixedInFrontOfTheCamera) {
    TrackWorld w;
    GameObject* cam = GameObject::Create("Main Camera");
    cam->AddComponent<engine::Camera>();
    cam->transform()->SetPosition({-7.6f, 14, -7.6f});
    cam->transform()->SetRotation(engine::Quaternion::Euler(50.4f, 45, 0));
    GameObject* backdrop = vozi::content::BuildBackdrop(cam);
    w.Frames(1);
    const Vector3 offset = backdrop->transform()->position() - cam->transform()->position();
    // The projection on the view direction measures depth alone, so the picture may sit off the
    // camera's axis and still pass.
    EXPECT_NEAR(Vector3::Dot(offset, cam->transform()->forward()), vozi::content::kBackdropDistance, 1e-2f);
    EXPECT_TRUE(cam->GetComponent<engine::Camera>()->InView(backdrop->transform()->position(), 0.1f));
    cam->transform()->SetPosition({30, 14, 52});
    w.Frames(1);
    // The camera moved without turning, so a backdrop fixed to it keeps the same offset in world
    // axes too.
    const Vector3 now = backdrop->transform()->position() - cam->transform()->position();
    EXPECT_NEAR(now.x, offset.x, 1e-3f);
    EXPECT_NEAR(now.y, offset.y, 1e-3f);
    EXPECT_NEAR(now.z, offset.z, 1e-3f);
}

// Whether the backdrop, a picture facing the camera, covers all the camera sees on a screen of
// that shape, and how much of the picture the view leaves out (1 = none).
struct Coverage {
    bool covers;
    float spare;  // the picture's height over the height it needs at the least
};
// Works in the camera's own axes: the backdrop's centre is turned into them, the view becomes a
// rectangle at the backdrop's depth, and the edges of the two are compared. The picture's local
// scale is taken as its size in units.
Coverage CoverageOn(GameObject* cam, GameObject* backdrop, float screenAspect) {
    const auto* camera = cam->GetComponent<engine::Camera>();
    const engine::Transform* eye = cam->transform();
    const Vector3 at = eye->rotation().Inverse() * (backdrop->transform()->position() - eye->position());
    float halfW = 0, halfH = 0, middle = 0;
    if (camera->orthographic) {
        camera->OrthographicExtents(screenAspect, halfW, halfH);
        // The lens shift moves the view's middle by a share of its half height: 0.4 with a half
        // height of 18.5 puts it 7.4 up. The perspective branch leaves the middle at 0.
        middle = camera->lensShiftY * halfH;
    } else {
        // A perspective view widens with distance, so its half height is taken at the depth of the
        // backdrop.
        halfH = at.z * std::tan(camera->fieldOfView * 0.5f * engine::Mathf::Deg2Rad);
        halfW = halfH * screenAspect;
    }
    const Vector3 size = backdrop->transform()->localScale();
    const bool covers = at.x - size.x / 2 <= -halfW && at.x + size.x / 2 >= halfW &&
                        at.y - size.y / 2 <= middle - halfH && at.y + size.y / 2 >= middle + halfH;
    // The least height is twice the larger of two reaches from the picture's centre: the vertical
    // one, and the horizontal one turned into height by the picture's proportions. For a centred
    // view 10 by 10 and a 720 by 1280 picture these are 5 and 5 x 1.78 = 8.9, so width decides and
    // 17.8 is needed.
    const float needed =
        2 * std::max(std::fabs(at.y - middle) + halfH, (std::fabs(at.x) + halfW) * size.y / size.x);
    return {covers, size.y / needed};
}

TEST(BackdropTest, FillsTheViewOnScreensOfEveryShapeKeepingThePicturesProportions) {
    // The picture's shape is 0.5625 wide to 1 high. The list has that very shape, narrower ones
    // down to 0.1, where height decides, and wider ones up to 5, where width does.
    const std::pair<int, int> screens[] = {{540, 960},  {540, 1200}, {390, 844},
                                           {1280, 720}, {300, 3000}, {2500, 500}};
    for (bool orthographic : {true, false}) {
        SCOPED_TRACE(orthographic ? "orthographic" : "perspective");
        TrackWorld w;
        GameObject* cam = GameObject::Create("Main Camera");
        auto* camera = cam->AddComponent<engine::Camera>();
        camera->orthographic = orthographic;
        camera->orthographicSize = 18.5f;
        camera->lensShiftY = 0.4f;
        cam->transform()->SetPosition({-7.6f, 14, -7.6f});
        cam->transform()->SetRotation(engine::Quaternion::Euler(50.4f, 45, 0));
        GameObject* backdrop = vozi::content::BuildBackdrop(cam);
        for (auto [width, height] : screens) {
            SCOPED_TRACE(std::to_string(width) + "x" + std::to_string(height));
            w.eng->SetScreenSize(width, height);
            // The new screen size reaches the picture's scale during a frame, so one must run
            // before the scale is read.
            w.Frames(1);
            const Vector3 size = backdrop->transform()->localScale();
            EXPECT_NEAR(size.x / size.y, 720.f / 1280.f, 1e-4f);
            const Coverage c =
                CoverageOn(cam, backdrop, static_cast<float>(width) / static_cast<float>(height));
            EXPECT_TRUE(c.covers);
            // Checked from both sides: a spare below 1.1 loses the margin, one above it wastes
            // picture.
            EXPECT_NEAR(c.spare, 1.1f, 1e-3f) << "no larger than the view needs, with its margin";
        }
        // A minimised window reports no size: the picture stays as it was.
        const Vector3 before = backdrop->transform()->localScale();
        // Zero over zero gives no aspect to fit, so the scale must remain exactly what the 2500 by
        // 500 screen left.
        w.eng->SetScreenSize(0, 0);
        w.Frames(1);
        EXPECT_EQ(backdrop->transform()->localScale(), before);
    }
}

TEST(BackdropTest, ThePlaySceneFillsATallPhonesScreen) {
    scenarios::PlayWorld w({{"levelNum", 5}});
    // 390 by 844 is about 0.46, narrower than the picture's 0.5625. Here the scene's own camera
    // settings are used, not ones chosen by the test.
    w.eng->SetScreenSize(390, 844);
    w.Frames(1);
    GameObject* cam = GameObject::Find("Main Camera");
    GameObject* backdrop = GameObject::Find("Backdrop");
    ASSERT_NE(cam, nullptr);
    ASSERT_NE(backdrop, nullptr);
    EXPECT_EQ(backdrop->GetComponent<engine::SpriteRenderer>()->sprite, "bg_star_sky");
    EXPECT_TRUE(CoverageOn(cam, backdrop, 390.f / 844.f).covers);
}

// ---- the pressable scene object -----------------------------------------------------------------

struct ButtonWorld : TrackWorld {
    // The camera looks along +z from 10 units away, so a press in the middle of the screen meets
    // the button's box at the origin. The closing frame lets the components start before any
    // press.
    ButtonWorld() {
        GameObject* cam = GameObject::Create("Main Camera");
        cam->tag = "MainCamera";
        cam->AddComponent<engine::Camera>();
        cam->transform()->SetPosition({0, 0, -10});
        button = GameObject::Create("Pressable");
        button->AddComponent<engine::BoxCollider>()->size = {2, 2, 2};
        button->AddComponent<vozi::RoundBtn>();
        Frames(1);
    }
    // Sets both the moment of pressing and the held state, then runs a frame so the button can
    // react to them.
    void PressAt(engine::Vector2 p) {
        eng->input().pointer = p;
        eng->input().pointerDown = eng->input().pointerHeld = true;
        Frames(1);
    }
    // Changes no input: the pointer stays held from the PressAt that must come first.
    void Hold() { Frames(1); }
    void ReleaseAt(engine::Vector2 p) {
        eng->input().pointer = p;
        eng->input().pointerHeld = false;
        eng->input().pointerUp = true;
        Frames(1);
    }
    Vector3 Scale() const { return button->transform()->localScale(); }

    static constexpr engine::Vector2 kMiddle{360, 640};
    static constexpr engine::Vector2 kCorner{20, 20};
    GameObject* button;
};

TEST(RoundBtnTest, ShrinksWhileHeldAndComesBackWhereverThePointerIsReleased) {
    ButtonWorld w;
    w.PressAt(ButtonWorld::kMiddle);
    EXPECT_EQ(w.Scale(), (Vector3{0.97f, 0.97f, 0.97f}));
    w.Hold();
    // Still 0.97 after a second held frame: the shrink applies once per press. Applied again it
    // would give 0.97 x 0.97 = 0.9409.
    EXPECT_EQ(w.Scale(), (Vector3{0.97f, 0.97f, 0.97f}));
    w.ReleaseAt(ButtonWorld::kCorner);
    EXPECT_EQ(w.Scale(), Vector3::One());
}

TEST(RoundBtnTest, APressBesideItOrOnSomethingInFrontOfItLeavesItAlone) {
    ButtonWorld w;
    w.PressAt(ButtonWorld::kCorner);
    EXPECT_EQ(w.Scale(), Vector3::One());
    // Ends the first press, so that the one on the wall below is a new press.
    w.ReleaseAt(ButtonWorld::kCorner);

    GameObject* wall = GameObject::Create("Wall");
    // The wall stands between the camera at z = -10 and the button's near face at z = -1, and its
    // 4 by 4 face covers the middle of the screen, so the press meets it first.
    wall->transform()->SetPosition({0, 0, -5});
    wall->AddComponent<engine::BoxCollider>()->size = {4, 4, 0.2f};
    w.Frames(1);
    w.PressAt(ButtonWorld::kMiddle);
    EXPECT_EQ(w.Scale(), Vector3::One());
}

}  // namespace

namespace {

// The play camera shows six cells of track and more ahead of the ball along either axis of
// travel, on the portrait screen, with the ball in the lower half.
TEST(CameraViewTest, SixCellsAheadAlongEitherAxisAndTheBallLow) {
    scenarios::PlayWorld w({{"levelNum", 6}});
    engine::Camera* cam = engine::Camera::main();
    ASSERT_NE(cam, nullptr);
    const engine::Vector3 ball = w.Ball()->transform()->position();
    for (engine::Vector3 axis : {engine::Vector3{1, 0, 0}, engine::Vector3{0, 0, 1}}) {
        // The far corners of the sixth cell ahead, on the platforms' top.
        const engine::Vector3 cell = ball + axis * 12.f + engine::Vector3{0, -0.5f, 0};
        // The other horizontal axis, across the track. Cells are 2 units long, so the sixth is
        // centred 12 ahead. One more unit along and one to either side reach its far corners:
        // travelling along x these are 13 ahead and 1 to the left or right.
        const engine::Vector3 side = axis.x > 0 ? engine::Vector3{0, 0, 1} : engine::Vector3{1, 0, 0};
        for (float s : {-1.f, 1.f})
            EXPECT_TRUE(cam->InView(cell + axis + side * s, 0.f)) << axis.x << " " << s;
    }
    // Where the ball is on the screen: below the middle.
    const engine::Vector3 p = cam->transform()->rotation().Inverse() * (ball - cam->transform()->position());
    float halfW = 0, halfH = 0;
    cam->OrthographicExtents(cam->aspect, halfW, halfH);
    ASSERT_TRUE(cam->orthographic);
    // The ball's height in the view as a share, 0 at the bottom edge and 1 at the top, with the
    // lens shift counted. With a half height of 10 and a shift of 0.4 the view runs from -6 to 14,
    // so a ball at 0 gives 6 / 20 = 0.3.
    const float fromBottom = (p.y - (cam->lensShiftY * halfH - halfH)) / (2.f * halfH);
    // The lower bound keeps the ball clear of the bottom edge, the upper one keeps it under the
    // middle.
    EXPECT_GT(fromBottom, 0.15f);
    EXPECT_LT(fromBottom, 0.5f);
}

}  // namespace
