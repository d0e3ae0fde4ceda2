#include "content/PlayScreen.h"

#include <cmath>
#include <functional>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "content/Clips.h"
#include "content/Palette.h"
#include "content/RaffleView.h"
#include "content/RewardDialogView.h"
#include "content/TutorialPicture.h"
#include "content/Widgets.h"
#include "engine/Animator.h"
#include "engine/Behaviour.h"
#include "engine/GameObject.h"
#include "engine/Ui.h"
#include "play/GameManager.h"
#include "play/StarRateCover.h"
#include "play/UiManager.h"
#include "play/VoziController.h"
#include "raffle/RaffleView.h"
#include "ui/LocalizationText.h"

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

// The texts of a score row.
std::vector<std::string> RowTexts(const std::vector<std::string>& rows) {
    // The suffixes are the child names that ScoreRow gives its labels, so "gameFinishScoreBg"
    // yields "gameFinishScoreBg/Title" and "gameFinishScoreBg/Value". Rename them in both places,
    // or the texts no longer fade with their row.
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
    // The bar hangs at the view's left edge with its pivot on its own left edge, so scaling x to 0
    // pulls the right end in while the left end stays put. With a centred pivot it would shrink
    // from both sides.
    GameObject* bar = Widget("Bar", view->transform(), {-width / 2, 0}, {width, 10});
    bar->GetComponent<engine::RectTransform>()->pivot = {0, 0.5f};
    Picture(bar, kGold);
    // The clip lasts GameManager::kCountDownSeconds, so the bar reaches zero width when that time
    // has passed, counted from the moment the state is played. A separate duration here would let
    // the bar and the countdown drift apart.
    AnimatorOf(view)->AddState(
        "StartCountDown", Clip({AnimationTrack::Scale(
                              "Bar", {{0, Vector3::One()}, {GameManager::kCountDownSeconds, {0, 1, 1}}})}));
    view->SetActive(false);
    return view;
}

// A star of the start or status panel: a star glyph and its shadow.
GameObject* StarGlyph(const std::string& name, Transform* parent, Vector2 pos, float size,
                      Color shadowColor) {
    // The shadow colour is a parameter because the backgrounds differ: kTextShadow over the open
    // scene in the status panel, kStarShadow on the pale start card.
    engine::Text* star = Glyph(name, parent, pos, size, "\u2605", kGold);
    auto* shadow = star->gameObject()->AddComponent<engine::Shadow>();
    shadow->effectColor = shadowColor;
    shadow->effectDistance = {3, -3};
    return star->gameObject();
}

// What the builders need to wire callbacks and store widgets, passed around by value. The pointers
// are plain, so the lambdas below that run after the build wrap them in engine::Ref instead of
// keeping them as they are.
struct Screen {
    UiManager* ui;
    VoziController* vozi;
    GameManager* game;
};

// ---- the status panel (while the ball rolls) ---------------------------------------------------

void BuildStatusPanel(UiManager& ui, Transform* canvas) {
    // The widget is built at its resting place, y 560, which is also where both show clips end.
    // The two states have the same keys under two names, so a new resting place has to be entered
    // three times.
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
    // The endless text spans x -350 to -150, and the stars at -300, -248 and -196 lie in that same
    // space. They are alternatives: showing both would draw one over the other.
    GameObject* endless = Widget("nowPanelEndlessTxt", t, {-250, 5}, {200, 60});
    Shadowed(Caption(endless, "", 36, kGold, true));
    endless->AddComponent<LocalizationText>()->key = "endless";
    ui.nowPanelEndlessTxt = endless;
    ui.nowPanelStar1 = StarGlyph("nowPanelStar1", t, {-300, 5}, 52, kTextShadow);
    ui.nowPanelStar2 = StarGlyph("nowPanelStar2", t, {-248, 5}, 52, kTextShadow);
    ui.nowPanelStar3 = StarGlyph("nowPanelStar3", t, {-196, 5}, 52, kTextShadow);

    // The progress bar and the lives hang on the canvas, not on the status panel, so the panel's
    // slide doesn't move them and hiding the panel doesn't hide them.
    GameObject* progress = Widget("VoziProgressView", canvas, {0, 455}, {170, 14});
    Picture(progress, Color::Bytes(255, 255, 255, 110));
    ui.VoziProgressView = progress;
    // The bar is 170 wide and reaches from -85 to 85 around its centre, so the marker at -75
    // starts 10 units in from the left end.
    GameObject* marker = Widget("VoziProgressIndicator", progress->transform(), {-75, 0}, {22, 22});
    Picture(marker, kGold);
    ui.VoziProgressIndicator = marker;

    GameObject* lives = Widget("nowLifeView", canvas, {-250, 455}, {150, 50});
    Glyph("Heart", lives->transform(), {-30, 0}, 48, "\u2665", Color::Bytes(240, 60, 80));
    ui.nowLifeText =
        Label("nowLifeText", lives->transform(), {30, 0}, {60, 50}, 38, Color::White(), "3", true);
    Shadowed(ui.nowLifeText.get());
    ui.nowLifeView = lives;
}

// ---- the start panel, the start control and the speed choice (before the attempt) ---------------

void BuildStartPanel(Screen s, Transform* canvas) {
    UiManager& ui = *s.ui;
    GameObject* panel = Widget("startPanel", canvas, {0, 300}, {600, 330});
    Picture(panel, kCard);
    // The way is 800 units up, so after the visible 0.4 s to y 1100 a third key, 0.001 s later,
    // puts the panel at 1100 + kScreenBleed.
    SlideOff(panel, "StartPanelUp", {0, 300, 0}, {0, 1100, 0}, 0.4f);
    ui.startPanel = panel;
    Transform* p = panel->transform();
    TableLabel("stageLabel", p, {0, 110}, {580, 70}, 50, kDark, "stage_label", true, "levelNum");
    // The difficulty: four flames from small to tall, lit up to the level's place in its world.
    engine::Ref<engine::Image>* fires[] = {&ui.FireImg1, &ui.FireImg2, &ui.FireImg3, &ui.FireImg4};
    for (int i = 0; i < 4; ++i) {
        // Heights run 24, 33, 42, 51 and the x positions -84, -28, 28, 84. Adding h / 2 to the
        // centre's y keeps the feet of the flames on one line at y 28 while their tops rise.
        const float h = 24.f + 9.f * static_cast<float>(i);
        GameObject* fire = Widget("FireImg" + std::to_string(i + 1), p,
                                  {-84.f + 56.f * static_cast<float>(i), 28 + h / 2}, {40, h});
        *fires[i] = Picture(fire, Color::Bytes(31, 241, 101), "fire");
    }
    // As in the status panel, the endless text and the three stars share one place, here around y
    // -28, so only one of the two can be shown at a time.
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
    // The strip spans y -172 to -218, 7 units below the card's lower edge at -165. Being a child
    // of the card, it leaves with it on "StartPanelUp" and needs no clip of its own.
    Picture(notSaved, kBar);
    Shadowed(TableLabel("ProgressNotSavedTxt", notSaved->transform(), {0, 0}, {540, 40}, 26, Color::White(),
                        "progress_not_saved", true));
    ui.ProgressNotSavedTxt = notSaved;

    // The start control: the middle of the screen, over the ball.
    GameObject* start = ButtonWidget("startBtn", canvas, {0, -160}, {600, 200}, Color::Clear(),
                                     Call(s.vozi, &VoziController::VoziStart));
    // The numbers given to MainControl follow the layers of the screen: 1 for start and continue,
    // 2 and 3 on the result panel, 5 for the tutorial, the raffle intro and the rating prompt's
    // close button. Keep a new control's number in step with its layer.
    MainControl(start, 1);
    // The button is drawn in a clear colour, so its label is what the player sees go. The path has
    // to equal the name of the label created just below; without the fade the text would stay at
    // full size while the control shrinks.
    Vanish(start, "StartBtnHide", {"startBtnTxt"}, 0.2f);
    ui.startBtn = start;
    ui.startBtnTxt = Label("startBtnTxt", start->transform(), {0, 0}, {600, 180}, 54, kStartText, {}, true);
    Shadowed(ui.startBtnTxt.get());

    // The tap clip's position keys are absolute, not offsets from the widget. Moving the icon away
    // from y -300 means changing the first and last keys as well, and the dip at -318. Those two
    // keys are equal, so the loop restarts without a jump.
    GameObject* tap = Widget("tapIcon", canvas, {0, -300}, {110, 110});
    Shadowed(Caption(tap, "\u261D", 88, Color::White(), true));
    // The finger taps: it dips and comes back.
    AnimatorOf(tap)->AddState(
        "TapIconNotBlink",
        Clip({AnimationTrack::Position("", {{0, {0, -300, 0}}, {0.3f, {0, -318, 0}}, {0.7f, {0, -300, 0}}}),
              AnimationTrack::Alpha("", {{0, 1}, {0.3f, 0.7f}, {0.7f, 1}})},
             true));
    // The tap is the default state, as it loops for as long as the icon shows and has no other
    // state to go to.
    AnimatorOf(tap)->defaultState = "TapIconNotBlink";
    ui.tapIcon = tap;

    GameObject* speedLabel = Widget("nowSpeed", canvas, {0, -392}, {400, 50});
    Shadowed(Caption(speedLabel, "", 36, Color::White(), true));
    // Leaves downwards with the speed choice (a fade would leave its shadow behind).
    SlideOff(speedLabel, "NowSpeedHide", {0, -392, 0}, {0, -800, 0}, 0.3f);
    ui.nowSpeed = speedLabel;

    // The speed label above is a sibling of this panel, not a child, so each has its own hide
    // clip. Both last 0.3 s, the label going 408 units down and the panel 378, so they leave
    // together when both are played at once.
    GameObject* choose = Widget("voziChoosePanel", canvas, {0, -522}, {620, 170});
    Picture(choose, kCard);
    SlideOff(choose, "VoziChoosePanelHide", {0, -522, 0}, {0, -900, 0}, 0.3f);
    ui.voziChoosePanel = choose;
    Transform* c = choose->transform();
    TableLabel("chooseSpeedTxt", c, {0, 52}, {600, 46}, 30, kDark, "choose_speed", true);
    for (int level = 1; level <= 3; ++level) {
        // Levels 1, 2, 3 stand at x -200, 0, 200, which leaves 30 units between buttons 170 wide.
        // kSpeedColors has three entries, so a fourth level needs a fourth colour first.
        const float x = -200.f + 200.f * static_cast<float>(level - 1);
        GameObject* btn =
            ButtonWidget("VoziChooseBtn" + std::to_string(level), c, {x, -22}, {170, 86},
                         kSpeedColors[level - 1], [v = engine::Ref<VoziController>(s.vozi), level] {
                             // `level` is captured by value because the press comes long after the
                             // loop variable is gone. If the Ref yields null, the press does
                             // nothing.
                             if (VoziController* vozi = v.get()) vozi->SetVoziSpeedFromClick(level);
                         });
        Label("Txt", btn->transform(), {0, 0}, {170, 86}, 44, kDark, std::to_string(level), true);
        // Level 1 has no lock, so its button isn't kept. The buttons of levels 2 and 3 are stored
        // along with their masks below, so that a level can be locked and opened at run time.
        if (level == 2) ui.VoziChooseBtn2 = btn->GetComponent<engine::Button>();
        if (level == 3) ui.VoziChooseBtn3 = btn->GetComponent<engine::Button>();
        if (level >= 2) {
            // Over a locked button: it says what opens it.
            GameObject* mask = Widget("VoziChooseMask" + std::to_string(level), c, {x, -22}, {170, 86});
            // The mask has the button's place, size and parent and is created after it, so it
            // covers the button exactly when shown. It is a sibling rather than a child, so hiding
            // one leaves the other as it is.
            Picture(mask, Color::Bytes(60, 64, 80), "lock");
            TableLabel("Txt", mask->transform(), {0, 0}, {170, 86}, 21, Color::White(),
                       level == 2 ? "need_one_star" : "need_two_stars", true);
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
    // The pop scales the box and not the panel, so the press area covers the full screen from the
    // first frame. With the default 0.25 s the box goes from 0.6 to 1.08 at 0.175 s and settles at
    // 1. The heart is listed among the texts because it is a glyph.
    AnimatorOf(panel)->AddState("GameContinueViewShow",
                                Pop({"Box"}, {"Box/Txt", "Box/LivesTxt", "Box/lifeText", "Box/Heart"}));
    // Below the ball, over the track already passed, clear of the tap hint; room for the two
    // lines of level 1's text.
    GameObject* box = Widget("Box", panel->transform(), {0, -475}, {540, 210});
    Picture(box, kCard);
    TableLabel("Txt", box->transform(), {0, 36}, {520, 116}, 42, kDark, "tap_to_continue", true,
               "tap_to_continue");
    // The label, the number and the heart form one line at y -66. The number is a label of its
    // own, so a change of lives rewrites only that and leaves the translated words alone.
    TableLabel("LivesTxt", box->transform(), {-40, -66}, {300, 56}, 32, kDark, "lives_left");
    s.ui->lifeText = Label("lifeText", box->transform(), {125, -66}, {80, 56}, 40, kAccent, {}, true);
    Glyph("Heart", box->transform(), {185, -66}, 44, "\u2665", Color::Bytes(240, 60, 80));
    panel->SetActive(false);
    s.ui->continuePanel = panel;
}

// ---- the game-over and level-finish panel ------------------------------------------------------

GameObject* ScoreRow(const std::string& name, Transform* parent, Vector2 pos, const std::string& key,
                     engine::Ref<engine::Text>& value, Color color = kCardLight, float width = 200) {
    GameObject* row = Widget(name, parent, pos, {width, 120});
    Picture(row, color);
    if (width > 150) {
        TableLabel("Title", row->transform(), {0, 34}, {width - 4, 40}, 24, kDark, key);
        value = Label("Value", row->transform(), {0, -16}, {width - 4, 60}, 46, kDark, {}, true);
    } else {  // a narrow card: its title on two lines, a smaller value that still fits
        TableLabel("Title", row->transform(), {0, 28}, {width - 4, 56}, 20, kDark, key);
        value = FitToWidth(Label("Value", row->transform(), {0, -28}, {width - 8, 52}, 40, kDark, {}, true));
    }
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

// Fireworks over the result: bursts around the panel's edges, one after another, again and again.
// Each is a flash and a spray of sparks thrown out fast and slowing, falling as they go,
// shrinking and fading, a few glints among them.
void BuildFireworks(GameObject* fireworks) {
    struct Burst {
        Vector2 pos;
        float radius;
        Color color;
        float delay;
    };
    const Burst bursts[] = {
        {{-220, 500}, 150, Color::Bytes(255, 210, 60), 0.f},
        {{210, 520}, 135, Color::Bytes(255, 110, 170), 0.35f},
        {{0, 560}, 120, Color::Bytes(120, 220, 255), 0.8f},
        {{-230, -220}, 140, Color::Bytes(160, 255, 140), 0.55f},
        {{230, -190}, 150, Color::Bytes(255, 160, 80), 1.05f},
        {{0, -520}, 130, Color::Bytes(200, 150, 255), 1.3f},
    };
    constexpr int kSparks = 20;
    constexpr float kPeriod = 2.4f, kFlight = 1.0f, kFall = 70.f;
    std::vector<AnimationTrack> tracks;
    for (size_t i = 0; i < std::size(bursts); ++i) {
        const Burst& b = bursts[i];
        const float d = b.delay;
        const std::string flash = "Burst" + std::to_string(i + 1);
        Glyph(flash, fireworks->transform(), b.pos, b.radius * 0.8f, "\u2726", Color::Bytes(255, 250, 230));
        tracks.push_back(AnimationTrack::Scale(flash, {{0, {0.2f, 0.2f, 1}},
                                                       {d, {0.2f, 0.2f, 1}},
                                                       {d + 0.12f, {1.f, 1.f, 1}},
                                                       {d + 0.3f, {0.3f, 0.3f, 1}}}));
        tracks.push_back(AnimationTrack::Alpha(flash, {{0, 0}, {d, 0}, {d + 0.03f, 1}, {d + 0.3f, 0}}));
        for (int k = 0; k < kSparks; ++k) {
            const std::string spark = flash + "Spark" + std::to_string(k);
            // Each spark its own way: a direction a little off the even spread, a reach and a size of
            // its own (a fixed scatter, the same every time), thrown out fast and slowing.
            auto scatter = [&](int salt) {
                const float v = std::sin(static_cast<float>(i * 131 + k * 17 + salt) * 12.9898f) * 43758.547f;
                return v - std::floor(v);
            };
            const float a = 2 * 3.14159265f * (static_cast<float>(k) + scatter(1) - 0.5f) / kSparks;
            const float reach = b.radius * (0.35f + 0.65f * scatter(2));
            const Vector3 from{b.pos.x, b.pos.y, 0};
            const Vector3 dir{std::cos(a), std::sin(a), 0};
            const bool glint = k % 5 == 0;
            const float size = glint ? 30.f : 14.f + 12.f * scatter(3);
            const float flight = kFlight * (0.75f + 0.25f * scatter(4));
            Glyph(spark, fireworks->transform(), b.pos, size, glint ? "\u2726" : "\u25CF",
                  glint ? Color::Bytes(255, 250, 230) : b.color);
            std::vector<std::pair<float, Vector3>> path{{0.f, from}, {d, from}};
            for (float t : {0.12f, 0.3f, 0.55f, 0.8f, 1.f}) {
                const float out = 1 - (1 - t) * (1 - t);  // fast at first, slowing
                path.push_back({d + flight * t, from + dir * (reach * out) + Vector3{0, -kFall * t * t, 0}});
            }
            tracks.push_back(AnimationTrack::Position(spark, std::move(path)));
            tracks.push_back(AnimationTrack::Scale(spark, {{0, {1, 1, 1}},
                                                           {d, {1, 1, 1}},
                                                           {d + flight * 0.5f, {0.85f, 0.85f, 1}},
                                                           {d + flight, {0.3f, 0.3f, 1}}}));
            tracks.push_back(AnimationTrack::Alpha(
                spark, {{0, 0}, {d, 0}, {d + 0.04f, 1}, {d + flight * 0.55f, 0.95f}, {d + flight, 0}}));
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
    // Score | life bonus | speed bonus. The life card is narrow, so that without it the other two
    // close up by 44 each into a pair like the total and best below (no hole in the middle).
    ui.gameFinishScoreBg =
        ScoreRow("gameFinishScoreBg", p, {-159, 240}, "score", ui.gameFinishScore, kCardLight, 190);
    ui.gameFinishLifeBonusScoreBg = ScoreRow("gameFinishLifeBonusScoreBg", p, {0, 240}, "life_bonus",
                                             ui.gameFinishLifeBonusScore, kCardLight, 100);
    ui.gameFinishBonusScoreBg = ScoreRow("gameFinishBonusScoreBg", p, {159, 240}, "speed_bonus",
                                         ui.gameFinishBonusScore, kCardLight, 190);
    ui.gameFinishTotalScoreBg = ScoreRow("gameFinishTotalScoreBg", p, {-110, 100}, "total_score",
                                         ui.gameFinishTotalScore, Color::Bytes(255, 236, 190));
    ui.gameFinishHighScoreBg =
        ScoreRow("gameFinishHighScoreBg", p, {110, 100}, "highest_score", ui.gameFinishHighScore);

    // Zombies earned: in the middle at (0, -42) after a game over, left of the ticket at
    // (-21, -95) after a finish.
    GameObject* ruzivos = Widget("gameFinishRuzivosView", p, {0, -42}, {220, 80});
    Glyph("Icon", ruzivos->transform(), {-86, 0}, 64, "\u2620", kZombie);
    ui.gameFinishRuzivosNum =
        Label("gameFinishRuzivosNum", ruzivos->transform(), {0, 0}, {130, 60}, 44, Color::White(), {}, true);
    ui.gameFinishRuzivosView = ruzivos;
    GameObject* ticket = Widget("gameFinishTicketView", p, {130, -95}, {190, 80});
    Picture(Widget("Icon", ticket->transform(), {-70, 0}, {36, 26}), kPink, "ticket");
    engine::Text* ticketText =
        TableLabel("Txt", ticket->transform(), {25, 0}, {140, 60}, 26, Color::White(), "ticket_earned", true);
    ticketText->alignment = TextAnchor::MiddleLeft;
    ui.gameFinishTicketView = ticket;

    // Beside the next-stage control: the new ticket can go straight into a draw.
    const RaffleButtonParts raffle2 =
        BuildRaffleButton("RaffleBtn2", "RedLabel2", "RaffleBtnTicketsNum2", p,
                          {{265, -300}, {110, 110}, 20, {40, 40}, 40, 24, false}, {});
    ui.RaffleBtn2 = raffle2.button;
    ui.RedLabel2 = raffle2.badge;
    ui.RaffleBtnTicketsNum2 = raffle2.ticketsNum;

    // Try-again stands left of resume; alone it moves 70 to the middle.
    GameObject* tryAgain = PanelButton("tryAgainBtn", p, {-70, -300}, "\u21BB", "try_again", kAccent,
                                       Call(s.game, &GameManager::ClickTryAgain));
    ui.tryAgainBtn = tryAgain;
    MainControl(tryAgain, 2);
    ui.tryAgainCountDownView = CountDownView("tryAgainCountDownView", tryAgain->transform(), 124, -80);
    GameObject* resume = PanelButton("resumeBtn", p, {70, -300}, "\u25B6", "resume", kGreen,
                                     Call(s.game, &GameManager::ClickResume));
    ui.resumeBtn = resume;
    MainControl(resume, 3);  // what the countdown would choose
    ui.resumeCountDownView = CountDownView("resumeCountDownView", resume->transform(), 124, -80);
    GameObject* faster = ButtonWidget("tryFasterBtn", p, {0, -460}, {280, 90}, kBlue,
                                      Call(s.game, &GameManager::ClickTryFaster));
    TableLabel("Txt", faster->transform(), {0, 0}, {280, 90}, 34, Color::White(), "try_next_speed", true);
    faster->SetActive(false);
    ui.tryFasterBtn = faster;
    // The next-stage control is centred (local x 0) when the presentation shows it.
    GameObject* next = ButtonWidget("nextStageBtn", p, {170, -300}, {320, 110}, kGreen,
                                    Call(s.game, &GameManager::ClickNextStage));
    TableLabel("Txt", next->transform(), {-20, 0}, {260, 110}, 40, Color::White(), "next_stage", true);
    Label("Symbol", next->transform(), {125, 0}, {50, 110}, 40, Color::White(), "\u25B6", true);
    ui.nextStageBtn = next;
    MainControl(next, 3);
    ui.nextStageCountDownView = CountDownView("nextStageCountDownView", next->transform(), 320, -72);

    engine::Animator* steps = AnimatorOf(panel);
    const std::vector<std::string> scoreRows = {"gameFinishScoreBg", "gameFinishLifeBonusScoreBg",
                                                "gameFinishBonusScoreBg"};
    const std::vector<std::string> totalRows = {"gameFinishTotalScoreBg", "gameFinishHighScoreBg"};
    steps->AddState("ScoreShow", Pop(scoreRows, RowTexts(scoreRows)));
    steps->AddState("TotalScoreShow", Pop(totalRows, RowTexts(totalRows)));
    steps->AddState("RuzivosNumShow",
                    Pop({"gameFinishRuzivosView", "gameFinishTicketView", "RaffleBtn2"},
                        {"gameFinishRuzivosView/Icon", "gameFinishRuzivosView/gameFinishRuzivosNum",
                         "gameFinishTicketView/Txt", "RaffleBtn2/Txt"}));
    steps->AddState("OnlyNextStageBtnShow",
                    Pop({"nextStageBtn"}, {"nextStageBtn/Txt", "nextStageBtn/Symbol"}, 0.3f));
    panel->SetActive(false);
}

// ---- the top bar: back, energy, get-energy hint, raffle ----------------------------------------

void BuildTopBar(Screen s, Transform* canvas) {
    UiManager& ui = *s.ui;
    GameObject* back =
        ButtonWidget("backBtn", canvas, {-305, 575}, {90, 90}, kBar, Call(s.game, &GameManager::ClickBack));
    Label("Txt", back->transform(), {0, 0}, {90, 90}, 52, Color::White(), "\u2190", true);
    Vanish(back, "BackBtnHide", {"Txt"}, 0.2f);
    Appear(back, "BackBtnShow", {"Txt"}, 0.2f);
    ui.backBtn = back;

    GameObject* energy = Widget("EnergyView", canvas, {-130, 575}, {230, 90});
    Picture(energy, kBar);
    SlideOff(energy, "EnergyViewMove", {-130, 575, 0}, {-130, 800, 0}, 0.3f);
    Slide(energy, "EnergyViewMove2", {-130, 800, 0}, {-130, 575, 0}, 0.3f);
    SlideOff(energy, "EnergyViewMove3", {-130, 575, 0}, {-130, 800, 0}, 0.3f);
    ui.EnergyView = energy;
    // The meter is a control too: below full it opens the get-energy dialog.
    energy->AddComponent<engine::Button>()->onClick = Call(s.ui, &UiManager::ClickEnergyView);
    Glyph("EnergyIcon", energy->transform(), {-80, 0}, 70, "\u26A1", Color::Bytes(255, 190, 0));
    // White on dark: the count blinks red when there is no energy to start with.
    ui.EnergyNumTxt =
        Label("EnergyNumTxt", energy->transform(), {28, 14}, {160, 46}, 34, Color::White(), {}, true);
    ui.EnergyTimerTxt =
        Label("EnergyTimerTxt", energy->transform(), {28, -24}, {160, 30}, 24, Color::Bytes(200, 205, 225));
    KeepCountOverTimer(ui.EnergyNumTxt.get(), ui.EnergyTimerTxt.get(), 0);

    // Beside the meter: out of energy at a game over, a press opens the get-energy dialog.
    GameObject* hint = ButtonWidget("HintGetEnergy", canvas, {150, 575}, {300, 90}, kAccent,
                                    Call(s.ui, &UiManager::DialogRewardCoverShow));
    TableLabel("Txt", hint->transform(), {0, 0}, {300, 90}, 23, Color::White(), "hint_get_energy", true);
    Glyph("Arrow", hint->transform(), {-166, 0}, 36, "\u25C0", kAccent);
    hint->SetActive(false);
    ui.HintGetEnergy = hint;

    // Opens the raffle screen (wired with the overlay, BuildRaffleOverlays).
    const RaffleButtonParts raffle =
        BuildRaffleButton("RaffleBtn", "RedLabel1", "RaffleBtnTicketsNum", canvas,
                          {{280, 565}, {130, 110}, 24, {42, 36}, 44, 26, true}, {});
    ui.RaffleBtn = raffle.button;
    ui.RedLabel1 = raffle.badge;
    ui.RaffleBtnTicketsNum = raffle.ticketsNum;
}

// ---- overlays: dialogs, rating prompt, tutorial, raffle, cover ---------------------------------

void BuildPlayRewardDialog(Screen s, Transform* canvas) {
    UiManager& ui = *s.ui;
    // The three callbacks are matched by position: video, interstitial, close. A swapped pair
    // would put a press on the wrong action.
    const RewardDialog::Parts parts = BuildRewardDialog(
        "DialogRewardCover", canvas,
        {Call(s.ui, &UiManager::ClickGetVideo), Call(s.ui, &UiManager::ClickGetInterstitial),
         Call(s.ui, &UiManager::DialogRewardCoverHide)});
    // The dialog comes from a builder that knows nothing of the UiManager, so its parts are copied
    // over one by one, both buttons with their texts.
    ui.DialogRewardCover = parts.dialog;
    ui.GetEnergyVideoBtn = parts.videoBtn;
    ui.GetEnergyVideoBtnTxt = parts.videoBtnTxt;
    ui.GetEnergyInterstitialBtn = parts.interstitialBtn;
    ui.GetEnergyInterstitialBtnTxt = parts.interstitialBtnTxt;
}

// The rating stars show their sprite with a glyph: filled when chosen, an outline otherwise.
class RateStarGlyph : public engine::Behaviour {
public:
    engine::Ref<engine::Image> star;
    engine::Ref<engine::Text> glyph;
    std::string onSprite;
    void LateUpdate() override {
        // A chosen star is lit (a gold star), the others an outline.
        if (engine::Image* s = star.get())
            if (engine::Text* g = glyph.get()) {
                const bool on = s->sprite == onSprite;
                g->text = on ? "\u2605" : "\u2606";
                g->color = on ? kGold : kDark;
            }
    }
    std::string TypeName() const override { return "RateStarGlyph"; }
};

// The rating card keeps balanced: its stars sit low under the picture before a choice, and move up
// into the picture's place once it has gone and the controls show below.
class RateCardLayout : public engine::Behaviour {
public:
    engine::Ref<engine::GameObject> controls;
    std::vector<engine::Ref<engine::GameObject>> stars;
    float before = -148, after = -60;
    void LateUpdate() override {
        const engine::GameObject* c = controls.get();
        const float y = c && c->activeSelf() ? after : before;
        for (const auto& ref : stars)
            if (engine::GameObject* g = ref.get()) {
                const Vector3 p = g->transform()->localPosition();
                if (p.y != y) g->transform()->SetLocalPosition({p.x, y, p.z});
            }
    }
    std::string TypeName() const override { return "RateCardLayout"; }
};

void BuildStarRatePrompt(Transform* canvas, UiManager& ui) {
    GameObject* cover = DimCover("StarRateCover", canvas, {});  // the prompt takes every press while it is up
    auto* rate = cover->AddComponent<StarRateCover>();
    rate->StarRateOn = "star_rate_on";
    rate->StarRateOff = "star_rate_off";
    GameObject* box = Widget("Box", cover->transform(), {0, 40}, {620, 620});
    Picture(box, kDialog);
    Transform* b = box->transform();
    rate->StarRateTitle = Label("StarRateTitle", b, {0, 250}, {580, 64}, 42, kDark, {}, true);
    rate->StarRateDesc = Label("StarRateDesc", b, {0, 175}, {580, 80}, 28, kDark);

    GameObject* pose = Widget("RuzivoPose", b, {0, 30}, {200, 200});
    Caption(pose, "\u263B", 176, kZombie, true);
    rate->RuzivoPose = pose;
    GameObject* store = Widget("GooglePlayIcon", b, {0, 30}, {130, 130});
    Picture(store, kBlue, "store");
    Label("Txt", store->transform(), {6, 0}, {130, 130}, 80, Color::White(), "\u25B6", true);
    store->SetActive(false);
    rate->GooglePlayIcon = store;

    engine::Ref<engine::Image>* stars[] = {&rate->StarRate1, &rate->StarRate2, &rate->StarRate3,
                                           &rate->StarRate4, &rate->StarRate5};
    engine::Ref<StarRateCover> r(rate);
    for (int i = 1; i <= 5; ++i) {
        GameObject* star = Widget("StarRate" + std::to_string(i), b,
                                  {-224.f + 112.f * static_cast<float>(i - 1), -148}, {106, 106});
        *stars[i - 1] = Picture(star, kCardLight, rate->StarRateOff);
        Clickable(star, [r, i] {
            if (StarRateCover* c = r.get()) c->SetRate(i);
        });
        auto* glyph = star->AddComponent<RateStarGlyph>();
        glyph->star = star->GetComponent<engine::Image>();
        glyph->glyph = Label("Glyph", star->transform(), {0, 0}, {106, 106}, 80, kDark, "\u2606", true);
        glyph->onSprite = rate->StarRateOn;
    }

    GameObject* control = Widget("AppRateControl", b, {0, -200}, {560, 90});
    GameObject* confirm = ButtonWidget("StarRateConfirmBtn", control->transform(), {-130, 0}, {230, 84},
                                       kGreen, Call(rate, &StarRateCover::ClickStarRateConfirm));
    rate->ConfirmBtnTxt =
        Label("ConfirmBtnTxt", confirm->transform(), {0, 0}, {230, 84}, 32, Color::White(), {}, true);
    GameObject* cancel =
        ButtonWidget("StarRateCancelBtn", control->transform(), {130, 0}, {230, 84},
                     Color::Bytes(150, 155, 170), Call(rate, &StarRateCover::ClickStarRateCancel));
    rate->CancelBtnTxt =
        Label("CancelBtnTxt", cancel->transform(), {0, 0}, {230, 84}, 32, Color::White(), {}, true);
    control->SetActive(false);
    rate->AppRateControl = control;
    auto* layout = box->AddComponent<RateCardLayout>();
    layout->controls = control;
    for (auto* star : stars) layout->stars.emplace_back(star->get()->gameObject());

    // Closing without a choice: the prompt comes back on a later qualifying start.
    GameObject* close = ButtonWidget("StarRateClose", b, {270, 270}, {64, 64}, kCardLight,
                                     Call(rate, &StarRateCover::HideView));
    MainControl(close, 5);
    Label("Txt", close->transform(), {0, 0}, {64, 64}, 40, kDark, "\u2715", true);

    cover->SetActive(false);
    ui.StarRateCover = cover;
}

void BuildTutorialCover(Screen s, Transform* canvas) {
    UiManager& ui = *s.ui;
    // The hide callback is on the cover itself, so a press on the dimmed screen around the card
    // closes the tutorial as well.
    GameObject* tutorial = DimCover("TutorialCover", canvas, Call(s.ui, &UiManager::HideTutorial));
    GameObject* card = Widget("TutorialCard", tutorial->transform(), {0, 40}, {620, 680});
    Picture(card, Color::Bytes(28, 32, 54));
    ui.TutorialImg = BuildTutorialPicture("TutorialImg", card->transform(), 0, 130)->gameObject();
    ui.TutorialTxt =
        Label("TutorialTxt", card->transform(), {0, -140}, {600, 130}, 36, Color::White(), {}, true);
    // The "got it" plate is only a picture with a label and has no callback of its own; both the
    // hide callback and the MainControl mark belong to the cover.
    GameObject* ok = Widget("TutorialGotIt", card->transform(), {0, -270}, {240, 70});
    Picture(ok, kGold);
    TableLabel("Txt", ok->transform(), {0, 0}, {240, 70}, 32, kDark, "got_it", true);
    tutorial->SetActive(false);
    ui.TutorialCover = tutorial;
    MainControl(tutorial, 5);
}

void BuildRaffleOverlays(Screen s, Transform* canvas) {
    UiManager& ui = *s.ui;
    GameObject* intro = DimCover("RaffleIntroCover", canvas, Call(s.ui, &UiManager::HideRaffleIntroView));
    // A bubble under the raffle button, pointing up at it.
    GameObject* bubble = Widget("Bubble", intro->transform(), {90, 390}, {500, 220});
    // The bubble covers x -160 to 340 and y 280 to 500. The arrow at (280, 505) has its colour and
    // joins it to the raffle button, whose lower edge is at y 510. Move the button and both have
    // to follow.
    Picture(bubble, kDialog);
    Glyph("Arrow", intro->transform(), {280, 505}, 44, "\u25B2", kDialog);
    ui.RaffleIntroTitle =
        Label("RaffleIntroTitle", bubble->transform(), {0, 55}, {480, 60}, 38, kDark, {}, true);
    TableLabel("Desc", bubble->transform(), {0, -35}, {480, 90}, 30, kDark, "raffle_intro_desc");
    intro->SetActive(false);
    ui.RaffleIntroCover = intro;
    MainControl(intro, 5);

    // The host carries what the raffle needs from this screen, so the raffle's code needn't know
    // the UiManager. The labels and badges are copied at this point, so they must already have
    // been built.
    RaffleHost host;
    host.btnTickets1 = ui.RaffleBtnTicketsNum;
    host.btnTickets2 = ui.RaffleBtnTicketsNum2;
    host.redLabel1 = ui.RedLabel1;
    host.redLabel2 = ui.RedLabel2;
    host.introCover = intro;
    // Handed over as a callback so that the raffle can stop a running result countdown without
    // knowing the GameManager; otherwise the countdown could choose a control while the player is
    // in the raffle.
    host.cancelGameCountDown = [game = engine::Ref<GameManager>(s.game)] {
        if (GameManager* g = game.get()) g->CancelCountDownAction();
    };
    const RaffleOverlayParts raffle = BuildRaffleOverlay(canvas, host);
    ui.RaffleViewCover = raffle.cover;
    ui.RaffleView = raffle.view;
    // The way back: the UiManager gets a plain callback for resetting the raffle's texts.
    ui.resetRaffleViewText = Call(raffle.raffle, &RaffleView::ResetAllText);
    // Both raffle buttons open the raffle screen.
    for (GameObject* button : {ui.RaffleBtn.get(), ui.RaffleBtn2.get()})
        if (auto* b = button ? button->GetComponent<engine::Button>() : nullptr) b->onClick = raffle.open;
}

}  // namespace

void BuildPlayScreen(UiManager* ui, VoziController* vozi, GameManager* game) {
    const Screen s{ui, vozi, game};
    GameObject* canvas = Canvas("Canvas");
    Transform* c = canvas->transform();
    // Later objects draw on top and take the presses first.
    BuildStatusPanel(*ui, c);
    BuildStartPanel(s, c);
    BuildContinuePanel(s, c);
    BuildFinishPanel(s, c);
    BuildTopBar(s, c);  // the back control and the energy meter stay usable over the result panel
    // From here on come the covers that dim the screen. They are built after the top bar so that
    // they lie over the back control, the energy meter and the raffle button too.
    BuildRaffleOverlays(s, c);
    BuildTutorialCover(s, c);
    BuildStarRatePrompt(c, *ui);
    BuildPlayRewardDialog(s, c);
    // Last, so it lies over everything while an interstitial is up.
    GameObject* cover = FullScreen("CoverPanel", c);
    Picture(cover, Color::Black());
    // The empty callback is on purpose: the cover takes the presses and does nothing with them, so
    // the controls under it can't be pressed while it is up.
    Clickable(cover, {});
    cover->SetActive(false);
    ui->CoverPanel = cover;
}

}  // namespace vozi::content
