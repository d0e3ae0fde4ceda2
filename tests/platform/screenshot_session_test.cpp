// Headless screenshots over whole sessions of level 1, drawn without any window: the start panel and
// its text, rolling and turning, a fall, the game-over panel, going on from it, and the finish with
// its fireworks. Each picture is checked against the scene dump taken at the same moment: what the
// dump says is on the screen must show where it stands.
#ifdef VOZI_HAS_DESKTOP
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "autoplay/AutoPlayer.h"
#include "platform/PngFile.h"
#include "platform/desktop/Offscreen.h"

namespace vozi::platform {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;
using vozi::testing::PngImage;

constexpr int kW = 360, kH = 640;  // half the canvas: one canvas unit is half a pixel

struct Shot {
    double at = 0;
    PngImage img;
    json dump;

    const json* Object(const std::string& name) const {
        for (const json& o : dump["objects"])
            if (o["name"] == name) return &o;
        return nullptr;
    }
    bool Has(const std::string& name) const { return Object(name) != nullptr; }
};

// A rectangle in picture pixels around a widget the dump places (canvas units from the centre).
struct Box {
    int x0, y0, x1, y1;
};
Box Around(const json& object, float width, float height) {
    const float cx = (360.f + object["position"][0].get<float>()) / 2,
                cy = (640.f - object["position"][1].get<float>()) / 2;
    return {static_cast<int>(cx - width / 4), static_cast<int>(cy - height / 4),
            static_cast<int>(cx + width / 4), static_cast<int>(cy + height / 4)};
}

// Share of the box's pixels within `tolerance` of the colour (0-1 channels, as the dump writes them).
double ShareOf(const PngImage& img, Box b, const json& colour, int tolerance = 48) {
    int hits = 0, all = 0;
    for (int y = std::max(0, b.y0); y < std::min(img.height, b.y1); ++y)
        for (int x = std::max(0, b.x0); x < std::min(img.width, b.x1); ++x, ++all) {
            const unsigned char* p = img.at(x, y);
            bool near = true;
            for (int k = 0; k < 3; ++k)
                near = near && std::abs(p[k] - std::lround(colour[k].get<double>() * 255)) <= tolerance;
            hits += near;
        }
    return all ? static_cast<double>(hits) / all : 0;
}

double MeanLight(const PngImage& img, Box b) {
    double sum = 0;
    int n = 0;
    for (int y = std::max(0, b.y0); y < std::min(img.height, b.y1); ++y)
        for (int x = std::max(0, b.x0); x < std::min(img.width, b.x1); ++x, ++n) {
            const unsigned char* p = img.at(x, y);
            sum += (p[0] + p[1] + p[2]) / 3.0;
        }
    return n ? sum / n : 0;
}

// How much the brightness varies over the box: letters and symbols on a plate vary a lot.
double LightSpread(const PngImage& img, Box b) {
    const double mean = MeanLight(img, b);
    double sum = 0;
    int n = 0;
    for (int y = std::max(0, b.y0); y < std::min(img.height, b.y1); ++y)
        for (int x = std::max(0, b.x0); x < std::min(img.width, b.x1); ++x, ++n) {
            const unsigned char* p = img.at(x, y);
            const double d = (p[0] + p[1] + p[2]) / 3.0 - mean;
            sum += d * d;
        }
    return n ? std::sqrt(sum / n) : 0;
}

// A picture that shows something: many shades, and no colour covering almost all of it.
void ExpectNotBlank(const Shot& s, const std::string& what) {
    std::map<int, int> counts;
    for (int y = 0; y < s.img.height; y += 2)
        for (int x = 0; x < s.img.width; x += 2) {
            const unsigned char* p = s.img.at(x, y);
            ++counts[(p[0] >> 3) << 10 | (p[1] >> 3) << 5 | (p[2] >> 3)];
        }
    int most = 0;
    for (auto& [c, n] : counts) most = std::max(most, n);
    EXPECT_GT(counts.size(), 60u) << what << " (t = " << s.at << "): hardly any shades";
    EXPECT_LT(most, s.img.width * s.img.height / 4 * 0.7)
        << what << " (t = " << s.at << "): one colour covers it";
}

// Text of a label shows where the label stands: some pixels of its colour, far from all of them.
void ExpectTextAt(const Shot& s, const std::string& label, float width, float height) {
    const json* o = s.Object(label);
    ASSERT_NE(o, nullptr) << label << " is not on the screen at t = " << s.at;
    const double share = ShareOf(s.img, Around(*o, width, height), (*o)["color"]);
    EXPECT_GT(share, 0.03) << label << ": no text pixels at t = " << s.at;
    EXPECT_LT(share, 0.7) << label << ": a block of colour, not letters, at t = " << s.at;
}

class ScreenshotSessionTest : public ::testing::Test {
protected:
    fs::path dir = fs::temp_directory_path() / ("vozi-session-" + std::to_string(getpid()));

    void SetUp() override {
        std::string why;
        if (!OffscreenShooter::Create(8, 8, why)) GTEST_SKIP() << "no windowless OpenGL here: " << why;
        fs::remove_all(dir);
        fs::create_directories(dir / "data");
        std::ofstream(dir / "data" / "settings.json") << R"({"simulatedAdFill": "off"})";
    }
    void TearDown() override { fs::remove_all(dir); }

    // Runs the game headless with `commands` (a script) plus a picture and a dump at each of `times`.
    std::vector<Shot> Play(const std::string& commands, const std::vector<double>& times,
                           const std::string& replay = {}) {
        std::ostringstream script;
        script << commands;
        for (size_t i = 0; i < times.size(); ++i) {
            script << "at " << times[i] << " screenshot "
                   << (dir / ("s" + std::to_string(i) + ".png")).string() << "\n";
            script << "at " << times[i] << " dump " << (dir / ("s" + std::to_string(i) + ".json")).string()
                   << "\n";
        }
        script << "at " << times.back() + 0.1 << " quit\n";
        std::ofstream(dir / "script.txt") << script.str();
        std::string cmd = std::string(VOZI_BINARY) + " --headless --seed 1 --window " + std::to_string(kW) +
                          "x" + std::to_string(kH) + " --data-dir " + (dir / "data").string() + " --script " +
                          (dir / "script.txt").string() + (replay.empty() ? "" : " --replay " + replay) +
                          " > " + (dir / "out.txt").string() + " 2>&1";
        int status = std::system(cmd.c_str());
        EXPECT_EQ(status, 0) << std::ifstream(dir / "out.txt").rdbuf();
        std::vector<Shot> shots;
        for (size_t i = 0; i < times.size(); ++i) {
            Shot s;
            s.at = times[i];
            const std::string stem = (dir / ("s" + std::to_string(i))).string();
            if (!vozi::testing::ReadPng(stem + ".png", s.img)) {
                ADD_FAILURE() << "no picture at t = " << times[i] << "; log:\n"
                              << std::ifstream(dir / "data" / "vozi.log").rdbuf();
                return {};
            }
            EXPECT_EQ(s.img.width, kW);
            EXPECT_EQ(s.img.height, kH);
            std::ifstream(stem + ".json") >> s.dump;
            shots.push_back(std::move(s));
        }
        return shots;
    }
};

float BallHeight(const Shot& s) {
    const json* ball = s.Object("Vozi");
    return ball ? (*ball)["position"][1].get<float>() : -100.f;
}

TEST_F(ScreenshotSessionTest, StartTurnFallGameOverAndGoingOnShowTheInterface) {
    // Start, one tap that turns the ball, then a tap every two seconds (each fall waits for one)
    // until the lives are gone.
    std::ostringstream commands;
    commands << "at 1.2 click TutorialCover\nat 1.6 click startBtn\nat 2.4 tap\n";
    for (double t = 4; t < 24; t += 2) commands << "at " << t << " tap\n";
    std::vector<double> times{1.4, 2.2, 2.6};
    for (double t = 3; t < 24; t += 0.5) times.push_back(t);
    const std::vector<Shot> shots = Play(commands.str(), times);
    ASSERT_EQ(shots.size(), times.size());
    for (const Shot& s : shots) ExpectNotBlank(s, "a moment of the session");

    // The start: the light start panel stands out from the backdrop, the start text shows over the ball.
    const Shot& start = shots[0];
    ASSERT_TRUE(start.Has("startPanel"));
    const Box panel = Around(*start.Object("startPanel"), 560, 300);
    const Box backdrop{0, 0, kW, 40};  // the sky above the panel
    EXPECT_GT(std::fabs(MeanLight(start.img, panel) - MeanLight(start.img, backdrop)), 60);
    ExpectTextAt(start, "startBtnTxt", 560, 160);

    // Rolling, then turned by the tap: on the track, the start panel gone from where it stood.
    for (const Shot* s : {&shots[1], &shots[2]}) {
        EXPECT_FALSE(s->Has("TutorialCover"));
        EXPECT_GT(BallHeight(*s), 0.5f) << "on the track at t = " << s->at;
        EXPECT_GT(std::fabs(MeanLight(s->img, panel) - MeanLight(start.img, panel)), 20) << "t = " << s->at;
    }

    // A fall, then the game-over panel: it darkens the play screen and names its controls.
    const Shot* fall = nullptr;
    const Shot* over = nullptr;
    for (const Shot& s : shots) {
        if (!fall && BallHeight(s) < 0) fall = &s;
        if (!over && s.Has("tryAgainBtn")) over = &s;
    }
    ASSERT_NE(fall, nullptr) << "the ball never fell";
    ASSERT_NE(over, nullptr) << "no game over";
    EXPECT_LT(fall->at, over->at);
    EXPECT_LT(MeanLight(over->img, {0, 0, kW, kH}), MeanLight(fall->img, {0, 0, kW, kH}) - 10);
    ExpectTextAt(*over, "gameFinishTitle", 500, 90);
    for (const char* control : {"tryAgainBtn", "resumeBtn"}) {
        ASSERT_TRUE(over->Has(control)) << control;
        EXPECT_GT(LightSpread(over->img, Around(*over->Object(control), 124, 124)), 15)
            << control << ": a symbol and a name on it";
    }

    // The same session again (it repeats exactly), this time pressing the resume control: the panel
    // goes and the ball is back on the track, waiting for the tap that starts it.
    commands << "at " << over->at + 0.5 << " click resumeBtn\n";
    const std::vector<Shot> after = Play(commands.str(), {over->at, over->at + 1.0});
    ASSERT_EQ(after.size(), 2u);
    EXPECT_TRUE(after[0].Has("tryAgainBtn")) << "the repeat reaches the same game over";
    const Shot& onAgain = after[1];
    ExpectNotBlank(onAgain, "going on");
    EXPECT_FALSE(onAgain.Has("tryAgainBtn"));
    EXPECT_GT(BallHeight(onAgain), 0.5f);
    EXPECT_GT(MeanLight(onAgain.img, {0, 0, kW, kH}), MeanLight(after[0].img, {0, 0, kW, kH}) + 10)
        << "no longer darkened";
}

TEST_F(ScreenshotSessionTest, TheFinishShowsTheResultPanelAndFireworks) {
    // The autoplayer's presses for level 1 replayed into the game, frame for frame.
    autoplay::AutoPlayOptions options;
    options.levelNum = 1;
    options.seed = 1;
    const autoplay::AutoPlayResult played = autoplay::AutoPlay(options);
    ASSERT_TRUE(played.passed) << played.what;
    std::ofstream replay(dir / "replay.txt");
    replay << "vozi-replay 1\nseed 1\nscene 2\nclock 1700000000\n";
    for (const autoplay::RecordedPress& p : played.presses)
        replay << "frame " << p.frame << " down " << p.x << " " << p.y << "\nframe " << p.frame + 1 << " up "
               << p.x << " " << p.y << "\n";
    replay.close();

    const double end = played.seconds;
    const std::vector<Shot> shots =
        Play("", {end - 1.0, end + 1.5, end + 3.0, end + 4.5}, (dir / "replay.txt").string());
    ASSERT_EQ(shots.size(), 4u);
    for (const Shot& s : shots) ExpectNotBlank(s, "the finish");
    EXPECT_TRUE(shots[0].Has("platformFinish")) << "the finish platform is laid before the ball reaches it";
    EXPECT_GT(BallHeight(shots[0]), 0.5f) << "the replay follows the autoplayer's attempt";

    const Shot* result = nullptr;
    for (const Shot& s : shots)
        if (!result && s.Has("fireworksPanel") && s.Has("gameFinishTitle")) result = &s;
    ASSERT_NE(result, nullptr) << "no finish presentation";
    ExpectTextAt(*result, "gameFinishTitle", 500, 90);
    // The fireworks burst in their colours in the band between the top row and the title.
    int bright = 0;
    std::set<int> hues;
    for (const Shot* s = result; s != shots.data() + shots.size(); ++s)
        for (int y = 55; y < 95; ++y)
            for (int x = 0; x < kW; ++x) {
                const unsigned char* p = s->img.at(x, y);
                const int hi = std::max({p[0], p[1], p[2]}), lo = std::min({p[0], p[1], p[2]});
                if (hi > 150 && hi - lo > 80) {
                    ++bright;
                    hues.insert((p[0] > 150) << 2 | (p[1] > 150) << 1 | (p[2] > 150));
                }
            }
    EXPECT_GT(bright, 200) << "no coloured sparks";
    EXPECT_GE(hues.size(), 3u) << "sparks of several colours";
}

}  // namespace
}  // namespace vozi::platform
#endif
