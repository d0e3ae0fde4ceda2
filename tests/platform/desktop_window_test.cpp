// The desktop game in a real window under a virtual X server: it starts, draws, and a scripted
// screenshot shows the play screen's start panel.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "platform/PngFile.h"

namespace fs = std::filesystem;

using vozi::testing::PngImage;
using vozi::testing::ReadPng;
using vozi::testing::StartXvfb;

TEST(DesktopWindow, StartsDrawsAndTakesAScriptedScreenshot) {
    int display = -1;
    pid_t xvfb = StartXvfb(display);
    if (xvfb < 0) GTEST_SKIP() << "Xvfb is not installed (scripts/install-deps.sh installs it)";
    fs::path dir = fs::temp_directory_path() / ("vozi-desktop-" + std::to_string(getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    fs::path shot = dir / "shot.png";
    std::ofstream(dir / "s.txt") << "at 1 screenshot " << shot.string() << "\nat 1.2 quit\n";
    std::string cmd = "DISPLAY=:" + std::to_string(display) + " " + VOZI_BINARY + " --data-dir " +
                      dir.string() + " --size 360x640 --script " + (dir / "s.txt").string() + " > " +
                      (dir / "out.txt").string() + " 2>&1";
    int status = std::system(cmd.c_str());
    kill(xvfb, SIGTERM);
    waitpid(xvfb, nullptr, 0);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << std::ifstream(dir / "out.txt").rdbuf();

    PngImage img;
    ASSERT_TRUE(ReadPng(shot, img));
    const int w = img.width, h = img.height;
    EXPECT_EQ(w, 360);
    EXPECT_EQ(h, 640);
    // The play scene: light interface panels over a shaded 3D track on the camera's backdrop.
    int light = 0;
    std::set<int> colours;
    for (int y = 0; y < h; y += 2)
        for (int x = 0; x < w; x += 2) {
            const unsigned char* p = img.at(x, y);
            if (p[0] + p[1] + p[2] > 600) ++light;
            colours.insert((p[0] >> 3) << 10 | (p[1] >> 3) << 5 | (p[2] >> 3));
        }
    int shades = static_cast<int>(colours.size());
    EXPECT_GT(light, 500);
    EXPECT_GT(shades, 40) << "a flat picture: nothing shaded was drawn";
    fs::remove_all(dir);
}

namespace {

int CountLines(const fs::path& file, const std::string& what) {
    std::ifstream in(file);
    int n = 0;
    for (std::string line; std::getline(in, line);)
        if (line.find(what) != std::string::npos) ++n;
    return n;
}

// Polls until `done` holds, at most `seconds`; whether it held.
template <class Fn>
bool WaitFor(Fn done, double seconds) {
    for (int i = 0; i < static_cast<int>(seconds * 50); ++i) {
        if (done()) return true;
        usleep(20000);
    }
    return done();
}

}  // namespace

// A player with only a keyboard: Enter closes level 1's tutorial and starts, Space turns at the
// first corner, and after the fall at the next one Enter continues. The window runs on its own
// clock; the keys come from xdotool, the progress is read from the log's line per platform passed.
TEST(DesktopWindow, AKeyboardAloneStartsTurnsAndContinuesAfterAFall) {
    if (std::system("command -v xdotool > /dev/null 2>&1") != 0) GTEST_SKIP() << "xdotool is not installed";
    int display = -1;
    pid_t xvfb = StartXvfb(display);
    if (xvfb < 0) GTEST_SKIP() << "Xvfb is not installed (scripts/install-deps.sh installs it)";
    fs::path dir = fs::temp_directory_path() / ("vozi-keys-" + std::to_string(getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    std::ofstream(dir / "settings.json") << "{\"simulatedAdFill\": \"off\"}\n";
    const std::string env = "DISPLAY=:" + std::to_string(display) + " ";
    const fs::path log = dir / "vozi.log";
    pid_t game = fork();
    if (game == 0) {
        const std::string cmd = "exec env " + env + VOZI_BINARY + " --data-dir " + dir.string() +
                                " --size 360x640 --max-seconds 120 > " + (dir / "out.txt").string() + " 2>&1";
        execl("/bin/sh", "sh", "-c", cmd.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    auto key = [&](const char* name) {
        return std::system((env + "xdotool search --sync --name '^Vozi$' windowfocus --sync key " + name +
                            " > /dev/null 2>&1")
                               .c_str()) == 0;
    };
    const std::string passed = "normalPlat : Vozi";
    bool started = false, turned = false, continued = false;
    int beforeContinue = 0;
    if (WaitFor([&] { return CountLines(log, "DIFFICULT") > 0; }, 30) && key("Return") &&
        (usleep(300000), key("Return"))) {
        started = WaitFor([&] { return CountLines(dir / "events.jsonl", "\"GameStart\"") > 0; }, 10);
        // Off the two start cells and onto the corner: turn there.
        if (started && WaitFor([&] { return CountLines(log, passed) >= 2; }, 10) && key("space"))
            turned =
                WaitFor([&] { return CountLines(log, passed) >= 7; }, 10);  // along the row beyond the corner
        if (turned) {
            // Untouched at the next corner the ball rolls off; it is put back and waits, nothing passes.
            int last = -1;
            WaitFor(
                [&] {
                    const int now = CountLines(log, passed);
                    const bool still = now == last;
                    last = now;
                    if (!still) usleep(1500000);
                    return still;
                },
                20);
            beforeContinue = CountLines(log, passed);
            continued =
                key("Return") && WaitFor([&] { return CountLines(log, passed) > beforeContinue; }, 10);
        }
    }
    kill(game, SIGTERM);
    waitpid(game, nullptr, 0);
    kill(xvfb, SIGTERM);
    waitpid(xvfb, nullptr, 0);
    EXPECT_TRUE(started) << std::ifstream(log).rdbuf();
    EXPECT_TRUE(turned);
    EXPECT_TRUE(continued) << "platforms passed before the continue: " << beforeContinue;
    fs::remove_all(dir);
}
