#include "content/PlayScreen.h"

#include <cmath>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "ads/MediatedAdsManager.h"
#include "app/AdRouting.h"
#include "app/GameManager.h"
#include "engine/Animator.h"
#include "engine/Behaviour.h"
#include "engine/GameObject.h"
#include "engine/Ui.h"
#include "gameplay/VoziController.h"
#include "services/SoundManager.h"
#include "ui/LocalizationText.h"
#include "ui/StarRateCover.h"
#include "ui/UiManager.h"

namespace vozi::content {

using engine::AnimationClip;
using engine::AnimationTrack;
using engine::Color;
using engine::GameObject;
using engine::TextAnchor;
using engine::Transform;
using engine::Vector2;
using engine::Vector3;

namespace {

// ---- run-long managers -------------------------------------------------------------------------

// Sits on the ad manager's object: the surviving manager initialises the ads once, when it
// starts (the mediated SDK needs no start of its own before that).
class AdsStartUp : public engine::Behaviour {
public:
    void Start() override {
        auto* ads = GetComponent<MediatedAdsManager>();
        if (ads && MediatedAdsManager::instance.get() == ads) ads->InitAllAds();
    }
    std::string TypeName() const override { return "AdsStartUp"; }
};

// ---- palette -----------------------------------------------------------------------------------

const Color kCard = Color::Bytes(255, 255, 255, 235);
const Color kCardLight = Color::Bytes(238, 240, 248);
const Color kDialog = Color::Bytes(250, 250, 253);  // opaque: nothing shows through a dialog
const Color kBar = Color::Bytes(30, 34, 56, 225);  // the top bar's controls
const Color kDark = Color::Bytes(40, 44, 60);
const Color kDim = Color::Bytes(10, 12, 24, 175);
const Color kAccent = Color::Bytes(230, 90, 60);
const Color kGreen = Color::Bytes(52, 170, 90);
const Color kBlue = Color::Bytes(70, 110, 215);
const Color kPink = Color::Bytes(236, 96, 150);
const Color kGold = Color::Bytes(255, 200, 40);
const Color kStartText = Color::Bytes(255, 255, 102);
const Color kZombie = Color::Bytes(110, 200, 90);
const Color kTextShadow = Color::Bytes(0, 0, 0, 150);
const Color kStarShadow = Color::Bytes(150, 90, 0, 170);  // under an earned start-panel star
// The ball's looks at speed levels 1 to 3, on the speed buttons.
const Color kSpeedColors[] = {Color::Bytes(255, 255, 255), Color::Bytes(80, 200, 255), Color::Bytes(255, 80, 80)};

// ---- widgets -----------------------------------------------------------------------------------

GameObject* Widget(const std::string& name, Transform* parent, Vector2 pos, Vector2 size) {
    GameObject* g = GameObject::Create(name, parent);
    g->AddComponent<engine::RectTransform>()->sizeDelta = size;
    g->transform()->SetLocalPosition({pos.x, pos.y, 0});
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

engine::Text* Caption(GameObject* g, const std::string& text, int fontSize, Color color, bool bold = false) {
    auto* t = g->AddComponent<engine::Text>();
    t->text = text;
    t->fontSize = fontSize;
    t->color = color;
    t->bold = bold;
    return t;
}

// Texts that lie over the 3D world get a dark shadow to stay readable.
void Shadowed(engine::Text* t) {
    auto* s = t->gameObject()->AddComponent<engine::Shadow>();
    s->effectColor = kTextShadow;
    s->effectDistance = {3, -3};
}

engine::Text* Label(const std::string& name, Transform* parent, Vector2 pos, Vector2 size, int fontSize, Color color,
                    const std::string& text = {}, bool bold = false) {
    return Caption(Widget(name, parent, pos, size), text, fontSize, color, bold);
}

// A label filled from the text table when it starts.
engine::Text* TableLabel(const std::string& name, Transform* parent, Vector2 pos, Vector2 size, int fontSize,
                         Color color, const std::string& key, bool bold = false, const std::string& special = {}) {
    engine::Text* t = Label(name, parent, pos, size, fontSize, color, {}, bold);
    auto* l = t->gameObject()->AddComponent<LocalizationText>();
    l->key = key;
    l->specialString = special;
    return t;
}

// A picture drawn with a glyph of the font (stars, hearts, arrows).
engine::Text* Glyph(const std::string& name, Transform* parent, Vector2 pos, float size, const std::string& glyph,
                    Color color) {
    return Label(name, parent, pos, {size, size}, static_cast<int>(size * 0.8f), color, glyph, true);
}

engine::Button* Clickable(GameObject* g, std::function<void()> onClick) {
    auto* b = g->AddComponent<engine::Button>();
    b->onClick = std::move(onClick);
    return b;
}

// Marks a control as its screen's main one for key presses; the higher `rank` wins where several show.
void MainControl(GameObject* g, int rank) {
    if (auto* b = g ? g->GetComponent<engine::Button>() : nullptr) b->mainControl = rank;
}

GameObject* ButtonWidget(const std::string& name, Transform* parent, Vector2 pos, Vector2 size, Color color,
                         std::function<void()> onClick) {
    GameObject* g = Widget(name, parent, pos, size);
    Picture(g, color);
    Clickable(g, std::move(onClick));
    return g;
}

template <class T>
std::function<void()> Call(T* target, void (T::*fn)()) {
    return [ref = engine::Ref<T>(target), fn] {
        if (T* t = ref.get()) (t->*fn)();
    };
}

// ---- clips -------------------------------------------------------------------------------------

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


// Texts keep their size whatever the scale, so clips that shrink or grow a control also fade
// its texts (`texts`: paths below the animated object, "" for the object itself).
std::vector<AnimationTrack> Fades(const std::vector<std::string>& texts, float from, float to, float seconds) {
    std::vector<AnimationTrack> tracks;
    for (const auto& t : texts) tracks.push_back(AnimationTrack::Alpha(t, {{0, from}, {seconds, to}}));
    return tracks;
}

// Shrinks to nothing, its texts fading out with it.
void Vanish(GameObject* g, const std::string& state, const std::vector<std::string>& texts, float seconds) {
    std::vector<AnimationTrack> tracks = Fades(texts, 1, 0, seconds);
    tracks.push_back(AnimationTrack::Scale("", {{0, Vector3::One()}, {seconds, {0, 0, 1}}}));
    AnimatorOf(g)->AddState(state, Clip(std::move(tracks)));
}

// Grows back from nothing, its texts fading in.
void Appear(GameObject* g, const std::string& state, const std::vector<std::string>& texts, float seconds) {
    std::vector<AnimationTrack> tracks = Fades(texts, 0, 1, seconds);
    tracks.push_back(AnimationTrack::Scale("", {{0, {0, 0, 1}}, {seconds, Vector3::One()}}));
    AnimatorOf(g)->AddState(state, Clip(std::move(tracks)));
}

void Pulse(GameObject* g, const std::string& state, float amount = 1.12f) {
    AnimatorOf(g)->AddState(state, Clip({AnimationTrack::Scale("", {{0, Vector3::One()},
                                                                    {0.35f, {amount, amount, 1}},
                                                                    {0.7f, Vector3::One()}})},
                                        true));
}

// A pop of children of the animator's object: each grows from small to full size while the
// texts on them (`texts`, full paths) fade in.
AnimationClip Pop(const std::vector<std::string>& paths, const std::vector<std::string>& texts, float seconds = 0.25f) {
    std::vector<AnimationTrack> tracks = Fades(texts, 0, 1, seconds);
    for (const auto& p : paths)
        tracks.push_back(AnimationTrack::Scale(p, {{0, {0.6f, 0.6f, 1}}, {seconds * 0.7f, {1.08f, 1.08f, 1}}, {seconds, Vector3::One()}}));
    return Clip(std::move(tracks));
}

// The texts of a score row.
std::vector<std::string> RowTexts(const std::vector<std::string>& rows) {
    std::vector<std::string> out;
    for (const auto& r : rows) {
        out.push_back(r + "/Title");
        out.push_back(r + "/Value");
    }
    return out;
}

// The countdown of a control: a bar under it that runs empty, right to left, over the countdown.
GameObject* CountDownView(const std::string& name, Transform* parent, float width, float y) {
    GameObject* view = Widget(name, parent, {0, y}, {width, 10});
    Picture(view, Color::Bytes(255, 255, 255, 60));
    GameObject* bar = Widget("Bar", view->transform(), {-width / 2, 0}, {width, 10});
    bar->GetComponent<engine::RectTransform>()->pivot = {0, 0.5f};
    Picture(bar, kGold);
    AnimatorOf(view)->AddState(
        "StartCountDown",
        Clip({AnimationTrack::Scale("Bar", {{0, Vector3::One()}, {GameManager::kCountDownSeconds, {0, 1, 1}}})}));
    view->SetActive(false);
    return view;
}

// A star of the start or status panel: a star glyph and its shadow.
GameObject* StarGlyph(const std::string& name, Transform* parent, Vector2 pos, float size, Color shadowColor) {
    engine::Text* star = Glyph(name, parent, pos, size, "\u2605", kGold);
    auto* shadow = star->gameObject()->AddComponent<engine::Shadow>();
    shadow->effectColor = shadowColor;
    shadow->effectDistance = {3, -3};
    return star->gameObject();
}

struct Screen {
    UiManager* ui;
    VoziController* vozi;
    GameManager* game;
};

// ---- the status panel (while the ball rolls) ---------------------------------------------------

void BuildStatusPanel(UiManager& ui, Transform* canvas) {
    GameObject* status = Widget("nowStatusPanel", canvas, {0, 560}, {720, 150});
    Slide(status, "NowStatusPanelShow", {0, 760, 0}, {0, 560, 0}, 0.3f);
    Slide(status, "NowStatusPanelEndless", {0, 760, 0}, {0, 560, 0}, 0.3f);
    ui.nowStatusPanel = status;
    Transform* t = status->transform();
    GameObject* score = Widget("nowScore", t, {0, 5}, {320, 100});
    Shadowed(Caption(score, "0", 80, Color::White(), true));
    ui.nowScore = score;
    Glyph("nowCoinsIcon", t, {175, 5}, 48, "\u2620", kZombie);
    GameObject* coins = Widget("nowCoins", t, {275, 5}, {150, 60});
    engine::Text* coinsText = Caption(coins, "x 0", 40, Color::White(), true);
    coinsText->alignment = TextAnchor::MiddleLeft;
    Shadowed(coinsText);
    ui.nowCoins = coins;
    GameObject* endless = Widget("nowPanelEndlessTxt", t, {-250, 5}, {200, 60});
    Shadowed(Caption(endless, "", 36, kGold, true));
    endless->AddComponent<LocalizationText>()->key = "endless";
    ui.nowPanelEndlessTxt = endless;
    ui.nowPanelStar1 = StarGlyph("nowPanelStar1", t, {-300, 5}, 52, kTextShadow);
    ui.nowPanelStar2 = StarGlyph("nowPanelStar2", t, {-248, 5}, 52, kTextShadow);
    ui.nowPanelStar3 = StarGlyph("nowPanelStar3", t, {-196, 5}, 52, kTextShadow);

    GameObject* progress = Widget("VoziProgressView", canvas, {0, 455}, {170, 14});
    Picture(progress, Color::Bytes(255, 255, 255, 110));
    ui.VoziProgressView = progress;
    GameObject* marker = Widget("VoziProgressIndicator", progress->transform(), {-75, 0}, {22, 22});
    Picture(marker, kGold);
    ui.VoziProgressIndicator = marker;

    GameObject* lives = Widget("nowLifeView", canvas, {-250, 455}, {150, 50});
    Glyph("Heart", lives->transform(), {-30, 0}, 48, "\u2665", Color::Bytes(240, 60, 80));
    ui.nowLifeText = Label("nowLifeText", lives->transform(), {30, 0}, {60, 50}, 38, Color::White(), "3", true);
    Shadowed(ui.nowLifeText.get());
    ui.nowLifeView = lives;
}

// ---- the start panel, the start control and the speed choice (before the attempt) ---------------

void BuildStartPanel(Screen s, Transform* canvas) {
    UiManager& ui = *s.ui;
    GameObject* panel = Widget("startPanel", canvas, {0, 300}, {600, 330});
    Picture(panel, kCard);
    Slide(panel, "StartPanelUp", {0, 300, 0}, {0, 1100, 0}, 0.4f);
    ui.startPanel = panel;
    Transform* p = panel->transform();
    TableLabel("stageLabel", p, {0, 110}, {580, 70}, 50, kDark, "stage_label", true, "levelNum");
    // The difficulty: four flames from small to tall, lit up to the level's place in its world.
    engine::Ref<engine::Image>* fires[] = {&ui.FireImg1, &ui.FireImg2, &ui.FireImg3, &ui.FireImg4};
    for (int i = 0; i < 4; ++i) {
        const float h = 24.f + 9.f * static_cast<float>(i);
        GameObject* fire = Widget("FireImg" + std::to_string(i + 1), p, {-84.f + 56.f * static_cast<float>(i), 28 + h / 2}, {40, h});
        *fires[i] = Picture(fire, Color::Bytes(31, 241, 101), "fire");
    }
    GameObject* endless = Widget("startPanelEndlessTxt", p, {0, -28}, {400, 70});
    Caption(endless, "", 44, kAccent, true);
    endless->AddComponent<LocalizationText>()->key = "endless";
    ui.startPanelEndlessTxt = endless;
    ui.startPanelStar1 = StarGlyph("startPanelStar1", p, {-84, -28}, 80, kStarShadow);
    ui.startPanelStar2 = StarGlyph("startPanelStar2", p, {0, -28}, 80, kStarShadow);
    ui.startPanelStar3 = StarGlyph("startPanelStar3", p, {84, -28}, 80, kStarShadow);
    ui.StartHighScore = Label("StartHighScore", p, {0, -118}, {580, 56}, 36, kDark);
    // Shown only when saved progress cannot be written this run: a dark strip under the card.
    GameObject* notSaved = Widget("ProgressNotSavedView", p, {0, -195}, {560, 46});
    Picture(notSaved, kBar);
    Shadowed(TableLabel("ProgressNotSavedTxt", notSaved->transform(), {0, 0}, {540, 40}, 26, Color::White(),
                        "progress_not_saved", true));
    ui.ProgressNotSavedTxt = notSaved;

    // The start control: the middle of the screen, over the ball.
    GameObject* start = ButtonWidget("startBtn", canvas, {0, -160}, {600, 200}, Color::Clear(), Call(s.vozi, &VoziController::VoziStart));
    MainControl(start, 1);
    Vanish(start, "StartBtnHide", {"startBtnTxt"}, 0.2f);
    ui.startBtn = start;
    ui.startBtnTxt = Label("startBtnTxt", start->transform(), {0, 0}, {600, 180}, 54, kStartText, {}, true);
    Shadowed(ui.startBtnTxt.get());

    GameObject* tap = Widget("tapIcon", canvas, {0, -300}, {110, 110});
    Shadowed(Caption(tap, "\u261D", 88, Color::White(), true));
    // The finger taps: it dips and comes back.
    AnimatorOf(tap)->AddState("TapIconNotBlink", Clip({AnimationTrack::Position("", {{0, {0, -300, 0}}, {0.3f, {0, -318, 0}}, {0.7f, {0, -300, 0}}}),
                                                      AnimationTrack::Alpha("", {{0, 1}, {0.3f, 0.7f}, {0.7f, 1}})},
                                                     true));
    AnimatorOf(tap)->defaultState = "TapIconNotBlink";
    ui.tapIcon = tap;

    GameObject* speedLabel = Widget("nowSpeed", canvas, {0, -392}, {400, 50});
    Shadowed(Caption(speedLabel, "", 36, Color::White(), true));
    // Leaves downwards with the speed choice (a fade would leave its shadow behind).
    Slide(speedLabel, "NowSpeedHide", {0, -392, 0}, {0, -800, 0}, 0.3f);
    ui.nowSpeed = speedLabel;

    GameObject* choose = Widget("voziChoosePanel", canvas, {0, -522}, {620, 170});
    Picture(choose, kCard);
    Slide(choose, "VoziChoosePanelHide", {0, -522, 0}, {0, -900, 0}, 0.3f);
    ui.voziChoosePanel = choose;
    Transform* c = choose->transform();
    TableLabel("chooseSpeedTxt", c, {0, 52}, {600, 46}, 30, kDark, "choose_speed", true);
    for (int level = 1; level <= 3; ++level) {
        const float x = -200.f + 200.f * static_cast<float>(level - 1);
        GameObject* btn = ButtonWidget("VoziChooseBtn" + std::to_string(level), c, {x, -22}, {170, 86}, kSpeedColors[level - 1],
                                       [v = engine::Ref<VoziController>(s.vozi), level] {
                                           if (VoziController* vozi = v.get()) vozi->SetVoziSpeedFromClick(level);
                                       });
        Label("Txt", btn->transform(), {0, 0}, {170, 86}, 44, kDark, std::to_string(level), true);
        if (level == 2) ui.VoziChooseBtn2 = btn->GetComponent<engine::Button>();
        if (level == 3) ui.VoziChooseBtn3 = btn->GetComponent<engine::Button>();
        if (level >= 2) {
            // Over a locked button: it says what opens it.
            GameObject* mask = Widget("VoziChooseMask" + std::to_string(level), c, {x, -22}, {170, 86});
            Picture(mask, Color::Bytes(60, 64, 80), "lock");
            TableLabel("Txt", mask->transform(), {0, 0}, {170, 86}, 21, Color::White(), level == 2 ? "need_one_star" : "need_two_stars", true);
            mask->SetActive(false);
            (level == 2 ? ui.VoziChooseMask2 : ui.VoziChooseMask3) = mask;
        }
    }
}

// ---- the continue panel (after a fall with lives left) -----------------------------------------

void BuildContinuePanel(Screen s, Transform* canvas) {
    // The whole screen is the continue control: the press turns the ball, the release continues.
    GameObject* panel = FullScreen("continuePanel", canvas);
    Clickable(panel, Call(s.vozi, &VoziController::VoziContinue));
    MainControl(panel, 1);
    AnimatorOf(panel)->AddState("GameContinueViewShow", Pop({"Box"}, {"Box/Txt", "Box/LivesTxt", "Box/lifeText", "Box/Heart"}));
    // Below the ball, over the track already passed, clear of the tap hint.
    GameObject* box = Widget("Box", panel->transform(), {0, -450}, {520, 170});
    Picture(box, kCard);
    TableLabel("Txt", box->transform(), {0, 34}, {500, 64}, 44, kDark, "tap_to_continue", true, "tap_to_continue");
    TableLabel("LivesTxt", box->transform(), {-40, -38}, {300, 56}, 32, kDark, "lives_left");
    s.ui->lifeText = Label("lifeText", box->transform(), {125, -38}, {80, 56}, 40, kAccent, {}, true);
    Glyph("Heart", box->transform(), {185, -38}, 44, "\u2665", Color::Bytes(240, 60, 80));
    panel->SetActive(false);
    s.ui->continuePanel = panel;
}

// ---- the game-over and level-finish panel ------------------------------------------------------

GameObject* ScoreRow(const std::string& name, Transform* parent, Vector2 pos, const std::string& key,
                     engine::Ref<engine::Text>& value, Color color = kCardLight) {
    GameObject* row = Widget(name, parent, pos, {200, 120});
    Picture(row, color);
    TableLabel("Title", row->transform(), {0, 34}, {196, 40}, 24, kDark, key);
    value = Label("Value", row->transform(), {0, -16}, {196, 60}, 46, kDark, {}, true);
    return row;
}

// A round control of the panel: a symbol and its name under it.
GameObject* PanelButton(const std::string& name, Transform* parent, Vector2 pos, const std::string& symbol,
                        const std::string& key, Color color, std::function<void()> onClick) {
    GameObject* btn = ButtonWidget(name, parent, pos, {124, 124}, color, std::move(onClick));
    Label("Symbol", btn->transform(), {0, 16}, {124, 70}, 56, Color::White(), symbol, true);
    TableLabel("Txt", btn->transform(), {0, -38}, {124, 34}, 20, Color::White(), key, true);
    return btn;
}

// Fireworks over the result: bursts around the panel's edges, each a flash and a ring of sparks
// flying out and fading, one after another, again and again.
void BuildFireworks(GameObject* fireworks) {
    struct Burst {
        Vector2 pos;
        float radius;
        Color color;
        float delay;
    };
    const Burst bursts[] = {
        {{-220, 500}, 120, Color::Bytes(255, 210, 60), 0.f},    {{210, 520}, 105, Color::Bytes(255, 110, 170), 0.35f},
        {{0, 540}, 90, Color::Bytes(120, 220, 255), 0.8f},      {{-230, -200}, 110, Color::Bytes(160, 255, 140), 0.55f},
        {{230, -170}, 120, Color::Bytes(255, 160, 80), 1.05f},  {{0, -520}, 100, Color::Bytes(200, 150, 255), 1.3f},
    };
    constexpr int kSparks = 12;
    constexpr float kPeriod = 2.2f, kFlight = 0.7f;
    std::vector<AnimationTrack> tracks;
    for (size_t i = 0; i < std::size(bursts); ++i) {
        const Burst& b = bursts[i];
        const float d = b.delay;
        const std::string flash = "Burst" + std::to_string(i + 1);
        Glyph(flash, fireworks->transform(), b.pos, b.radius, "\u2726", b.color);
        tracks.push_back(AnimationTrack::Scale(flash, {{0, {0.2f, 0.2f, 1}}, {d, {0.2f, 0.2f, 1}}, {d + 0.25f, {1.f, 1.f, 1}}, {d + 0.5f, {0.6f, 0.6f, 1}}}));
        tracks.push_back(AnimationTrack::Alpha(flash, {{0, 0}, {d, 0}, {d + 0.05f, 1}, {d + 0.5f, 0}}));
        for (int k = 0; k < kSparks; ++k) {
            const std::string spark = flash + "Spark" + std::to_string(k);
            const float a = 2 * 3.14159265f * static_cast<float>(k) / kSparks;
            const Vector3 from{b.pos.x, b.pos.y, 0};
            const Vector3 out{b.radius * std::cos(a), b.radius * std::sin(a), 0};
            Glyph(spark, fireworks->transform(), b.pos, 26, "\u25CF", b.color);
            tracks.push_back(AnimationTrack::Position(spark, {{0, from}, {d, from}, {d + kFlight * 0.5f, from + out * 0.8f},
                                                              {d + kFlight, from + out + Vector3{0, -18, 0}}}));
            tracks.push_back(AnimationTrack::Alpha(spark, {{0, 0}, {d, 0}, {d + 0.05f, 1}, {d + kFlight * 0.6f, 0.9f}, {d + kFlight, 0}}));
        }
    }
    // The loop's last key closes each track at the period.
    for (AnimationTrack& t : tracks) {
        engine::AnimationKey last = t.keys.back();
        last.time = kPeriod;
        t.keys.push_back(last);
    }
    AnimatorOf(fireworks)->AddState("Fireworks", Clip(std::move(tracks), true));
}

void BuildFinishPanel(Screen s, Transform* canvas) {
    UiManager& ui = *s.ui;
    // The panel itself is the skip control of the finish presentation; its buttons lie on top.
    GameObject* panel = FullScreen("gameFinishPanel", canvas);
    Picture(panel, Color::Bytes(18, 20, 38, 215));
    Clickable(panel, Call(s.ui, &UiManager::skipGameFinishShowAnimator));
    ui.gameFinishPanel = panel;
    Transform* p = panel->transform();

    GameObject* fireworks = FullScreen("fireworksPanel", p);
    BuildFireworks(fireworks);
    ui.fireworksPanel = fireworks;

    ui.gameFinishTitle = Label("gameFinishTitle", p, {0, 400}, {680, 100}, 72, Color::White(), {}, true);
    Shadowed(ui.gameFinishTitle.get());
    // Score | life bonus | speed bonus; without the life bonus the other two close up by 44 each.
    ui.gameFinishScoreBg = ScoreRow("gameFinishScoreBg", p, {-220, 240}, "score", ui.gameFinishScore);
    ui.gameFinishLifeBonusScoreBg = ScoreRow("gameFinishLifeBonusScoreBg", p, {0, 240}, "life_bonus", ui.gameFinishLifeBonusScore);
    ui.gameFinishBonusScoreBg = ScoreRow("gameFinishBonusScoreBg", p, {220, 240}, "speed_bonus", ui.gameFinishBonusScore);
    ui.gameFinishTotalScoreBg =
        ScoreRow("gameFinishTotalScoreBg", p, {-110, 100}, "total_score", ui.gameFinishTotalScore, Color::Bytes(255, 236, 190));
    ui.gameFinishHighScoreBg = ScoreRow("gameFinishHighScoreBg", p, {110, 100}, "highest_score", ui.gameFinishHighScore);

    // Zombies earned: in the middle at (0, -42) after a game over, left of the ticket at
    // (-21, -95) after a finish.
    GameObject* ruzivos = Widget("gameFinishRuzivosView", p, {0, -42}, {220, 80});
    Glyph("Icon", ruzivos->transform(), {-86, 0}, 64, "\u2620", kZombie);
    ui.gameFinishRuzivosNum = Label("gameFinishRuzivosNum", ruzivos->transform(), {0, 0}, {130, 60}, 44, Color::White(), {}, true);
    ui.gameFinishRuzivosView = ruzivos;
    GameObject* ticket = Widget("gameFinishTicketView", p, {130, -95}, {190, 80});
    Picture(Widget("Icon", ticket->transform(), {-70, 0}, {36, 26}), kPink, "ticket");
    engine::Text* ticketText = TableLabel("Txt", ticket->transform(), {25, 0}, {140, 60}, 26, Color::White(), "ticket_earned", true);
    ticketText->alignment = TextAnchor::MiddleLeft;
    ui.gameFinishTicketView = ticket;

    // Beside the next-stage control: the new ticket can go straight into a draw.
    GameObject* raffle2 = Widget("RaffleBtn2", p, {265, -300}, {110, 110});
    Picture(raffle2, kPink, "raffle");
    Clickable(raffle2, [] {});  // opens the raffle screen, which comes with its own screen work
    TableLabel("Txt", raffle2->transform(), {0, 0}, {110, 110}, 20, Color::White(), "free_gift", true);
    Pulse(raffle2, "RaffleBtnBlink");
    ui.RaffleBtn2 = raffle2;
    GameObject* badge = Widget("RedLabel2", raffle2->transform(), {40, 40}, {40, 40});
    Picture(badge, Color::Bytes(225, 30, 30));
    ui.RedLabel2 = badge;
    ui.RaffleBtnTicketsNum2 = Label("RaffleBtnTicketsNum2", badge->transform(), {0, 0}, {40, 40}, 24, Color::White(), {}, true);

    // Try-again stands left of resume; alone it moves 70 to the middle.
    GameObject* tryAgain = PanelButton("tryAgainBtn", p, {-70, -300}, "\u21BB", "try_again", kAccent, Call(s.game, &GameManager::ClickTryAgain));
    ui.tryAgainBtn = tryAgain;
    MainControl(tryAgain, 2);
    ui.tryAgainCountDownView = CountDownView("tryAgainCountDownView", tryAgain->transform(), 124, -80);
    GameObject* resume = PanelButton("resumeBtn", p, {70, -300}, "\u25B6", "resume", kGreen, Call(s.game, &GameManager::ClickResume));
    ui.resumeBtn = resume;
    MainControl(resume, 3);  // what the countdown would choose
    ui.resumeCountDownView = CountDownView("resumeCountDownView", resume->transform(), 124, -80);
    GameObject* faster = ButtonWidget("tryFasterBtn", p, {0, -460}, {280, 90}, kBlue, Call(s.game, &GameManager::ClickTryFaster));
    TableLabel("Txt", faster->transform(), {0, 0}, {280, 90}, 34, Color::White(), "try_next_speed", true);
    faster->SetActive(false);
    ui.tryFasterBtn = faster;
    // The next-stage control is centred (local x 0) when the presentation shows it.
    GameObject* next = ButtonWidget("nextStageBtn", p, {170, -300}, {320, 110}, kGreen, Call(s.game, &GameManager::ClickNextStage));
    TableLabel("Txt", next->transform(), {-20, 0}, {260, 110}, 40, Color::White(), "next_stage", true);
    Label("Symbol", next->transform(), {125, 0}, {50, 110}, 40, Color::White(), "\u25B6", true);
    ui.nextStageBtn = next;
    MainControl(next, 3);
    ui.nextStageCountDownView = CountDownView("nextStageCountDownView", next->transform(), 320, -72);

    engine::Animator* steps = AnimatorOf(panel);
    const std::vector<std::string> scoreRows = {"gameFinishScoreBg", "gameFinishLifeBonusScoreBg", "gameFinishBonusScoreBg"};
    const std::vector<std::string> totalRows = {"gameFinishTotalScoreBg", "gameFinishHighScoreBg"};
    steps->AddState("ScoreShow", Pop(scoreRows, RowTexts(scoreRows)));
    steps->AddState("TotalScoreShow", Pop(totalRows, RowTexts(totalRows)));
    steps->AddState("RuzivosNumShow", Pop({"gameFinishRuzivosView", "gameFinishTicketView", "RaffleBtn2"},
                                          {"gameFinishRuzivosView/Icon", "gameFinishRuzivosView/gameFinishRuzivosNum",
                                           "gameFinishTicketView/Txt", "RaffleBtn2/Txt"}));
    steps->AddState("OnlyNextStageBtnShow", Pop({"nextStageBtn"}, {"nextStageBtn/Txt", "nextStageBtn/Symbol"}, 0.3f));
    panel->SetActive(false);
}

// ---- the top bar: back, energy, get-energy hint, raffle ----------------------------------------

void BuildTopBar(Screen s, Transform* canvas) {
    UiManager& ui = *s.ui;
    GameObject* back = ButtonWidget("backBtn", canvas, {-305, 575}, {90, 90}, kBar, Call(s.game, &GameManager::ClickBack));
    Label("Txt", back->transform(), {0, 0}, {90, 90}, 52, Color::White(), "\u2190", true);
    Vanish(back, "BackBtnHide", {"Txt"}, 0.2f);
    Appear(back, "BackBtnShow", {"Txt"}, 0.2f);
    ui.backBtn = back;

    GameObject* energy = Widget("EnergyView", canvas, {-130, 575}, {230, 90});
    Picture(energy, kBar);
    Slide(energy, "EnergyViewMove", {-130, 575, 0}, {-130, 800, 0}, 0.3f);
    Slide(energy, "EnergyViewMove2", {-130, 800, 0}, {-130, 575, 0}, 0.3f);
    Slide(energy, "EnergyViewMove3", {-130, 575, 0}, {-130, 800, 0}, 0.3f);
    ui.EnergyView = energy;
    // The meter is a control too: below full it opens the get-energy dialog.
    energy->AddComponent<engine::Button>()->onClick = Call(s.ui, &UiManager::ClickEnergyView);
    Glyph("EnergyIcon", energy->transform(), {-80, 0}, 70, "\u26A1", Color::Bytes(255, 190, 0));
    // White on dark: the count blinks red when there is no energy to start with.
    ui.EnergyNumTxt = Label("EnergyNumTxt", energy->transform(), {28, 14}, {160, 46}, 34, Color::White(), {}, true);
    ui.EnergyTimerTxt = Label("EnergyTimerTxt", energy->transform(), {28, -24}, {160, 30}, 24, Color::Bytes(200, 205, 225));

    // Beside the meter: out of energy at a game over, a press opens the get-energy dialog.
    GameObject* hint = ButtonWidget("HintGetEnergy", canvas, {150, 575}, {300, 90}, kAccent, Call(s.ui, &UiManager::DialogRewardCoverShow));
    TableLabel("Txt", hint->transform(), {0, 0}, {300, 90}, 23, Color::White(), "hint_get_energy", true);
    Glyph("Arrow", hint->transform(), {-166, 0}, 36, "\u25C0", kAccent);
    hint->SetActive(false);
    ui.HintGetEnergy = hint;

    GameObject* raffle = Widget("RaffleBtn", canvas, {280, 565}, {130, 110});
    Picture(raffle, kPink, "raffle");
    Clickable(raffle, [] {});  // opens the raffle screen, which comes with its own screen work
    TableLabel("Txt", raffle->transform(), {0, 0}, {130, 110}, 24, Color::White(), "free_gift", true);
    Vanish(raffle, "RaffleBtnHide", {"Txt", "RedLabel1/RaffleBtnTicketsNum"}, 0.3f);
    Pulse(raffle, "RaffleBtnBlink");
    ui.RaffleBtn = raffle;
    GameObject* badge = Widget("RedLabel1", raffle->transform(), {42, 36}, {44, 44});
    Picture(badge, Color::Bytes(225, 30, 30));
    ui.RedLabel1 = badge;
    ui.RaffleBtnTicketsNum = Label("RaffleBtnTicketsNum", badge->transform(), {0, 0}, {44, 44}, 26, Color::White(), {}, true);
}

// ---- the tutorial pictures ---------------------------------------------------------------------

// One tutorial's little scene: platforms seen from above, the ball and the finger that taps.
struct TutorialScene {
    std::string id;
    std::vector<Vector2> cells;          // platform centres
    std::vector<Color> cellColors;       // per cell; missing ones are plain
    std::vector<std::pair<float, Vector3>> ball;  // the ball's path over time
    std::vector<float> taps;             // times the finger taps
    float length = 3.f;
    std::vector<AnimationTrack> extra;   // more tracks on the scene's own objects
};

constexpr float kCell = 44;

void AddTutorialScene(GameObject* picture, const TutorialScene& scene, const std::vector<std::string>& allIds,
                      const std::function<void(Transform*)>& props = {}) {
    const std::string group = "Scene" + scene.id;
    GameObject* g = Widget(group, picture->transform(), {0, 0}, {360, 360});
    for (size_t i = 0; i < scene.cells.size(); ++i) {
        const Color c = i < scene.cellColors.size() ? scene.cellColors[i] : Color::Bytes(250, 250, 255);
        Picture(Widget("Cell" + std::to_string(i), g->transform(), scene.cells[i], {kCell - 4, kCell - 4}), c);
    }
    if (props) props(g->transform());
    if (!scene.ball.empty()) Glyph("Ball", g->transform(), {scene.ball.front().second.x, scene.ball.front().second.y}, 40, "\u25CF", kGold);
    engine::Text* finger = Glyph("Finger", g->transform(), {120, -130}, 70, "\u261D", kDark);
    finger->color.a = 0;

    std::vector<AnimationTrack> tracks;
    for (const auto& other : allIds) tracks.push_back(AnimationTrack::Active("Scene" + other, {{0, other == scene.id}}));
    auto path = [&](const std::string& child) { return group + "/" + child; };
    if (!scene.ball.empty()) tracks.push_back(AnimationTrack::Position(path("Ball"), scene.ball));
    std::vector<std::pair<float, float>> tapKeys{{0, 0}};
    for (float t : scene.taps) {
        tapKeys.push_back({t - 0.12f, 0});
        tapKeys.push_back({t, 1});
        tapKeys.push_back({t + 0.25f, 0});
    }
    tapKeys.push_back({scene.length, 0});
    tracks.push_back(AnimationTrack::Alpha(path("Finger"), tapKeys));
    for (AnimationTrack t : scene.extra) {
        t.path = path(t.path);
        tracks.push_back(std::move(t));
    }
    AnimatorOf(picture)->AddState("Tutorial" + scene.id, Clip(std::move(tracks), true));
    g->SetActive(false);
}

// Keys that move the ball from cell to cell, `step` seconds each, starting at `t0`.
std::vector<std::pair<float, Vector3>> Roll(const std::vector<Vector2>& cells, float step, float t0 = 0) {
    std::vector<std::pair<float, Vector3>> keys;
    for (size_t i = 0; i < cells.size(); ++i) keys.push_back({t0 + step * static_cast<float>(i), {cells[i].x, cells[i].y, 0}});
    return keys;
}

}  // namespace

Transform* BuildTutorialPicture(const char* name, Transform* parent, float x, float y) {
    GameObject* picture = Widget(name, parent, {x, y}, {360, 360});
    Picture(picture, Color::Bytes(190, 205, 235), "tutorial");
    const std::vector<std::string> ids = {"1", "1a", "2", "4", "1000", "5", "9", "13"};
    const Color jump = Color::Bytes(255, 170, 60), stop = Color::Bytes(240, 80, 80);

    {  // 1: a tap turns the ball at each corner.
        std::vector<Vector2> cells = {{-132, -88}, {-88, -88}, {-88, -44}, {-88, 0}, {-44, 0}, {0, 0}, {0, 44}, {0, 88}, {44, 88}, {88, 88}, {132, 88}};
        AddTutorialScene(picture, {"1", cells, {}, Roll(cells, 0.3f), {0.3f, 0.9f, 1.5f, 2.1f}, 3.3f, {}}, ids);
    }
    {  // 1a: one more star at a faster speed.
        TutorialScene sc{"1a", {}, {}, {}, {1.f}, 2.f, {}};
        sc.extra.push_back(AnimationTrack::Scale("Speed2", {{0, Vector3::One()}, {0.5f, {1.25f, 1.25f, 1}}, {1.f, Vector3::One()}, {2.f, Vector3::One()}}));
        sc.extra.push_back(AnimationTrack::Alpha("Star", {{0, 0.2f}, {1.f, 1}, {2.f, 0.2f}}));
        AddTutorialScene(picture, sc, ids, [](Transform* t) {
            for (int i = 1; i <= 3; ++i) {
                GameObject* b = Widget("Speed" + std::to_string(i), t, {-110.f + 110.f * static_cast<float>(i - 1), -40}, {90, 70});
                Picture(b, kSpeedColors[i - 1]);
                Label("Txt", b->transform(), {0, 0}, {90, 70}, 38, kDark, std::to_string(i), true);
            }
            Glyph("Star", t, {0, 60}, 90, "\u2605", kGold);
        });
    }
    {  // 2: crash into a Ruzivo for a zombie.
        std::vector<Vector2> cells = {{-132, -20}, {-88, -20}, {-44, -20}, {0, -20}, {44, -20}, {88, -20}, {132, -20}};
        TutorialScene sc{"2", cells, {}, Roll(cells, 0.35f), {}, 3.f, {}};
        sc.extra.push_back(AnimationTrack::Active("Ruzivo", {{0, true}, {1.05f, false}}));
        sc.extra.push_back(AnimationTrack::Alpha("Plus", {{0, 0}, {1.05f, 0}, {1.15f, 1}, {2.2f, 0}}));
        sc.extra.push_back(AnimationTrack::Position("Plus", {{0, {44, 40, 0}}, {1.05f, {44, 40, 0}}, {2.2f, {44, 110, 0}}}));
        AddTutorialScene(picture, sc, ids, [](Transform* t) {
            Glyph("Ruzivo", t, {44, -20}, 56, "\u2620", kZombie);
            Label("Plus", t, {44, 40}, {120, 50}, 36, kZombie, "+1", true);
        });
    }
    {  // 4: a fall puts the ball back at the checkpoint.
        std::vector<Vector2> cells = {{-132, -60}, {-88, -60}, {-44, -60}, {0, -60}, {44, -60}, {44, -16}, {44, 28}};
        TutorialScene sc{"4", cells, {}, {}, {}, 3.4f, {}};
        sc.ball = {{0, {-132, -60, 0}}, {1.2f, {44, -60, 0}}, {1.6f, {100, -60, 0}}, {1.7f, {100, -60, 0}},
                   {1.71f, {-44, -60, 0}}, {2.4f, {-44, -60, 0}}, {3.4f, {44, -60, 0}}};
        sc.extra.push_back(AnimationTrack::Scale("Ball", {{0, Vector3::One()}, {1.45f, Vector3::One()}, {1.7f, {0.1f, 0.1f, 1}}, {1.71f, Vector3::One()}}));
        sc.extra.push_back(AnimationTrack::Alpha("Ball", {{0, 1}, {1.7f, 1}, {1.71f, 0}, {1.9f, 0}, {2.2f, 1}}));
        AddTutorialScene(picture, sc, ids, [](Transform* t) { Glyph("Flag", t, {-44, -16}, 52, "\u2691", kAccent); });
    }
    {  // 1000: endless, the ball speeds up.
        std::vector<Vector2> cells = {{-154, 0}, {-110, 0}, {-66, 0}, {-22, 0}, {22, 0}, {66, 0}, {110, 0}, {154, 0}};
        TutorialScene sc{"1000", cells, {}, {}, {}, 2.6f, {}};
        sc.ball = {{0, {-154, 0, 0}}, {1.f, {-66, 0, 0}}, {1.6f, {22, 0, 0}}, {2.f, {110, 0, 0}}, {2.2f, {154, 0, 0}}, {2.6f, {154, 0, 0}}};
        AddTutorialScene(picture, sc, ids, [](Transform* t) { Glyph("Infinity", t, {0, 100}, 110, "\u221E", kBlue); });
    }
    {  // 5: a tap on a jump platform jumps the gap.
        std::vector<Vector2> cells = {{-132, 0}, {-88, 0}, {-44, 0}, {44, 0}, {88, 0}, {132, 0}};
        TutorialScene sc{"5", cells, {Color::Bytes(250, 250, 255), Color::Bytes(250, 250, 255), jump}, {}, {0.8f}, 2.6f, {}};
        sc.ball = {{0, {-132, 0, 0}}, {0.8f, {-44, 0, 0}}, {1.3f, {44, 0, 0}}, {1.8f, {132, 0, 0}}, {2.6f, {132, 0, 0}}};
        sc.extra.push_back(AnimationTrack::Scale("Ball", {{0, Vector3::One()}, {0.8f, Vector3::One()}, {1.05f, {1.7f, 1.7f, 1}}, {1.3f, Vector3::One()}}));
        AddTutorialScene(picture, sc, ids);
    }
    {  // 9: a tap on a stop platform stops the ball, the next one starts it again.
        std::vector<Vector2> cells = {{-132, 0}, {-88, 0}, {-44, 0}, {0, 0}, {44, 0}, {88, 0}, {132, 0}};
        TutorialScene sc{"9", cells, {Color::Bytes(250, 250, 255), Color::Bytes(250, 250, 255), Color::Bytes(250, 250, 255), stop}, {}, {0.9f, 1.9f}, 3.f, {}};
        sc.ball = {{0, {-132, 0, 0}}, {0.9f, {0, 0, 0}}, {1.9f, {0, 0, 0}}, {2.8f, {132, 0, 0}}, {3.f, {132, 0, 0}}};
        AddTutorialScene(picture, sc, ids);
    }
    {  // 13: turns, jumps and stops together.
        std::vector<Vector2> cells = {{-132, -88}, {-88, -88}, {-44, -88}, {-44, -44}, {-44, 44}, {0, 44}, {44, 44}, {88, 44}, {88, 88}, {132, 88}};
        const Color plain = Color::Bytes(250, 250, 255);
        TutorialScene sc{"13", cells, {plain, plain, plain, jump, plain, plain, stop, plain, plain, plain}, {}, {0.6f, 0.9f, 1.8f, 2.5f, 3.f}, 3.8f, {}};
        sc.ball = {{0, {-132, -88, 0}}, {0.6f, {-44, -88, 0}}, {0.9f, {-44, -44, 0}}, {1.4f, {-44, 44, 0}}, {1.8f, {44, 44, 0}},
                   {2.5f, {44, 44, 0}}, {2.8f, {88, 44, 0}}, {3.f, {88, 88, 0}}, {3.3f, {132, 88, 0}}, {3.8f, {132, 88, 0}}};
        sc.extra.push_back(AnimationTrack::Scale("Ball", {{0, Vector3::One()}, {0.9f, Vector3::One()}, {1.15f, {1.7f, 1.7f, 1}}, {1.4f, Vector3::One()}}));
        AddTutorialScene(picture, sc, ids);
    }
    return picture->transform();
}

namespace {

// ---- overlays: dialogs, rating prompt, tutorial, raffle, cover ---------------------------------

void BuildRewardDialog(Screen s, Transform* canvas) {
    UiManager& ui = *s.ui;
    GameObject* dialog = FullScreen("DialogRewardCover", canvas);
    Picture(dialog, kDim);
    Clickable(dialog, Call(s.ui, &UiManager::DialogRewardCoverHide));
    GameObject* box = Widget("Box", dialog->transform(), {0, 0}, {600, 600});
    Picture(box, kDialog);
    Clickable(box, {});  // presses on the dialog itself do not close it
    Transform* b = box->transform();
    Glyph("EnergyIcon", b, {0, 240}, 80, "\u26A1", Color::Bytes(255, 170, 0));
    TableLabel("Title", b, {0, 178}, {560, 60}, 44, kDark, "get_energy_title", true);
    TableLabel("Desc", b, {0, 110}, {560, 70}, 26, kDark, "get_energy_desc");
    GameObject* video = ButtonWidget("GetEnergyVideoBtn", b, {0, 0}, {500, 120}, kCardLight, Call(s.ui, &UiManager::ClickGetVideo));
    ui.GetEnergyVideoBtn = video->GetComponent<engine::Button>();
    ui.GetEnergyVideoBtnTxt = Label("GetEnergyVideoBtnTxt", video->transform(), {0, 0}, {500, 120}, 32, kDark, {}, true);
    GameObject* inter = ButtonWidget("GetEnergyInterstitialBtn", b, {0, -135}, {500, 120}, kCardLight, Call(s.ui, &UiManager::ClickGetInterstitial));
    ui.GetEnergyInterstitialBtn = inter->GetComponent<engine::Button>();
    ui.GetEnergyInterstitialBtnTxt = Label("GetEnergyInterstitialBtnTxt", inter->transform(), {0, 0}, {500, 120}, 32, kDark, {}, true);
    GameObject* close = ButtonWidget("DialogRewardClose", b, {0, -242}, {220, 60}, kAccent, Call(s.ui, &UiManager::DialogRewardCoverHide));
    MainControl(close, 5);
    TableLabel("Txt", close->transform(), {0, 0}, {220, 60}, 28, Color::White(), "close", true);
    dialog->SetActive(false);
    ui.DialogRewardCover = dialog;
}

// The rating stars show their sprite with a glyph: filled when chosen, an outline otherwise.
class RateStarGlyph : public engine::Behaviour {
public:
    engine::Ref<engine::Image> star;
    engine::Ref<engine::Text> glyph;
    std::string onSprite;
    void LateUpdate() override {
        if (engine::Image* s = star.get())
            if (engine::Text* g = glyph.get()) g->text = s->sprite == onSprite ? "\u2605" : "\u2606";
    }
    std::string TypeName() const override { return "RateStarGlyph"; }
};

void BuildStarRatePrompt(Transform* canvas, UiManager& ui) {
    GameObject* cover = FullScreen("StarRateCover", canvas);
    Picture(cover, kDim);
    Clickable(cover, {});  // the prompt takes every press while it is up
    auto* rate = cover->AddComponent<StarRateCover>();
    rate->StarRateOn = "star_rate_on";
    rate->StarRateOff = "star_rate_off";
    GameObject* box = Widget("Box", cover->transform(), {0, 40}, {620, 620});
    Picture(box, kDialog);
    Transform* b = box->transform();
    rate->StarRateTitle = Label("StarRateTitle", b, {0, 250}, {580, 64}, 42, kDark, {}, true);
    rate->StarRateDesc = Label("StarRateDesc", b, {0, 175}, {580, 80}, 28, kDark);

    GameObject* pose = Widget("RuzivoPose", b, {0, 55}, {150, 150});
    Caption(pose, "\u263B", 130, kZombie, true);
    rate->RuzivoPose = pose;
    GameObject* store = Widget("GooglePlayIcon", b, {0, 55}, {130, 130});
    Picture(store, kBlue, "store");
    Label("Txt", store->transform(), {6, 0}, {130, 130}, 80, Color::White(), "\u25B6", true);
    store->SetActive(false);
    rate->GooglePlayIcon = store;

    engine::Ref<engine::Image>* stars[] = {&rate->StarRate1, &rate->StarRate2, &rate->StarRate3, &rate->StarRate4, &rate->StarRate5};
    engine::Ref<StarRateCover> r(rate);
    for (int i = 1; i <= 5; ++i) {
        GameObject* star = Widget("StarRate" + std::to_string(i), b, {-224.f + 112.f * static_cast<float>(i - 1), -80}, {96, 96});
        *stars[i - 1] = Picture(star, kCardLight, rate->StarRateOff);
        Clickable(star, [r, i] {
            if (StarRateCover* c = r.get()) c->SetRate(i);
        });
        auto* glyph = star->AddComponent<RateStarGlyph>();
        glyph->star = star->GetComponent<engine::Image>();
        glyph->glyph = Label("Glyph", star->transform(), {0, 0}, {96, 96}, 72, kDark, "\u2606", true);
        glyph->onSprite = rate->StarRateOn;
    }

    GameObject* control = Widget("AppRateControl", b, {0, -220}, {560, 90});
    GameObject* confirm = ButtonWidget("StarRateConfirmBtn", control->transform(), {-130, 0}, {230, 84}, kGreen, Call(rate, &StarRateCover::ClickStarRateConfirm));
    rate->ConfirmBtnTxt = Label("ConfirmBtnTxt", confirm->transform(), {0, 0}, {230, 84}, 32, Color::White(), {}, true);
    GameObject* cancel = ButtonWidget("StarRateCancelBtn", control->transform(), {130, 0}, {230, 84}, Color::Bytes(150, 155, 170), Call(rate, &StarRateCover::ClickStarRateCancel));
    rate->CancelBtnTxt = Label("CancelBtnTxt", cancel->transform(), {0, 0}, {230, 84}, 32, Color::White(), {}, true);
    control->SetActive(false);
    rate->AppRateControl = control;

    // Closing without a choice: the prompt comes back on a later qualifying start.
    GameObject* close = ButtonWidget("StarRateClose", b, {270, 270}, {64, 64}, kCardLight, Call(rate, &StarRateCover::HideView));
    MainControl(close, 5);
    Label("Txt", close->transform(), {0, 0}, {64, 64}, 40, kDark, "\u2715", true);

    cover->SetActive(false);
    ui.StarRateCover = cover;
}

void BuildTutorialCover(Screen s, Transform* canvas) {
    UiManager& ui = *s.ui;
    GameObject* tutorial = FullScreen("TutorialCover", canvas);
    Picture(tutorial, kDim);
    Clickable(tutorial, Call(s.ui, &UiManager::HideTutorial));
    GameObject* card = Widget("TutorialCard", tutorial->transform(), {0, 40}, {620, 680});
    Picture(card, Color::Bytes(28, 32, 54));
    ui.TutorialImg = BuildTutorialPicture("TutorialImg", card->transform(), 0, 130)->gameObject();
    ui.TutorialTxt = Label("TutorialTxt", card->transform(), {0, -140}, {600, 130}, 36, Color::White(), {}, true);
    GameObject* ok = Widget("TutorialGotIt", card->transform(), {0, -270}, {240, 70});
    Picture(ok, kGold);
    TableLabel("Txt", ok->transform(), {0, 0}, {240, 70}, 32, kDark, "got_it", true);
    tutorial->SetActive(false);
    ui.TutorialCover = tutorial;
    MainControl(tutorial, 5);
}

void BuildRaffleOverlays(Screen s, Transform* canvas) {
    UiManager& ui = *s.ui;
    GameObject* intro = FullScreen("RaffleIntroCover", canvas);
    Picture(intro, kDim);
    Clickable(intro, Call(s.ui, &UiManager::HideRaffleIntroView));
    // A bubble under the raffle button, pointing up at it.
    GameObject* bubble = Widget("Bubble", intro->transform(), {90, 390}, {500, 220});
    Picture(bubble, kDialog);
    Glyph("Arrow", intro->transform(), {280, 505}, 44, "\u25B2", kDialog);
    ui.RaffleIntroTitle = Label("RaffleIntroTitle", bubble->transform(), {0, 55}, {480, 60}, 38, kDark, {}, true);
    TableLabel("Desc", bubble->transform(), {0, -35}, {480, 90}, 30, kDark, "raffle_intro_desc");
    intro->SetActive(false);
    ui.RaffleIntroCover = intro;
    MainControl(intro, 5);

    // The raffle screen comes with its own screen work; these hold its place.
    GameObject* raffleCover = FullScreen("RaffleViewCover", canvas);
    Picture(raffleCover, kDim);
    raffleCover->SetActive(false);
    ui.RaffleViewCover = raffleCover;
    GameObject* raffleView = FullScreen("RaffleView", canvas);
    Picture(raffleView, kCard);
    raffleView->SetActive(false);
    ui.RaffleView = raffleView;
}

}  // namespace

void BuildRunLongManagers() {
    GameObject* ads = GameObject::Create("MediatedAdsManager");
    ads->AddComponent<MediatedAdsManager>()->followUps = std::make_shared<AdRouting>();
    ads->AddComponent<AdsStartUp>();
    GameObject::Create("SoundManager")->AddComponent<SoundManager>();
}

void BuildPlayScreen(UiManager* ui, VoziController* vozi, GameManager* game) {
    const Screen s{ui, vozi, game};
    GameObject* canvas = GameObject::Create("Canvas");
    canvas->AddComponent<engine::Canvas>();
    Transform* c = canvas->transform();
    // Later objects draw on top and take the presses first.
    BuildStatusPanel(*ui, c);
    BuildStartPanel(s, c);
    BuildContinuePanel(s, c);
    BuildFinishPanel(s, c);
    BuildTopBar(s, c);  // the back control and the energy meter stay usable over the result panel
    BuildRaffleOverlays(s, c);
    BuildTutorialCover(s, c);
    BuildStarRatePrompt(c, *ui);
    BuildRewardDialog(s, c);
    // Last, so it lies over everything while an interstitial is up.
    GameObject* cover = FullScreen("CoverPanel", c);
    Picture(cover, Color::Black());
    Clickable(cover, {});
    cover->SetActive(false);
    ui->CoverPanel = cover;
}

}  // namespace vozi::content
