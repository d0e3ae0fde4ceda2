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
    std::string cmd = "DISPLAY=:" + std::to_string(display) + " " + VOZI_BINARY + " --data-dir " + dir.string() +
                      " --size 360x640 --script " + (dir / "s.txt").string() + " > " + (dir / "out.txt").string() +
                      " 2>&1";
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
