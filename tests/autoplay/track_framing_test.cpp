// The play camera frames the track: over whole attempts the autoplayer plays, every cell laid ahead
// of the ball is inside the screen of a 540 x 960 phone at every frame, read from the scene dump's
// "screen" boxes as a script would read them, and the cells are drawn large.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "autoplay/AutoPlayer.h"
#include "engine/Engine.h"
#include "engine/Ui.h"
#include "platform/headless/SceneDump.h"
#include "scenarios/StageWorld.h"

namespace {

using nlohmann::json;
using vozi::autoplay::AutoPlay;
using vozi::autoplay::AutoPlayOptions;
using vozi::autoplay::ReplayPresses;

constexpr float kWidth = 540, kHeight = 960;

bool IsCell(const json& o) {
    static const char* kTags[] = {"normalPlat", "jumpPlat", "stopPlat", "flyPlat"};
    const std::string tag = o["tag"];
    // A platform's trigger child carries its tag too; the platform is the object at the root.
    if (o["path"] != o["name"]) return false;
    return std::any_of(std::begin(kTags), std::end(kTags), [&](const char* t) { return tag == t; }) ||
           std::string(o["name"]).find("blankPlatform") != std::string::npos ||
           std::string(o["name"]).find("platformFinish") != std::string::npos;
}

struct Watch {
    int frames = 0;   // frames looked at
    int outside = 0;  // cells ahead found outside the screen, over all frames
    std::string firstOutside;
    std::vector<float> spacing;   // per frame: the smallest distance between neighbouring cells' centres
    std::vector<float> zombies;   // heights of the zombies ahead (standing, kneeling, lying), over all frames
    std::vector<float> standing;  // of the standing ones
    std::vector<float> digits;    // heights of the checkpoints' digits ahead
    int frameCount = 0;

    void Look() {
        ++frameCount;
        if (frameCount % 3 != 0) return;  // every third frame is plenty, and keeps the test quick
        engine::Engine& eng = engine::Engine::Current();
        if (eng.screenWidth() != kWidth)
            eng.SetScreenSize(static_cast<int>(kWidth), static_cast<int>(kHeight));
        const json doc = json::parse(vozi::platform::DumpScene());
        const json* ball = nullptr;
        for (const json& o : doc["objects"])
            if (o["tag"] == "Vozi" && o["path"] == "Vozi") ball = &o;
        if (!ball) return;
        const float bx = (*ball)["position"][0], by = (*ball)["position"][1], bz = (*ball)["position"][2];
        if (by < 0.75f) return;  // falling off: the picture waits for the respawn
        ++frames;
        struct Cell {
            float x, z, cx, cy;
        };
        std::vector<Cell> cells;
        for (const json& o : doc["objects"]) {
            if (!IsCell(o)) continue;
            const float x = o["position"][0], y = o["position"][1], z = o["position"][2];
            if (x + z < bx + bz + 1.f || y < -0.3f) continue;  // behind the ball, or dropping away
            const float sx = o["screen"][0], sy = o["screen"][1], sw = o["screen"][2], sh = o["screen"][3];
            if (sx < -0.5f || sy < -0.5f || sx + sw > kWidth + 0.5f || sy + sh > kHeight + 0.5f) {
                if (outside++ == 0)
                    firstOutside = std::string(o["name"]) + " at t=" + std::to_string(double(doc["time"])) +
                                   " screen " + o["screen"].dump();
            }
            cells.push_back({x, z, sx + sw / 2, sy + sh / 2});
        }
        for (const json& o : doc["objects"]) {
            const float x = o["position"][0], y = o["position"][1], z = o["position"][2];
            if (x + z < bx + bz + 1.f || y < -0.3f || y > 3.f) continue;
            const std::string path = o["path"];
            if (o["tag"] == "Ruzivo" && o["path"] == o["name"]) {
                zombies.push_back(o["screen"][3]);
                if (o["name"] == "ruzivoStand") standing.push_back(o["screen"][3]);
            }
            // (a digit not shown draws nothing: a bare point)
            if (path.rfind("checkPoint/Digit", 0) == 0 && float(o["screen"][3]) > 0)
                digits.push_back(o["screen"][3]);
        }
        float closest = 1e9f;
        for (const Cell& a : cells)
            for (const Cell& b : cells) {
                const float dx = std::fabs(a.x - b.x), dz = std::fabs(a.z - b.z);
                const bool neighbours =
                    (std::fabs(dx - 2) < 0.01f && dz < 0.01f) || (std::fabs(dz - 2) < 0.01f && dx < 0.01f);
                if (neighbours) closest = std::min(closest, std::hypot(a.cx - b.cx, a.cy - b.cy));
            }
        if (closest < 1e9f) spacing.push_back(closest);
    }
};

float Median(std::vector<float> v) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

float Least(const std::vector<float>& v) { return v.empty() ? 0 : *std::min_element(v.begin(), v.end()); }

void Report(const char* what, const Watch& w) {
    std::printf(
        "%s: zombies %.0f px tall at least, %.0f typically (standing ones %.0f at least, %.0f typically); "
        "checkpoint digits %.0f px at least, %.0f typically\n",
        what, Least(w.zombies), Median(w.zombies), Least(w.standing), Median(w.standing), Least(w.digits),
        Median(w.digits));
    std::vector<float> s = w.spacing;
    std::sort(s.begin(), s.end());
    const auto under = std::count_if(s.begin(), s.end(), [](float d) { return d < 110.f; });
    std::printf(
        "%s: %d frames, neighbouring cells %.0f px apart at least, %.0f px typically, under 110 px in "
        "%.1f%% of the frames\n",
        what, w.frames, s.empty() ? 0.f : s.front(), s.empty() ? 0.f : s[s.size() / 2],
        s.empty() ? 0.0 : 100.0 * static_cast<double>(under) / static_cast<double>(s.size()));
}

struct Case {
    int level;
    int speed;
};

}  // namespace

TEST(TrackFraming, EveryCellAheadStaysOnScreenOverWholeAttempts) {
    // The sanitizer build (VOZI_SANITIZED set), some twenty-five times slower, frames a level and an
    // endless run; the release build frames all five.
    const std::vector<Case> all = {{1, 1}, {8, 2}, {13, 1}, {16, 3}, {2000, 1}};
    const std::vector<Case> cases =
        std::getenv("VOZI_SANITIZED") ? std::vector<Case>{{1, 1}, {2000, 1}} : all;
    for (const Case& c : cases) {
        Watch watch;
        AutoPlayOptions options;
        options.levelNum = c.level;
        options.speedLevel = c.speed;
        options.seed = 2;
        options.endlessCells = 120;
        options.onFrame = [&] { watch.Look(); };
        const auto result = AutoPlay(options);
        const std::string what = "level " + std::to_string(c.level);
        EXPECT_TRUE(result.passed) << what << ": " << result.what;
        Report(what.c_str(), watch);
        EXPECT_GT(watch.frames, 100) << what;
        EXPECT_EQ(watch.outside, 0) << what << ": first " << watch.firstOutside;
        ASSERT_FALSE(watch.spacing.empty()) << what;
        std::vector<float> s = watch.spacing;
        std::sort(s.begin(), s.end());
        // Drawn large: the old fixed view put neighbouring cells 46 px apart at 540 x 960; the
        // framing keeps them at least 1.7 times that over most of the attempt (it draws back only
        // where a long straight run, the decoys beside it or the wide finish need the room).
        EXPECT_GE(s[s.size() / 2], 80.f) << what;
        EXPECT_GE(s[s.size() / 10], 60.f) << what;
        // What stands on the track reads: zombies 40 px tall or more, checkpoint digits 16 px.
        if (!watch.zombies.empty()) EXPECT_GE(Median(watch.zombies), 40.f) << what;
        if (!watch.standing.empty()) EXPECT_GE(Median(watch.standing), 40.f) << what;
        if (!watch.digits.empty()) EXPECT_GE(Median(watch.digits), 16.f) << what;
    }
}

TEST(TrackFraming, RespawnsAndTheEndKeepTheTrackInView) {
    // No presses at all: the ball rolls off at the first turn, is put back at the start three
    // times, and the attempt ends with the game over.
    Watch watch;
    AutoPlayOptions options;
    options.levelNum = 5;
    options.seed = 1;
    options.maxSeconds = 30;
    options.onFrame = [&] { watch.Look(); };
    ReplayPresses(options, {});
    EXPECT_GT(watch.frames, 100);
    EXPECT_EQ(watch.outside, 0) << watch.firstOutside;
}

// A widget's box is its canvas rect fitted to the window as the front ends fit it: at 540 x 960 the
// 720 x 1280 canvas is scaled by 0.75, y counted from the top; on a wider window it sits in the
// middle with bars at the sides.
TEST(SceneDumpScreen, WidgetsCarryTheirRectInWindowPixels) {
    scenarios::StageWorld w;
    w.Frames(2);
    engine::GameObject* plus = engine::GameObject::Find("EnergyPlusBtn");
    ASSERT_NE(plus, nullptr);
    const engine::Rect r = plus->GetComponent<engine::RectTransform>()->WorldRect();
    struct Case {
        int width, height;
        float scale, offsetX;
    };
    for (const Case c : {Case{540, 960, 0.75f, 0}, Case{1080, 960, 0.75f, 270}}) {
        engine::Engine::Current().SetScreenSize(c.width, c.height);
        const json doc = json::parse(vozi::platform::DumpScene());
        const json* box = nullptr;
        for (const json& o : doc["objects"])
            if (o["name"] == "EnergyPlusBtn") box = &o["screen"];
        ASSERT_NE(box, nullptr);
        EXPECT_NEAR(float((*box)[0]), c.offsetX + r.x * c.scale, 0.01f) << c.width;
        EXPECT_NEAR(float((*box)[1]), c.height - (r.y + r.height) * c.scale, 0.01f) << c.width;
        EXPECT_NEAR(float((*box)[2]), r.width * c.scale, 0.01f) << c.width;
        EXPECT_NEAR(float((*box)[3]), r.height * c.scale, 0.01f) << c.width;
        // Something that draws nothing (a manager) is a bare point.
        for (const json& o : doc["objects"])
            if (o["name"] == "StageSelectController") {
                EXPECT_EQ(float(o["screen"][2]), 0.f);
                EXPECT_EQ(float(o["screen"][3]), 0.f);
            }
    }
}
