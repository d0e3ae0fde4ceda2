#pragma once
// The game's pictures, painted by code: the backdrop of each world, the checkpoint digits and the
// interface icons. Every picture is straight-alpha RGBA, rows from the top, and the same name always
// gives the same pixels. Icons are white shapes, tinted by the colour of whatever shows them.
#include <cstdint>
#include <string>
#include <vector>

namespace vozi::platform {

struct Picture {
    int width = 0, height = 0;
    std::vector<uint8_t> rgba;  // width * height * 4
    bool empty() const { return width == 0 || height == 0; }
    const uint8_t* at(int x, int y) const { return &rgba[(static_cast<size_t>(y) * width + x) * 4]; }
};

// The picture of that name, or an empty picture for a name the game does not paint. It is painted
// `stripRows` rows at a time, which bounds the painter's memory and changes no pixel.
Picture PaintPicture(const std::string& name, int stripRows = 64);

// Every name PaintPicture knows.
const std::vector<std::string>& PictureNames();

}  // namespace vozi::platform
