#include "platform/desktop/Pictures.h"

#include <algorithm>
#include <cmath>
#include <functional>

namespace vozi::platform {

namespace {

// Channels run from 0 to 1 and are not multiplied by opacity, which is passed separately.
struct Rgb {
    float r, g, b;
};
Rgb Mix(Rgb a, Rgb b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}
// Takes 0xRRGGBB: 0xffb870 gives 1, 184/255 = 0.72 and 112/255 = 0.44.
Rgb Hex(uint32_t v) { return {((v >> 16) & 255) / 255.f, ((v >> 8) & 255) / 255.f, (v & 255) / 255.f}; }

float Clamp01(float v) { return std::clamp(v, 0.f, 1.f); }
// An S-curve from 0 at e0 to 1 at e1, flat at both ends; e0 and e1 must differ, since their
// difference is the divisor. With edges 0 and 1, x = 0.25 gives 0.0625 * 2.5 = 0.156.
float Smooth(float e0, float e1, float x) {
    float t = Clamp01((x - e0) / (e1 - e0));
    return t * t * (3 - 2 * t);
}

// The rows of a picture painted at one go, from `begin` up to `end`.
struct Rows {
    // `end` is exclusive and may lie past the bottom, as Canvas clamps both: {64, 128} on a 72-row
    // digit holds rows 64 to 71.
    int begin = 0, end = 0;
};

// A small painter over a float canvas: shapes are signed distances in pixels, blended with one
// pixel of soft edge. It holds only the rows it is asked for, so that a picture can be painted in
// strips (a backdrop's whole float canvas would be 3.7 MB); every pixel comes out the same.
class Canvas {
public:
    // The lower bound for y1_ is y0_, so a band wholly outside the picture holds zero rows, never
    // a negative count. px_ is sized from y0_ and y1_ and so must stay declared after them. It
    // starts fully transparent.
    Canvas(int w, int h, Rows rows)
        : w_(w),
          h_(h),
          y0_(std::clamp(rows.begin, 0, h)),
          y1_(std::clamp(rows.end, y0_, h)),
          px_(static_cast<size_t>(w) * static_cast<size_t>(y1_ - y0_) * 4, 0.f) {}
    int w() const { return w_; }
    int h() const { return h_; }

    // Source-over blending with straight alpha. The old colour counts by its own opacity, so on an
    // empty pixel the result is exactly `c` and soft edges get no dark fringe. White at 0.5 over
    // opaque black gives grey 0.5 with opacity 1. Pixels outside the held rows are dropped here.
    void Blend(int x, int y, Rgb c, float a) {
        if (x < 0 || y < y0_ || x >= w_ || y >= y1_ || a <= 0) return;
        // Rows are stored from y0_, so the offset must come off before indexing.
        float* p = &px_[(static_cast<size_t>(y - y0_) * w_ + x) * 4];
        a = Clamp01(a);
        const float outA = a + p[3] * (1 - a);
        if (outA <= 0) return;
        p[0] = (c.r * a + p[0] * p[3] * (1 - a)) / outA;
        p[1] = (c.g * a + p[1] * p[3] * (1 - a)) / outA;
        p[2] = (c.b * a + p[2] * p[3] * (1 - a)) / outA;
        p[3] = outA;
    }

    // Every pixel: colour and opacity from its centre (in pixels).
    void Fill(const std::function<void(float x, float y, Rgb& c, float& a)>& f) { Region(0, 0, w_, h_, f); }

    void Region(float x0, float y0, float x1, float y1,
                const std::function<void(float, float, Rgb&, float&)>& f) {
        // The box is rounded outwards to whole pixels and cut to the held rows before `f` is
        // called, so shapes outside the band cost almost nothing.
        const int ix0 = std::max(0, static_cast<int>(std::floor(x0))),
                  iy0 = std::max(y0_, static_cast<int>(std::floor(y0)));
        const int ix1 = std::min(w_, static_cast<int>(std::ceil(x1))),
                  iy1 = std::min(y1_, static_cast<int>(std::ceil(y1)));
        for (int y = iy0; y < iy1; ++y)
            for (int x = ix0; x < ix1; ++x) {
                // Reset for each pixel: a callback that leaves `a` alone paints nothing there.
                Rgb c{0, 0, 0};
                float a = 0;
                f(x + 0.5f, y + 0.5f, c, a);
                Blend(x, y, c, a);
            }
    }

    // A shape given as a signed distance (negative inside) within a bounding box.
    void Shape(float x0, float y0, float x1, float y1, Rgb c, float alpha,
               const std::function<float(float, float)>& sd) {
        // The box grows by one pixel on each side because the soft edge reaches half a pixel
        // beyond the outline.
        Region(x0 - 1, y0 - 1, x1 + 1, y1 + 1, [&](float x, float y, Rgb& out, float& a) {
            out = c;
            // Coverage is 0.5 on the outline, full from half a pixel inside and nil from half a
            // pixel outside.
            a = alpha * Clamp01(0.5f - sd(x, y));
        });
    }

    void Circle(float cx, float cy, float r, Rgb c, float alpha = 1) {
        Shape(cx - r, cy - r, cx + r, cy + r, c, alpha,
              [=](float x, float y) { return std::hypot(x - cx, y - cy) - r; });
    }
    // A soft glow: full at the centre, gone at radius r.
    void Glow(float cx, float cy, float r, Rgb c, float alpha) {
        Region(cx - r, cy - r, cx + r, cy + r, [=](float x, float y, Rgb& out, float& a) {
            out = c;
            // Squaring makes the glow fade fast: halfway out, t = 0.5 leaves a quarter of `alpha`.
            float t = 1 - Clamp01(std::hypot(x - cx, y - cy) / r);
            a = alpha * t * t;
        });
    }
    void Capsule(float ax, float ay, float bx, float by, float r, Rgb c, float alpha = 1) {
        Shape(std::min(ax, bx) - r, std::min(ay, by) - r, std::max(ax, bx) + r, std::max(ay, by) + r, c,
              alpha, [=](float x, float y) { return SegmentDistance(x, y, ax, ay, bx, by) - r; });
    }
    void RoundRect(float x0, float y0, float x1, float y1, float r, Rgb c, float alpha = 1) {
        Shape(x0, y0, x1, y1, c, alpha,
              [=](float x, float y) { return RoundRectDistance(x, y, x0, y0, x1, y1, r); });
    }
    // A triangle, corners in any order.
    void Triangle(float ax, float ay, float bx, float by, float cx, float cy, Rgb c, float alpha = 1) {
        // The sign of the cross product tells which way round the corners run; multiplying by it
        // makes `edge` negative inside for either order. For (0,0), (10,0), (0,10) it is +1, and
        // the point (2,2) measures -2 from the first edge.
        const float sign = (bx - ax) * (cy - ay) - (by - ay) * (cx - ax) > 0 ? 1.f : -1.f;
        auto edge = [sign](float x, float y, float px, float py, float qx, float qy) {
            float ex = qx - px, ey = qy - py, len = std::hypot(ex, ey);
            return sign * ((x - px) * ey - (y - py) * ex) / std::max(len, 1e-6f);
        };
        Shape(std::min({ax, bx, cx}), std::min({ay, by, cy}), std::max({ax, bx, cx}), std::max({ay, by, cy}),
              c, alpha, [=](float x, float y) {
                  // The largest of the three edge distances is negative only when the point is
                  // inside all three edges.
                  return std::max(
                      {edge(x, y, ax, ay, bx, by), edge(x, y, bx, by, cx, cy), edge(x, y, cx, cy, ax, ay)});
              });
    }

    static float SegmentDistance(float x, float y, float ax, float ay, float bx, float by) {
        float px = x - ax, py = y - ay, ex = bx - ax, ey = by - ay;
        // t is the nearest point along the segment, held to its ends, which gives a capsule its
        // round caps. The floor on the divisor lets both ends coincide: t becomes 0 and the
        // distance is that to a point.
        float t = Clamp01((px * ex + py * ey) / std::max(ex * ex + ey * ey, 1e-6f));
        return std::hypot(px - ex * t, py - ey * t);
    }
    static float RoundRectDistance(float x, float y, float x0, float y0, float x1, float y1, float r) {
        // hx and hy are the half sizes of the rectangle left after taking off the corner radius,
        // so r should be at most half the shorter side. In the middle of a 128 by 64 plate with r
        // = 12, qx = -52 and qy = -20, giving -20 - 12 = -32, the distance to the long edges.
        float cx = (x0 + x1) / 2, cy = (y0 + y1) / 2, hx = (x1 - x0) / 2 - r, hy = (y1 - y0) / 2 - r;
        float qx = std::fabs(x - cx) - hx, qy = std::fabs(y - cy) - hy;
        return std::hypot(std::max(qx, 0.f), std::max(qy, 0.f)) + std::min(std::max(qx, qy), 0.f) - r;
    }

    // The painted rows only, in a picture of the whole size.
    Picture Done() const {
        Picture p;
        p.width = w_;
        p.height = h_;
        // A band's buffer is shorter than width * height * 4, so Picture::at must not be used on
        // it before PaintPicture has joined the bands.
        p.rgba.resize(px_.size());
        for (size_t i = 0; i < px_.size(); ++i)
            p.rgba[i] = static_cast<uint8_t>(std::lround(Clamp01(px_[i]) * 255));
        return p;
    }

private:
    int w_, h_;
    int y0_, y1_;  // the rows held
    std::vector<float> px_;
};

// Repeatable "random" numbers in [0, 1) for scattering stars and trees.
float Hash(uint32_t i, uint32_t salt) {
    // Unsigned arithmetic wraps, so the result is the same on every run. `i` picks the item and
    // `salt` the property: a painter uses a different salt for each property so that, say,
    // position and size do not move together.
    uint32_t h = i * 747796405u + salt * 2891336453u + 1u;
    h = ((h >> ((h >> 28) + 4)) ^ h) * 277803737u;
    h = (h >> 22) ^ h;
    // 24 bits fit a float exactly, so the quotient stays below 1.
    return static_cast<float>(h & 0xFFFFFF) / 16777216.f;
}

// Stops run from top (0) to bottom (1), must be in ascending order, and there must be at least
// one. The fraction uses the full height, not the band's, or each band would restart the gradient.
void VerticalGradient(Canvas& c, const std::vector<std::pair<float, Rgb>>& stops) {
    c.Fill([&](float, float y, Rgb& out, float& a) {
        float t = y / c.h();
        out = stops.front().second;
        for (size_t i = 1; i < stops.size(); ++i)
            if (t <= stops[i].first) {
                // k is the place between two stops; the floor on the divisor covers two stops at
                // the same height. At y = 112 of 640 with stops 0 and 0.35, t = 0.175 and k = 0.5,
                // an even mix.
                float k = (t - stops[i - 1].first) / std::max(stops[i].first - stops[i - 1].first, 1e-6f);
                out = Mix(stops[i - 1].second, stops[i].second, Smooth(0, 1, k));
                break;
            } else {
                // Below this stop: its colour stands unless a later stop replaces it, which also
                // covers anything past the last one.
                out = stops[i].second;
            }
        a = 1;
    });
}

// A ridge of hills along the bottom: height in pixels above `base` made of a few waves.
void Ridge(Canvas& c, float base, float amp, float freq, float phase, Rgb colour, float alpha = 1) {
    // The wave weights add up to 1, so the crest rises at most `amp` above `base`, and a start at
    // twice that leaves room for the edge.
    c.Region(0, base - amp * 2, static_cast<float>(c.w()), static_cast<float>(c.h()),
             [&](float x, float y, Rgb& out, float& a) {
                 float t = x / c.w();
                 float top = base - amp * (0.6f * std::sin(t * freq + phase) +
                                           0.4f * std::sin(t * freq * 2.3f + phase * 1.7f));
                 out = colour;
                 // Uses the vertical gap to the crest as the distance, and fills everything down
                 // to the bottom edge.
                 a = alpha * Clamp01(y - top + 0.5f);
             });
}

// World 1: a red dusk over desert mesas.
Picture RedDusk(Rows rows) {
    Canvas c(360, 640, rows);
    VerticalGradient(c, {{0, Hex(0x3a0a22)},
                         {0.35f, Hex(0x8e1c34)},
                         {0.62f, Hex(0xe2523f)},
                         {0.8f, Hex(0xf7a35c)},
                         {1, Hex(0xf9c47a)}});
    c.Glow(240, 330, 210, Hex(0xffb870), 0.45f);
    c.Circle(240, 330, 62, Hex(0xffe0a0), 0.95f);
    c.Circle(240, 330, 70, Hex(0xffd090), 0.25f);
    for (int i = 0; i < 5; ++i) {  // puffy clouds: a few round humps on a flat base, soft
        const float cx = 40 + 70.f * i + 30 * Hash(i, 1), cy = 110 + 62.f * i + 20 * Hash(i, 2);
        const float size = 16 + 10 * Hash(i, 3), alpha = 0.30f + 0.12f * Hash(i, 4);
        const float humps[][3] = {
            {-1.6f, 0.2f, 0.75f}, {-0.6f, -0.35f, 1.05f}, {0.55f, -0.2f, 0.95f}, {1.5f, 0.25f, 0.7f}};
        c.Shape(cx - 2.6f * size, cy - 1.6f * size, cx + 2.6f * size, cy + 0.7f * size, Hex(0xffd2b8), alpha,
                [=](float x, float y) {
                    float d = 1e9f;
                    for (const auto& h : humps)
                        d = std::min(
                            d, std::hypot(x - (cx + h[0] * size), y - (cy + h[1] * size)) - h[2] * size);
                    return std::max(d, y - (cy + 0.55f * size));  // the flat underside
                });
    }
    Ridge(c, 500, 26, 7, 0.4f, Hex(0x9c2b3a), 0.85f);
    // Flat-topped mesas in front.
    for (int i = 0; i < 4; ++i) {
        float x = -30 + 110.f * i + 30 * Hash(i, 6), w = 70 + 50 * Hash(i, 7), top = 520 + 30 * Hash(i, 8);
        c.RoundRect(x, top, x + w, 660, 6, Hex(0x5c1428));
        c.Triangle(x - 22, 660, x + 2, top + 4, x + 2, 660, Hex(0x5c1428));
        c.Triangle(x + w - 2, top + 4, x + w + 22, 660, x + w - 2, 660, Hex(0x5c1428));
    }
    Ridge(c, 610, 14, 11, 2.f, Hex(0x3a0a1c));
    return c.Done();
}

// World 2: a night sky full of stars, with a crescent moon.
Picture StarSky(Rows rows) {
    Canvas c(360, 640, rows);
    VerticalGradient(c,
                     {{0, Hex(0x070a24)}, {0.45f, Hex(0x15195a)}, {0.8f, Hex(0x3b2a7a)}, {1, Hex(0x6a3f8f)}});
    // The milky way: a faint band across.
    c.Fill([&](float x, float y, Rgb& out, float& a) {
        // The band's middle is the line y = 120 + 0.9x. Dividing by 1.35, about the square root of
        // 1 + 0.9 * 0.9, turns the vertical gap into the distance across the band.
        float d = std::fabs((y - 120) - 0.9f * x) / 1.35f;
        out = Hex(0xb8b6ff);
        a = 0.16f * std::exp(-d * d / 2200.f) * (0.7f + 0.3f * std::sin(x * 0.05f + y * 0.03f));
    });
    for (uint32_t i = 0; i < 320; ++i) {
        float x = 360 * Hash(i, 11), y = 640 * Hash(i, 12), s = Hash(i, 13);
        // Squaring s makes small stars common: s = 0.5 gives a radius of 0.85, while the limit is
        // 1.9.
        float r = 0.5f + 1.4f * s * s;
        Rgb colour =
            Mix(Hex(0xffffff), Hash(i, 14) < 0.5f ? Hex(0xa8c8ff) : Hex(0xffe6b0), 0.5f * Hash(i, 15));
        if (s > 0.85f) c.Glow(x, y, r * 5, colour, 0.35f);
        c.Circle(x, y, r, colour, 0.55f + 0.45f * Hash(i, 16));
    }
    // Two bright four-pointed stars.
    for (auto [x, y] : {std::pair{70.f, 150.f}, std::pair{300.f, 430.f}}) {
        c.Glow(x, y, 22, Hex(0xdde6ff), 0.5f);
        c.Capsule(x - 14, y, x + 14, y, 0.9f, Hex(0xffffff));
        c.Capsule(x, y - 14, x, y + 14, 0.9f, Hex(0xffffff));
    }
    // The crescent: a disc with a darker disc over it.
    c.Glow(262, 112, 90, Hex(0xfff1c0), 0.25f);
    c.Shape(222, 72, 302, 152, Hex(0xfff3c8), 1, [](float x, float y) {
        // Taking the larger of one distance and the negated other cuts the second disc out of the
        // first, so sky and stars show through the gap. At (280, 100) outer is about -16 but
        // -inner is 34, hence outside.
        float outer = std::hypot(x - 262, y - 112) - 38, inner = std::hypot(x - 280, y - 100) - 34;
        return std::max(outer, -inner);
    });
    Ridge(c, 612, 12, 9, 1.f, Hex(0x0c0b2a));
    return c.Done();
}

// baseY is the foot of the trunk. Three tiers overlap downwards and widen: at height 100 they span
// 100 to 55, 78 to 33 and 56 to 11 above the foot, with half widths of about 23, 32 and 42. They
// are painted over the trunk, so only its lowest part shows.
void PineTree(Canvas& c, float x, float baseY, float height, Rgb colour) {
    const float w = height * 0.42f;
    c.RoundRect(x - w * 0.07f, baseY - height * 0.2f, x + w * 0.07f, baseY, 1,
                Mix(colour, Hex(0x2a1a10), 0.5f));
    for (int k = 0; k < 3; ++k) {
        float top = baseY - height + height * 0.22f * k, bottom = top + height * 0.45f,
              half = w * (0.55f + 0.22f * k);
        c.Triangle(x, top, x - half, bottom, x + half, bottom, colour);
    }
}

// World 3: a forest of pines in the morning mist.
Picture Forest(Rows rows) {
    Canvas c(360, 640, rows);
    VerticalGradient(c,
                     {{0, Hex(0x8fd3c8)}, {0.4f, Hex(0xc9ecd2)}, {0.62f, Hex(0x9fd39a)}, {1, Hex(0x2f6b3f)}});
    c.Glow(90, 170, 160, Hex(0xfffbe0), 0.6f);
    c.Circle(90, 170, 34, Hex(0xfffce8), 0.9f);
    Ridge(c, 360, 40, 5, 0.3f, Hex(0x77b58a), 0.9f);
    const Rgb layers[] = {Hex(0x5f9e76), Hex(0x3f7f57), Hex(0x22583a), Hex(0x133a25)};
    for (int layer = 0; layer < 4; ++layer) {
        // Rows go from far to near: base moves from 390 to 615, size grows from 60 to 168 and the
        // count falls from 9 to 6. Nearer rows must come later to cover the farther ones.
        const float base = 390 + 75.f * layer, size = 60 + 36.f * layer;
        const int count = 9 - layer;
        for (int i = 0; i < count; ++i) {
            // Even spacing plus up to 15 pixels either way; in the first row the trees stand 40
            // apart, starting around x = 20. Adding the layer to the salt scatters each row
            // differently.
            float x = (i + 0.5f) * 360.f / count + (Hash(i, 20 + layer) - 0.5f) * 30;
            PineTree(c, x, base + 14 * Hash(i, 30 + layer), size * (0.8f + 0.4f * Hash(i, 40 + layer)),
                     layers[layer]);
        }
        // Mist between the rows.
        c.Region(0, base - 30, 360, base + 30, [&](float, float y, Rgb& out, float& a) {
            out = Hex(0xe8f6ec);
            // d runs from -1 to 1 across the band, so the opacity peaks at 0.22 on `base` and
            // reaches zero at both edges without a visible line.
            float d = (y - base) / 30;
            a = 0.22f * (1 - d * d);
        });
    }
    return c.Done();
}

// World 4: deep water with drifting jellyfish and light from the surface.
Picture DeepSea(Rows rows) {
    Canvas c(360, 640, rows);
    VerticalGradient(c,
                     {{0, Hex(0x2aa7c9)}, {0.3f, Hex(0x13658f)}, {0.7f, Hex(0x0b2f5c)}, {1, Hex(0x061536)}});
    for (int i = 0; i < 5; ++i) {  // rays of light from above
        float x = 40 + 75.f * i + 20 * Hash(i, 50), spread = 0.25f + 0.2f * Hash(i, 51);
        c.Fill([&](float px, float py, Rgb& out, float& a) {
            float across = std::fabs(px - (x + (py * spread))) / (18 + py * 0.12f);
            out = Hex(0xbff4ff);
            a = 0.12f * std::max(0.f, 1 - across) * (1 - Clamp01(py / 520));
        });
    }
    struct Jelly {
        float x, y, r;
        uint32_t hue;
    };
    // Near the sides and in cool blues and violets, away from the track's band down the middle and
    // from the ball's own colours.
    const Jelly jellies[] = {
        {34, 210, 24, 0x8fc8ff}, {326, 120, 18, 0xa89cff}, {330, 455, 26, 0x7fd6e6}, {30, 540, 16, 0xa6e8ff}};
    int n = 0;
    for (const Jelly& j : jellies) {
        const Rgb colour = Hex(j.hue);
        c.Glow(j.x, j.y, j.r * 2.4f, colour, 0.25f);
        for (int t = 0; t < 5; ++t) {  // wavy tentacles under the bell
            float tx = j.x - j.r * 0.7f + j.r * 0.35f * t, len = j.r * (1.8f + 0.8f * Hash(t + n * 5, 52));
            float px = tx, py = j.y;
            for (int s = 1; s <= 10; ++s) {
                float qy = j.y + len * s / 10, qx = tx + std::sin(s * 0.9f + t + n) * j.r * 0.12f;
                c.Capsule(px, py, qx, qy, std::max(0.6f, j.r * 0.05f * (1 - s / 12.f)), colour, 0.35f);
                px = qx;
                py = qy;
            }
        }
        // The bell: the top half of an ellipse, lighter at its crown.
        c.Shape(j.x - j.r, j.y - j.r, j.x + j.r, j.y + j.r * 0.2f, colour, 0.5f, [j](float x, float y) {
            float dx = (x - j.x) / j.r, dy = (y - j.y) / (j.r * 0.8f);
            float ellipse = (std::hypot(dx, dy) - 1) * j.r * 0.8f;
            return std::max(ellipse, y - (j.y + j.r * 0.12f));
        });
        c.Glow(j.x - j.r * 0.25f, j.y - j.r * 0.45f, j.r * 0.5f, Hex(0xffffff), 0.5f);
        ++n;
    }
    for (uint32_t i = 0; i < 40; ++i) {  // bubbles: rings
        float x = 360 * Hash(i, 60), y = 640 * Hash(i, 61), r = 1.5f + 4 * Hash(i, 62);
        c.Shape(x - r, y - r, x + r, y + r, Hex(0xd8fbff), 0.45f,
                [=](float px, float py) { return std::fabs(std::hypot(px - x, py - y) - r) - 0.7f; });
    }
    Ridge(c, 615, 16, 13, 0.5f, Hex(0x04102a));
    return c.Done();
}

// A checkpoint digit: seven rounded bars, dark, on a clear ground.
Picture Digit(int d, Rows rows) {
    //  -a-
    // f   b
    //  -g-
    // e   c
    //  -d-
    static const char* kSegments[] = {"abcdef", "bc",     "abged", "abgcd",   "fgbc",
                                      "afgcd",  "afgedc", "abc",   "abcdefg", "abcdfg"};
    Canvas c(48, 72, rows);
    // Bars stop `gap` short of the corners, yet their round ends of radius 4.2 still overlap
    // there, so the digit has no breaks.
    const float l = 11, r = 37, t = 9, m = 36, b = 63, w = 4.2f, gap = 3;
    const Rgb ink = Hex(0x1e2238);
    // kSegments is indexed directly, so d must be 0 to 9, which PaintPicture ensures. A 1 is "bc",
    // the two bars on the right.
    for (const char* s = kSegments[d]; *s; ++s) switch (*s) {
            case 'a':
                c.Capsule(l + gap, t, r - gap, t, w, ink);
                break;
            case 'g':
                c.Capsule(l + gap, m, r - gap, m, w, ink);
                break;
            case 'd':
                c.Capsule(l + gap, b, r - gap, b, w, ink);
                break;
            case 'f':
                c.Capsule(l, t + gap, l, m - gap, w, ink);
                break;
            case 'b':
                c.Capsule(r, t + gap, r, m - gap, w, ink);
                break;
            case 'e':
                c.Capsule(l, m + gap, l, b - gap, w, ink);
                break;
            case 'c':
                c.Capsule(r, m + gap, r, b - gap, w, ink);
                break;
        }
    return c.Done();
}

const Rgb kWhite{1, 1, 1};

// A flame: a round bottom drawn up into a point, with a brighter heart.
Picture Flame(Rows rows) {
    // A flame of three tongues, the middle one tallest, each leaning a little, round at the foot,
    // with a bright core; painted light, it takes the colour it is drawn in.
    Canvas c(48, 64, rows);
    auto tongue = [](float cx, float cy, float r, float tipX, float tipY) {
        return [=](float x, float y) {
            float round = std::hypot(x - cx, y - cy) - r;
            if (y >= cy) return round;
            float k = Clamp01((cy - y) / (cy - tipY));  // 0 at the foot, 1 at the tip
            float mid = cx + (tipX - cx) * k * k;
            float half = r * (1 - k) * (1 - 0.25f * k);
            return std::min(round, std::max(std::fabs(x - mid) - half, tipY - y));
        };
    };
    const Rgb outer{0.72f, 0.72f, 0.72f}, inner{0.9f, 0.9f, 0.9f};
    c.Shape(0, 0, 48, 64, outer, 1, tongue(15, 46, 9, 6, 14));
    c.Shape(0, 0, 48, 64, outer, 1, tongue(33, 46, 9, 43, 16));
    c.Shape(0, 0, 48, 64, outer, 1, tongue(24, 44, 15, 20, 1));
    c.Shape(0, 0, 48, 64, inner, 1, tongue(24, 48, 10, 27, 18));
    c.Shape(0, 0, 48, 64, kWhite, 1, tongue(24, 51, 6, 23, 34));
    return c.Done();
}

// A plate for buttons and masks; `decor` adds what makes it that plate.
Picture Plate(Rows rows, float shade, const std::function<void(Canvas&)>& decor = {}) {
    Canvas c(128, 64, rows);
    c.RoundRect(0, 0, 128, 64, 12, Rgb{shade, shade, shade});
    c.RoundRect(4, 3, 124, 24, 9, kWhite, 0.12f);  // a soft shine along the top
    // Runs last, over the plate and its shine, and once per band, so a decoration must draw the
    // same thing every time.
    if (decor) decor(c);
    return c.Done();
}

Picture Ticket(Rows rows) {
    Canvas c(72, 52, rows);
    c.Shape(0, 0, 72, 52, kWhite, 1, [](float x, float y) {
        float body = Canvas::RoundRectDistance(x, y, 1, 1, 71, 51, 6);
        // The smaller of the two distances joins the discs at the left and right edges into one
        // shape, which is then cut out of the body.
        float notch = std::min(std::hypot(x - 1, y - 26), std::hypot(x - 71, y - 26)) - 8;
        return std::max(body, -notch);
    });
    for (int i = 0; i < 5; ++i) c.RoundRect(50, 6 + 9.f * i, 53, 11 + 9.f * i, 1, Rgb{0.6f, 0.6f, 0.6f});
    c.Triangle(26, 14, 18, 38, 36, 38, Rgb{0.7f, 0.7f, 0.7f});
    return c.Done();
}

// A five-pointed star, filled, or as a ring of its outline for a star not chosen.
Picture RateStar(bool filled, Rows rows) {
    Canvas c(64, 64, rows);
    auto star = [](float x, float y) {
        // Distance to a star of outer radius 30 and inner radius 13 about the middle (y down).
        const float px = x - 32, py = y - 33;
        // The angle is 0 straight up. A star with a point at the top is the same on both sides, so
        // the absolute angle is enough.
        const float a = std::atan2(px, -py), r = std::hypot(px, py);
        const float sector = 2.f * 3.14159265f / 5.f;
        float t = std::fmod(std::fabs(a), sector) / sector;  // 0 at a point, 0.5 between two
        t = std::fabs(t - 0.5f) * 2.f;                       // 1 at a point, 0 between
        // The edge lies 30 out at a point (t = 1) and 13 between points (t = 0). This is the
        // difference along the radius, not the true nearest distance.
        return r - (13.f + 17.f * t * t);
    };
    // The ring keeps what lies within 2.5 of the outline as `star` measures it, so its stroke
    // looks thinner on the steep sides of the points.
    if (filled)
        c.Shape(0, 0, 64, 64, kWhite, 1, star);
    else
        c.Shape(0, 0, 64, 64, kWhite, 1, [star](float x, float y) { return std::fabs(star(x, y)) - 2.5f; });
    return c.Done();
}

// A level button's eye: the white, an iris in the world's colour, the pupil and a glint.
Picture Eye(uint32_t iris, Rows rows) {
    Canvas c(96, 96, rows);
    // Discs go from largest to smallest, each covering the middle of the last; 44 less 40 leaves a
    // dark rim 4 pixels wide.
    c.Circle(48, 48, 44, Rgb{0.12f, 0.12f, 0.16f});
    c.Circle(48, 48, 40, kWhite);
    c.Circle(48, 50, 24, Hex(iris));
    c.Circle(48, 50, 11, Rgb{0.06f, 0.06f, 0.09f});
    c.Circle(56, 42, 5, kWhite, 0.9f);
    return c.Done();
}

struct Entry {
    const char* name;
    Picture (*paint)(Rows);
};
const Entry kPictures[] = {
    {"bg_red", RedDusk},
    {"bg_star_sky", StarSky},
    {"bg_forest", Forest},
    {"bg_jellyfish", DeepSea},
    {"fire", Flame},
    {"ticket", Ticket},
    {"eye_blue", [](Rows r) { return Eye(0x2f7de1, r); }},
    {"eye_green", [](Rows r) { return Eye(0x2fb35a, r); }},
    {"eye_red", [](Rows r) { return Eye(0xe2483a, r); }},
    {"eye_yellow", [](Rows r) { return Eye(0xf2b705, r); }},
    {"eye_purple", [](Rows r) { return Eye(0x8e3ad6, r); }},
    {"lock",
     [](Rows r) {
         return Plate(r, 0.55f, [](Canvas& c) {                        // a padlock: not yet open
             c.Shape(0, 0, 128, 64, kWhite, 1, [](float x, float y) {  // the shackle, an arch
                 const float ring = std::fabs(std::hypot(x - 64, y - 27) - 11) - 3.5f;
                 return std::max(ring, y - 29);
             });
             c.RoundRect(49, 27, 79, 53, 5, kWhite);         // the body
             c.Circle(64, 37, 4, Rgb{0.55f, 0.55f, 0.55f});  // the keyhole
             c.Triangle(61, 47, 64, 38, 67, 47, Rgb{0.55f, 0.55f, 0.55f});
         });
     }},
    {"raffle",
     [](Rows r) {
         return Plate(r, 0.86f, [](Canvas& c) {  // wrapped as a present
             c.RoundRect(56, 0, 72, 64, 2, kWhite, 0.55f);
             c.Circle(52, 9, 7, kWhite, 0.7f);
             c.Circle(76, 9, 7, kWhite, 0.7f);
         });
     }},
    {"store", [](Rows r) { return Plate(r, 1.f); }},
    {"star_rate_on", [](Rows r) { return RateStar(true, r); }},
    {"star_rate_off", [](Rows r) { return RateStar(false, r); }},
    {"tutorial",
     [](Rows r) {  // the board a tutorial plays on: a faint grid of cells
         return Plate(r, 1.f, [](Canvas& c) {
             for (int x = 0; x < 6; ++x)
                 for (int y = 0; y < 3; ++y)
                     c.RoundRect(8 + 20.f * x, 8 + 18.f * y, 24 + 20.f * x, 22 + 18.f * y, 3,
                                 Rgb{0.8f, 0.8f, 0.85f}, 0.35f);
         });
     }},
};

}  // namespace

Picture PaintPicture(const std::string& name, int stripRows) {
    std::function<Picture(Rows)> paint;
    for (const Entry& e : kPictures)
        if (name == e.name) paint = e.paint;
    // Exactly one digit may follow the prefix: "digit_7" paints 7, while "digit_12" has eight
    // characters and falls through to the empty picture.
    if (!paint && name.size() == 7 && name.rfind("digit_", 0) == 0 && name[6] >= '0' && name[6] <= '9')
        paint = [d = name[6] - '0'](Rows r) { return Digit(d, r); };
    if (!paint) return {};
    // Strip by strip, each painted with all of the picture's shapes.
    const int kStrip = std::max(1, stripRows);
    // The first band also supplies the full width and height, which only the painter knows.
    Picture whole = paint({0, kStrip});
    whole.rgba.reserve(static_cast<size_t>(whole.width) * static_cast<size_t>(whole.height) * 4);
    // Bands must be appended in order, since rows are stored from the top. A 640-row backdrop in
    // strips of 64 takes ten runs in all; a strip as tall as the picture skips this loop.
    for (int y = kStrip; y < whole.height; y += kStrip) {
        const Picture strip = paint({y, y + kStrip});
        whole.rgba.insert(whole.rgba.end(), strip.rgba.begin(), strip.rgba.end());
    }
    return whole;
}

const std::vector<std::string>& PictureNames() {
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid. Table names come first in table order, then the ten digits, which have no entries of
    // their own.
    static const std::vector<std::string> names = [] {
        std::vector<std::string> n;
        for (const Entry& e : kPictures) n.emplace_back(e.name);
        for (int d = 0; d <= 9; ++d) n.push_back("digit_" + std::to_string(d));
        return n;
    }();
    return names;
}

}  // namespace vozi::platform
