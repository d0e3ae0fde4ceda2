#pragma once
// Mesa's software renderer builds one shader variant for each mix of power-of-two and other texture
// sides that a program meets, tens of milliseconds each before the first frame. So no texture gets a
// power-of-two side: such a side gains one more column or row repeating its edge, outside the share
// that is drawn, and every texture is of one kind.
#include <cstdint>
#include <vector>

namespace vozi::platform {

struct PaddedTexels {
    int width = 0, height = 0;  // the texture's size
    std::vector<uint8_t> rgba;  // width * height * 4; empty when the image is used as it is
    float u1 = 1, v1 = 1;       // the drawn share: the image's own width and height over the texture's
};

bool IsPowerOfTwo(int n);

// The texture for an RGBA image of that size (rows from the top): unchanged when neither side is a
// power of two, otherwise with its last column and/or last row repeated until that side is none.
PaddedTexels PadPowerOfTwoSides(const uint8_t* rgba, int width, int height);

}  // namespace vozi::platform
