#include "content/StageSelectScreen.h"

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "content/PlayScreen.h"
#include "engine/Animator.h"
#include "engine/GameObject.h"
#include "engine/KeyValueStore.h"
#include "engine/Ui.h"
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
// holds the raffle button on the left; the map of the four worlds scrolls underneath both.

constexpr float kTopBarBottom = 1130;
constexpr float kStripBottom = 960;
constexpr float kWorldHeight = 660;
constexpr float kMapFoot = 40;       // space below world 1
constexpr float kMapHead = 200;      // space above world 4, so that it clears the top bar
constexpr int kWorlds = 4;
constexpr float kMapHeight = kMapFoot + kWorlds * kWorldHeight + kMapHead;
constexpr float kButtonSize = 150;

const Color kBar = Color::Bytes(30, 34, 56, 255);
const Color kCard = Color::Bytes(250, 250, 253);
const Color kDark = Color::Bytes(40, 44, 60);
const Color kDim = Color::Bytes(10, 12, 24, 170);
const Color kLitGlow = Color::Bytes(255, 240, 180, 36);
const Color kGold = Color::Bytes(255, 200, 40);
const Color kZombie = Color::Bytes(110, 200, 90);
const Color kAccent = Color::Bytes(230, 90, 60);
const Color kStarUnearned = Color::Bytes(0, 0, 0, 90);
const Color kShadow = Color::Bytes(0, 0, 0, 150);
// The faces of the worlds' level buttons, in the colours of the worlds' backdrops.
const Color kWorldFace[] = {Color::Bytes(200, 200, 200), Color::Bytes(235, 110, 80), Color::Bytes(90, 110, 220),
                            Color::Bytes(70, 170, 90), Color::Bytes(40, 150, 200)};
const char* const kWorldBackdrop[] = {"", "bg_red", "bg_star_sky", "bg_forest", "bg_jellyfish"};

// Where each button of a world sits, from the world's bottom middle: the road winds from the
// bottom left through levels 1, 2 and 3 and leaves at the top left; the fourth level sits inside
// the bend, the endless level at the top right beside the world's icon.
struct Place {
    int localLevelNum;
    Vector2 at;
};
const Place kPlaces[] = {{1, {-210, 130}}, {2, {210, 130}}, {3, {210, 380}}, {4, {0, 255}}, {1000, {210, 560}}};
// Road segments (LocalRoadNum, a horizontal or vertical bar from one point to another).
struct Segment {
    int localRoadNum;
    Vector2 from, to;
};
const Segment kRoad[] = {{1, {-210, 0}, {-210, 60}},   {2, {-210, 60}, {-210, 130}}, {3, {-210, 130}, {210, 130}},
                         {4, {210, 130}, {210, 380}},   {5, {210, 380}, {-210, 380}}, {6, {-210, 380}, {-210, 660}}};

// ---- a small widget kit ------------------------------------------------------------------------

GameObject* Node(const std::string& name, Transform* parent, Vector2 pos, Vector2 size) {
    GameObject* g = GameObject::Create(name, parent);
    g->AddComponent<engine::RectTransform>()->sizeDelta = size;
    g->transform()->SetLocalPosition({pos.x, pos.y, 0});
    return g;
}

// A widget placed by its rect on the canvas (x0, y0 bottom-left, x1, y1 top-right).
GameObject* Area(const std::string& name, Transform* parent, float x0, float y0, float x1, float y1) {
    return Node(name, parent, {(x0 + x1) / 2 - 360, (y0 + y1) / 2 - 640}, {x1 - x0, y1 - y0});
}

engine::Image* Paint(GameObject* g, Color c, const std::string& sprite = {}) {
    auto* image = g->AddComponent<engine::Image>();
    image->color = c;
    image->sprite = sprite;
    return image;
}

engine::Text* Write(GameObject* g, const std::string& text, int size, Color c, bool bold = false) {
    auto* t = g->AddComponent<engine::Text>();
    t->text = text;
    t->fontSize = size;
    t->color = c;
    t->bold = bold;
    return t;
}

engine::Text* TextNode(const std::string& name, Transform* parent, Vector2 pos, Vector2 size, int fontSize, Color c,
                       const std::string& text = {}, bool bold = false) {
    return Write(Node(name, parent, pos, size), text, fontSize, c, bold);
}

engine::Text* Keyed(const std::string& name, Transform* parent, Vector2 pos, Vector2 size, int fontSize, Color c,
                    const std::string& key, bool bold = false) {
    engine::Text* t = TextNode(name, parent, pos, size, fontSize, c, {}, bold);
    t->gameObject()->AddComponent<LocalizationText>()->key = key;
    return t;
}

engine::Button* OnPress(GameObject* g, std::function<void()> fn) {
    auto* b = g->AddComponent<engine::Button>();
    b->onClick = std::move(fn);
    return b;
}

template <class T>
std::function<void()> Bind(T* target, void (T::*fn)()) {
    return [ref = engine::Ref<T>(target), fn] {
        if (T* t = ref.get()) (t->*fn)();
    };
}

// A counter's control: its hint, shown or, when it shows, closed.
std::function<void()> HintOf(StageSelectController* c, std::string type) {
    return [ref = engine::Ref<StageSelectController>(c), type] {
        if (StageSelectController* t = ref.get()) t->ShowHint(type);
    };
}

engine::Animator* Anim(GameObject* g) {
    if (auto* a = g->GetComponent<engine::Animator>()) return a;
    return g->AddComponent<engine::Animator>();
}

AnimationClip Clip(std::vector<AnimationTrack> tracks, bool loop = false) {
    AnimationClip clip;
    clip.tracks = std::move(tracks);
    clip.loop = loop;
    return clip;
}

// ---- the counters ------------------------------------------------------------------------------

struct Screen {
    StageSelectController* c;
    Transform* canvas;
    Transform* pop;
};

GameObject* Counter(Screen s, const std::string& name, float x0, float x1, const std::string& glyph, Color glyphColor,
                    std::function<void()> onPress) {
    GameObject* view = Area(name, s.canvas, x0 + 8, kTopBarBottom + 14, x1 - 8, 1266);
    Paint(view, Color::Bytes(255, 255, 255, 28), "store");
    OnPress(view, std::move(onPress));
    TextNode("Icon", view->transform(), {-(x1 - x0) / 2 + 50, 8}, {70, 70}, 52, glyphColor, glyph, true);
    return view;
}

void BuildTopBar(Screen s) {
    StageSelectController& c = *s.c;
    GameObject* bar = Area("TopBar", s.canvas, 0, kTopBarBottom, 720, 1280);
    Paint(bar, kBar);
    OnPress(bar, {});  // the map scrolled under the bar takes no presses through it

    GameObject* energy = Counter(s, "EnergyView", 0, 250, "\u26A1", Color::Bytes(255, 170, 0),
                                 HintOf(s.c, "ENERGY"));
    c.EnergyNumTxt = TextNode("EnergyNumTxt", energy->transform(), {30, 14}, {150, 56}, 38, Color::White(), "9 / 9", true);
    c.EnergyTimerTxt = TextNode("EnergyTimerTxt", energy->transform(), {30, -30}, {150, 36}, 26,
                                Color::Bytes(255, 230, 150), "", true);
    GameObject* plus = Node("EnergyPlusBtn", energy->transform(), {100, -38}, {40, 40});
    Paint(plus, kAccent, "store");
    OnPress(plus, HintOf(s.c, "GET_ENERGY"));
    TextNode("Txt", plus->transform(), {0, 0}, {40, 40}, 30, Color::White(), "+", true);

    GameObject* stars = Counter(s, "StarView", 250, 470, "\u2605", kGold,
                                HintOf(s.c, "STAR"));
    c.StarsNumTxt = TextNode("StarsNumTxt", stars->transform(), {30, 0}, {130, 60}, 38, Color::White(), "lv. 0", true);

    GameObject* zombies = Counter(s, "RuzivoView", 470, 720, "\u2620", kZombie,
                                  HintOf(s.c, "RUZIVO"));
    c.RuzivosNumTxt = TextNode("RuzivosNumTxt", zombies->transform(), {30, 0}, {150, 60}, 40, Color::White(), "0", true);

    // The raffle button on the strip below the bar.
    GameObject* raffle = Area("RaffleBtn", s.canvas, 20, kStripBottom + 25, 150, kTopBarBottom - 25);
    Paint(raffle, kAccent, "raffle");
    OnPress(raffle, Bind(s.c, &StageSelectController::ClickRaffleBtn));
    Keyed("Txt", raffle->transform(), {0, -48}, {150, 34}, 22, Color::White(), "free_gift", true);
    Anim(raffle)->AddState("RaffleBtnBlink", Clip({AnimationTrack::Scale("", {{0, Vector3::One()},
                                                                                {0.4f, {1.08f, 1.08f, 1}},
                                                                                {0.8f, Vector3::One()}})},
                                                  true));
    c.RaffleBtn = raffle;
    // The raffle screen comes with the raffle; until then its objects stand empty and hidden.
    GameObject* view = Area("RaffleView", s.pop, 0, 0, 720, 1280);
    view->SetActive(false);
    c.RaffleView = view;
    GameObject* cover = Area("RaffleViewCover", s.pop, 0, 0, 720, 1280);
    cover->SetActive(false);
    c.RaffleViewCover = cover;
}

// ---- level buttons and the road ----------------------------------------------------------------

void BuildLevelButton(Transform* world, int groupNum, const Place& place) {
    const int level = StageSelectBtn::LevelOf(groupNum, place.localLevelNum);
    const bool endless = place.localLevelNum >= 900;
    GameObject* g = Node("StageSelectBtn" + std::to_string(level), world, place.at, {kButtonSize, kButtonSize});
    g->GetComponent<engine::RectTransform>()->SetAnchors({0.5f, 0}, {0.5f, 0});
    Paint(g, kWorldFace[groupNum], "store");
    auto* btn = g->AddComponent<StageSelectBtn>();
    btn->localLevelNum = place.localLevelNum;
    btn->eyeBlue = "eye_blue";
    btn->eyeGreen = "eye_green";
    btn->eyeRed = "eye_red";
    btn->eyeYellow = "eye_yellow";
    btn->eyePurple = "eye_purple";
    OnPress(g, Bind(btn, &StageSelectBtn::Press));
    Anim(g)->AddState("StageSelectBtnClick",
                      Clip({AnimationTrack::Scale("", {{0, Vector3::One()}, {0.12f, {0.88f, 0.88f, 1}}, {0.3f, {1.1f, 1.1f, 1}},
                                                       {0.45f, Vector3::One()}})}));
    Transform* t = g->transform();

    GameObject* eye = Node("EyeColor", t, {0, 14}, {84, 84});
    btn->EyeColor = Paint(eye, Color::White(), "eye_blue");
    auto* shadow = g->AddComponent<engine::Shadow>();
    shadow->effectColor = kShadow;
    shadow->effectDistance = {4, -4};
    btn->TitleTxt = TextNode("TitleTxt", t, {0, -52}, {140, 40}, 30, Color::White(), "", true);
    engine::Ref<engine::GameObject>* stars[] = {&btn->Star1, &btn->Star2, &btn->Star3};
    const Vector2 starAt[] = {{-44, 86}, {0, 96}, {44, 86}};
    for (int i = 0; i < 3; ++i) {
        engine::Text* star = TextNode("Star" + std::to_string(i + 1), t, starAt[i], {44, 44}, 40, kStarUnearned, "\u2605", true);
        auto* s = star->gameObject()->AddComponent<engine::Shadow>();
        s->effectColor = kShadow;
        s->effectDistance = {0, 0};
        *stars[i] = star->gameObject();
        if (endless) star->gameObject()->SetActive(false);
    }

    // A closed level is greyed over, and a level not yet reachable shows its lock.
    GameObject* announce = Node("AnnounceBg", t, {0, 0}, {kButtonSize, kButtonSize});
    Paint(announce, Color::Bytes(20, 20, 30, 150), "store");
    btn->AnnounceBg = announce;
    btn->AnnounceTxt = Keyed("AnnounceTxt", announce->transform(), {0, -52}, {140, 36}, 24, Color::White(), "stage_locked", true);
    GameObject* lock = Node("LockIcon", t, {0, 14}, {96, 60});
    Paint(lock, Color::Bytes(190, 190, 200), "lock");
    btn->LockIcon = lock;

    // The price of a level bought with zombies, and the stars it needs first.
    GameObject* price = Node("UnlockDescView", t, {0, -96}, {140, 44});
    Paint(price, kGold, "store");
    TextNode("Icon", price->transform(), {-46, 0}, {40, 40}, 30, kDark, "\u2620", true);
    btn->UnlockRuzivosNumTxt = TextNode("UnlockRuzivosNumTxt", price->transform(), {14, 0}, {100, 40}, 28, kDark, "", true);
    btn->UnlockDescView = price;
    GameObject* need = Node("NeedStarLvlView", t, {0, 16}, {130, 50});
    TextNode("Icon", need->transform(), {-40, 0}, {44, 44}, 36, kGold, "\u2605", true);
    btn->NeesStarsLvlNumTxt = TextNode("NeesStarsLvlNumTxt", need->transform(), {18, 0}, {100, 44}, 28, Color::White(), "", true);
    btn->NeedStarLvlView = need;

    GameObject* endlessView = Node("EndlessView", t, {0, 84}, {150, 50});
    btn->EndlessCrownImg1 =
        TextNode("EndlessCrownImg1", endlessView->transform(), {-48, 0}, {44, 44}, 38, Color::Bytes(210, 215, 225), "\u265B", true)
            ->gameObject();
    btn->EndlessCrownImg2 =
        TextNode("EndlessCrownImg2", endlessView->transform(), {-48, 0}, {44, 44}, 38, kGold, "\u265B", true)->gameObject();
    btn->EndlessHighScoreTxt = TextNode("EndlessHighScoreTxt", endlessView->transform(), {18, 0}, {110, 44}, 32,
                                        Color::White(), "0", true);
    btn->EndlessView = endlessView;
}

void BuildWorld(Screen s, Transform* map, int groupNum) {
    const float bottom = kMapFoot + (groupNum - 1) * kWorldHeight;
    GameObject* world = Node("World" + std::to_string(groupNum), map, {0, bottom + kWorldHeight / 2}, {700, kWorldHeight});
    world->GetComponent<engine::RectTransform>()->SetAnchors({0.5f, 0}, {0.5f, 0});
    world->AddComponent<StageSelectGroup>()->GroupNum = groupNum;
    Paint(world, Color::Bytes(255, 255, 255, 235), kWorldBackdrop[groupNum]);
    Transform* t = world->transform();
    // Children sit by the world's bottom middle.
    auto fromBottom = [](GameObject* g) { g->GetComponent<engine::RectTransform>()->SetAnchors({0.5f, 0}, {0.5f, 0}); };

    for (const Segment& seg : kRoad) {
        const bool across = seg.from.y == seg.to.y;
        const Vector2 mid{(seg.from.x + seg.to.x) / 2, (seg.from.y + seg.to.y) / 2};
        const float length = across ? std::abs(seg.to.x - seg.from.x) + 22 : std::abs(seg.to.y - seg.from.y);
        GameObject* road = Node("Road" + std::to_string(seg.localRoadNum), t, mid, across ? Vector2{length, 22} : Vector2{22, length});
        fromBottom(road);
        Paint(road, RoadController::kDim);
        road->AddComponent<RoadController>()->LocalRoadNum = seg.localRoadNum;
    }
    for (const Place& p : kPlaces) BuildLevelButton(t, groupNum, p);

    // The world's icon opens its tutorial pages.
    GameObject* icon = Node("WorldIcon", t, {-150, 575}, {230, 90});
    fromBottom(icon);
    Paint(icon, Color::Bytes(20, 24, 40, 200), "store");
    auto* group = world->GetComponent<StageSelectGroup>();
    OnPress(icon, Bind(group, &StageSelectGroup::ClickWorldIcon));
    engine::Text* name = Keyed("WorldTitle", icon->transform(), {-20, 0}, {150, 60}, 32, Color::White(), "world", true);
    name->gameObject()->GetComponent<LocalizationText>()->specialString = "num_behind^" + std::to_string(groupNum);
    TextNode("Tip", icon->transform(), {80, 0}, {50, 50}, 36, kGold, "?", true);
    (void)s;
}

// Where the map stands at the start: the saved level's button in the middle of the view.
float StartScroll(int levelNum) {
    int world = levelNum >= 1000 ? levelNum / 1000 : (levelNum - 1) / 4 + 1;
    if (world < 1 || world > kWorlds) world = 1;
    const int local = levelNum >= 1000 ? 1000 : (levelNum - 1) % 4 + 1;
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
    for (const Piece& p : pieces) {
        GameObject* g = Area(p.name, dim, p.x0, p.y0, p.x1, p.y1);
        Paint(g, p.lit ? kLitGlow : kDim);
        // A press on a dimmed area closes what is open (and the introduction goes on).
        if (!p.lit) OnPress(g, Bind(s.c, &StageSelectController::HideAllPopView));
        g->SetActive(false);
        *p.field = g;
    }
}

GameObject* Bubble(Screen s, const std::string& name, float x, float y, const std::string& key) {
    GameObject* g = Area(name, s.pop, x - 200, y - 80, x + 200, y + 80);
    Paint(g, kCard, "store");
    Keyed("Txt", g->transform(), {0, 0}, {380, 140}, 28, kDark, key, true);
    g->SetActive(false);
    return g;
}

void BuildHints(Screen s) {
    StageSelectController& c = *s.c;
    auto close = Bind(s.c, &StageSelectController::HideAllHint);
    c.HintEnergy = Bubble(s, "HintEnergy", 230, 1030, "hint_energy");
    OnPress(c.HintEnergy.get(), close);
    c.HintStar = Bubble(s, "HintStar", 360, 1030, "hint_star");
    OnPress(c.HintStar.get(), close);
    c.HintRuzivo = Bubble(s, "HintRuzivo", 490, 1030, "hint_ruzivo");
    OnPress(c.HintRuzivo.get(), close);
    c.HintRaffle = Bubble(s, "HintRaffle", 380, 1045, "hint_raffle");
    OnPress(c.HintRaffle.get(), close);
    c.HintGetEnergy = Bubble(s, "HintGetEnergy", 230, 1030, "hint_get_energy");
    OnPress(c.HintGetEnergy.get(), Bind(s.c, &StageSelectController::DialogRewardShow));
}

GameObject* Box(const std::string& name, Transform* parent, Vector2 size) {
    GameObject* g = Node(name, parent, {0, -60}, size);
    Paint(g, kCard, "store");
    OnPress(g, {});  // presses on the box itself close nothing
    return g;
}

GameObject* Control(const std::string& name, Transform* parent, Vector2 pos, Vector2 size, Color color,
                    const std::string& key, std::function<void()> fn) {
    GameObject* g = Node(name, parent, pos, size);
    Paint(g, color, "store");
    OnPress(g, std::move(fn));
    Keyed("Txt", g->transform(), {0, 0}, size, 30, Color::White(), key, true);
    return g;
}

void BuildMessageDialog(Screen s) {
    StageSelectController& c = *s.c;
    GameObject* dialog = Box("DialogMsg", s.pop, {600, 560});
    Transform* d = dialog->transform();
    c.MsgTitleTxt = TextNode("MsgTitleTxt", d, {0, 220}, {560, 70}, 44, kDark, "", true);

    GameObject* cost = Node("DialogMsgRuzivoCostView", d, {0, 40}, {560, 200});
    TextNode("Icon", cost->transform(), {-70, 20}, {110, 110}, 96, kZombie, "\u2620", true);
    c.MsgContentRuzivoCostTxt = TextNode("MsgContentRuzivoCostTxt", cost->transform(), {60, 20}, {160, 90}, 60, kAccent, "", true);
    c.DialogMsgRuzivoCostView = cost;

    GameObject* welcome = Node("DialogMsgRuzivoWelcomeView", d, {0, 40}, {560, 260});
    TextNode("Icon", welcome->transform(), {0, 60}, {120, 120}, 100, kZombie, "\u2620", true);
    Keyed("Desc", welcome->transform(), {0, -60}, {540, 100}, 28, kDark, "new_start_desc");
    c.DialogMsgRuzivoWelcomeView = welcome;

    GameObject* locked = Node("DialogMsgLevelUnreachableView", d, {0, 40}, {560, 260});
    Paint(Node("Lock", locked->transform(), {0, 60}, {160, 90}), Color::Bytes(150, 150, 165), "lock");
    Keyed("Desc", locked->transform(), {0, -60}, {540, 100}, 28, kDark, "stage_unreachable_desc");
    c.DialogMsgLevelUnreachableView = locked;

    GameObject* cantBuy = Node("DialogMsgLevelCantBuyView", d, {0, 40}, {560, 260});
    Transform* cb = cantBuy->transform();
    TextNode("StarIcon", cb, {-170, 70}, {70, 70}, 56, kGold, "\u2605", true);
    c.ExampleStarTxt = TextNode("ExampleStarTxt", cb, {-70, 70}, {140, 70}, 40, kDark, "", true);
    TextNode("ZombieIcon", cb, {70, 70}, {70, 70}, 56, kZombie, "\u2620", true);
    c.ExampleRuzivoTxt = TextNode("ExampleRuzivoTxt", cb, {170, 70}, {140, 70}, 40, kDark, "", true);
    c.CantBuyDesc = TextNode("CantBuyDesc", cb, {0, -50}, {540, 110}, 28, kDark);
    c.DialogMsgLevelCantBuyView = cantBuy;

    c.DialogMsgCancelBtn = Control("DialogMsgCancelBtn", d, {-140, -200}, {240, 90}, Color::Bytes(150, 150, 165), "cancel",
                                   Bind(s.c, &StageSelectController::HideAllDialog));
    // The confirm control's label is set by the dialog ("start" or "ok"), not by the text table.
    GameObject* confirm = Node("DialogMsgConfirmBtn", d, {140, -200}, {240, 90});
    Paint(confirm, Color::Bytes(52, 170, 90), "store");
    OnPress(confirm, Bind(s.c, &StageSelectController::ClickMsgConfirmBtn));
    TextNode("Txt", confirm->transform(), {0, 0}, {240, 90}, 30, Color::White(), "", true);
    c.DialogMsgConfirmBtn = confirm;
    dialog->SetActive(false);
    c.DialogMsg = dialog;
}

void BuildRewardDialog(Screen s) {
    StageSelectController& c = *s.c;
    GameObject* dialog = Box("DialogReward", s.pop, {600, 600});
    Transform* b = dialog->transform();
    TextNode("EnergyIcon", b, {0, 240}, {90, 90}, 64, Color::Bytes(255, 170, 0), "\u26A1", true);
    Keyed("Title", b, {0, 178}, {560, 60}, 44, kDark, "get_energy_title", true);
    Keyed("Desc", b, {0, 110}, {560, 70}, 26, kDark, "get_energy_desc");
    auto adButton = [&](const std::string& name, float y, void (StageSelectController::*fn)()) {
        GameObject* g = Node(name, b, {0, y}, {500, 120});
        Paint(g, Color::Bytes(238, 240, 248), "store");
        return std::make_pair(OnPress(g, Bind(s.c, fn)), TextNode(name + "Txt", g->transform(), {0, 0}, {500, 120}, 32, kDark, "", true));
    };
    auto [video, videoTxt] = adButton("GetEnergyVideoBtn", 0, &StageSelectController::ClickGetVideo);
    c.GetEnergyVideoBtn = video;
    c.GetEnergyVideoBtnTxt = videoTxt;
    auto [inter, interTxt] = adButton("GetEnergyInterstitialBtn", -135, &StageSelectController::ClickGetInterstitial);
    c.GetEnergyInterstitialBtn = inter;
    c.GetEnergyInterstitialBtnTxt = interTxt;
    Control("DialogRewardClose", b, {0, -242}, {220, 60}, kAccent, "close", Bind(s.c, &StageSelectController::HideAllDialog));
    dialog->SetActive(false);
    c.DialogReward = dialog;
}

// The tutorial page: a title, an animated picture of the lesson, its text and the control that
// turns the page.
void BuildTutorial(Screen s) {
    StageSelectController& c = *s.c;
    GameObject* view = Box("TutorialView", s.pop, {600, 640});
    Transform* v = view->transform();
    c.TutorialTitle = TextNode("TutorialTitle", v, {0, 260}, {560, 60}, 40, kDark, "", true);
    GameObject* img = Node("TutorialImg", v, {0, 80}, {420, 240});
    Paint(img, Color::Bytes(40, 44, 60));
    GameObject* ball = Node("Ball", img->transform(), {-150, -60}, {48, 48});
    Write(ball, "\u25CF", 48, Color::White(), true);
    GameObject* mark = Node("Mark", img->transform(), {0, 60}, {80, 80});
    Write(mark, "", 56, kGold, true);
    // One clip per lesson: the ball rolls across, and the lesson's own sign above it.
    const std::pair<const char*, const char*> lessons[] = {{"1", "\u261D"},   {"1a", "\u2605"}, {"2", "\u2620"},
                                                           {"4", "\u2691"},   {"1000", "\u221E"}, {"5", "\u25B2"},
                                                           {"9", "\u25A0"},   {"13", "\u2726"}};
    engine::Animator* animator = Anim(img);
    for (const auto& [id, sign] : lessons) {
        (void)sign;
        animator->AddState(std::string("Tutorial") + id,
                           Clip({AnimationTrack::Position("Ball", {{0, {-150, -60, 0}}, {1.2f, {150, -60, 0}}}),
                                 AnimationTrack::Scale("Mark", {{0, {0.8f, 0.8f, 1}}, {0.6f, {1.1f, 1.1f, 1}}, {1.2f, {0.8f, 0.8f, 1}}})},
                                true));
    }
    c.TutorialImg = img;
    c.TutorialTxt = TextNode("TutorialTxt", v, {0, -110}, {560, 110}, 30, kDark, "", true);
    GameObject* next = Node("TutorialCloseBtn", v, {0, -250}, {260, 90});
    Paint(next, Color::Bytes(52, 170, 90), "store");
    OnPress(next, Bind(s.c, &StageSelectController::NewPageTutorial));
    c.TutorialClose = TextNode("TutorialClose", next->transform(), {0, 0}, {260, 90}, 32, Color::White(), "", true);
    view->SetActive(false);
    c.TutorialView = view;
}

void BuildLoading(Screen s) {
    GameObject* loading = Area("LoadingIndicator", s.pop, 0, 0, 720, 1280);
    Paint(loading, kDim);
    OnPress(loading, {});
    Keyed("Txt", loading->transform(), {0, 0}, {600, 80}, 44, Color::White(), "loading", true);
    loading->SetActive(false);
    s.c->LoadingIndicator = loading;
}

GameObject* MakeCanvas(const std::string& name, int order) {
    GameObject* g = GameObject::Create(name);
    g->AddComponent<engine::Canvas>()->sortingOrder = order;
    return g;
}

}  // namespace

void BuildStageSelectScene() {
    BuildRunLongManagers();
    GameObject* canvas = MakeCanvas("Canvas", 0);
    GameObject* dim = MakeCanvas("DimCanvas", 5);
    GameObject* pop = MakeCanvas("PopCanvas", 10);
    GameObject* host = GameObject::Create("StageSelectController");
    auto* c = host->AddComponent<StageSelectController>();
    Screen s{c, canvas->transform(), pop->transform()};

    // The map: the four worlds from bottom to top, scrolled under the counters.
    GameObject* backdrop = Area("Backdrop", s.canvas, 0, 0, 720, 1280);
    Paint(backdrop, Color::Bytes(24, 26, 44));
    GameObject* view = Area("MapView", s.canvas, 0, 0, 720, kTopBarBottom);
    GameObject* map = Node("Map", view->transform(), {0, 0}, {720, kMapHeight});
    auto* mapRect = map->GetComponent<engine::RectTransform>();
    mapRect->SetAnchors({0.5f, 0}, {0.5f, 0});
    mapRect->pivot = {0.5f, 0};
    for (int g = 1; g <= kWorlds; ++g) BuildWorld(s, map->transform(), g);

    BuildTopBar(s);
    // The developer tap counter sits on the small version mark in the bottom corner.
    GameObject* secret = Area("VersionMark", s.canvas, 650, 6, 714, 40);
    Write(secret, "v1", 20, Color::Bytes(255, 255, 255, 70));
    OnPress(secret, Bind(c, &StageSelectController::addSecret));

    BuildDimming(s, dim->transform());
    BuildHints(s);
    BuildMessageDialog(s);
    BuildRewardDialog(s);
    BuildTutorial(s);
    BuildLoading(s);

    auto* scroll = view->AddComponent<StageMapScroll>();
    scroll->content = map;
    scroll->blocker = c->DarkBgAll;
    scroll->viewTop = kTopBarBottom;
    scroll->maxY = 0;
    scroll->minY = -(kMapHeight - kTopBarBottom);
    scroll->ScrollTo(StartScroll(engine::Prefs::GetInt("levelNum", 1)));
}

}  // namespace vozi::content
