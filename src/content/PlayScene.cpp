#include "content/PlayScene.h"

#include <string>

#include "content/BallOutline.h"
#include "content/PlayScreen.h"
#include "content/RunLongManagers.h"
#include "content/TrackTemplates.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Physics.h"
#include "engine/Renderer.h"
#include "engine/Template.h"
#include "levels/PlatformSpawner.h"
#include "play/CameraFollow.h"
#include "play/GameManager.h"
#include "play/ScoreManager.h"
#include "play/TrackFraming.h"
#include "play/UiManager.h"
#include "play/VoziController.h"

namespace vozi::content {

using engine::Color;
using engine::GameObject;
using engine::Material;
using engine::Vector3;

namespace {

// ---- the world ---------------------------------------------------------------------------------

// Gravity: a jump covers 111.600006 / g units, and the maps chain jump platforms that each turn,
// so a jump has to land on the very next cell, 2 units on.
constexpr float kGravity = 55.8f;
constexpr float kBallRadius = 0.5f;  // rests with its centre at y = 1 on a platform top at 0.5

// The ball's look for each speed level; levels 8 and 9 exist only in endless play.
const Material kSpeedLooks[] = {
    Material{"Speed1", Color::Bytes(255, 255, 255)}, Material{"Speed2", Color::Bytes(80, 200, 255)},
    Material{"Speed3", Color::Bytes(255, 80, 80)},   Material{"Speed4", Color::Bytes(255, 170, 40)},
    Material{"Speed5", Color::Bytes(170, 90, 255)},  Material{"Speed6", Color::Bytes(255, 90, 200)},
    Material{"Speed7", Color::Bytes(255, 215, 0)},   Material{"Speed8", Color::Bytes(40, 255, 200)},
    Material{"Speed9", Color::Bytes(30, 30, 40)},
};

const Material kShadowLook{"VoziShadow", Color::Bytes(0, 0, 0, 90)};
VoziController* BuildBall() {
    GameObject* shadow = GameObject::Create("VoziShadow");
    shadow->transform()->SetLocalScale({1.0f, 0.02f, 1.0f});
    auto* shadowRenderer = shadow->AddComponent<engine::MeshRenderer>();
    shadowRenderer->mesh = engine::Mesh::Sphere();
    shadowRenderer->material = kShadowLook;
    shadow->SetActive(false);

    GameObject* ball = GameObject::Create("Vozi");
    ball->tag = "Vozi";
    ball->transform()->SetLocalPosition({0, 1, 0});
    auto* body = ball->AddComponent<engine::Rigidbody>();
    body->mass = 1.f;
    auto* sphere = ball->AddComponent<engine::SphereCollider>();
    sphere->radius = kBallRadius;
    auto* renderer = ball->AddComponent<engine::MeshRenderer>();
    renderer->mesh = engine::Mesh::Sphere();
    renderer->material = kSpeedLooks[0];
    auto* vozi = ball->AddComponent<VoziController>();
    vozi->VoziShadow = shadow;
    // The shadow is put under the ball each frame: drawn, it moves as the ball is drawn.
    engine::Engine::Current().interpolation().DrawWith(shadow, ball);
    vozi->Coin = TrackTemplate(kCoin);
    GameObject* outline = GameObject::Create("VoziOutline");
    auto* outlineRenderer = outline->AddComponent<engine::MeshRenderer>();
    outlineRenderer->mesh = engine::Mesh::Sphere();
    outlineRenderer->material = Material{"VoziOutline", Color::Bytes(24, 26, 44)};
    outline->AddComponent<BallOutline>()->ball = ball;
    // Drawn where the ball is drawn, between the physics steps too.
    engine::Engine::Current().interpolation().DrawWith(outline, ball);
    BuildVoziCenterTrigger(ball);
    Material* looks[] = {&vozi->Speed1, &vozi->Speed2, &vozi->Speed3, &vozi->Speed4, &vozi->Speed5,
                         &vozi->Speed6, &vozi->Speed7, &vozi->Speed8, &vozi->Speed9};
    for (int i = 0; i < 9; ++i) *looks[i] = kSpeedLooks[i];
    return vozi;
}

// The camera looks down at the ball from 13 units above and 7.6 back along x and z.
void BuildCamera(GameObject* ball) {
    GameObject* cam = GameObject::Create("Main Camera");
    cam->tag = "MainCamera";
    cam->transform()->SetLocalPosition(Vector3{0, 1, 0} - Vector3{7.6f, -13.f, 7.6f});
    cam->transform()->SetLocalRotation(engine::Quaternion::Euler(50.4f, 45.f, 0.f));
    auto* camera = cam->AddComponent<engine::Camera>();
    // An orthographic view, the ball a third of the way up the portrait screen: six cells of
    // track and more ahead of it along either axis, with no far end shrinking them.
    camera->orthographic = true;
    camera->orthographicSize = 18.5f;
    camera->lensShiftY = 0.4f;
    camera->fieldOfView = 40.f;
    camera->farClipPlane = 200.f;
    camera->backgroundColor = Color::Bytes(40, 44, 70);
    auto* follow = cam->AddComponent<CameraFollow>();
    follow->vozi = ball;
    follow->lerpRate = 5.f;
    // The picture itself frames the track ahead, closer than the camera's own view.
    cam->AddComponent<TrackFraming>()->vozi = ball;
    BuildBackdrop(cam);
}

}  // namespace

void BuildPlayScene() {
    engine::Physics::SetGravity({0, -kGravity, 0});

    BuildRunLongManagers();

    BuildTrack();

    VoziController* vozi = BuildBall();
    BuildCamera(vozi->gameObject());

    auto* game = GameObject::Create("GameManager")->AddComponent<GameManager>();
    game->Vozi = vozi;
    GameObject::Create("ScoreManager")->AddComponent<ScoreManager>();
    auto* ui = GameObject::Create("UiManager")->AddComponent<UiManager>();
    BuildPlayScreen(ui, vozi, game);
}

}  // namespace vozi::content
