/*
 * Builds a tutorial picture whose small scenes are animated by clips rather than by running the
 * game. BuildTutorialPicture describes each scene as data: platform cells, timed ball positions,
 * tap times and extra tracks. AddTutorialScene turns that data into a group of widgets under the
 * picture and a state named "Tutorial" plus the scene's id on the picture's animator. All scenes
 * share that one animator, and each state switches its own group on and the other groups off. The
 * ball, the finger and the extra tracks of a scene are timed by hand against each other, so a
 * change to one time usually means changing the others.
 */
#include "content/TutorialPicture.h"

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "content/Clips.h"
#include "content/Palette.h"
#include "content/Widgets.h"

namespace vozi::content {

using engine::AnimationTrack;
using engine::Color;
using engine::GameObject;
using engine::Transform;
using engine::Vector2;
using engine::Vector3;

namespace {

// One tutorial's little scene: platforms seen from above, the ball and the finger that taps.
struct TutorialScene {
    // The scenes below fill these fields by position, so a new or moved field changes the meaning
    // of every initialiser. Times are in seconds from the start of the clip.
    std::string id;
    std::vector<Vector2> cells;                   // platform centres
    std::vector<Color> cellColors;                // per cell; missing ones are plain
    std::vector<std::pair<float, Vector3>> ball;  // the ball's path over time
    std::vector<float> taps;                      // times the finger taps
    float length = 3.f;
    std::vector<AnimationTrack> extra;  // more tracks on the scene's own objects
};

// Distance between neighbouring cell centres. Tiles are drawn 4 smaller, 40 units, which leaves a
// seam between them. The scenes write their centres out as numbers in steps of 44, so changing
// this value alone resizes the tiles without moving them.
constexpr float kCell = 44;

// The props callback receives the group's transform and creates the scene's own objects. Tracks in
// scene.extra find those objects by child name, so the names in both places must match.
void AddTutorialScene(GameObject* picture, const TutorialScene& scene, const std::vector<std::string>& allIds,
                      const std::function<void(Transform*)>& props = {}) {
    const std::string group = "Scene" + scene.id;
    GameObject* g = Widget(group, picture->transform(), {0, 0}, {360, 360});
    for (size_t i = 0; i < scene.cells.size(); ++i) {
        const Color c = i < scene.cellColors.size() ? scene.cellColors[i] : Color::Bytes(250, 250, 255);
        Picture(Widget("Cell" + std::to_string(i), g->transform(), scene.cells[i], {kCell - 4, kCell - 4}),
                c);
    }
    if (props) props(g->transform());
    // Scene 1a has no ball, and front() on an empty vector is undefined, so both the glyph and its
    // track depend on this check.
    if (!scene.ball.empty())
        Glyph("Ball", g->transform(), {scene.ball.front().second.x, scene.ball.front().second.y}, 40,
              "\u25CF", kGold);
    engine::Text* finger = Glyph("Finger", g->transform(), {120, -130}, 70, "\u261D", kDark);
    // The finger starts transparent and shows only through the alpha track built below.
    finger->color.a = 0;

    std::vector<AnimationTrack> tracks;
    // Every clip carries a track for every scene, so entering one state also hides whichever scene
    // was shown before it.
    for (const auto& other : allIds)
        tracks.push_back(AnimationTrack::Active("Scene" + other, {{0, other == scene.id}}));
    // Track paths start at the picture, which holds the animator, so a child needs its group in
    // front, as in "Scene4/Ball".
    auto path = [&](const std::string& child) { return group + "/" + child; };
    if (!scene.ball.empty()) tracks.push_back(AnimationTrack::Position(path("Ball"), scene.ball));
    std::vector<std::pair<float, float>> tapKeys{{0, 0}};
    // The finger fades in over 0.12 s, is fully visible at the tap and is gone 0.25 s later: a tap
    // at 0.8 gives keys at 0.68, 0.8 and 1.05.
    for (float t : scene.taps) {
        tapKeys.push_back({t - 0.12f, 0});
        tapKeys.push_back({t, 1});
        tapKeys.push_back({t + 0.25f, 0});
    }
    // This key is the only place where the scene's length enters the clip. Without taps it also
    // keeps the finger at zero throughout.
    tapKeys.push_back({scene.length, 0});
    tracks.push_back(AnimationTrack::Alpha(path("Finger"), tapKeys));
    // Copied because the scene is const and the path has to be rewritten from "Star" to
    // "Scene1a/Star".
    for (AnimationTrack t : scene.extra) {
        t.path = path(t.path);
        tracks.push_back(std::move(t));
    }
    AnimatorOf(picture)->AddState("Tutorial" + scene.id, Clip(std::move(tracks), true));
    // The group stays hidden until its state's active track turns it on.
    g->SetActive(false);
}

// Keys that move the ball from cell to cell, `step` seconds each, starting at `t0`.
std::vector<std::pair<float, Vector3>> Roll(const std::vector<Vector2>& cells, float step, float t0 = 0) {
    std::vector<std::pair<float, Vector3>> keys;
    for (size_t i = 0; i < cells.size(); ++i)
        keys.push_back({t0 + step * static_cast<float>(i), {cells[i].x, cells[i].y, 0}});
    return keys;
}

}  // namespace

Transform* BuildTutorialPicture(const char* name, Transform* parent, float x, float y) {
    GameObject* picture = Widget(name, parent, {x, y}, {360, 360});
    Picture(picture, Color::Bytes(190, 205, 235), "tutorial");
    // Every scene's id must be listed here. A scene left out would get no active track, so its own
    // state could not show it and other states could not hide it.
    const std::vector<std::string> ids = {"1", "1a", "2", "4", "1000", "5", "9", "13"};
    const Color jump = Color::Bytes(255, 170, 60), stop = Color::Bytes(240, 80, 80);

    {  // 1: a tap turns the ball at each corner.
        // With 0.3 s per cell, the corners at indices 1, 3, 5 and 7 are reached at 0.3, 0.9, 1.5
        // and 2.1, which are the tap times. The ball arrives at 3.0 and rests until 3.3.
        std::vector<Vector2> cells = {{-132, -88}, {-88, -88}, {-88, -44}, {-88, 0}, {-44, 0}, {0, 0},
                                      {0, 44},     {0, 88},    {44, 88},   {88, 88}, {132, 88}};
        AddTutorialScene(picture, {"1", cells, {}, Roll(cells, 0.3f), {0.3f, 0.9f, 1.5f, 2.1f}, 3.3f, {}},
                         ids);
    }
    {  // 1a: one more star at a faster speed.
        TutorialScene sc{"1a", {}, {}, {}, {1.f}, 2.f, {}};
        // The pulse of the middle panel ends at 1.0, just as the finger taps and the star reaches
        // full alpha.
        sc.extra.push_back(AnimationTrack::Scale(
            "Speed2",
            {{0, Vector3::One()}, {0.5f, {1.25f, 1.25f, 1}}, {1.f, Vector3::One()}, {2.f, Vector3::One()}}));
        sc.extra.push_back(AnimationTrack::Alpha("Star", {{0, 0.2f}, {1.f, 1}, {2.f, 0.2f}}));
        AddTutorialScene(picture, sc, ids, [](Transform* t) {
            for (int i = 1; i <= 3; ++i) {
                GameObject* b = Widget("Speed" + std::to_string(i), t,
                                       {-110.f + 110.f * static_cast<float>(i - 1), -40}, {90, 70});
                Picture(b, kSpeedColors[i - 1]);
                Label("Txt", b->transform(), {0, 0}, {90, 70}, 38, kDark, std::to_string(i), true);
            }
            Glyph("Star", t, {0, 60}, 90, "\u2605", kGold);
        });
    }
    {  // 2: crash into a Ruzivo for a zombie.
        std::vector<Vector2> cells = {{-132, -20}, {-88, -20}, {-44, -20}, {0, -20},
                                      {44, -20},   {88, -20},  {132, -20}};
        TutorialScene sc{"2", cells, {}, Roll(cells, 0.35f), {}, 3.f, {}};
        // At 1.05, three steps of 0.35, the ball is at x = 0, one cell before the figure at 44.
        // The figure vanishes then and "+1" starts to appear.
        sc.extra.push_back(AnimationTrack::Active("Ruzivo", {{0, true}, {1.05f, false}}));
        sc.extra.push_back(AnimationTrack::Alpha("Plus", {{0, 0}, {1.05f, 0}, {1.15f, 1}, {2.2f, 0}}));
        sc.extra.push_back(
            AnimationTrack::Position("Plus", {{0, {44, 40, 0}}, {1.05f, {44, 40, 0}}, {2.2f, {44, 110, 0}}}));
        AddTutorialScene(picture, sc, ids, [](Transform* t) {
            Glyph("Ruzivo", t, {44, -20}, 56, "\u2620", kZombie);
            Label("Plus", t, {44, 40}, {120, 50}, 36, kZombie, "+1", true);
        });
    }
    {  // 4: a fall puts the ball back at the checkpoint.
        std::vector<Vector2> cells = {{-132, -60}, {-88, -60}, {-44, -60}, {0, -60},
                                      {44, -60},   {44, -16},  {44, 28}};
        TutorialScene sc{"4", cells, {}, {}, {}, 3.4f, {}};
        // The ball runs past the corner at x = 44 to 100, off the cells. The jump back to -44
        // takes only 0.01 s so that no slide is seen.
        sc.ball = {{0, {-132, -60, 0}},   {1.2f, {44, -60, 0}},   {1.6f, {100, -60, 0}},
                   {1.7f, {100, -60, 0}}, {1.71f, {-44, -60, 0}}, {2.4f, {-44, -60, 0}},
                   {3.4f, {44, -60, 0}}};
        // Full size returns at 1.71, the moment the alpha track below reaches zero, so the ball
        // fades in at the flag already restored.
        sc.extra.push_back(AnimationTrack::Scale("Ball", {{0, Vector3::One()},
                                                          {1.45f, Vector3::One()},
                                                          {1.7f, {0.1f, 0.1f, 1}},
                                                          {1.71f, Vector3::One()}}));
        sc.extra.push_back(
            AnimationTrack::Alpha("Ball", {{0, 1}, {1.7f, 1}, {1.71f, 0}, {1.9f, 0}, {2.2f, 1}}));
        AddTutorialScene(picture, sc, ids, [](Transform* t) {
            Glyph("Flag", t, {-44, -16}, 52, "\u2691", kAccent);
        });
    }
    {  // 1000: endless, the ball speeds up.
        std::vector<Vector2> cells = {{-154, 0}, {-110, 0}, {-66, 0}, {-22, 0},
                                      {22, 0},   {66, 0},   {110, 0}, {154, 0}};
        TutorialScene sc{"1000", cells, {}, {}, {}, 2.6f, {}};
        // Written by hand because Roll has one fixed step: the time per cell drops from 0.5 to 0.3
        // to 0.2 s.
        sc.ball = {{0, {-154, 0, 0}},  {1.f, {-66, 0, 0}},  {1.6f, {22, 0, 0}},
                   {2.f, {110, 0, 0}}, {2.2f, {154, 0, 0}}, {2.6f, {154, 0, 0}}};
        AddTutorialScene(picture, sc, ids, [](Transform* t) {
            Glyph("Infinity", t, {0, 100}, 110, "\u221E", kBlue);
        });
    }
    {  // 5: a tap on a jump platform jumps the gap.
        // The cell at x = 0 is left out to make the gap. Colours go by index, so the third cell,
        // at -44, is the jump platform and those after it fall back to plain.
        std::vector<Vector2> cells = {{-132, 0}, {-88, 0}, {-44, 0}, {44, 0}, {88, 0}, {132, 0}};
        TutorialScene sc{"5", cells,  {Color::Bytes(250, 250, 255), Color::Bytes(250, 250, 255), jump},
                         {},  {0.8f}, 2.6f,
                         {}};
        sc.ball = {{0, {-132, 0, 0}},
                   {0.8f, {-44, 0, 0}},
                   {1.3f, {44, 0, 0}},
                   {1.8f, {132, 0, 0}},
                   {2.6f, {132, 0, 0}}};
        // Seen from above, height is shown as size: the ball is largest at 1.05, halfway between
        // take-off at 0.8 and landing at 1.3.
        sc.extra.push_back(AnimationTrack::Scale(
            "Ball",
            {{0, Vector3::One()}, {0.8f, Vector3::One()}, {1.05f, {1.7f, 1.7f, 1}}, {1.3f, Vector3::One()}}));
        AddTutorialScene(picture, sc, ids);
    }
    {  // 9: a tap on a stop platform stops the ball, the next one starts it again.
        std::vector<Vector2> cells = {{-132, 0}, {-88, 0}, {-44, 0}, {0, 0}, {44, 0}, {88, 0}, {132, 0}};
        TutorialScene sc{
            "9",
            cells,
            {Color::Bytes(250, 250, 255), Color::Bytes(250, 250, 255), Color::Bytes(250, 250, 255), stop},
            {},
            {0.9f, 1.9f},
            3.f,
            {}};
        // Two equal positions at 0.9 and 1.9 hold the ball on the stop cell, index 3, between the
        // two taps.
        sc.ball = {
            {0, {-132, 0, 0}}, {0.9f, {0, 0, 0}}, {1.9f, {0, 0, 0}}, {2.8f, {132, 0, 0}}, {3.f, {132, 0, 0}}};
        AddTutorialScene(picture, sc, ids);
    }
    {  // 13: turns, jumps and stops together.
        std::vector<Vector2> cells = {{-132, -88}, {-88, -88}, {-44, -88}, {-44, -44}, {-44, 44},
                                      {0, 44},     {44, 44},   {88, 44},   {88, 88},   {132, 88}};
        const Color plain = Color::Bytes(250, 250, 255);
        TutorialScene sc{"13",
                         cells,
                         {plain, plain, plain, jump, plain, plain, stop, plain, plain, plain},
                         {},
                         {0.6f, 0.9f, 1.8f, 2.5f, 3.f},
                         3.8f,
                         {}};
        // The jump leaves index 3 at 0.9 and lands 88 units on at 1.4, with the size peak at 1.15
        // between them. The ball then waits on the stop cell, index 6, from 1.8 to 2.5.
        sc.ball = {{0, {-132, -88, 0}},  {0.6f, {-44, -88, 0}}, {0.9f, {-44, -44, 0}}, {1.4f, {-44, 44, 0}},
                   {1.8f, {44, 44, 0}},  {2.5f, {44, 44, 0}},   {2.8f, {88, 44, 0}},   {3.f, {88, 88, 0}},
                   {3.3f, {132, 88, 0}}, {3.8f, {132, 88, 0}}};
        sc.extra.push_back(AnimationTrack::Scale(
            "Ball",
            {{0, Vector3::One()}, {0.9f, Vector3::One()}, {1.15f, {1.7f, 1.7f, 1}}, {1.4f, Vector3::One()}}));
        AddTutorialScene(picture, sc, ids);
    }
    return picture->transform();
}

}  // namespace vozi::content
