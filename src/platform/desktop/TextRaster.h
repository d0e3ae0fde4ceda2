#pragma once
// Turns one line of text into a picture for the renderer: white glyphs whose coverage is the alpha,
// rows from the top. The window draws with SDL2_ttf, the web page with the browser's own text.
#include <string>
#include <vector>

namespace vozi::platform {

struct TextImage {
    int width = 0, height = 0;
    std::vector<unsigned char> rgba;  // width * height * 4 bytes, no padding between rows
};

class TextRaster {
public:
    virtual ~TextRaster() = default;
    // False when the line cannot be drawn (no font); the renderer then leaves it out.
    virtual bool Render(const std::string& line, int pixelSize, bool bold, TextImage& out) = 0;
};

}  // namespace vozi::platform
