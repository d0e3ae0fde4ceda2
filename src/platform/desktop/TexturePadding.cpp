/*
 * Adds a repeated edge column or row to images with a power-of-two side and works out how much of
 * the resulting texture to draw.
 */
#include "platform/desktop/TexturePadding.h"

#include <cstring>

namespace vozi::platform {

// n & (n - 1) clears the lowest set bit: 8 & 7 is 0, but 6 & 5 is 4. Zero would pass that test
// too, hence n > 0.
bool IsPowerOfTwo(int n) { return n > 0 && (n & (n - 1)) == 0; }

namespace {
// 1 + 1 is a power of two again, so a side of one texel gains two.
int Padded(int side) { return IsPowerOfTwo(side) ? side + (side == 1 ? 2 : 1) : side; }
}  // namespace

PaddedTexels PadPowerOfTwoSides(const uint8_t* rgba, int width, int height) {
    PaddedTexels out;
    out.width = Padded(width);
    out.height = Padded(height);
    out.u1 = static_cast<float>(width) / static_cast<float>(out.width);
    out.v1 = static_cast<float>(height) / static_cast<float>(out.height);
    if (out.width == width && out.height == height) return out;
    const size_t inRow = static_cast<size_t>(width) * 4, outRow = static_cast<size_t>(out.width) * 4;
    out.rgba.resize(outRow * static_cast<size_t>(out.height));
    for (int y = 0; y < out.height; ++y) {
        // A 4 x 3 image becomes 5 x 3 with u1 = 0.8 and v1 = 1. A row below the image copies its
        // last row.
        const uint8_t* src = rgba + static_cast<size_t>(y < height ? y : height - 1) * inRow;
        uint8_t* dst = &out.rgba[static_cast<size_t>(y) * outRow];
        std::memcpy(dst, src, inRow);
        for (int x = width; x < out.width; ++x)
            std::memcpy(dst + static_cast<size_t>(x) * 4, src + inRow - 4, 4);
    }
    return out;
}

}  // namespace vozi::platform
