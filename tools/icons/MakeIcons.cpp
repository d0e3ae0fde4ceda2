// Paints the web page's home-screen icons: the ball rolling on its zigzag of platforms against the
// first world's evening sky, which is the game's own backdrop picture.
//
//   make-icons OUT_DIR
//
// writes icon-192.png, icon-512.png (the whole picture, for any use), icon-maskable-512.png (the
// ball and the track inside the middle 80 %, so a launcher may cut any shape out of it) and
// apple-touch-icon.png (180 px). The same build always paints the same pixels.
#include <png.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/desktop/Pictures.h"

namespace {

struct Rgb {
    float r, g, b;
};

Rgb Mix(Rgb a, Rgb b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}

float Coverage(float distance, float pixel) { return std::clamp(0.5f - distance / pixel, 0.f, 1.f); }

// The distance to a diamond (a platform seen from above at an angle), centre (cx, cy), half sizes.
float DiamondDistance(float x, float y, float cx, float cy, float hw, float hh) {
    return (std::abs(x - cx) / hw + std::abs(y - cy) / hh - 1) * std::min(hw, hh) * 0.7f;
}

// One icon of `size` pixels; `content` is the share of the side the ball and the track fill.
std::vector<uint8_t> Paint(const vozi::platform::Picture& sky, int size, float content) {
    std::vector<uint8_t> out(static_cast<size_t>(size) * size * 4);
    const float px = 1.f / static_cast<float>(size);  // one pixel in the icon's units (0..1)
    // The track, in units of the whole icon around its middle, before the content scale.
    struct Tile {
        float x, y;
    };
    const Tile tiles[] = {{-0.30f, 0.30f}, {-0.15f, 0.22f},  {0.00f, 0.14f},  {0.15f, 0.06f},
                          {0.00f, -0.02f}, {-0.15f, -0.10f}, {0.00f, -0.18f}, {0.15f, -0.26f}};
    const Rgb top{0.98f, 0.93f, 0.84f}, side{0.70f, 0.45f, 0.36f}, shade{0.16f, 0.05f, 0.12f};
    const Rgb ballLight{1, 1, 1}, ballDark{0.72f, 0.78f, 0.92f};
    for (int j = 0; j < size; ++j) {
        for (int i = 0; i < size; ++i) {
            const float u = (static_cast<float>(i) + 0.5f) * px, v = (static_cast<float>(j) + 0.5f) * px;
            // The sky: a square of the backdrop around the sun, at its own proportions.
            const int sx = std::clamp(static_cast<int>(u * static_cast<float>(sky.width)), 0, sky.width - 1);
            const int sy = std::clamp(static_cast<int>((0.3f + 0.5625f * v) * static_cast<float>(sky.height)),
                                      0, sky.height - 1);
            const uint8_t* s = sky.at(sx, sy);
            Rgb c{s[0] / 255.f, s[1] / 255.f, s[2] / 255.f};
            // Content coordinates: the middle of the icon is (0, 0), y grows upwards.
            const float x = (u - 0.5f) / content, y = (0.5f - v) / content, p = px / content;
            for (const Tile& t : tiles) {
                const float hw = 0.105f, hh = 0.06f;
                c = Mix(c, shade,
                        0.35f * Coverage(DiamondDistance(x, y, t.x + 0.01f, t.y - 0.05f, hw, hh), p));
                c = Mix(c, side, Coverage(DiamondDistance(x, y, t.x, t.y - 0.03f, hw, hh), p));
                c = Mix(c, top, Coverage(DiamondDistance(x, y, t.x, t.y, hw, hh), p));
            }
            // The ball on the fourth platform, lit from the upper left.
            const float bx = 0.15f, by = 0.06f + 0.11f, r = 0.11f;
            const float d = std::hypot(x - bx, y - by);
            c = Mix(c, shade,
                    0.4f * Coverage(std::hypot((x - bx - 0.02f) / 1.6f, (y - 0.045f) / 0.6f) - 0.05f, p));
            const float light =
                std::clamp(1 - std::hypot(x - bx + 0.04f, y - by - 0.045f) / (1.6f * r), 0.f, 1.f);
            c = Mix(c, Mix(ballDark, ballLight, light), Coverage(d - r, p));
            uint8_t* o = &out[(static_cast<size_t>(j) * size + i) * 4];
            o[0] = static_cast<uint8_t>(std::lround(std::clamp(c.r, 0.f, 1.f) * 255));
            o[1] = static_cast<uint8_t>(std::lround(std::clamp(c.g, 0.f, 1.f) * 255));
            o[2] = static_cast<uint8_t>(std::lround(std::clamp(c.b, 0.f, 1.f) * 255));
            o[3] = 255;
        }
    }
    return out;
}

bool WritePng(const std::string& path, const std::vector<uint8_t>& rgba, int size) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(size);
    image.height = static_cast<png_uint_32>(size);
    image.format = PNG_FORMAT_RGBA;
    if (!png_image_write_to_file(&image, path.c_str(), 0, rgba.data(), 0, nullptr)) {
        std::fprintf(stderr, "make-icons: cannot write %s: %s\n", path.c_str(), image.message);
        return false;
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: make-icons OUT_DIR\n");
        return 2;
    }
    const std::string dir = argv[1];
    const vozi::platform::Picture sky = vozi::platform::PaintPicture("bg_red");
    if (sky.empty()) {
        std::fprintf(stderr, "make-icons: the evening sky is not painted\n");
        return 1;
    }
    struct Icon {
        const char* name;
        int size;
        float content;
    };
    const Icon icons[] = {{"icon-192.png", 192, 1.f},
                          {"icon-512.png", 512, 1.f},
                          {"icon-maskable-512.png", 512, 0.8f},
                          {"apple-touch-icon.png", 180, 0.9f}};
    for (const Icon& icon : icons)
        if (!WritePng(dir + "/" + icon.name, Paint(sky, icon.size, icon.content), icon.size)) return 1;
    return 0;
}
