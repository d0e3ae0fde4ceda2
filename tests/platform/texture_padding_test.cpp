// Textures never get a power-of-two side: such a side gains a copy of its edge, the image itself is
// untouched and the drawn share stops where the image ends.
#ifdef VOZI_HAS_DESKTOP
#include <gtest/gtest.h>

#include <vector>

#include "platform/desktop/TexturePadding.h"

namespace vozi::platform {
namespace {

// Every texel different, so a shifted row or column shows.
std::vector<uint8_t> Image(int w, int h) {
    std::vector<uint8_t> rgba(static_cast<size_t>(w) * h * 4);
    for (size_t i = 0; i < rgba.size(); ++i) rgba[i] = static_cast<uint8_t>(i * 7 + i / 4);
    return rgba;
}

TEST(TexturePaddingTest, PowerOfTwoSidesGainTheirEdgeAndTheShareEndsAtTheImage) {
    struct Case {
        int w, h, wantW, wantH;
    };
    const Case cases[] = {
        {3, 5, 3, 5},                        // neither side: used as it is
        {48, 72, 48, 72},                    // a checkpoint digit
        {64, 31, 65, 31},                    // width only
        {42, 32, 42, 33},                    // height only
        {128, 64, 129, 65},   {1, 1, 3, 3},  // one more would make two
        {360, 640, 360, 640},                // a backdrop
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.w) + " x " + std::to_string(c.h));
        const std::vector<uint8_t> in = Image(c.w, c.h);
        const PaddedTexels out = PadPowerOfTwoSides(in.data(), c.w, c.h);
        EXPECT_EQ(out.width, c.wantW);
        EXPECT_EQ(out.height, c.wantH);
        EXPECT_FALSE(IsPowerOfTwo(out.width));
        EXPECT_FALSE(IsPowerOfTwo(out.height));
        EXPECT_FLOAT_EQ(out.u1 * static_cast<float>(out.width), static_cast<float>(c.w));
        EXPECT_FLOAT_EQ(out.v1 * static_cast<float>(out.height), static_cast<float>(c.h));
        if (out.width == c.w && out.height == c.h) {
            EXPECT_TRUE(out.rgba.empty()) << "an image without such a side is not copied";
            continue;
        }
        ASSERT_EQ(out.rgba.size(), static_cast<size_t>(out.width) * out.height * 4);
        int wrong = 0;
        for (int y = 0; y < out.height; ++y)
            for (int x = 0; x < out.width; ++x) {
                const int sx = x < c.w ? x : c.w - 1, sy = y < c.h ? y : c.h - 1;
                for (int k = 0; k < 4; ++k)
                    wrong += out.rgba[(static_cast<size_t>(y) * out.width + x) * 4 + k] !=
                             in[(static_cast<size_t>(sy) * c.w + sx) * 4 + k];
            }
        EXPECT_EQ(wrong, 0);
    }
}

TEST(TexturePaddingTest, PowersOfTwo) {
    for (int n : {1, 2, 4, 64, 1024, 1 << 30}) EXPECT_TRUE(IsPowerOfTwo(n)) << n;
    for (int n : {0, -4, 3, 6, 63, 65, 1000}) EXPECT_FALSE(IsPowerOfTwo(n)) << n;
}

}  // namespace
}  // namespace vozi::platform
#endif
