#pragma once
// Reading the game's PNG screenshots back in tests, and starting a virtual X server for tests of
// the window.
#include <png.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace vozi::testing {

struct PngImage {
    int width = 0, height = 0;
    std::vector<unsigned char> rgba;
    const unsigned char* at(int x, int y) const { return &rgba[(static_cast<size_t>(y) * width + x) * 4]; }
};

inline bool ReadPng(const std::filesystem::path& path, PngImage& out) {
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
    out.width = static_cast<int>(png_get_image_width(png, info));
    out.height = static_cast<int>(png_get_image_height(png, info));
    out.rgba.resize(static_cast<size_t>(out.width) * out.height * 4);
    std::vector<png_bytep> rows(static_cast<size_t>(out.height));
    for (int y = 0; y < out.height; ++y)
        rows[static_cast<size_t>(y)] = &out.rgba[static_cast<size_t>(y) * out.width * 4];
    png_read_image(png, rows.data());
    png_destroy_read_struct(&png, &info, nullptr);
    std::fclose(f);
    return true;
}

// Starts Xvfb on a free display; returns its pid and display number, or -1 when it is missing.
inline pid_t StartXvfb(int& display) {
    // Xvfb picks a free display itself; when several start at once on a shared machine one can lose
    // the race for a display and end, so a server that is gone right after it named its display is
    // started again.
    for (int attempt = 0; attempt < 4; ++attempt) {
        int fds[2];
        if (pipe(fds) != 0) return -1;
        pid_t pid = fork();
        if (pid == 0) {
            close(fds[0]);
            std::string fd = std::to_string(fds[1]);
            execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1024x1280x24", "-nolisten",
                   "tcp", static_cast<char*>(nullptr));
            _exit(127);
        }
        close(fds[1]);
        // Xvfb writes the number and then a newline in two writes, and dies when the second finds
        // the pipe closed: read up to the newline before closing.
        char buf[32] = {};
        ssize_t n = 0;
        while (n < static_cast<ssize_t>(sizeof buf) - 1 && (n == 0 || buf[n - 1] != '\n')) {
            const ssize_t got = read(fds[0], buf + n, sizeof buf - 1 - static_cast<size_t>(n));
            if (got <= 0) break;
            n += got;
        }
        close(fds[0]);
        usleep(100000);
        int status = 0;
        if (n > 0 && waitpid(pid, nullptr, WNOHANG) == 0) {
            display = std::atoi(buf);
            return pid;
        }
        kill(pid, SIGTERM);
        waitpid(pid, &status, 0);
        if (WIFEXITED(status) && WEXITSTATUS(status) == 127) return -1;  // no Xvfb at all
    }
    return -1;
}

}  // namespace vozi::testing
