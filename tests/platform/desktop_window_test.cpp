// The desktop game in a real window under a virtual X server: it starts, draws, and a scripted
// screenshot shows the play screen's start panel.
#include <gtest/gtest.h>
#include <png.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {
// Starts Xvfb on a free display; returns its pid and display number, or -1 when it is missing.
pid_t StartXvfb(int& display) {
    int fds[2];
    if (pipe(fds) != 0) return -1;
    pid_t pid = fork();
    if (pid == 0) {
        close(fds[0]);
        std::string fd = std::to_string(fds[1]);
        execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1024x1280x24", "-nolisten", "tcp",
               static_cast<char*>(nullptr));
        _exit(127);
    }
    close(fds[1]);
    char buf[32] = {};
    ssize_t n = read(fds[0], buf, sizeof buf - 1);
    close(fds[0]);
    if (n <= 0) {
        kill(pid, SIGTERM);
        waitpid(pid, nullptr, 0);
        return -1;
    }
    display = std::atoi(buf);
    return pid;
}

bool ReadPng(const fs::path& path, int& w, int& h, std::vector<unsigned char>& rgba) {
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return false;
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, &info, nullptr);
        std::fclose(f);
        return false;
    }
    png_init_io(png, f);
    png_read_info(png, info);
    w = static_cast<int>(png_get_image_width(png, info));
    h = static_cast<int>(png_get_image_height(png, info));
    rgba.resize(static_cast<size_t>(w) * h * 4);
    std::vector<png_bytep> rows(static_cast<size_t>(h));
    for (int y = 0; y < h; ++y) rows[static_cast<size_t>(y)] = &rgba[static_cast<size_t>(y) * w * 4];
    png_read_image(png, rows.data());
    png_destroy_read_struct(&png, &info, nullptr);
    std::fclose(f);
    return true;
}
}  // namespace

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

    int w = 0, h = 0;
    std::vector<unsigned char> px;
    ASSERT_TRUE(ReadPng(shot, w, h, px));
    EXPECT_EQ(w, 360);
    EXPECT_EQ(h, 640);
    // The play scene: light interface panels over a shaded 3D track on the camera's backdrop.
    auto at = [&](int x, int y) { return &px[(static_cast<size_t>(y) * w + x) * 4]; };
    int light = 0;
    std::set<int> colours;
    for (int y = 0; y < h; y += 2)
        for (int x = 0; x < w; x += 2) {
            const unsigned char* p = at(x, y);
            if (p[0] + p[1] + p[2] > 600) ++light;
            colours.insert((p[0] >> 3) << 10 | (p[1] >> 3) << 5 | (p[2] >> 3));
        }
    int shades = static_cast<int>(colours.size());
    EXPECT_GT(light, 500);
    EXPECT_GT(shades, 40) << "a flat picture: nothing shaded was drawn";
    fs::remove_all(dir);
}
