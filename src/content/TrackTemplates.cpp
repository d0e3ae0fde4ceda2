#include "content/TrackTemplates.h"

#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "engine/Animator.h"
#include "engine/Physics.h"
#include "engine/Renderer.h"
#include "engine/Ui.h"
#include "levels/PlatformSpawner.h"
#include "play/BackdropCover.h"
#include "play/BackgroundFollow.h"
#include "play/CheckPointController.h"
#include "play/CoinController.h"
#include "play/DiamondController.h"
#include "play/FinishTrigger.h"
#include "play/FlyPlatform.h"
#include "play/RuzivoController.h"
#include "play/StarController.h"
#include "play/TapTrigger.h"
#include "play/TriggerChecker.h"
#include "play/UiManager.h"
#include "play/VoziCenterTrigger.h"

namespace vozi::content {

using engine::AnimationClip;
using engine::AnimationTrack;
using engine::Color;
using engine::GameObject;
using engine::Material;
using engine::Transform;
using engine::Vector3;

namespace {

// The looks of the track.
const Material kNormalLook{"NormalPlat", Color::Bytes(214, 222, 240)};
const Material kBlankLook{"BlankPlat", Color::Bytes(88, 94, 108)};
const Material kJumpOff{"JumpOff", Color::Bytes(255, 140, 40)};
const Material kJumpOn{"JumpOn", Color::Bytes(255, 230, 80)};
const Material kStopOff{"StopOff", Color::Bytes(220, 52, 64)};
const Material kStopOn{"StopOn", Color::Bytes(56, 204, 90)};
const Material kFlyLook{"FlyPlat", Color::Bytes(150, 100, 230)};
const Material kMarkLook{"PlatMark", Color::Bytes(255, 248, 232)};
const Material kStartLook{"StartPlat", Color::Bytes(250, 250, 250)};
const Material kFinishLook{"FinishPlat", Color::Bytes(255, 204, 51)};
const Material kBannerLook{"FinishBanner", Color::Bytes(240, 60, 120)};
const Material kCheckDark{"FinishCheckDark", Color::Bytes(30, 32, 44)};
const Material kCheckLight{"FinishCheckLight", Color::Bytes(250, 250, 250)};
const Material kCheckPointLook{"CheckPoint", Color::Bytes(40, 200, 220)};
const Material kSignLook{"CheckPointSign", Color::Bytes(255, 255, 255)};
const Material kRuzivoLook{"Ruzivo", Color::Bytes(104, 170, 80)};
const Material kRuzivoHeadLook{"RuzivoHead", Color::Bytes(150, 200, 120)};
const Material kDiamondLook{"Diamond", Color::Bytes(130, 230, 255)};
const Material kChangeSpeedLook{"ChangeSpeed", Color::Bytes(255, 240, 60, 90)};
const Material kCoinLook{"Coin", Color::Bytes(255, 205, 40)};
const Material kCoinMarkLook{"CoinMark", Color::Bytes(225, 150, 20)};
const Material kPerfectLook{"PerfectSpark", Color::Bytes(255, 250, 200, 220)};
const Material kPerfectGold{"PerfectGold", Color::Bytes(255, 210, 60, 230)};
// The star's faces are the ball's looks of speed levels 1 to 3: the star shows the speed it asks for.
const Material kStarFace1{"Speed1", Color::Bytes(255, 255, 255)};
const Material kStarFace2{"Speed2", Color::Bytes(80, 200, 255)};
const Material kStarFace3{"Speed3", Color::Bytes(255, 80, 80)};

constexpr Vector3 kCellSize{2, 1, 2};  // one platform: cells lie 2 units apart, top at y = 0.5

GameObject* Child(const std::string& name, Transform* parent, Vector3 localPosition) {
    GameObject* g = GameObject::Create(name, parent);
    g->transform()->SetLocalPosition(localPosition);
    return g;
}

// A plain box seen from outside: a renderer on a child scaled to `size` (the parent stays unscaled).
GameObject* Shape(const std::string& name, Transform* parent, Vector3 localPosition, Vector3 size,
                  const Material& look, engine::Mesh mesh = engine::Mesh::Box()) {
    GameObject* g = Child(name, parent, localPosition);
    g->transform()->SetLocalScale(size);
    auto* renderer = g->AddComponent<engine::MeshRenderer>();
    renderer->mesh = mesh;
    renderer->material = look;
    return g;
}

engine::Rigidbody* Body(GameObject* g, bool kinematic) {
    auto* rb = g->AddComponent<engine::Rigidbody>();
    rb->isKinematic = kinematic;
    rb->useGravity = false;
    return rb;
}

// A platform's body: kinematic, and frozen in every axis, so that while a flying platform (or the
// spinning finish) is handed to the physics engine the ball cannot push it; only code moves it,
// until a platform that falls away is released from its constraints.
engine::Rigidbody* PlatformBody(GameObject* g) {
    engine::Rigidbody* rb = Body(g, true);
    rb->constraints = engine::RigidbodyConstraints::FreezeAll;
    return rb;
}

engine::BoxCollider* Box(GameObject* g, Vector3 size, Vector3 center, bool trigger) {
    auto* box = g->AddComponent<engine::BoxCollider>();
    box->size = size;
    box->center = center;
    box->isTrigger = trigger;
    return box;
}

// A track platform: a solid 2 x 1 x 2 box on a kinematic body, its renderer on the platform object
// itself (the trigger switches its look), and the trigger child that notices the ball on it. The
// trigger carries the platform's tag, so the ball hears which platform it has left.
GameObject* Platform(const char* name, const std::string& tag, const Material& look) {
    GameObject* root = GameObject::Create(name);
    root->tag = tag;
    root->transform()->SetLocalScale(kCellSize);
    Box(root, kCellSize, Vector3::Zero(), false);
    PlatformBody(root);
    auto* renderer = root->AddComponent<engine::MeshRenderer>();
    renderer->mesh = engine::Mesh::Box();
    renderer->material = look;

    GameObject* trigger = Child("Trigger", root->transform(), {0, 1, 0});
    trigger->tag = tag;
    Box(trigger, kCellSize, Vector3::Zero(), true);
    auto* checker = trigger->AddComponent<TriggerChecker>();
    checker->StopOn = kStopOn;
    checker->StopOff = kStopOff;
    checker->JumpOn = kJumpOn;
    checker->JumpOff = kJumpOff;
    return root;
}

GameObject* FlyingPlatform(const char* name, const std::string& tag, const Material& look, bool disableMove) {
    GameObject* root = Platform(name, tag, look);
    auto* flight = root->AddComponent<FlyPlatform>();
    flight->disableMove = disableMove;
    flight->moveDirection = "x";
    flight->moveSpeed = 4.f;
    return root;
}

// The "Perfect" zone of a normal platform: a small box at the height of the ball's centre over the
// middle of the platform. The ball-centre trigger passes through it only while the ball keeps to
// the middle of the track, which it does after a turn tapped right at the middle of a cell.
GameObject* BuildNormalPlatform() {
    GameObject* root = Platform(kNormalPlatform, "normalPlat", kNormalLook);
    GameObject* zone = Child("Perfect", root->transform(), {0, 1, 0});
    zone->tag = "Perfect";
    Box(zone, {kPerfectZoneSize, kPerfectZoneSize, kPerfectZoneSize}, Vector3::Zero(), true);
    return root;
}
// A blank platform carries none of the four platform tags: the ball keeps its mode on it.
GameObject* BuildBlankPlatform() { return Platform(kBlankPlatform, "Untagged", kBlankLook); }
// Jump platforms carry the flight too, switched off until a moving jump cell switches it on.
// Their top carries a stepped pad, a stop platform's two bars (a pause sign): each reads by its
// shape as well as by its colour. The marks are drawn only; the platform's box is its collider.
GameObject* BuildJumpPlatform() {
    GameObject* root = FlyingPlatform(kJumpPlatform, "jumpPlat", kJumpOff, true);
    // Sizes are in the platform's own units: it is scaled 2 x 1 x 2.
    Shape("PadLow", root->transform(), {0, 0.54f, 0}, {0.38f, 0.08f, 0.38f}, kMarkLook);
    Shape("PadHigh", root->transform(), {0, 0.62f, 0}, {0.2f, 0.08f, 0.2f}, kMarkLook);
    return root;
}
GameObject* BuildStopPlatform() {
    GameObject* root = Platform(kStopPlatform, "stopPlat", kStopOff);
    for (float x : {-0.12f, 0.12f})
        Shape("Bar", root->transform(), {x, 0.53f, 0}, {0.1f, 0.06f, 0.42f}, kMarkLook);
    return root;
}
GameObject* BuildFlyPlatform() { return FlyingPlatform(kFlyPlatform, "flyPlat", kFlyLook, true); }
GameObject* BuildPlatformStart() { return Platform(kPlatformStart, "normalPlat", kStartLook); }

// The level's star: a trigger tagged "Star" at the height of the ball's centre with the
// controller, and the body that flies away when the star is taken, carrying the face.
GameObject* BuildLevelStar() {
    GameObject* root = GameObject::Create(kLevelStar);
    root->tag = "Star";
    auto* sphere = root->AddComponent<engine::SphereCollider>();
    sphere->radius = 0.6f;
    sphere->isTrigger = true;
    sphere->center = {0, 1, 0};
    GameObject* body = Child("Star", root->transform(), {0, 1.35f, 0});
    Body(body, false);
    // A puffed five-pointed star standing upright, turned to face the camera down the track.
    GameObject* face = Shape("StarSurface", body->transform(), Vector3::Zero(), {0.8f, 0.8f, 0.3f},
                             kStarFace1, engine::Mesh::Model("Star"));
    face->transform()->SetLocalRotation(engine::Quaternion::Euler(0, 45, 0));
    auto* controller = root->AddComponent<StarController>();
    controller->Star = body;
    controller->StarSurface = face;
    controller->Speed1 = kStarFace1;
    controller->Speed2 = kStarFace2;
    controller->Speed3 = kStarFace3;
    return root;
}

// The finish: a 10 x 10 platform centred 4 units along x and z from its cell. A ball arriving along
// z runs up its left column (x = -4 from the centre), one arriving along x its bottom row (z = -4).
// The side triggers at the far ends of that column and row steer the ball to the centre trigger:
// "RightFinishTrigger" sends it (2, 0, -2), "LeftFinishTrigger" (-2, 0, 2). The first child is the
// banner, which keeps its heading while the released platform spins.
GameObject* BuildPlatformFinish() {
    GameObject* root = GameObject::Create(kPlatformFinish);
    const float size = 2 * kFinishHalfSize;
    Box(root, {size, 1, size}, Vector3::Zero(), false);
    PlatformBody(root);
    GameObject* banner = Child("Banner", root->transform(), Vector3::Zero());
    // An arch over the finish: two poles with round tops and between them a chequered cloth, two
    // rows of eight squares under a coloured hem.
    Shape("Pole", banner->transform(), {-1.1f, 1.6f, 0}, {0.16f, 2.2f, 0.16f}, kBannerLook);
    Shape("Pole2", banner->transform(), {1.1f, 1.6f, 0}, {0.16f, 2.2f, 0.16f}, kBannerLook);
    Shape("Knob", banner->transform(), {-1.1f, 2.78f, 0}, {0.3f, 0.3f, 0.3f}, kFinishLook,
          engine::Mesh::Sphere());
    Shape("Knob2", banner->transform(), {1.1f, 2.78f, 0}, {0.3f, 0.3f, 0.3f}, kFinishLook,
          engine::Mesh::Sphere());
    Shape("Cloth", banner->transform(), {0, 2.42f, 0}, {2.1f, 0.14f, 0.1f}, kBannerLook);
    for (int row = 0; row < 2; ++row)
        for (int col = 0; col < 8; ++col)
            Shape("Check", banner->transform(), {-0.91f + 0.26f * col, 2.2f - 0.26f * row, 0},
                  {0.26f, 0.26f, 0.08f}, (row + col) % 2 ? kCheckDark : kCheckLight);
    Shape("Surface", root->transform(), Vector3::Zero(), {size, 1, size}, kFinishLook);

    struct Zone {
        const char* tag;
        Vector3 at;
        Vector3 size;
    };
    const float side = kFinishHalfSize - 1;  // the middle of the outermost column and row
    const Zone zones[] = {
        {"FinishTrigger", {0, 1.1f, 0}, {4, 1.2f, 4}},
        {"LeftFinishTrigger", {side, 1.1f, -side}, {2, 1.2f, 2}},
        {"RightFinishTrigger", {-side, 1.1f, side}, {2, 1.2f, 2}},
    };
    for (const Zone& zone : zones) {
        GameObject* trigger = Child(zone.tag, root->transform(), zone.at);
        trigger->tag = zone.tag;
        Box(trigger, zone.size, Vector3::Zero(), true);
        // The centre trigger, which every arriving ball reaches, sets the platform spinning.
        if (std::string(zone.tag) == "FinishTrigger") trigger->AddComponent<FinishTrigger>();
    }

    // The level's star stands over the finish cell, the corner of the platform that the ball
    // crosses first whichever way it arrives, before any finish trigger.
    GameObject* star = BuildLevelStar();
    star->transform()->SetParent(root->transform(), false);
    star->transform()->SetLocalPosition({-(kFinishHalfSize - 1), 0, -(kFinishHalfSize - 1)});
    return root;
}

// The checkpoint stands at a corner of its platform (0.7 and 0.73 units back from the centre along
// x and z); its trigger reaches over the whole platform so the ball touches it from either way.
GameObject* BuildCheckPoint() {
    GameObject* root = GameObject::Create(kCheckPoint);
    root->tag = "CheckPoint";
    Body(root, false);
    Box(root, {1.8f, 1.2f, 1.8f}, {0.7f, 0.6f, 0.73f}, true);
    // A tall pole and a wide sign, so that its digits read at a glance on a phone.
    Shape("Pole", root->transform(), {0, 0.7f, 0}, {0.1f, 1.4f, 0.1f}, kCheckPointLook);
    Shape("Sign", root->transform(), {0, 1.6f, 0}, {1.0f, 0.6f, 0.05f}, kSignLook);
    auto* controller = root->AddComponent<CheckPointController>();
    const char* sprites[] = {"digit_0", "digit_1", "digit_2", "digit_3", "digit_4",
                             "digit_5", "digit_6", "digit_7", "digit_8", "digit_9"};
    std::string* fields[] = {&controller->Num_0, &controller->Num_1, &controller->Num_2, &controller->Num_3,
                             &controller->Num_4, &controller->Num_5, &controller->Num_6, &controller->Num_7,
                             &controller->Num_8, &controller->Num_9};
    for (int i = 0; i < 10; ++i) *fields[i] = sprites[i];
    for (int i = 0; i < 2; ++i) {
        GameObject* digit =
            Child(i == 0 ? "Digit1" : "Digit2", root->transform(), {i == 0 ? -0.22f : 0.22f, 1.6f, -0.04f});
        digit->transform()->SetLocalScale({0.38f, 0.46f, 1});
        digit->AddComponent<engine::SpriteRenderer>()->sortingOrder = 1;
        (i == 0 ? controller->Digit1 : controller->Digit2) = digit;
    }
    return root;
}

// ---- zombies -------------------------------------------------------------------------------------
// A zombie is a low-poly figure: under "Body" (its pivot at the feet) a torso, a head turning at the
// neck and arms and legs turning at the shoulders and hips. Front is +z. The standing zombie's
// states move those joints: a bouncing dance with arms thrown up, alternating punches, an arm held
// out with a pistol, the head looking from side to side; knocked by the ball, the figure tips over
// backwards with its arms flung up.

const Material kRuzivoShirt{"RuzivoShirt", Color::Bytes(112, 88, 140)};
const Material kRuzivoTrousers{"RuzivoTrousers", Color::Bytes(58, 66, 104)};
const Material kRuzivoEyes{"RuzivoEyes", Color::Bytes(235, 40, 40)};
const Material kPistolLook{"Pistol", Color::Bytes(40, 40, 48)};

// A joint: an object at `at` whose renderer (a limb hanging from it, or a block standing on it)
// turns with it.
GameObject* Joint(const std::string& name, Transform* parent, Vector3 at, Vector3 size, const Material& look,
                  const char* model, Vector3 euler = Vector3::Zero()) {
    GameObject* g = Shape(name, parent, at, size, look, engine::Mesh::Model(model));
    g->transform()->SetLocalRotation(engine::Quaternion::Euler(euler));
    return g;
}

// How a figure stands when nothing plays: where its body is and how its joints are turned.
struct Stance {
    Vector3 bodyAt;
    Vector3 body, arms, legs;  // Euler angles of the body, both arms and both legs
};
const Stance kStanding{{0, -0.1f, 0}, {0, 0, 0}, {-75, 0, 0}, {0, 0, 0}};
const Stance kKneeling{{0, -0.42f, 0}, {0, 0, 0}, {-70, 0, 0}, {85, 0, 0}};
const Stance kLying{{0, -0.02f, -0.4f}, {82, 0, 0}, {-170, 0, 0}, {0, 0, 0}};

AnimationClip Clip(std::vector<AnimationTrack> tracks, bool loop) {
    AnimationClip clip;
    clip.tracks = std::move(tracks);
    clip.loop = loop;
    return clip;
}

// Knocked by the ball, the figure tips over backwards from however it stood, arms flung up.
AnimationClip FlyingBackDeath(const Stance& s) {
    const Vector3 fallen = s.body + Vector3{-90, 0, 0};
    return Clip({AnimationTrack::Rotation("Body", {{0, s.body}, {0.35f, fallen}}),
                 AnimationTrack::Rotation("Body/ArmL", {{0, s.arms}, {0.2f, {-175, 0, -25}}}),
                 AnimationTrack::Rotation("Body/ArmR", {{0, s.arms}, {0.2f, {-175, 0, 25}}}),
                 AnimationTrack::Rotation("Body/LegL", {{0, s.legs}, {0.3f, {-40, 0, 0}}}),
                 AnimationTrack::Rotation("Body/LegR", {{0, s.legs}, {0.3f, {-25, 0, 0}}})},
                false);
}

GameObject* Ruzivo(const char* name, const Stance& stance) {
    GameObject* root = GameObject::Create(name);
    root->tag = "Ruzivo";
    Body(root, false);
    Box(root, {0.5f, 1.2f, 0.5f}, {0, 0.6f, 0}, true);
    GameObject* body = Child("Body", root->transform(), stance.bodyAt);
    body->transform()->SetLocalRotation(engine::Quaternion::Euler(stance.body));
    Transform* b = body->transform();
    Joint("LegL", b, {-0.1f, 0.5f, 0}, {0.14f, 0.5f, 0.16f}, kRuzivoTrousers, "Limb", stance.legs);
    Joint("LegR", b, {0.1f, 0.5f, 0}, {0.14f, 0.5f, 0.16f}, kRuzivoTrousers, "Limb", stance.legs);
    Shape("Torso", b, {0, 0.72f, 0}, {0.4f, 0.46f, 0.24f}, kRuzivoShirt);
    GameObject* head = Joint("Head", b, {0, 0.95f, 0}, {0.3f, 0.3f, 0.28f}, kRuzivoHeadLook, "Block");
    Shape("Eyes", head->transform(), {0, 0.6f, 0.5f}, {0.7f, 0.14f, 0.1f}, kRuzivoEyes);
    Joint("ArmL", b, {-0.27f, 0.9f, 0}, {0.12f, 0.48f, 0.12f}, kRuzivoLook, "Limb", stance.arms);
    GameObject* armR =
        Joint("ArmR", b, {0.27f, 0.9f, 0}, {0.12f, 0.48f, 0.12f}, kRuzivoLook, "Limb", stance.arms);
    // The pistol sits in the right hand (in the arm's scaled space) and shows only while aiming.
    GameObject* pistol =
        Shape("Pistol", armR->transform(), {0, -1.05f, 0.6f}, {0.9f, 0.35f, 1.6f}, kPistolLook);
    pistol->SetActive(false);
    auto* animator = root->AddComponent<engine::Animator>();
    animator->AddState("Flying Back Death", FlyingBackDeath(stance));
    root->AddComponent<RuzivoController>();
    return root;
}

GameObject* BuildRuzivoStand() {
    GameObject* root = Ruzivo(kRuzivoStand, kStanding);
    auto* animator = root->GetComponent<engine::Animator>();
    const Vector3 at = kStanding.bodyAt;
    // Bounce on every beat, the body swinging, the arms thrown up in turn, the legs kicking.
    animator->AddState(
        "Hip Hop Dancing",
        Clip({AnimationTrack::Position("Body", {{0, at},
                                                {0.15f, at + Vector3{0, 0.08f, 0}},
                                                {0.3f, at},
                                                {0.45f, at + Vector3{0, 0.08f, 0}},
                                                {0.6f, at}}),
              AnimationTrack::Rotation("Body", {{0, {0, -25, 0}}, {0.3f, {0, 25, 0}}, {0.6f, {0, -25, 0}}}),
              AnimationTrack::Rotation("Body/ArmL",
                                       {{0, {-170, 0, -20}}, {0.3f, {-20, 0, -40}}, {0.6f, {-170, 0, -20}}}),
              AnimationTrack::Rotation("Body/ArmR",
                                       {{0, {-20, 0, 40}}, {0.3f, {-170, 0, 20}}, {0.6f, {-20, 0, 40}}}),
              AnimationTrack::Rotation("Body/LegL", {{0, {0, 0, 0}}, {0.3f, {-35, 0, 0}}, {0.6f, {0, 0, 0}}}),
              AnimationTrack::Rotation("Body/LegR",
                                       {{0, {-35, 0, 0}}, {0.3f, {0, 0, 0}}, {0.6f, {-35, 0, 0}}}),
              AnimationTrack::Rotation("Body/Head", {{0, {10, 0, 0}},
                                                     {0.15f, {-10, 0, 0}},
                                                     {0.3f, {10, 0, 0}},
                                                     {0.45f, {-10, 0, 0}},
                                                     {0.6f, {10, 0, 0}}})},
             true));
    // Left, right: each fist shoots straight out while the other comes back, the body turning into it.
    animator->AddState(
        "Combo Punch",
        Clip({AnimationTrack::Rotation(
                  "Body/ArmL",
                  {{0, {-40, 0, 0}}, {0.1f, {-90, 0, 0}}, {0.25f, {-40, 0, 0}}, {0.5f, {-40, 0, 0}}}),
              AnimationTrack::Rotation(
                  "Body/ArmR",
                  {{0, {-40, 0, 0}}, {0.25f, {-40, 0, 0}}, {0.35f, {-90, 0, 0}}, {0.5f, {-40, 0, 0}}}),
              AnimationTrack::Rotation("Body", {{0, {0, 0, 0}},
                                                {0.1f, {0, 18, 0}},
                                                {0.25f, {0, 0, 0}},
                                                {0.35f, {0, -18, 0}},
                                                {0.5f, {0, 0, 0}}}),
              AnimationTrack::Rotation("Body/LegL", {{0, {-20, 0, 0}}}),
              AnimationTrack::Rotation("Body/LegR", {{0, {10, 0, 0}}})},
             true));
    // The right arm held out level with the pistol, kicking up at each shot; the left hangs.
    animator->AddState(
        "Pistol",
        Clip({AnimationTrack::Active("Body/ArmR/Pistol", {{0, true}}),
              AnimationTrack::Rotation(
                  "Body/ArmR",
                  {{0, {-90, 0, 0}}, {0.6f, {-90, 0, 0}}, {0.68f, {-115, 0, 0}}, {1, {-90, 0, 0}}}),
              AnimationTrack::Rotation("Body/ArmL", {{0, {-5, 0, -8}}}),
              AnimationTrack::Rotation("Body/Head", {{0, {8, 0, 0}}}),
              AnimationTrack::Rotation("Body", {{0, {0, 0, 0}}, {0.68f, {-6, 0, 0}}, {1, {0, 0, 0}}})},
             true));
    // The head turns slowly from one side to the other, the body half following, arms at rest.
    animator->AddState(
        "Looking Around",
        Clip({AnimationTrack::Rotation("Body/Head",
                                       {{0, {0, -70, 0}}, {1.2f, {0, 70, 0}}, {2.4f, {0, -70, 0}}}),
              AnimationTrack::Rotation("Body", {{0, {0, -15, 0}}, {1.2f, {0, 15, 0}}, {2.4f, {0, -15, 0}}}),
              AnimationTrack::Rotation("Body/ArmL", {{0, {-12, 0, -6}}}),
              AnimationTrack::Rotation("Body/ArmR", {{0, {-12, 0, 6}}})},
             true));
    return root;
}

GameObject* BuildRuzivoKneel() { return Ruzivo(kRuzivoKneel, kKneeling); }
GameObject* BuildRuzivoFloor() { return Ruzivo(kRuzivoFloor, kLying); }

// The diamond's look is on the diamond itself, so that the diamond hears when the camera has lost it.
GameObject* BuildDiamond() {
    GameObject* root = GameObject::Create(kDiamond);
    root->tag = "Diamond";
    root->transform()->SetLocalScale({0.45f, 0.6f, 0.45f});
    Body(root, false);
    auto* sphere = root->AddComponent<engine::SphereCollider>();
    sphere->radius = 0.35f;
    sphere->isTrigger = true;
    auto* renderer = root->AddComponent<engine::MeshRenderer>();
    renderer->mesh = engine::Mesh::Model("Diamond");
    renderer->material = kDiamondLook;
    root->AddComponent<DiamondController>();
    return root;
}

// The tap hint of level 1: an invisible trigger over its platform.
GameObject* BuildTapTrigger() {
    GameObject* root = GameObject::Create(kTapTrigger);
    Box(root, {1.8f, 1, 1.8f}, {0, 1, 0}, true);
    root->AddComponent<TapTrigger>();
    return root;
}

// The speed trigger floats over its platform (it is made 1.05 above the cell) as a faint cube.
GameObject* BuildChangeSpeedTrigger() {
    GameObject* root = GameObject::Create(kChangeSpeedTrigger);
    root->tag = "ChangeSpeed";
    Box(root, {1.6f, 1.4f, 1.6f}, Vector3::Zero(), true);
    Shape("Glow", root->transform(), Vector3::Zero(), {1.2f, 1.2f, 1.2f}, kChangeSpeedLook);
    return root;
}

// The coin of a crash: a flat disc on a body with gravity (no collider: it passes through
// everything) that spins about the vertical axis once the ball has made it turned 90 degrees about
// x. Six spins of different pace.
GameObject* BuildCoin() {
    GameObject* root = GameObject::Create(kCoin);
    root->AddComponent<engine::Rigidbody>();
    GameObject* face = Shape("Face", root->transform(), Vector3::Zero(), {0.5f, 0.08f, 0.5f}, kCoinLook,
                             engine::Mesh::Model("Coin"));
    // A bar struck across both faces shows the coin turning.
    Shape("Mark", face->transform(), Vector3::Zero(), {0.5f, 1.3f, 0.14f}, kCoinMarkLook);
    auto* animator = root->AddComponent<engine::Animator>();
    for (int i = 1; i <= 6; ++i) {
        const float period = 0.25f + 0.05f * static_cast<float>(i);
        const float from = 30.f * static_cast<float>(i);
        animator->AddState(
            "CoinSpin" + std::to_string(i),
            Clip({AnimationTrack::Rotation("Face", {{0, {0, 0, from}}, {period, {0, 0, from + 360}}})},
                 true));
    }
    root->AddComponent<CoinController>();
    return root;
}

// The sparkle of a "Perfect" pass: a ring of little stars bursting out and up, turning and
// fading, and a flash at the middle.
GameObject* BuildPerfectEffect() {
    GameObject* root = GameObject::Create(kPerfectEffect);
    AnimationClip burst;
    constexpr int kSparks = 8;
    for (int i = 0; i < kSparks; ++i) {
        const std::string name = "Spark" + std::to_string(i);
        const float a = 2 * 3.14159265f * static_cast<float>(i) / kSparks;
        const Vector3 out{0.55f * std::cos(a), 0.35f + 0.15f * static_cast<float>(i % 2),
                          0.55f * std::sin(a)};
        Shape(name, root->transform(), Vector3::Zero(), {0.2f, 0.2f, 0.08f},
              i % 2 ? kPerfectLook : kPerfectGold, engine::Mesh::Model("Star"));
        burst.tracks.push_back(
            AnimationTrack::Position(name, {{0, Vector3::Zero()}, {0.3f, out * 0.8f}, {0.6f, out}}));
        burst.tracks.push_back(AnimationTrack::Rotation(name, {{0, {0, 45, 0}}, {0.6f, {0, 45, 240}}}));
        burst.tracks.push_back(AnimationTrack::Alpha(name, {{0, 1}, {0.35f, 0.9f}, {0.6f, 0}}));
    }
    Shape("Flash", root->transform(), Vector3::Zero(), {0.3f, 0.3f, 0.3f}, kPerfectLook,
          engine::Mesh::Sphere());
    burst.tracks.push_back(
        AnimationTrack::Scale("Flash", {{0, {0.3f, 0.3f, 0.3f}}, {0.25f, {0.9f, 0.9f, 0.9f}}}));
    burst.tracks.push_back(AnimationTrack::Alpha("Flash", {{0, 0.8f}, {0.25f, 0}}));
    auto* animator = root->AddComponent<engine::Animator>();
    animator->AddState("Burst", std::move(burst));
    animator->defaultState = "Burst";
    return root;
}

struct Entry {
    const char* name;
    GameObject* (*build)();
};
constexpr Entry kTemplates[] = {
    {kNormalPlatform, BuildNormalPlatform}, {kBlankPlatform, BuildBlankPlatform},
    {kJumpPlatform, BuildJumpPlatform},     {kStopPlatform, BuildStopPlatform},
    {kFlyPlatform, BuildFlyPlatform},       {kPlatformStart, BuildPlatformStart},
    {kPlatformFinish, BuildPlatformFinish}, {kDiamond, BuildDiamond},
    {kRuzivoStand, BuildRuzivoStand},       {kRuzivoFloor, BuildRuzivoFloor},
    {kRuzivoKneel, BuildRuzivoKneel},       {kCheckPoint, BuildCheckPoint},
    {kTapTrigger, BuildTapTrigger},         {kChangeSpeedTrigger, BuildChangeSpeedTrigger},
    {kLevelStar, BuildLevelStar},           {kCoin, BuildCoin},
    {kPerfectEffect, BuildPerfectEffect},
};

}  // namespace

void RegisterTrackTemplates() {
    for (const Entry& entry : kTemplates) engine::Template::Register(entry.name, entry.build);
}

engine::Template TrackTemplate(const std::string& name) {
    for (const Entry& entry : kTemplates)
        if (name == entry.name) return engine::Template(entry.name, entry.build);
    return engine::Template();
}

void FillSpawnerTemplates(PlatformSpawner& spawner) {
    spawner.normalPlatform = TrackTemplate(kNormalPlatform);
    spawner.blankPlatform = TrackTemplate(kBlankPlatform);
    spawner.jumpPlatform = TrackTemplate(kJumpPlatform);
    spawner.stopPlatform = TrackTemplate(kStopPlatform);
    spawner.flyPlatform = TrackTemplate(kFlyPlatform);
    spawner.platformStart = TrackTemplate(kPlatformStart);
    spawner.platformFinish = TrackTemplate(kPlatformFinish);
    spawner.diamond = TrackTemplate(kDiamond);
    spawner.ruzivoStand = TrackTemplate(kRuzivoStand);
    spawner.ruzivoFloor = TrackTemplate(kRuzivoFloor);
    spawner.ruzivoKneel = TrackTemplate(kRuzivoKneel);
    spawner.checkPoint = TrackTemplate(kCheckPoint);
    spawner.tapTrigger = TrackTemplate(kTapTrigger);
    spawner.changeSpeedTrigger = TrackTemplate(kChangeSpeedTrigger);
}

// The pieces' behaviours take what the spawner tells of them as they are laid.
void WireTrackPieces(PlatformSpawner& spawner) {
    spawner.onFlightLaid = [](GameObject* platform, const PlatformSpawner::FlightOrder& order) {
        if (auto* flight = platform->GetComponent<FlyPlatform>()) {
            flight->blockTime = order.blockTime;
            flight->moveDirection = order.moveDirection;
            flight->disableMove = false;
            if (order.phase) flight->forceState = *order.phase;
        }
    };
    spawner.onRestingStopLaid = [](GameObject* platform) {
        if (auto* trigger = platform->GetComponentInChildren<TriggerChecker>()) trigger->setPlatOn(true);
    };
    spawner.onCheckPointLaid = [](GameObject* checkPoint, int percent) {
        if (auto* controller = checkPoint->GetComponentInChildren<CheckPointController>())
            controller->percent = percent;
    };
    spawner.onProgressShown = [](float fraction) {
        if (UiManager* ui = UiManager::instance.get()) ui->resetVoziProgress(fraction);
    };
}

PlatformSpawner* BuildTrack() {
    GameObject* holder = GameObject::Create("PlatformSpawner");
    auto* spawner = holder->AddComponent<PlatformSpawner>();
    FillSpawnerTemplates(*spawner);
    WireTrackPieces(*spawner);
    spawner->mPlatformStart = engine::Instantiate(spawner->platformStart, Vector3::Zero());
    spawner->mNormalPlat = engine::Instantiate(spawner->normalPlatform, {0, 0, 2});
    return spawner;
}

GameObject* BuildVoziCenterTrigger(GameObject* ball) {
    GameObject* g = GameObject::Create("VoziCenterTrigger");
    Body(g, true);
    auto* sphere = g->AddComponent<engine::SphereCollider>();
    sphere->radius = kVoziCenterRadius;
    sphere->isTrigger = true;
    auto* trigger = g->AddComponent<VoziCenterTrigger>();
    trigger->Vozi = ball;
    trigger->particle = TrackTemplate(kPerfectEffect);
    if (ball) g->transform()->SetPosition(ball->transform()->position() + trigger->shift);
    return g;
}

GameObject* BuildBackdrop(GameObject* camera) {
    GameObject* g = GameObject::Create("Backdrop");
    auto* renderer = g->AddComponent<engine::SpriteRenderer>();
    renderer->sortingOrder = -100;
    auto* follow = g->AddComponent<BackgroundFollow>();
    follow->mainCamera = camera;
    follow->Bg_null = "";
    follow->Bg_red = "bg_red";
    follow->Bg_starSky = "bg_star_sky";
    follow->Bg_forest = "bg_forest";
    follow->Bg_jellyfish = "bg_jellyfish";
    // The pictures are painted for the portrait canvas; on any screen they fill the view.
    auto* cover = g->AddComponent<BackdropCover>();
    cover->mainCamera = camera;
    cover->pictureAspect = engine::Canvas::kReferenceWidth / engine::Canvas::kReferenceHeight;
    if (camera) {
        // Far along the camera's view, facing it; an orthographic view's picture has its middle
        // where the view's is on the portrait screen.
        engine::Transform* eye = camera->transform();
        g->transform()->SetPosition(eye->position() + eye->forward() * kBackdropDistance);
        g->transform()->SetRotation(eye->rotation());
        if (auto* cam = camera->GetComponent<engine::Camera>(); cam && cam->orthographic) {
            float halfW = 0, halfH = 0;
            cam->OrthographicExtents(cam->aspect, halfW, halfH);
            g->transform()->SetPosition(g->transform()->position() +
                                        (eye->rotation() * Vector3::Up()) * (cam->lensShiftY * halfH));
        }
        cover->Fit();
    }
    return g;
}

}  // namespace vozi::content
