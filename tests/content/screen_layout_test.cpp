// The layout of both screens on the canvas: on a screen of any shape from a tall strip to a wide
// one the covers and bars reach its edges, and on the stage-select map nothing of one level button
// lands on another, on its world's icon, across its world's border or under the strip.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/GameObject.h"
#include "engine/Ui.h"
#include "play/UiManager.h"
#include "scenarios/PlayWorld.h"
#include "scenarios/StageWorld.h"
#include "stageselect/StageSelectController.h"

namespace {

using engine::Rect;
using scenarios::PlayWorld;
using scenarios::StageWorld;

// What a screen of `width` x `height` pixels shows, in canvas units: the canvas fitted inside
// it, in its middle, and the bars around it.
Rect Visible(float width, float height) {
    const float w = engine::Canvas::kReferenceWidth, h = engine::Canvas::kReferenceHeight;
    const float scale = std::min(width / w, height / h);
    const float seenW = width / scale, seenH = height / scale;
    return {(w - seenW) / 2, (h - seenH) / 2, seenW, seenH};
}

struct Shape {
    const char* name;
    float width, height;
};
// Portrait phones taller than the canvas, the canvas's own shape, landscape windows, and the
// two ends of what the covers are made for.
const Shape kShapes[] = {{"540x960", 540, 960},   {"540x1200", 540, 1200}, {"390x844", 390, 844},
                         {"1280x720", 1280, 720}, {"1:10", 300, 3000},     {"5:1", 2500, 500}};

bool Holds(const Rect& outer, const Rect& inner, float slack = 0.01f) {
    return outer.x <= inner.x + slack && outer.y <= inner.y + slack &&
           outer.x + outer.width >= inner.x + inner.width - slack &&
           outer.y + outer.height >= inner.y + inner.height - slack;
}
bool Overlap(const Rect& a, const Rect& b) {
    return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
}
std::string Describe(const Rect& r) {
    return "(" + std::to_string(r.x) + ", " + std::to_string(r.y) + ", " + std::to_string(r.width) + " x " +
           std::to_string(r.height) + ")";
}
Rect RectOf(engine::GameObject* g) { return g->GetComponent<engine::RectTransform>()->WorldRect(); }

// ---- the play screen ----------------------------------------------------------------------------

TEST(ScreenLayoutTest, ThePlayScreensCoversFillScreensOfEveryShape) {
    PlayWorld w;
    vozi::UiManager* ui = w.Ui();
    ASSERT_NE(ui, nullptr);
    const std::pair<const char*, engine::GameObject*> covers[] = {
        {"continuePanel", ui->continuePanel.get()},
        {"gameFinishPanel", ui->gameFinishPanel.get()},
        {"CoverPanel", ui->CoverPanel.get()},
        {"TutorialCover", ui->TutorialCover.get()},
        {"StarRateCover", ui->StarRateCover.get()},
        {"RaffleIntroCover", ui->RaffleIntroCover.get()},
        {"DialogRewardCover", ui->DialogRewardCover.get()},
        {"RaffleViewCover", ui->RaffleViewCover.get()},
    };
    for (const Shape& s : kShapes)
        for (const auto& [name, cover] : covers) {
            ASSERT_NE(cover, nullptr) << name;
            EXPECT_TRUE(Holds(RectOf(cover), Visible(s.width, s.height)))
                << name << " on " << s.name << ": " << Describe(RectOf(cover));
        }
}

TEST(ScreenLayoutTest, WhatLeavesThePlayScreenGoesOutOfSightOnScreensOfEveryShape) {
    PlayWorld w({{"levelNum", 2}});
    ASSERT_TRUE(w.Click("startBtn"));
    w.Run(1.0);
    vozi::UiManager* ui = w.Ui();
    const std::pair<const char*, engine::GameObject*> gone[] = {
        {"startPanel", ui->startPanel.get()},
        {"EnergyView", ui->EnergyView.get()},
        {"nowSpeed", ui->nowSpeed.get()},
        {"voziChoosePanel", ui->voziChoosePanel.get()},
    };
    for (const Shape& s : kShapes)
        for (const auto& [name, g] : gone) {
            ASSERT_NE(g, nullptr) << name;
            EXPECT_FALSE(g->activeInHierarchy() && Overlap(RectOf(g), Visible(s.width, s.height)))
                << name << " still shows on " << s.name << " at " << Describe(RectOf(g));
        }
    // The status panel came in and stands inside the canvas.
    EXPECT_TRUE(Holds(Visible(720, 1280), RectOf(ui->nowStatusPanel.get())));
}

// ---- the stage-select screen ---------------------------------------------------------------------

// The rects of a shown piece of the dimming layer and of its shown parts.
void ShownRects(engine::GameObject* g, std::vector<Rect>& out) {
    if (!g || !g->activeInHierarchy()) return;
    if (g->GetComponent<engine::Image>()) out.push_back(RectOf(g));
    for (engine::Transform* child : g->transform()->children()) ShownRects(child->gameObject(), out);
}

TEST(ScreenLayoutTest, TheStageSelectBarsDimmingAndLoadingCoverReachTheEdges) {
    StageWorld w;
    vozi::StageSelectController* c = w.C();
    const engine::Ref<engine::GameObject> dark[] = {c->DarkBgAll,     c->DarkBgEnergy2, c->DarkBgStar2,
                                                    c->DarkBgRuzivo2, c->DarkBgLeft2,   c->DarkBgRight2};
    for (const char* type : {"DIALOG", "ENERGY", "RAFFLE"}) {
        c->SetDarkBg(type);
        w.Frames(1);
        std::vector<Rect> dimmed;
        for (const auto& piece : dark) ShownRects(piece.get(), dimmed);
        // The lit area is the area itself, inside the canvas.
        engine::GameObject* lit = std::string(type) == "ENERGY"   ? c->DarkBgEnergy1.get()
                                  : std::string(type) == "RAFFLE" ? c->DarkBgLeft1.get()
                                                                  : nullptr;
        if (lit) {
            EXPECT_TRUE(Holds(Visible(720, 1280), RectOf(lit))) << type;
        }
        for (const Shape& s : kShapes) {
            SCOPED_TRACE(std::string(type) + " on " + s.name);
            const Rect seen = Visible(s.width, s.height);
            // Points all over the screen: each is dimmed, or lit, and a press there is taken.
            for (int i = 0; i <= 8; ++i)
                for (int j = 0; j <= 8; ++j) {
                    const engine::Vector2 p{seen.x + seen.width * i / 8.f, seen.y + seen.height * j / 8.f};
                    bool covered = lit && RectOf(lit).Contains(p);
                    for (const Rect& r : dimmed) covered = covered || r.Contains(p);
                    EXPECT_TRUE(covered) << "(" << p.x << ", " << p.y << ") is neither dimmed nor lit";
                    EXPECT_NE(engine::UiEvents::ButtonAt(p), nullptr) << "(" << p.x << ", " << p.y << ")";
                }
        }
    }
    c->SetDarkBg("NORMAL");
    for (const Shape& s : kShapes) {
        SCOPED_TRACE(s.name);
        const Rect seen = Visible(s.width, s.height);
        EXPECT_TRUE(Holds(RectOf(engine::GameObject::Find("Backdrop")), seen));
        EXPECT_TRUE(Holds(RectOf(c->LoadingIndicator.get()), seen));
        // The bars reach the screen's top and both sides.
        for (const char* bar : {"TopBar", "Strip"}) {
            const Rect r = RectOf(engine::GameObject::Find(bar));
            EXPECT_LE(r.x, seen.x) << bar;
            EXPECT_GE(r.x + r.width, seen.x + seen.width) << bar;
        }
        const Rect top = RectOf(engine::GameObject::Find("TopBar"));
        EXPECT_GE(top.y + top.height, seen.y + seen.height);
        // With the map at its bottom end, world 1's ground goes on to the screen's bottom edge.
        EXPECT_LE(RectOf(engine::GameObject::FindByPath("Map/MapFoot")).y, seen.y);
    }
}

// A level button and every part of it that can show (stars, crown and best score, price pill,
// requirement): the parts shown with empty progress, which open every view a button has.
Rect Footprint(engine::GameObject* button) {
    Rect r = RectOf(button);
    auto grow = [&r](const Rect& p) {
        const float x1 = std::max(r.x + r.width, p.x + p.width),
                    y1 = std::max(r.y + r.height, p.y + p.height);
        r.x = std::min(r.x, p.x);
        r.y = std::min(r.y, p.y);
        r.width = x1 - r.x;
        r.height = y1 - r.y;
    };
    for (engine::Transform* part : button->transform()->children())
        if (part->gameObject()->activeSelf() && part->gameObject()->GetComponent<engine::RectTransform>())
            grow(RectOf(part->gameObject()));
    return r;
}

TEST(ScreenLayoutTest, EveryLevelButtonKeepsToItsWorldAndClearOfTheOthers) {
    StageWorld w;
    for (int world = 1; world <= 4; ++world) {
        SCOPED_TRACE("world " + std::to_string(world));
        engine::GameObject* panel = engine::GameObject::Find("World" + std::to_string(world));
        ASSERT_NE(panel, nullptr);
        const Rect worldRect = RectOf(panel);
        std::vector<std::pair<std::string, Rect>> taken = {
            {"WorldIcon", RectOf(panel->transform()->Find("WorldIcon")->gameObject())}};
        for (engine::Transform* child : panel->transform()->children()) {
            const std::string name = child->gameObject()->name;
            if (name.rfind("StageSelectBtn", 0) != 0) continue;
            const Rect mine = Footprint(child->gameObject());
            EXPECT_TRUE(Holds(worldRect, mine))
                << name << " " << Describe(mine) << " leaves its world " << Describe(worldRect);
            for (const auto& [other, rect] : taken)
                EXPECT_FALSE(Overlap(mine, rect))
                    << name << " " << Describe(mine) << " lies on " << other << " " << Describe(rect);
            taken.emplace_back(name, mine);
        }
        EXPECT_EQ(taken.size(), 6u) << "the icon and five buttons";
    }
}

TEST(ScreenLayoutTest, TheMapScrollsBelowTheStripThatHoldsTheRaffleButton) {
    StageWorld w;
    engine::GameObject* strip = engine::GameObject::Find("Strip");
    engine::GameObject* view = engine::GameObject::Find("MapView");
    ASSERT_NE(strip, nullptr);
    ASSERT_NE(view, nullptr);
    const Rect s = RectOf(strip), v = RectOf(view);
    EXPECT_LE(v.y + v.height, s.y + 0.01f) << "the map's view ends where the strip begins";
    EXPECT_TRUE(Holds(s, RectOf(w.C()->RaffleBtn.get())));
    // The map is drawn first: the strip and the counters' bar lie over whatever scrolls past.
    const auto& order = view->transform()->parent()->children();
    auto index = [&order](const char* name) {
        for (size_t i = 0; i < order.size(); ++i)
            if (order[i]->gameObject()->name == name) return static_cast<int>(i);
        return -1;
    };
    EXPECT_LT(index("MapView"), index("Strip"));
    EXPECT_LT(index("MapView"), index("TopBar"));
}

// The energy meters of both screens: the "+" inside its counter, clear of its edges, and the count
// in the middle of its box while no timer shows, above the timer while one does.
TEST(ScreenLayoutTest, TheEnergyCountSitsInItsBoxWithOrWithoutTheTimer) {
    const auto centreY = [](engine::GameObject* g) { return RectOf(g).center().y; };
    for (const bool full : {true, false}) {
        SCOPED_TRACE(full ? "full" : "counting");
        const std::map<std::string, int> saved{{"energyNum", full ? 9 : 5}, {"levelNum", 2}};
        const std::map<std::string, std::string> stamp{
            {"lastGetEnergyTs", std::to_string(scenarios::kClockStart - 100)}};
        {
            StageWorld w(saved, stamp);
            w.Frames(2);
            engine::GameObject* box = engine::GameObject::Find("EnergyView");
            const Rect plus = RectOf(engine::GameObject::Find("EnergyPlusBtn"));
            const Rect b = RectOf(box);
            EXPECT_TRUE(Holds({b.x + 4, b.y + 4, b.width - 8, b.height - 8}, plus)) << Describe(plus);
            engine::GameObject* count = w.C()->EnergyNumTxt->gameObject();
            EXPECT_EQ(w.C()->EnergyTimerTxt->text.empty(), full);
            if (full) {
                EXPECT_NEAR(centreY(count), centreY(box), 1.f);
            } else {
                EXPECT_GT(centreY(count), centreY(box) + 5);
                EXPECT_GT(centreY(count), centreY(w.C()->EnergyTimerTxt->gameObject()));
            }
        }
        {
            PlayWorld w(saved, stamp);
            w.Frames(2);
            engine::GameObject* box = w.Ui()->EnergyView.get();
            engine::GameObject* count = w.Ui()->EnergyNumTxt->gameObject();
            EXPECT_EQ(w.Ui()->EnergyTimerTxt->text.empty(), full);
            if (full) {
                EXPECT_NEAR(centreY(count), centreY(box), 1.f);
            } else {
                EXPECT_GT(centreY(count), centreY(box) + 5);
                EXPECT_GT(centreY(count), centreY(w.Ui()->EnergyTimerTxt->gameObject()));
            }
        }
    }
}

// The road of each world passes beside its sign, never under it, and the last world's road ends
// inside that world, well below the top of the map.
TEST(ScreenLayoutTest, TheRoadPassesBesideTheWorldSignsAndEndsInTheLastWorld) {
    StageWorld w;
    for (int world = 1; world <= 4; ++world) {
        SCOPED_TRACE(world);
        const std::string name = "World" + std::to_string(world);
        const Rect sign = RectOf(engine::GameObject::FindByPath(name + "/WorldIcon"));
        const Rect panel = RectOf(engine::GameObject::Find(name));
        for (int road = 1; road <= 6; ++road) {
            engine::GameObject* g = engine::GameObject::FindByPath(name + "/Road" + std::to_string(road));
            ASSERT_NE(g, nullptr) << road;
            const Rect r = RectOf(g);
            EXPECT_FALSE(Overlap(r, sign))
                << "Road" << road << " " << Describe(r) << " under " << Describe(sign);
            if (world == 4) EXPECT_LE(r.y + r.height, panel.y + panel.height - 100) << "Road" << road;
        }
    }
}

// The result panel's top row: after a finish three cards side by side, after a game over the
// score and speed bonus close up into a pair as wide as the total and best under them, with no
// hole where the life card was.
TEST(ScreenLayoutTest, TheGameOverPanelHasNoHoleWhereTheLifeCardWas) {
    PlayWorld w({{"levelNum", 2}});
    vozi::UiManager* ui = w.Ui();
    ui->gameFinishPanel->SetActive(true);
    const Rect score = RectOf(ui->gameFinishScoreBg.get()),
               life = RectOf(ui->gameFinishLifeBonusScoreBg.get()),
               speed = RectOf(ui->gameFinishBonusScoreBg.get());
    EXPECT_FALSE(Overlap(score, life));
    EXPECT_FALSE(Overlap(life, speed));
    EXPECT_GE(life.x - (score.x + score.width), 8.f);
    EXPECT_GE(speed.x - (life.x + life.width), 8.f);
    ui->GameOver();
    const Rect s = RectOf(ui->gameFinishScoreBg.get()), b = RectOf(ui->gameFinishBonusScoreBg.get());
    const Rect total = RectOf(ui->gameFinishTotalScoreBg.get()),
               best = RectOf(ui->gameFinishHighScoreBg.get());
    EXPECT_FALSE(ui->gameFinishLifeBonusScoreBg->activeSelf());
    const float gap = b.x - (s.x + s.width), gapBelow = best.x - (total.x + total.width);
    EXPECT_GE(gap, 8.f) << Describe(s) << " " << Describe(b);
    EXPECT_LE(gap, gapBelow + 30.f) << Describe(s) << " " << Describe(b);
    EXPECT_NEAR(s.center().x + b.center().x, 2 * 360.f, 1.f);  // a centred pair
}

// ---- a tall phone whose front end anchors the interface to its edges ---------------------------------

// A portrait screen taller than the canvas, and how much of its top and bottom the screen keeps for
// itself (a notch, a gesture bar), in pixels.
struct TallShape {
    const char* name;
    float width, height, insetTop, insetBottom;
};
const TallShape kTallShapes[] = {
    {"390x844", 390, 844, 0, 0}, {"540x1200", 540, 1200, 0, 0}, {"390x844 notched", 390, 844, 47, 34}};

// The screen's safe area in canvas units, and the reach the web page sets for it.
Rect SafeArea(const TallShape& s) {
    const Rect seen = Visible(s.width, s.height);
    const float perPixel = seen.width / s.width;
    return {seen.x, seen.y + s.insetBottom * perPixel, seen.width,
            seen.height - (s.insetTop + s.insetBottom) * perPixel};
}
void Anchor(const TallShape& s) {
    const Rect safe = SafeArea(s);
    engine::Engine::Current().SetCanvasReach(safe.y + safe.height - engine::Canvas::kReferenceHeight,
                                             -safe.y);
}

// The top edge of a widget lies in the top 4 % of the safe area, and inside it.
void ExpectAtTheTop(engine::GameObject* g, const Rect& safe, const char* name) {
    ASSERT_NE(g, nullptr) << name;
    const Rect r = RectOf(g);
    const float top = safe.y + safe.height;
    EXPECT_LE(r.y + r.height, top + 0.01f) << name << " " << Describe(r);
    EXPECT_GE(r.y + r.height, top - 0.04f * safe.height) << name << " " << Describe(r);
}

TEST(ScreenLayoutTest, OnATallPhoneThePlayScreensTopBarStandsAtTheTopAndNothingElseBreaks) {
    for (const TallShape& s : kTallShapes) {
        SCOPED_TRACE(s.name);
        PlayWorld w({{"levelNum", 2}});
        Anchor(s);
        vozi::UiManager* ui = w.Ui();
        const Rect safe = SafeArea(s), seen = Visible(s.width, s.height);
        ExpectAtTheTop(ui->backBtn.get(), safe, "backBtn");
        ExpectAtTheTop(ui->EnergyView.get(), safe, "EnergyView");
        // Every cover still fills the whole screen, and a press reaches the start control.
        for (engine::GameObject* cover :
             {ui->continuePanel.get(), ui->gameFinishPanel.get(), ui->CoverPanel.get(),
              ui->TutorialCover.get(), ui->DialogRewardCover.get()})
            EXPECT_TRUE(Holds(RectOf(cover), seen)) << cover->name << " " << Describe(RectOf(cover));
        // The start panel and the speed choice stay on the screen, clear of the top bar.
        for (engine::GameObject* g : {ui->startPanel.get(), ui->voziChoosePanel.get()}) {
            EXPECT_TRUE(Holds(safe, RectOf(g))) << g->name << " " << Describe(RectOf(g));
            EXPECT_FALSE(Overlap(RectOf(g), RectOf(ui->EnergyView.get()))) << g->name;
        }
        ASSERT_TRUE(w.Click("startBtn"));
        w.Run(1.0);
        for (engine::GameObject* g :
             {ui->startPanel.get(), ui->EnergyView.get(), ui->nowSpeed.get(), ui->voziChoosePanel.get()})
            EXPECT_FALSE(g->activeInHierarchy() && Overlap(RectOf(g), seen))
                << g->name << " still shows at " << Describe(RectOf(g));
        ExpectAtTheTop(ui->nowStatusPanel.get(), safe, "nowStatusPanel");
    }
}

TEST(ScreenLayoutTest, OnATallPhoneTheStageSelectCountersStandAtTheTopAndTheMapMeetsTheStrip) {
    for (const TallShape& s : kTallShapes) {
        SCOPED_TRACE(s.name);
        StageWorld w;
        Anchor(s);
        vozi::StageSelectController* c = w.C();
        const Rect safe = SafeArea(s), seen = Visible(s.width, s.height);
        for (const char* counter : {"EnergyView", "StarView", "RuzivoView"})
            ExpectAtTheTop(engine::GameObject::Find(counter), safe, counter);
        const Rect strip = RectOf(engine::GameObject::Find("Strip")),
                   view = RectOf(engine::GameObject::Find("MapView"));
        EXPECT_NEAR(view.y + view.height, strip.y, 0.01f) << "the map's view ends where the strip begins";
        EXPECT_LE(view.y, safe.y + 0.01f) << "the map's view reaches the bottom of the safe area";
        const Rect top = RectOf(engine::GameObject::Find("TopBar"));
        EXPECT_GE(top.y + top.height, seen.y + seen.height);
        EXPECT_TRUE(Holds(RectOf(engine::GameObject::Find("Backdrop")), seen));
        // The dimming still covers every point of the screen, and takes the presses there.
        const engine::Ref<engine::GameObject> dark[] = {c->DarkBgAll,     c->DarkBgEnergy2, c->DarkBgStar2,
                                                        c->DarkBgRuzivo2, c->DarkBgLeft2,   c->DarkBgRight2};
        c->SetDarkBg("DIALOG");
        w.Frames(1);
        std::vector<Rect> dimmed;
        for (const auto& piece : dark) ShownRects(piece.get(), dimmed);
        for (int i = 0; i <= 8; ++i)
            for (int j = 0; j <= 16; ++j) {
                const engine::Vector2 p{seen.x + seen.width * i / 8.f, seen.y + seen.height * j / 16.f};
                bool covered = false;
                for (const Rect& r : dimmed) covered = covered || r.Contains(p);
                EXPECT_TRUE(covered) << "(" << p.x << ", " << p.y << ") is not dimmed";
                EXPECT_NE(engine::UiEvents::ButtonAt(p), nullptr) << "(" << p.x << ", " << p.y << ")";
            }
        c->SetDarkBg("NORMAL");
    }
}

// How a widget right under a canvas moves with the screen's reach: whole by its middle, a large one
// by each of its edges.
TEST(ScreenLayoutTest, ReachShiftRunsFromTheBottomReachToTheTopReach) {
    struct Case {
        float centreY, top, bottom, shift;
    };
    const Case cases[] = {{1200, 100, 80, 100}, {900, 100, 80, 100},   {853.34f, 100, 80, 100},
                          {640, 100, 100, 0},   {640, 100, 80, 10},    {426.67f, 100, 80, -80},
                          {0, 100, 80, -80},    {-3000, 100, 80, -80}, {5000, 100, 80, 100},
                          {640, 0, 0, 0}};
    for (const Case& c : cases)
        EXPECT_NEAR(engine::RectTransform::ReachShift(c.centreY, c.top, c.bottom), c.shift, 0.05f)
            << c.centreY << " " << c.top << " " << c.bottom;
}

}  // namespace
