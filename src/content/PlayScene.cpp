#include "content/PlayScene.h"

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "ads/MediatedAdsManager.h"
#include "app/GameManager.h"
#include "app/ScoreManager.h"
#include "content/TrackTemplates.h"
#include "engine/Animator.h"
#include "engine/GameObject.h"
#include "engine/Physics.h"
#include "engine/Renderer.h"
#include "engine/Template.h"
#include "engine/Ui.h"
#include "gameplay/CameraFollow.h"
#include "gameplay/VoziController.h"
#include "levels/PlatformSpawner.h"
#include "services/SoundManager.h"
#include "ui/LocalizationText.h"
#include "ui/UiManager.h"

namespace vozi::content {

using engine::AnimationClip;
using engine::AnimationTrack;
using engine::Color;
using engine::GameObject;
using engine::Material;
using engine::Transform;
using engine::Vector2;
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
const Material kCoinLook{"Coin", Color::Bytes(255, 205, 40)};

// A coin flies up from a crashed zombie and falls away.
GameObject* BuildCoin() {
    GameObject* coin = GameObject::Create("Coin");
    coin->transform()->localScale = {0.5f, 0.08f, 0.5f};
    auto* renderer = coin->AddComponent<engine::MeshRenderer>();
    renderer->mesh = engine::Mesh::Sphere();
    renderer->material = kCoinLook;
    coin->AddComponent<engine::Rigidbody>();
    return coin;
}

VoziController* BuildBall() {
    GameObject* shadow = GameObject::Create("VoziShadow");
    shadow->transform()->localScale = {1.0f, 0.02f, 1.0f};
    auto* shadowRenderer = shadow->AddComponent<engine::MeshRenderer>();
    shadowRenderer->mesh = engine::Mesh::Sphere();
    shadowRenderer->material = kShadowLook;
    shadow->SetActive(false);

    GameObject* ball = GameObject::Create("Vozi");
    ball->tag = "Vozi";
    ball->transform()->localPosition = {0, 1, 0};
    auto* body = ball->AddComponent<engine::Rigidbody>();
    body->mass = 1.f;
    auto* sphere = ball->AddComponent<engine::SphereCollider>();
    sphere->radius = kBallRadius;
    auto* renderer = ball->AddComponent<engine::MeshRenderer>();
    renderer->mesh = engine::Mesh::Sphere();
    renderer->material = kSpeedLooks[0];
    auto* vozi = ball->AddComponent<VoziController>();
    vozi->VoziShadow = shadow;
    vozi->Coin = engine::Template("Coin", BuildCoin);
    Material* looks[] = {&vozi->Speed1, &vozi->Speed2, &vozi->Speed3, &vozi->Speed4, &vozi->Speed5,
                         &vozi->Speed6, &vozi->Speed7, &vozi->Speed8, &vozi->Speed9};
    for (int i = 0; i < 9; ++i) *looks[i] = kSpeedLooks[i];
    return vozi;
}

// The camera looks down at the ball from 13 units above and 7.6 back along x and z.
void BuildCamera(GameObject* ball) {
    GameObject* cam = GameObject::Create("Main Camera");
    cam->tag = "MainCamera";
    cam->transform()->localPosition = Vector3{0, 1, 0} - Vector3{7.6f, -13.f, 7.6f};
    cam->transform()->localRotation = engine::Quaternion::Euler(50.4f, 45.f, 0.f);
    auto* camera = cam->AddComponent<engine::Camera>();
    camera->fieldOfView = 40.f;
    camera->farClipPlane = 200.f;
    camera->backgroundColor = Color::Bytes(40, 44, 70);
    auto* follow = cam->AddComponent<CameraFollow>();
    follow->vozi = ball;
    follow->lerpRate = 5.f;
}

// ---- the play screen ---------------------------------------------------------------------------

const Color kPanel = Color::Bytes(255, 255, 255, 230);
const Color kDark = Color::Bytes(40, 44, 60);
const Color kDim = Color::Bytes(0, 0, 0, 150);
const Color kAccent = Color::Bytes(230, 90, 60);
const Color kStartText = Color::Bytes(255, 255, 102);
const Color kStar = Color::Bytes(255, 210, 60);

GameObject* Widget(const std::string& name, Transform* parent, Vector2 pos, Vector2 size) {
    GameObject* g = GameObject::Create(name, parent);
    auto* rt = g->AddComponent<engine::RectTransform>();
    rt->sizeDelta = size;
    g->transform()->localPosition = {pos.x, pos.y, 0};
    return g;
}

GameObject* FullScreen(const std::string& name, Transform* parent) {
    GameObject* g = GameObject::Create(name, parent);
    g->AddComponent<engine::RectTransform>()->Stretch();
    return g;
}

engine::Image* Picture(GameObject* g, Color color, const std::string& sprite = {}) {
    auto* image = g->AddComponent<engine::Image>();
    image->color = color;
    image->sprite = sprite;
    return image;
}

engine::Text* Caption(GameObject* g, const std::string& text, int fontSize, Color color) {
    auto* t = g->AddComponent<engine::Text>();
    t->text = text;
    t->fontSize = fontSize;
    t->color = color;
    return t;
}

engine::Text* Label(const std::string& name, Transform* parent, Vector2 pos, Vector2 size, int fontSize, Color color,
                    const std::string& text = {}) {
    return Caption(Widget(name, parent, pos, size), text, fontSize, color);
}

// A label filled from the text table when it starts.
engine::Text* TableLabel(const std::string& name, Transform* parent, Vector2 pos, Vector2 size, int fontSize,
                         Color color, const std::string& key, const std::string& special = {}) {
    engine::Text* t = Label(name, parent, pos, size, fontSize, color);
    auto* l = t->gameObject()->AddComponent<LocalizationText>();
    l->key = key;
    l->specialString = special;
    return t;
}

engine::Button* Clickable(GameObject* g, std::function<void()> onClick) {
    auto* b = g->AddComponent<engine::Button>();
    b->onClick = std::move(onClick);
    return b;
}

GameObject* ButtonWidget(const std::string& name, Transform* parent, Vector2 pos, Vector2 size, Color color,
                         std::function<void()> onClick) {
    GameObject* g = Widget(name, parent, pos, size);
    Picture(g, color);
    Clickable(g, std::move(onClick));
    return g;
}

engine::Animator* AnimatorOf(GameObject* g) {
    if (auto* a = g->GetComponent<engine::Animator>()) return a;
    return g->AddComponent<engine::Animator>();
}

AnimationClip Clip(std::vector<AnimationTrack> tracks, bool loop = false) {
    AnimationClip clip;
    clip.tracks = std::move(tracks);
    clip.loop = loop;
    return clip;
}

void Slide(GameObject* g, const std::string& state, Vector3 from, Vector3 to, float seconds) {
    AnimatorOf(g)->AddState(state, Clip({AnimationTrack::Position("", {{0, from}, {seconds, to}})}));
}

void Zoom(GameObject* g, const std::string& state, Vector3 from, Vector3 to, float seconds) {
    AnimatorOf(g)->AddState(state, Clip({AnimationTrack::Scale("", {{0, from}, {seconds, to}})}));
}

void Pulse(GameObject* g, const std::string& state) {
    AnimatorOf(g)->AddState(state, Clip({AnimationTrack::Scale("", {{0, Vector3::One()},
                                                                    {0.35f, {1.12f, 1.12f, 1}},
                                                                    {0.7f, Vector3::One()}})},
                                        true));
}

// The ring of a countdown control: a bar that runs empty over the countdown.
GameObject* CountDownView(const std::string& name, Transform* parent) {
    GameObject* view = Widget(name, parent, {0, -62}, {200, 12});
    Picture(view, Color::Bytes(0, 0, 0, 60));
    GameObject* bar = Widget("Bar", view->transform(), {0, 0}, {200, 12});
    Picture(bar, kAccent);
    AnimatorOf(view)->AddState(
        "StartCountDown",
        Clip({AnimationTrack::Scale("Bar", {{0, Vector3::One()}, {GameManager::kCountDownSeconds, {0, 1, 1}}})}));
    view->SetActive(false);
    return view;
}

// A star of the start or status panel: an image and its shadow.
GameObject* StarImage(const std::string& name, Transform* parent, Vector2 pos, float size) {
    GameObject* star = Widget(name, parent, pos, {size, size});
    Picture(star, kStar, "star");
    star->AddComponent<engine::Shadow>();
    return star;
}

struct Screen {
    UiManager* ui;
    VoziController* vozi;
    GameManager* game;
};

void BuildStartPanel(Screen s, Transform* canvas) {
    UiManager& ui = *s.ui;
    GameObject* panel = Widget("startPanel", canvas, {0, 220}, {620, 420});
    Picture(panel, kPanel);
    Slide(panel, "StartPanelUp", {0, 220, 0}, {0, 1100, 0}, 0.4f);
    ui.startPanel = panel;
    Transform* p = panel->transform();
    TableLabel("stageLabel", p, {0, 150}, {600, 80}, 54, kDark, "stage_label", "levelNum");
    engine::Ref<engine::Image>* fires[] = {&ui.FireImg1, &ui.FireImg2, &ui.FireImg3, &ui.FireImg4};
    for (int i = 0; i < 4; ++i) {
        GameObject* fire = Widget("FireImg" + std::to_string(i + 1), p, {-105.f + 70.f * static_cast<float>(i), 75}, {56, 56});
        *fires[i] = Picture(fire, Color::Bytes(31, 241, 101), "fire");
    }
    GameObject* endless = Widget("startPanelEndlessTxt", p, {0, 0}, {400, 70});
    Caption(endless, "", 44, kAccent);
    endless->AddComponent<LocalizationText>()->key = "endless";
    ui.startPanelEndlessTxt = endless;
    ui.startPanelStar1 = StarImage("startPanelStar1", p, {-90, 0}, 70);
    ui.startPanelStar2 = StarImage("startPanelStar2", p, {0, 0}, 70);
    ui.startPanelStar3 = StarImage("startPanelStar3", p, {90, 0}, 70);
    ui.StartHighScore = Label("StartHighScore", p, {0, -90}, {600, 60}, 40, kDark);

    GameObject* start = ButtonWidget("startBtn", canvas, {0, -170}, {560, 180}, Color::Bytes(0, 0, 0, 0),
                                     [v = engine::Ref<VoziController>(s.vozi)] {
                                         if (VoziController* vozi = v.get()) vozi->VoziStart();
                                     });
    Zoom(start, "StartBtnHide", Vector3::One(), {0, 0, 1}, 0.2f);
    ui.startBtn = start;
    ui.startBtnTxt = Label("startBtnTxt", start->transform(), {0, 0}, {560, 160}, 52, kStartText);
    ui.startBtnTxt->bold = true;

    GameObject* tap = Widget("tapIcon", canvas, {0, -330}, {110, 110});
    Picture(tap, Color::White(), "tap");
    Pulse(tap, "TapIconNotBlink");
    ui.tapIcon = tap;

    GameObject* choose = Widget("voziChoosePanel", canvas, {0, -500}, {620, 170});
    Picture(choose, kPanel);
    Slide(choose, "VoziChoosePanelHide", {0, -500, 0}, {0, -900, 0}, 0.3f);
    ui.voziChoosePanel = choose;
    Transform* c = choose->transform();
    TableLabel("chooseSpeedTxt", c, {0, 55}, {600, 50}, 34, kDark, "choose_speed");
    for (int level = 1; level <= 3; ++level) {
        const float x = -190.f + 190.f * static_cast<float>(level - 1);
        GameObject* btn = ButtonWidget("VoziChooseBtn" + std::to_string(level), c, {x, -20}, {160, 80},
                                       kSpeedLooks[level - 1].color, [v = engine::Ref<VoziController>(s.vozi), level] {
                                           if (VoziController* vozi = v.get()) vozi->SetVoziSpeedFromClick(level);
                                       });
        Label("Txt", btn->transform(), {0, 0}, {160, 80}, 40, kDark, std::to_string(level));
        if (level == 2) ui.VoziChooseBtn2 = btn->GetComponent<engine::Button>();
        if (level == 3) ui.VoziChooseBtn3 = btn->GetComponent<engine::Button>();
        if (level >= 2) {
            GameObject* mask = Widget("VoziChooseMask" + std::to_string(level), c, {x, -20}, {160, 80});
            Picture(mask, kDim, "lock");
            TableLabel("Txt", mask->transform(), {0, 0}, {160, 80}, 22, Color::White(),
                       level == 2 ? "need_one_star" : "need_two_stars");
            mask->SetActive(false);
            (level == 2 ? ui.VoziChooseMask2 : ui.VoziChooseMask3) = mask;
        }
    }

    GameObject* speedLabel = Widget("nowSpeed", canvas, {0, -390}, {400, 60});
    Caption(speedLabel, "", 40, Color::White());
    Zoom(speedLabel, "NowSpeedHide", Vector3::One(), {0, 0, 1}, 0.2f);
    ui.nowSpeed = speedLabel;
}

void BuildTopBar(Screen s, Transform* canvas) {
    UiManager& ui = *s.ui;
    GameObject* back = ButtonWidget("backBtn", canvas, {-310, 580}, {80, 80}, kPanel,
                                    [g = engine::Ref<GameManager>(s.game)] {
                                        if (GameManager* game = g.get()) game->ClickBack();
                                    });
    Label("Txt", back->transform(), {0, 0}, {80, 80}, 44, kDark, "<");
    Zoom(back, "BackBtnHide", Vector3::One(), {0, 0, 1}, 0.2f);
    Zoom(back, "BackBtnShow", {0, 0, 1}, Vector3::One(), 0.2f);
    ui.backBtn = back;

    GameObject* energy = Widget("EnergyView", canvas, {-140, 580}, {220, 80});
    Picture(energy, kPanel);
    Slide(energy, "EnergyViewMove", {-140, 580, 0}, {-140, 800, 0}, 0.3f);
    Slide(energy, "EnergyViewMove2", {-140, 800, 0}, {-140, 580, 0}, 0.3f);
    Slide(energy, "EnergyViewMove3", {-140, 580, 0}, {-140, 800, 0}, 0.3f);
    ui.EnergyView = energy;
    Picture(Widget("EnergyIcon", energy->transform(), {-80, 0}, {48, 48}), Color::Bytes(255, 200, 0), "energy");
    ui.EnergyNumTxt = Label("EnergyNumTxt", energy->transform(), {20, 12}, {160, 44}, 32, kDark);
    ui.EnergyTimerTxt = Label("EnergyTimerTxt", energy->transform(), {20, -22}, {160, 30}, 24, kDark);

    GameObject* hint = ButtonWidget("HintGetEnergy", canvas, {-140, 490}, {260, 70}, kAccent,
                                    [u = engine::Ref<UiManager>(s.ui)] {
                                        if (UiManager* m = u.get()) m->DialogRewardCoverShow();
                                    });
    TableLabel("Txt", hint->transform(), {0, 0}, {260, 70}, 26, Color::White(), "hint_get_energy");
    hint->SetActive(false);
    ui.HintGetEnergy = hint;

    GameObject* raffle = Widget("RaffleBtn", canvas, {280, 580}, {110, 110});
    Picture(raffle, Color::Bytes(255, 120, 160), "raffle");
    Zoom(raffle, "RaffleBtnHide", Vector3::One(), {0, 0, 1}, 0.3f);
    Pulse(raffle, "RaffleBtnBlink");
    ui.RaffleBtn = raffle;
    GameObject* badge = Widget("RedLabel1", raffle->transform(), {40, 40}, {44, 44});
    Picture(badge, Color::Bytes(230, 30, 30));
    ui.RedLabel1 = badge;
    ui.RaffleBtnTicketsNum = Label("RaffleBtnTicketsNum", badge->transform(), {0, 0}, {44, 44}, 26, Color::White());
}

void BuildStatusPanel(UiManager& ui, Transform* canvas) {
    GameObject* status = Widget("nowStatusPanel", canvas, {0, 560}, {720, 160});
    Slide(status, "NowStatusPanelShow", {0, 760, 0}, {0, 560, 0}, 0.3f);
    Slide(status, "NowStatusPanelEndless", {0, 760, 0}, {0, 560, 0}, 0.3f);
    ui.nowStatusPanel = status;
    Transform* t = status->transform();
    GameObject* score = Widget("nowScore", t, {0, 10}, {300, 100});
    Caption(score, "0", 80, Color::White())->bold = true;
    ui.nowScore = score;
    GameObject* coins = Widget("nowCoins", t, {250, 10}, {180, 60});
    Caption(coins, "x 0", 40, Color::White());
    ui.nowCoins = coins;
    GameObject* endless = Widget("nowPanelEndlessTxt", t, {-250, 10}, {200, 60});
    Caption(endless, "", 36, kAccent);
    endless->AddComponent<LocalizationText>()->key = "endless";
    ui.nowPanelEndlessTxt = endless;
    ui.nowPanelStar1 = StarImage("nowPanelStar1", t, {-300, 10}, 44);
    ui.nowPanelStar2 = StarImage("nowPanelStar2", t, {-250, 10}, 44);
    ui.nowPanelStar3 = StarImage("nowPanelStar3", t, {-200, 10}, 44);

    GameObject* progress = Widget("VoziProgressView", canvas, {0, 470}, {170, 16});
    Picture(progress, Color::Bytes(255, 255, 255, 90));
    ui.VoziProgressView = progress;
    GameObject* marker = Widget("VoziProgressIndicator", progress->transform(), {-75, 0}, {20, 20});
    Picture(marker, kAccent);
    ui.VoziProgressIndicator = marker;

    GameObject* lives = Widget("nowLifeView", canvas, {-250, 470}, {140, 50});
    Picture(Widget("Heart", lives->transform(), {-30, 0}, {40, 40}), Color::Bytes(240, 60, 80), "heart");
    ui.nowLifeText = Label("nowLifeText", lives->transform(), {30, 0}, {60, 50}, 36, Color::White(), "3");
    ui.nowLifeView = lives;
}

void BuildContinuePanel(Screen s, Transform* canvas) {
    // The whole screen is the continue control: the press turns the ball, the release continues.
    GameObject* panel = FullScreen("continuePanel", canvas);
    Clickable(panel, [v = engine::Ref<VoziController>(s.vozi)] {
        if (VoziController* vozi = v.get()) vozi->VoziContinue();
    });
    AnimatorOf(panel)->AddState("GameContinueViewShow",
                                Clip({AnimationTrack::Scale("Box", {{0, {0.8f, 0.8f, 1}}, {0.2f, Vector3::One()}})}));
    GameObject* box = Widget("Box", panel->transform(), {0, -200}, {520, 200});
    Picture(box, kPanel);
    TableLabel("Txt", box->transform(), {0, 40}, {500, 70}, 44, kDark, "tap_to_continue", "tap_to_continue");
    TableLabel("LivesTxt", box->transform(), {-30, -45}, {300, 60}, 34, kDark, "lives_left");
    s.ui->lifeText = Label("lifeText", box->transform(), {150, -45}, {80, 60}, 40, kAccent);
    panel->SetActive(false);
    s.ui->continuePanel = panel;
}

GameObject* ScoreRow(const std::string& name, Transform* parent, Vector2 pos, const std::string& key,
                     engine::Ref<engine::Text>& value) {
    GameObject* row = Widget(name, parent, pos, {200, 110});
    Picture(row, Color::Bytes(245, 245, 250));
    TableLabel("Title", row->transform(), {0, 28}, {200, 40}, 24, kDark, key);
    value = Label("Value", row->transform(), {0, -18}, {200, 56}, 44, kDark);
    return row;
}

GameObject* PanelButton(const std::string& name, Transform* parent, Vector2 pos, const std::string& key, Color color,
                        std::function<void()> onClick) {
    GameObject* btn = ButtonWidget(name, parent, pos, {200, 100}, color, std::move(onClick));
    TableLabel("Txt", btn->transform(), {0, 0}, {200, 100}, 32, Color::White(), key);
    return btn;
}

void BuildFinishPanel(Screen s, Transform* canvas) {
    UiManager& ui = *s.ui;
    engine::Ref<GameManager> game(s.game);
    // The panel itself is the skip control of the finish presentation; its buttons lie on top.
    GameObject* panel = FullScreen("gameFinishPanel", canvas);
    Picture(panel, Color::Bytes(20, 22, 40, 200));
    Clickable(panel, [u = engine::Ref<UiManager>(s.ui)] {
        if (UiManager* m = u.get()) m->skipGameFinishShowAnimator();
    });
    ui.gameFinishPanel = panel;
    Transform* p = panel->transform();

    GameObject* fireworks = FullScreen("fireworksPanel", p);
    Picture(Widget("Burst", fireworks->transform(), {0, 400}, {300, 300}), Color::Bytes(255, 220, 90, 160), "fireworks");
    AnimatorOf(fireworks)->AddState(
        "Fireworks", Clip({AnimationTrack::Scale("Burst", {{0, {0.2f, 0.2f, 1}}, {0.8f, {1.3f, 1.3f, 1}}})}, true));
    ui.fireworksPanel = fireworks;

    ui.gameFinishTitle = Label("gameFinishTitle", p, {0, 380}, {680, 100}, 72, Color::White());
    ui.gameFinishTitle->bold = true;
    // Score | life bonus | speed bonus; without the life bonus the other two close up on the middle.
    ui.gameFinishScoreBg = ScoreRow("gameFinishScoreBg", p, {-220, 220}, "score", ui.gameFinishScore);
    ui.gameFinishLifeBonusScoreBg =
        ScoreRow("gameFinishLifeBonusScoreBg", p, {0, 220}, "life_bonus", ui.gameFinishLifeBonusScore);
    ui.gameFinishBonusScoreBg = ScoreRow("gameFinishBonusScoreBg", p, {220, 220}, "speed_bonus", ui.gameFinishBonusScore);
    ui.gameFinishTotalScoreBg = ScoreRow("gameFinishTotalScoreBg", p, {-110, 90}, "total_score", ui.gameFinishTotalScore);
    ui.gameFinishHighScoreBg = ScoreRow("gameFinishHighScoreBg", p, {110, 90}, "highest_score", ui.gameFinishHighScore);

    GameObject* ruzivos = Widget("gameFinishRuzivosView", p, {0, -42}, {220, 70});
    Picture(Widget("Icon", ruzivos->transform(), {-60, 0}, {56, 56}), Color::Bytes(104, 170, 80), "zombie");
    ui.gameFinishRuzivosNum = Label("gameFinishRuzivosNum", ruzivos->transform(), {30, 0}, {120, 60}, 40, Color::White());
    ui.gameFinishRuzivosView = ruzivos;
    GameObject* ticket = Widget("gameFinishTicketView", p, {110, -95}, {160, 70});
    Picture(Widget("Icon", ticket->transform(), {-40, 0}, {56, 40}), Color::Bytes(255, 120, 160), "ticket");
    Label("Txt", ticket->transform(), {30, 0}, {80, 60}, 40, Color::White(), "x 1");
    ui.gameFinishTicketView = ticket;

    GameObject* raffle2 = Widget("RaffleBtn2", p, {280, -95}, {100, 100});
    Picture(raffle2, Color::Bytes(255, 120, 160), "raffle");
    Pulse(raffle2, "RaffleBtnBlink");
    ui.RaffleBtn2 = raffle2;
    GameObject* badge = Widget("RedLabel2", raffle2->transform(), {36, 36}, {40, 40});
    Picture(badge, Color::Bytes(230, 30, 30));
    ui.RedLabel2 = badge;
    ui.RaffleBtnTicketsNum2 = Label("RaffleBtnTicketsNum2", badge->transform(), {0, 0}, {40, 40}, 24, Color::White());

    // Try-again stands left of resume; alone it moves 70 to the middle.
    GameObject* tryAgain = PanelButton("tryAgainBtn", p, {-70, -300}, "try_again", kAccent, [game] {
        if (GameManager* g = game.get()) g->ClickTryAgain();
    });
    ui.tryAgainBtn = tryAgain;
    ui.tryAgainCountDownView = CountDownView("tryAgainCountDownView", tryAgain->transform());
    GameObject* resume = PanelButton("resumeBtn", p, {170, -300}, "resume", Color::Bytes(60, 180, 90), [game] {
        if (GameManager* g = game.get()) g->ClickResume();
    });
    ui.resumeBtn = resume;
    ui.resumeCountDownView = CountDownView("resumeCountDownView", resume->transform());
    ui.tryFasterBtn = PanelButton("tryFasterBtn", p, {170, -430}, "try_next_speed", Color::Bytes(80, 120, 220), [game] {
        if (GameManager* g = game.get()) g->ClickTryFaster();
    });
    GameObject* next = PanelButton("nextStageBtn", p, {170, -300}, "next_stage", Color::Bytes(60, 180, 90), [game] {
        if (GameManager* g = game.get()) g->ClickNextStage();
    });
    ui.nextStageBtn = next;
    ui.nextStageCountDownView = CountDownView("nextStageCountDownView", next->transform());
    panel->SetActive(false);
}

void BuildDialogs(Screen s, Transform* canvas) {
    UiManager& ui = *s.ui;
    engine::Ref<UiManager> u(s.ui);

    GameObject* dialog = FullScreen("DialogRewardCover", canvas);
    Picture(dialog, kDim);
    Clickable(dialog, [u] {
        if (UiManager* m = u.get()) m->DialogRewardCoverHide();
    });
    GameObject* box = Widget("Box", dialog->transform(), {0, 0}, {600, 520});
    Picture(box, kPanel);
    Clickable(box, {});  // presses on the dialog itself do not close it
    TableLabel("Title", box->transform(), {0, 200}, {560, 70}, 44, kDark, "get_energy_title");
    TableLabel("Desc", box->transform(), {0, 130}, {560, 60}, 28, kDark, "get_energy_desc");
    GameObject* video = ButtonWidget("GetEnergyVideoBtn", box->transform(), {0, 20}, {480, 110}, Color::Bytes(235, 235, 245), [u] {
        if (UiManager* m = u.get()) m->ClickGetVideo();
    });
    ui.GetEnergyVideoBtn = video->GetComponent<engine::Button>();
    ui.GetEnergyVideoBtnTxt = Label("GetEnergyVideoBtnTxt", video->transform(), {0, 0}, {480, 110}, 30, kDark);
    GameObject* inter = ButtonWidget("GetEnergyInterstitialBtn", box->transform(), {0, -120}, {480, 110},
                                     Color::Bytes(235, 235, 245), [u] {
                                         if (UiManager* m = u.get()) m->ClickGetInterstitial();
                                     });
    ui.GetEnergyInterstitialBtn = inter->GetComponent<engine::Button>();
    ui.GetEnergyInterstitialBtnTxt = Label("GetEnergyInterstitialBtnTxt", inter->transform(), {0, 0}, {480, 110}, 30, kDark);
    GameObject* close = ButtonWidget("DialogRewardClose", box->transform(), {0, -220}, {200, 60}, kAccent, [u] {
        if (UiManager* m = u.get()) m->DialogRewardCoverHide();
    });
    TableLabel("Txt", close->transform(), {0, 0}, {200, 60}, 28, Color::White(), "close");
    dialog->SetActive(false);
    ui.DialogRewardCover = dialog;

    GameObject* intro = FullScreen("RaffleIntroCover", canvas);
    Picture(intro, kDim);
    Clickable(intro, [u] {
        if (UiManager* m = u.get()) m->HideRaffleIntroView();
    });
    ui.RaffleIntroTitle = Label("RaffleIntroTitle", intro->transform(), {0, 100}, {600, 80}, 44, Color::White());
    TableLabel("Desc", intro->transform(), {0, 0}, {600, 120}, 30, Color::White(), "raffle_intro_desc");
    intro->SetActive(false);
    ui.RaffleIntroCover = intro;

    GameObject* raffleView = FullScreen("RaffleView", canvas);
    Picture(raffleView, kPanel);
    raffleView->SetActive(false);
    ui.RaffleView = raffleView;
    GameObject* raffleCover = FullScreen("RaffleViewCover", canvas);
    Picture(raffleCover, kDim);
    raffleCover->SetActive(false);
    ui.RaffleViewCover = raffleCover;

    GameObject* tutorial = FullScreen("TutorialCover", canvas);
    Picture(tutorial, kDim);
    Clickable(tutorial, [u] {
        if (UiManager* m = u.get()) m->HideTutorial();
    });
    GameObject* tutorialImg = Widget("TutorialImg", tutorial->transform(), {0, 100}, {300, 300});
    Picture(tutorialImg, Color::White(), "tutorial");
    ui.TutorialImg = tutorialImg;
    ui.TutorialTxt = Label("TutorialTxt", tutorial->transform(), {0, -150}, {620, 160}, 34, Color::White());
    tutorial->SetActive(false);
    ui.TutorialCover = tutorial;

    GameObject* rate = FullScreen("StarRateCover", canvas);
    Picture(rate, kDim);
    rate->SetActive(false);
    ui.StarRateCover = rate;

    // Last, so it lies over everything while an interstitial is up.
    GameObject* cover = FullScreen("CoverPanel", canvas);
    Picture(cover, Color::Black());
    Clickable(cover, {});
    cover->SetActive(false);
    ui.CoverPanel = cover;
}

void BuildScreen(Screen s) {
    GameObject* canvas = GameObject::Create("Canvas");
    canvas->AddComponent<engine::Canvas>();
    Transform* c = canvas->transform();
    BuildStatusPanel(*s.ui, c);
    BuildStartPanel(s, c);
    BuildTopBar(s, c);
    BuildContinuePanel(s, c);
    BuildFinishPanel(s, c);
    BuildDialogs(s, c);
}

}  // namespace

void BuildPlayScene() {
    engine::Physics::SetGravity({0, -kGravity, 0});

    // The two managers that live for the whole run; a copy made by a later load removes itself.
    GameObject::Create("MediatedAdsManager")->AddComponent<MediatedAdsManager>();
    GameObject::Create("SoundManager")->AddComponent<SoundManager>();

    PlatformSpawner* spawner = BuildTrack();
    spawner->onProgressReset = [](float f) {
        if (UiManager* ui = UiManager::instance.get()) ui->resetVoziProgress(f);
    };

    VoziController* vozi = BuildBall();
    BuildCamera(vozi->gameObject());

    auto* game = GameObject::Create("GameManager")->AddComponent<GameManager>();
    game->Vozi = vozi;
    GameObject::Create("ScoreManager")->AddComponent<ScoreManager>();
    auto* ui = GameObject::Create("UiManager")->AddComponent<UiManager>();
    BuildScreen({ui, vozi, game});
}

}  // namespace vozi::content
