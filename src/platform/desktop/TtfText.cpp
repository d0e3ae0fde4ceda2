// The window's texts: SDL2_ttf renders each line from the font file, one opened font per size.
#include <SDL.h>
#include <SDL_ttf.h>

#include <cstring>
#include <filesystem>
#include <map>
#include <vector>

#include "engine/Log.h"
#include "engine/Resources.h"
#include "platform/desktop/GlRenderer.h"

namespace vozi::platform {

std::string DefaultFontPath() {
    namespace fs = std::filesystem;
    const std::string candidates[] = {
        engine::Resources::PathOf("fonts/Vozi.ttf"),
        // The game's face: Comfortaa, rounded and friendly, bold so that it reads small.
        "/usr/share/fonts/truetype/comfortaa/Comfortaa-Bold.ttf",
        "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf",
        "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
    };
    for (const auto& c : candidates)
        if (fs::exists(c)) return c;
    return "";
}

namespace {
// The face for symbols the game's face may not have (stars, a skull, a bolt, arrows).
constexpr const char* kSymbolFace = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";

// The code points of a UTF-8 line (a broken sequence reads as one replacement character).
std::vector<Uint32> CodePoints(const std::string& s) {
    std::vector<Uint32> out;
    for (size_t i = 0; i < s.size();) {
        const auto b = static_cast<unsigned char>(s[i]);
        const int n = b < 0x80 ? 1 : (b >> 5) == 6 ? 2 : (b >> 4) == 14 ? 3 : (b >> 3) == 30 ? 4 : 0;
        if (n == 0 || i + static_cast<size_t>(n) > s.size()) {
            out.push_back(0xFFFD);
            ++i;
            continue;
        }
        Uint32 c = n == 1 ? b : b & (0x7F >> n);
        for (int k = 1; k < n; ++k) c = (c << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3F);
        out.push_back(c);
        i += static_cast<size_t>(n);
    }
    return out;
}

class TtfTextRaster : public TextRaster {
public:
    explicit TtfTextRaster(std::string path) : main_(std::move(path)), symbols_(kSymbolFace) {}

    bool Render(const std::string& line, int pixelSize, bool bold, TextImage& out) override {
        TTF_Font* font = main_.At(pixelSize);
        if (!font) return false;
        // A line with a character the game's face lacks is drawn whole in the symbol face.
        if (main_.path != symbols_.path)
            for (Uint32 c : CodePoints(line))
                if (c > 0x7F && !TTF_GlyphIsProvided32(font, c)) {
                    if (TTF_Font* other = symbols_.At(pixelSize)) font = other;
                    break;
                }
        // A face that is bold already is not made bolder.
        const char* style = TTF_FontFaceStyleName(font);
        const bool boldFace = style && std::strstr(style, "Bold");
        TTF_SetFontStyle(font, bold && !boldFace ? TTF_STYLE_BOLD : TTF_STYLE_NORMAL);
        SDL_Surface* s = TTF_RenderUTF8_Blended(font, line.c_str(), SDL_Color{255, 255, 255, 255});
        if (!s) return false;
        SDL_Surface* rgba = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_ABGR8888, 0);
        SDL_FreeSurface(s);
        if (!rgba) return false;
        out.width = rgba->w;
        out.height = rgba->h;
        out.rgba.resize(static_cast<size_t>(rgba->w) * rgba->h * 4);
        const auto* src = static_cast<const unsigned char*>(rgba->pixels);
        for (int y = 0; y < rgba->h; ++y)
            std::memcpy(&out.rgba[static_cast<size_t>(y) * rgba->w * 4],
                        src + static_cast<size_t>(y) * rgba->pitch, static_cast<size_t>(rgba->w) * 4);
        SDL_FreeSurface(rgba);
        return true;
    }

private:
    // One face for every size: each open face holds its own copy of the font's tables and glyph
    // cache, and texts come in many sizes; a text is drawn once and kept as a texture anyway.
    struct Face {
        std::string path;
        TTF_Font* font = nullptr;  // set to the size of the text drawn
        int size = 0;
        bool tried = false;
        explicit Face(std::string p) : path(std::move(p)) {}
        Face(const Face&) = delete;
        Face& operator=(const Face&) = delete;
        ~Face() {
            if (font) TTF_CloseFont(font);
        }
        TTF_Font* At(int pixelSize) {
            if (!font && !tried) {
                tried = true;
                font = path.empty() ? nullptr : TTF_OpenFont(path.c_str(), pixelSize);
                if (!font) engine::Debug::Log("Cannot open font " + path + "; texts are not drawn");
                size = pixelSize;
            }
            if (font && size != pixelSize && TTF_SetFontSize(font, pixelSize) == 0) size = pixelSize;
            return font && size == pixelSize ? font : nullptr;
        }
    };
    Face main_, symbols_;
};
}  // namespace

void GlRenderer::SetFontPath(const std::string& path) {
    SetTextRaster(std::make_unique<TtfTextRaster>(path));
}

}  // namespace vozi::platform
