#include "content/StageSelectScreen.h"

#include <algorithm>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "content/Clips.h"
#include "content/ControlRow.h"
#include "content/Palette.h"
#include "content/RaffleView.h"
#include "content/RewardDialogView.h"
#include "content/RunLongManagers.h"
#include "content/TutorialPicture.h"
#include "content/UnlockCelebration.h"
#include "content/Widgets.h"
#include "engine/Animator.h"
#include "engine/GameObject.h"
#include "engine/KeyValueStore.h"
#include "engine/Ui.h"
#include "levels/GameMapSetting.h"
#include "levels/LevelNumber.h"
#include "raffle/RaffleView.h"
#include "services/SavedKeys.h"
#include "stageselect/RoadController.h"
#include "stageselect/StageMapScroll.h"
#include "stageselect/StageSelectBtn.h"
#include "stageselect/StageSelectController.h"
#include "stageselect/StageSelectGroup.h"
#include "ui/LocalizationText.h"

namespace vozi::content {

using engine::AnimationClip;
using engine::AnimationTrack;
using engine::Color;
using engine::GameObject;
using engine::Transform;
using engine::Vector2;
using engine::Vector3;

namespace {

// ---- layout ------------------------------------------------------------------------------------
// Portrait reference units, origin bottom-left. The counters fill the top bar; below it a strip
// holds the raffle button on the left and the screen's title; the map of the four worlds scrolls
// below both. On a screen of another shape the bars and the map reach its edges.

constexpr float kTopBarBottom = 1130;
constexpr float kStripBottom = 960;
// A world's buttons, their stars, crowns and price pills all stand inside its panel.
constexpr float kWorldHeight = 760;
constexpr float kMapFoot = 40;  // space below world 1
constexpr float kMapHead = 40;  // space above world 4
constexpr int kWorlds = 4;
constexpr float kMapHeight = kMapFoot + kWorlds * kWorldHeight + kMapHead;
constexpr float kButtonSize = 150;
// A key press presses an open overlay's control before the next level's button.
constexpr int kOverlayControl = 10;

const Color kTopBar = Color::Bytes(30, 34, 56);  // opaque: the map scrolls under it
const Color kStrip = Color::Bytes(38, 43, 70);
const Color kWorldGround = Color::Bytes(58, 10, 28);  // the bottom edge of world 1's picture
const Color kLitGlow = Color::Bytes(255, 240, 180, 36);
const Color kStarUnearned = Color::Bytes(0, 0, 0, 90);
const Color kShadow = Color::Bytes(0, 0, 0, 150);
// The faces of the worlds' level buttons, in the colours of the worlds' backdrops.
const Color kWorldFace[] = {Color::Bytes(200, 200, 200), Color::Bytes(235, 110, 80),
                            Color::Bytes(90, 110, 220), Color::Bytes(70, 170, 90),
                            Color::Bytes(40, 150, 200)};
const char* const kWorldBackdrop[] = {"", "bg_red", "bg_star_sky", "bg_forest", "bg_jellyfish"};

// Where each button of a world sits, from the world's bottom middle: the road winds from the
// bottom left through levels 1, 2 and 3 and leaves at the top left; the fourth level sits inside
// the bend, the endless level at the top right beside the world's icon.
struct Place {
    int localLevelNum;
    Vector2 at;
};
const Place kPlaces[] = {
    {1, {-210, 130}}, {2, {210, 130}}, {3, {210, 380}}, {4, {0, 255}}, {1000, {210, 640}}};
// Road segments (LocalRoadNum, a horizontal or vertical bar from one point to another).
struct Segment {
    int localRoadNum;
    Vector2 from, to;
};
const Segment kRoad[] = {{1, {-210, 0}, {-210, 60}},   {2, {-210, 60}, {-210, 130}},
                         {3, {-210, 130}, {210, 130}}, {4, {210, 130}, {210, 380}},
                         {5, {210, 380}, {-210, 380}}, {6, {-210, 380}, {-210, kWorldHeight}}};
constexpr float kLastRoadEnd = 620;  // the top of the world's sign

// A widget placed by its rect on the canvas (x0, y0 bottom-left, x1, y1 top-right).
GameObject* Area(const std::string& name, Transform* parent, float x0, float y0, float x1, float y1) {
    return Widget(name, parent, {(x0 + x1) / 2 - 360, (y0 + y1) / 2 - 640}, {x1 - x0, y1 - y0});
}

// A rect whose sides on the canvas's edges reach on past them, over the bars that a screen of
// another shape shows around the canvas.
engine::Rect EdgeRect(float x0, float y0, float x1, float y1) {
    constexpr float kBleed = engine::RectTransform::kScreenBleed;
    const float w = engine::Canvas::kReferenceWidth, h = engine::Canvas::kReferenceHeight;
    if (x0 <= 0) x0 -= kBleed;
    if (y0 <= 0) y0 -= kBleed;
    if (x1 >= w) x1 += kBleed;
    if (y1 >= h) y1 += kBleed;
    return {x0, y0, x1 - x0, y1 - y0};
}
GameObject* EdgeArea(const std::string& name, Transform* parent, float x0, float y0, float x1, float y1) {
    const engine::Rect r = EdgeRect(x0, y0, x1, y1);
    return Area(name, parent, r.x, r.y, r.x + r.width, r.y + r.height);
}

// A counter's control: its hint, shown or, when it shows, closed.
std::function<void()> HintOf(StageSelectController* c, std::string type) {
    return [ref = engine::Ref<StageSelectController>(c), type] {
        if (StageSelectController* t = ref.get()) t->ShowHint(type);
    };
}

// ---- the counters ------------------------------------------------------------------------------

struct Screen {
    StageSelectController* c;
    Transform* canvas;
    Transform* pop;
};

GameObject* Counter(Screen s, const std::string& name, float x0, float x1, const std::string& glyph,
                    Color glyphColor, std::function<void()> onPress) {
    GameObject* view = Area(name, s.canvas, x0 + 8, kTopBarBottom + 14, x1 - 8, 1266);
    Picture(view, Color::Bytes(255, 255, 255, 28), "store");
    Clickable(view, std::move(onPress));
    Label("Icon", view->transform(), {-(x1 - x0) / 2 + 50, 8}, {70, 70}, 52, glyphColor, glyph, true);
    return view;
}

void BuildTopBar(Screen s) {
    StageSelectController& c = *s.c;
    GameObject* bar = EdgeArea("TopBar", s.canvas, 0, kTopBarBottom, 720, 1280);
    Picture(bar, kTopBar);
    Clickable(bar, {});  // the map scrolled under the bar takes no presses through it
    // The strip below it: the raffle button on the left, the screen's title beside it.
    GameObject* strip = EdgeArea("Strip", s.canvas, 0, kStripBottom, 720, kTopBarBottom);
    Picture(strip, kStrip);
    Clickable(strip, {});
    Shadowed(TableLabel("Title", strip->transform(), {(170 + 720) / 2.f - 360, 0}, {520, 80}, 44,
                        Color::White(), "stage_select_title", true));

    GameObject* energy =
        Counter(s, "EnergyView", 0, 250, "\u26A1", Color::Bytes(255, 170, 0), HintOf(s.c, "ENERGY"));
    c.EnergyNumTxt =
        Label("EnergyNumTxt", energy->transform(), {30, 14}, {150, 56}, 38, Color::White(), "9 / 9", true);
    c.EnergyTimerTxt = Label("EnergyTimerTxt", energy->transform(), {30, -30}, {150, 36}, 26,
                             Color::Bytes(255, 230, 150), "", true);
    KeepCountOverTimer(c.EnergyNumTxt.get(), c.EnergyTimerTxt.get(), 0);
    // Inside the counter's corner, clear of its edges.
    GameObject* plus = Widget("EnergyPlusBtn", energy->transform(), {94, -38}, {36, 36});
    Picture(plus, kAccent, "store");
    Clickable(plus, HintOf(s.c, "GET_ENERGY"));
    Label("Txt", plus->transform(), {0, 0}, {36, 36}, 28, Color::White(), "+", true);

    GameObject* stars = Counter(s, "StarView", 250, 470, "\u2605", kGold, HintOf(s.c, "STAR"));
    c.StarsNumTxt =
        Label("StarsNumTxt", stars->transform(), {30, 0}, {130, 60}, 38, Color::White(), "lv. 0", true);

    GameObject* zombies = Counter(s, "RuzivoView", 470, 720, "\u2620", kZombie, HintOf(s.c, "RUZIVO"));
    c.RuzivosNumTxt = FitToWidth(
        Label("RuzivosNumTxt", zombies->transform(), {30, 0}, {150, 60}, 40, Color::White(), "0", true));

    // The raffle button on the strip below the bar opens the raffle screen, which lies over the
    // whole screen with the other pop-ups.
    const RaffleButtonParts raffle = BuildRaffleButton(
        "RaffleBtn", "RedLabel", "RaffleBtnTicketsNum", s.canvas,
        {{85 - 360, (kStripBottom + kTopBarBottom) / 2 - 640}, {130, 120}, 24, {45, 42}, 40, 24, false}, {});
    c.RaffleBtn = raffle.button;
    RaffleHost host;
    host.btnTickets1 = raffle.ticketsNum;
    host.redLabel1 = raffle.badge;
    host.menuCoins = c.RuzivosNumTxt;
    host.hideStageSelectPopViews = Call(s.c, &StageSelectController::HideAllPopView);
    const RaffleOverlayParts overlay = BuildRaffleOverlay(s.pop, host);
    raffle.button->GetComponent<engine::Button>()->onClick = overlay.open;
    c.RaffleView = overlay.view;
    c.RaffleViewCover = overlay.cover;
    c.resetRaffleViewText = Call(overlay.raffle, &RaffleView::ResetAllText);
}

// ---- level buttons and the road ----------------------------------------------------------------

void BuildLevelButton(Transform* world, int groupNum, const Place& place) {
    const int level = StageSelectBtn::LevelOf(groupNum, place.localLevelNum);
    const bool endless = LevelNumber::IsEndlessPlace(place.localLevelNum);
    GameObject* g =
        Widget("StageSelectBtn" + std::to_string(level), world, place.at, {kButtonSize, kButtonSize});
    g->GetComponent<engine::RectTransform>()->SetAnchors({0.5f, 0}, {0.5f, 0});
    Picture(g, kWorldFace[groupNum], "store");
    auto* btn = g->AddComponent<StageSelectBtn>();
    btn->localLevelNum = place.localLevelNum;
    btn->eyeBlue = "eye_blue";
    btn->eyeGreen = "eye_green";
    btn->eyeRed = "eye_red";
    btn->eyeYellow = "eye_yellow";
    btn->eyePurple = "eye_purple";
    Clickable(g, Call(btn, &StageSelectBtn::Press));
    AnimatorOf(g)->AddState("StageSelectBtnClick",
                            Clip({AnimationTrack::Scale("", {{0, Vector3::One()},
                                                             {0.12f, {0.88f, 0.88f, 1}},
                                                             {0.3f, {1.1f, 1.1f, 1}},
                                                             {0.45f, Vector3::One()}})}));
    Transform* t = g->transform();

    GameObject* eye = Widget("EyeColor", t, {0, 14}, {84, 84});
    btn->EyeColor = Picture(eye, Color::White(), "eye_blue");
    auto* shadow = g->AddComponent<engine::Shadow>();
    shadow->effectColor = kShadow;
    shadow->effectDistance = {4, -4};
    btn->TitleTxt = Label("TitleTxt", t, {0, -52}, {140, 40}, 30, Color::White(), "", true);
    engine::Ref<engine::GameObject>* stars[] = {&btn->Star1, &btn->Star2, &btn->Star3};
    const Vector2 starAt[] = {{-44, 86}, {0, 96}, {44, 86}};
    for (int i = 0; i < 3; ++i) {
        engine::Text* star =
            Label("Star" + std::to_string(i + 1), t, starAt[i], {44, 44}, 40, kStarUnearned, "\u2605", true);
        auto* s = star->gameObject()->AddComponent<engine::Shadow>();
        s->effectColor = kShadow;
        s->effectDistance = {0, 0};
        *stars[i] = star->gameObject();
        if (endless) star->gameObject()->SetActive(false);
    }

    // A closed level is greyed over, and a level not yet reachable shows its lock.
    GameObject* announce = Widget("AnnounceBg", t, {0, 0}, {kButtonSize, kButtonSize});
    Picture(announce, Color::Bytes(20, 20, 30, 150), "store");
    btn->AnnounceBg = announce;
    btn->AnnounceTxt = TableLabel("AnnounceTxt", announce->transform(), {0, -52}, {140, 36}, 24,
                                  Color::White(), "stage_locked", true);
    GameObject* lock = Widget("LockIcon", t, {0, 14}, {96, 60});
    Picture(lock, Color::Bytes(190, 190, 200), "lock");
    btn->LockIcon = lock;
    // The moment the level opens on this screen, the button celebrates.
    auto* party = t->gameObject()->AddComponent<UnlockCelebration>();
    party->covers = {announce, lock};
    for (int i = 0; i < 10; ++i) {
        engine::Text* spark = Glyph("UnlockSpark" + std::to_string(i), t, {0, 0}, 34, "\u2605", kGold);
        spark->gameObject()->SetActive(false);
        party->sparks.emplace_back(spark);
    }

    // The price of a level bought with zombies, and the stars it needs first.
    GameObject* price = Widget("UnlockDescView", t, {0, -96}, {140, 44});
    Picture(price, kGold, "store");
    Label("Icon", price->transform(), {-46, 0}, {40, 40}, 30, kDark, "\u2620", true);
    btn->UnlockRuzivosNumTxt =
        Label("UnlockRuzivosNumTxt", price->transform(), {14, 0}, {100, 40}, 28, kDark, "", true);
    btn->UnlockDescView = price;
    party->covers.emplace_back(price);
    GameObject* need = Widget("NeedStarLvlView", t, {0, 16}, {130, 50});
    party->covers.emplace_back(need);
    Picture(need, Color::Bytes(20, 20, 30, 210), "store");  // legible over the eye beneath
    Label("Icon", need->transform(), {-40, 0}, {44, 44}, 36, kGold, "\u2605", true);
    btn->NeesStarsLvlNumTxt =
        Label("NeesStarsLvlNumTxt", need->transform(), {18, 0}, {100, 44}, 28, Color::White(), "", true);
    btn->NeedStarLvlView = need;

    GameObject* endlessView = Widget("EndlessView", t, {0, 84}, {150, 50});
    btn->EndlessCrownImg1 = Label("EndlessCrownImg1", endlessView->transform(), {-48, 0}, {44, 44}, 38,
                                  Color::Bytes(210, 215, 225), "\u265B", true)
                                ->gameObject();
    btn->EndlessCrownImg2 =
        Label("EndlessCrownImg2", endlessView->transform(), {-48, 0}, {44, 44}, 38, kGold, "\u265B", true)
            ->gameObject();
    // From just right of the crown on, clear of it whatever the number of digits: seven fit at the
    // button's own sizes, a longer number shrinks.
    btn->EndlessHighScoreTxt = FitToWidth(Label("EndlessHighScoreTxt", endlessView->transform(), {55, 0},
                                                {150, 44}, 32, Color::White(), "0", true));
    btn->EndlessHighScoreTxt->alignment = engine::TextAnchor::MiddleLeft;
    btn->EndlessView = endlessView;
}

void BuildWorld(Screen s, Transform* map, int groupNum) {
    const float bottom = kMapFoot + (groupNum - 1) * kWorldHeight;
    GameObject* world =
        Widget("World" + std::to_string(groupNum), map, {0, bottom + kWorldHeight / 2}, {700, kWorldHeight});
    world->GetComponent<engine::RectTransform>()->SetAnchors({0.5f, 0}, {0.5f, 0});
    world->AddComponent<StageSelectGroup>()->GroupNum = groupNum;
    Picture(world, Color::Bytes(255, 255, 255, 235), kWorldBackdrop[groupNum]);
    Transform* t = world->transform();
    // Children sit by the world's bottom middle.
    auto fromBottom = [](GameObject* g) {
        g->GetComponent<engine::RectTransform>()->SetAnchors({0.5f, 0}, {0.5f, 0});
    };

    for (Segment seg : kRoad) {
        // The last world's road leads nowhere beyond it: it ends beside the world's sign.
        if (groupNum == kWorlds && seg.localRoadNum == 6) seg.to.y = kLastRoadEnd;
        const bool across = seg.from.y == seg.to.y;
        const Vector2 mid{(seg.from.x + seg.to.x) / 2, (seg.from.y + seg.to.y) / 2};
        const float length = across ? std::abs(seg.to.x - seg.from.x) + 22 : std::abs(seg.to.y - seg.from.y);
        GameObject* road = Widget("Road" + std::to_string(seg.localRoadNum), t, mid,
                                  across ? Vector2{length, 22} : Vector2{22, length});
        fromBottom(road);
        Picture(road, RoadController::kDim);
        road->AddComponent<RoadController>()->LocalRoadNum = seg.localRoadNum;
    }
    for (const Place& p : kPlaces) BuildLevelButton(t, groupNum, p);

    // The world's icon opens its tutorial pages.
    // Right of the road that leaves the world at the top left, left of the endless level.
    GameObject* icon = Widget("WorldIcon", t, {-40, 575}, {230, 90});
    fromBottom(icon);
    Picture(icon, Color::Bytes(20, 24, 40, 200), "store");
    auto* group = world->GetComponent<StageSelectGroup>();
    Clickable(icon, Call(group, &StageSelectGroup::ClickWorldIcon));
    engine::Text* name =
        TableLabel("WorldTitle", icon->transform(), {-20, 0}, {150, 60}, 32, Color::White(), "world", true);
    name->gameObject()->GetComponent<LocalizationText>()->specialString =
        "num_behind^" + std::to_string(groupNum);
    Label("Tip", icon->transform(), {80, 0}, {50, 50}, 36, kGold, "?", true);
    (void)s;
}

// Where the map stands at the start: the saved level's button in the middle of the view.
float StartScroll(int levelNum) {
    int world = LevelNumber::World(levelNum);
    if (world < 1 || world > kWorlds) world = 1;
    const int local = LevelNumber::HasEndlessMaps(levelNum) ? LevelNumber::kEndlessStep
                                                            : LevelNumber::PositionInWorld(levelNum);
    float y = kPlaces[0].at.y;
    for (const Place& p : kPlaces)
        if (p.localLevelNum == local) y = p.at.y;
    const float contentY = kMapFoot + (world - 1) * kWorldHeight + y;
    return kStripBottom / 2 - contentY;
}

// ---- overlays ----------------------------------------------------------------------------------

// The dimming layer: the screen cut into areas; the piece of an area ending in 2 dims it, the one
// ending in 1 lights it (a faint glow, and presses go through to the control below).
void BuildDimming(Screen s, Transform* dim) {
    StageSelectController& c = *s.c;
    struct Piece {
        const char* name;
        engine::Ref<engine::GameObject>* field;
        float x0, y0, x1, y1;
        bool lit;
    };
    const Piece pieces[] = {
        {"DarkBgAll", &c.DarkBgAll, 0, 0, 720, kStripBottom, false},
        {"DarkBgEnergy1", &c.DarkBgEnergy1, 0, kTopBarBottom, 250, 1280, true},
        {"DarkBgEnergy2", &c.DarkBgEnergy2, 0, kTopBarBottom, 250, 1280, false},
        {"DarkBgStar1", &c.DarkBgStar1, 250, kTopBarBottom, 470, 1280, true},
        {"DarkBgStar2", &c.DarkBgStar2, 250, kTopBarBottom, 470, 1280, false},
        {"DarkBgRuzivo1", &c.DarkBgRuzivo1, 470, kTopBarBottom, 720, 1280, true},
        {"DarkBgRuzivo2", &c.DarkBgRuzivo2, 470, kTopBarBottom, 720, 1280, false},
        {"DarkBgLeft1", &c.DarkBgLeft1, 0, kStripBottom, 170, kTopBarBottom, true},
        {"DarkBgLeft2", &c.DarkBgLeft2, 0, kStripBottom, 170, kTopBarBottom, false},
        {"DarkBgRight1", &c.DarkBgRight1, 170, kStripBottom, 720, kTopBarBottom, true},
        {"DarkBgRight2", &c.DarkBgRight2, 170, kStripBottom, 720, kTopBarBottom, false},
    };
    auto closeAll = Call(s.c, &StageSelectController::HideAllPopView);
    for (const Piece& p : pieces) {
        // The map's piece reaches down and out over the screen's bars; the others keep to the
        // canvas, so that a lit area is only the area itself.
        GameObject* g = p.field == &c.DarkBgAll ? EdgeArea(p.name, dim, p.x0, p.y0, p.x1, p.y1)
                                                : Area(p.name, dim, p.x0, p.y0, p.x1, p.y1);
        Picture(g, p.lit ? kLitGlow : kDim);
        // A press on a dimmed area closes what is open (and the introduction goes on).
        if (!p.lit) Clickable(g, closeAll);
        g->SetActive(false);
        *p.field = g;
    }
    // Beside and above the counters and the strip, the screen's bars dim with the map's piece.
    constexpr float kBleed = engine::RectTransform::kScreenBleed;
    const engine::Rect all = EdgeRect(0, 0, 720, kStripBottom);
    const engine::Rect beyond[] = {{-kBleed, 1280, 720 + 2 * kBleed, kBleed},
                                   {-kBleed, kStripBottom, kBleed, 1280 - kStripBottom},
                                   {720, kStripBottom, kBleed, 1280 - kStripBottom}};
    for (const engine::Rect& r : beyond) {
        GameObject* g =
            Widget("Beyond", c.DarkBgAll->transform(),
                   {r.center().x - all.center().x, r.center().y - all.center().y}, {r.width, r.height});
        Picture(g, kDim);
        Clickable(g, closeAll);
    }
}

// A hint bubble; with an empty `key` its text is the controller's to set.
GameObject* Bubble(Screen s, const std::string& name, float x, float y, const std::string& key,
                   engine::Text** text = nullptr) {
    // Wide enough for the longest hint's line with room at its sides; kept inside the canvas,
    // clear of its edges, beside its counter.
    constexpr float kHalfWidth = 250, kEdge = 10, kPadding = 20;
    x = std::clamp(x, kHalfWidth + kEdge, engine::Canvas::kReferenceWidth - kHalfWidth - kEdge);
    GameObject* g = Area(name, s.pop, x - kHalfWidth, y - 80, x + kHalfWidth, y + 80);
    Picture(g, kDialog, "store");
    const engine::Vector2 box{2 * (kHalfWidth - kPadding), 140};
    engine::Text* t = key.empty() ? Label("Txt", g->transform(), {0, 0}, box, 24, kDark, "", true)
                                  : TableLabel("Txt", g->transform(), {0, 0}, box, 24, kDark, key, true);
    if (text) *text = t;
    g->SetActive(false);
    return g;
}

void BuildHints(Screen s) {
    StageSelectController& c = *s.c;
    auto close = Call(s.c, &StageSelectController::HideAllHint);
    c.HintEnergy = Bubble(s, "HintEnergy", 230, 1030, "hint_energy");
    Clickable(c.HintEnergy.get(), close);
    c.HintStar = Bubble(s, "HintStar", 360, 1030, "hint_star");
    Clickable(c.HintStar.get(), close);
    c.HintRuzivo = Bubble(s, "HintRuzivo", 490, 1030, "hint_ruzivo");
    Clickable(c.HintRuzivo.get(), close);
    c.HintRaffle = Bubble(s, "HintRaffle", 420, 1045, "hint_raffle");
    Clickable(c.HintRaffle.get(), close);
    // On the strip right of the raffle button, over the title only: it covers no control.
    engine::Text* getEnergyTxt = nullptr;
    c.HintGetEnergy = Bubble(s, "HintGetEnergy", 420, 1045, "", &getEnergyTxt);
    c.HintGetEnergyTxt = getEnergyTxt;
    Clickable(c.HintGetEnergy.get(), Call(s.c, &StageSelectController::DialogRewardShow));
    // A key press closes a hint (or opens the get-energy dialog), as a press on the bubble does.
    for (auto* hint : {&c.HintEnergy, &c.HintStar, &c.HintRuzivo, &c.HintRaffle, &c.HintGetEnergy})
        MainControl(hint->get(), kOverlayControl);
}

GameObject* Box(const std::string& name, Transform* parent, Vector2 size) {
    GameObject* g = Widget(name, parent, {0, -60}, size);
    Picture(g, kDialog);
    Clickable(g, {});  // presses on the box itself close nothing
    return g;
}

GameObject* Control(const std::string& name, Transform* parent, Vector2 pos, Vector2 size, Color color,
                    const std::string& key, std::function<void()> fn) {
    GameObject* g = Widget(name, parent, pos, size);
    Picture(g, color, "store");
    Clickable(g, std::move(fn));
    TableLabel("Txt", g->transform(), {0, 0}, size, 30, Color::White(), key, true);
    return g;
}

void BuildMessageDialog(Screen s) {
    StageSelectController& c = *s.c;
    GameObject* dialog = Box("DialogMsg", s.pop, {600, 560});
    Transform* d = dialog->transform();
    c.MsgTitleTxt = Label("MsgTitleTxt", d, {0, 220}, {560, 70}, 44, kDark, "", true);

    GameObject* cost = Widget("DialogMsgRuzivoCostView", d, {0, 40}, {560, 200});
    Label("Icon", cost->transform(), {-70, 20}, {110, 110}, 96, kZombie, "\u2620", true);
    c.MsgContentRuzivoCostTxt =
        Label("MsgContentRuzivoCostTxt", cost->transform(), {60, 20}, {160, 90}, 60, kAccent, "", true);
    c.DialogMsgRuzivoCostView = cost;

    GameObject* welcome = Widget("DialogMsgRuzivoWelcomeView", d, {0, 40}, {560, 260});
    Label("Icon", welcome->transform(), {0, 60}, {120, 120}, 100, kZombie, "\u2620", true);
    TableLabel("Desc", welcome->transform(), {0, -60}, {540, 100}, 28, kDark, "new_start_desc");
    c.DialogMsgRuzivoWelcomeView = welcome;

    GameObject* locked = Widget("DialogMsgLevelUnreachableView", d, {0, 40}, {560, 260});
    Picture(Widget("Lock", locked->transform(), {0, 60}, {160, 90}), Color::Bytes(150, 150, 165), "lock");
    TableLabel("Desc", locked->transform(), {0, -60}, {540, 100}, 28, kDark, "stage_unreachable_desc");
    c.DialogMsgLevelUnreachableView = locked;

    GameObject* cantBuy = Widget("DialogMsgLevelCantBuyView", d, {0, 40}, {560, 260});
    Transform* cb = cantBuy->transform();
    Label("StarIcon", cb, {-170, 70}, {70, 70}, 56, kGold, "\u2605", true);
    c.ExampleStarTxt = Label("ExampleStarTxt", cb, {-70, 70}, {140, 70}, 40, kDark, "", true);
    Label("ZombieIcon", cb, {70, 70}, {70, 70}, 56, kZombie, "\u2620", true);
    c.ExampleRuzivoTxt = Label("ExampleRuzivoTxt", cb, {170, 70}, {140, 70}, 40, kDark, "", true);
    c.CantBuyDesc = Label("CantBuyDesc", cb, {0, -50}, {540, 110}, 28, kDark);
    c.DialogMsgLevelCantBuyView = cantBuy;

    // Cancel and confirm side by side; the confirm control alone stands in the middle.
    GameObject* row = Widget("DialogMsgControls", d, {0, -200}, {520, 90});
    row->AddComponent<ControlRow>()->gap = 40;
    c.DialogMsgCancelBtn =
        Control("DialogMsgCancelBtn", row->transform(), {-140, 0}, {240, 90}, Color::Bytes(150, 150, 165),
                "cancel", Call(s.c, &StageSelectController::HideAllDialog));
    // The confirm control's label is set by the dialog ("start" or "ok"), not by the text table.
    GameObject* confirm = Widget("DialogMsgConfirmBtn", row->transform(), {140, 0}, {240, 90});
    Picture(confirm, Color::Bytes(52, 170, 90), "store");
    Clickable(confirm, Call(s.c, &StageSelectController::ClickMsgConfirmBtn));
    Label("Txt", confirm->transform(), {0, 0}, {240, 90}, 30, Color::White(), "", true);
    MainControl(confirm, kOverlayControl);
    c.DialogMsgConfirmBtn = confirm;
    dialog->SetActive(false);
    c.DialogMsg = dialog;
}

void BuildStageRewardDialog(Screen s) {
    StageSelectController& c = *s.c;
    const RewardDialog::Parts parts =
        BuildRewardDialog("DialogReward", s.pop,
                          {Call(s.c, &StageSelectController::ClickGetVideo),
                           Call(s.c, &StageSelectController::ClickGetInterstitial),
                           Call(s.c, &StageSelectController::HideAllDialog)});
    MainControl(parts.videoBtn->gameObject(), kOverlayControl);
    c.DialogReward = parts.dialog;
    c.GetEnergyVideoBtn = parts.videoBtn;
    c.GetEnergyVideoBtnTxt = parts.videoBtnTxt;
    c.GetEnergyInterstitialBtn = parts.interstitialBtn;
    c.GetEnergyInterstitialBtnTxt = parts.interstitialBtnTxt;
}

// The tutorial page: a title, an animated picture of the lesson, its text and the control that
// turns the page.
void BuildTutorial(Screen s) {
    StageSelectController& c = *s.c;
    GameObject* view = Box("TutorialView", s.pop, {600, 640});
    Transform* v = view->transform();
    c.TutorialTitle = Label("TutorialTitle", v, {0, 260}, {560, 60}, 40, kDark, "", true);
    engine::Transform* img = BuildTutorialPicture("TutorialImg", v, 0, 80);
    img->SetLocalScale({0.7f, 0.7f, 1});
    c.TutorialImg = img->gameObject();
    c.TutorialTxt = Label("TutorialTxt", v, {0, -110}, {560, 110}, 30, kDark, "", true);
    GameObject* next = Widget("TutorialCloseBtn", v, {0, -250}, {260, 90});
    Picture(next, Color::Bytes(52, 170, 90), "store");
    Clickable(next, Call(s.c, &StageSelectController::NewPageTutorial));
    MainControl(next, kOverlayControl);
    c.TutorialClose =
        Label("TutorialClose", next->transform(), {0, 0}, {260, 90}, 32, Color::White(), "", true);
    view->SetActive(false);
    c.TutorialView = view;
}

void BuildLoading(Screen s) {
    GameObject* loading = EdgeArea("LoadingIndicator", s.pop, 0, 0, 720, 1280);
    Picture(loading, kDim);
    Clickable(loading, {});
    TableLabel("Txt", loading->transform(), {0, 0}, {600, 80}, 44, Color::White(), "loading", true);
    loading->SetActive(false);
    s.c->LoadingIndicator = loading;
}

GameObject* LayeredCanvas(const std::string& name, int order) {
    GameObject* g = Canvas(name);
    g->GetComponent<engine::Canvas>()->sortingOrder = order;
    return g;
}

}  // namespace

void BuildStageSelectScene() {
    BuildRunLongManagers();
    GameObject* canvas = LayeredCanvas("Canvas", 0);
    GameObject* dim = LayeredCanvas("DimCanvas", 5);
    GameObject* pop = LayeredCanvas("PopCanvas", 10);
    GameObject* host = GameObject::Create("StageSelectController");
    auto* c = host->AddComponent<StageSelectController>();
    Screen s{c, canvas->transform(), pop->transform()};

    // The map: the four worlds from bottom to top, scrolled below the counters and the strip.
    GameObject* backdrop = EdgeArea("Backdrop", s.canvas, 0, 0, 720, 1280);
    Picture(backdrop, Color::Bytes(24, 26, 44));
    GameObject* view = Area("MapView", s.canvas, 0, 0, 720, kStripBottom);
    GameObject* map = Widget("Map", view->transform(), {0, 0}, {720, kMapHeight});
    auto* mapRect = map->GetComponent<engine::RectTransform>();
    mapRect->SetAnchors({0.5f, 0}, {0.5f, 0});
    mapRect->pivot = {0.5f, 0};
    // Below world 1 its ground goes on down to the screen's bottom edge, whatever the screen.
    GameObject* foot =
        Widget("MapFoot", map->transform(), {0, (kMapFoot - engine::RectTransform::kScreenBleed) / 2},
               {700, kMapFoot + engine::RectTransform::kScreenBleed});
    foot->GetComponent<engine::RectTransform>()->SetAnchors({0.5f, 0}, {0.5f, 0});
    Picture(foot, kWorldGround);
    for (int g = 1; g <= kWorlds; ++g) BuildWorld(s, map->transform(), g);

    BuildTopBar(s);
    // The developer tap counter sits on the small version mark in the bottom corner.
    GameObject* secret = Area("VersionMark", s.canvas, 650, 6, 714, 40);
    Caption(secret, "v1", 20, Color::Bytes(255, 255, 255, 70));
    Clickable(secret, Call(c, &StageSelectController::addSecret));

    BuildDimming(s, dim->transform());
    BuildHints(s);
    BuildMessageDialog(s);
    BuildStageRewardDialog(s);
    BuildTutorial(s);
    BuildLoading(s);

    auto* scroll = view->AddComponent<StageMapScroll>();
    scroll->content = map;
    scroll->blocker = c->DarkBgAll;
    scroll->viewTop = kStripBottom;
    scroll->maxY = 0;
    scroll->minY = -(kMapHeight - kStripBottom);
    scroll->ScrollTo(StartScroll(SavedLevelNum(SavedKeys::levelNum.readDefault)));
}

}  // namespace vozi::content
