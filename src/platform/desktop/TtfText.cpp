// The window's texts: SDL2_ttf renders each line from the font file, one opened font per size.
#include <SDL.h>
#include <SDL_ttf.h>

#include <cstring>
#include <filesystem>
#include <map>

#include "engine/Log.h"
#include "engine/Resources.h"
#include "platform/desktop/GlRenderer.h"

namespace vozi::platform {

std::string DefaultFontPath() {
    namespace fs = std::filesystem;
    const std::string candidates[] = {
        engine::Resources::PathOf("fonts/Vozi.ttf"),
        "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf",
        "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
    };
    for (const auto& c : candidates)
        if (fs::exists(c)) return c;
    return "";
}

namespace {
class TtfTextRaster : public TextRaster {
public:
    explicit TtfTextRaster(std::string path) : path_(std::move(path)) {}
    ~TtfTextRaster() override {
        if (font_) TTF_CloseFont(font_);
    }

    bool Render(const std::string& line, int pixelSize, bool bold, TextImage& out) override {
        TTF_Font* font = Font(pixelSize);
        if (!font) return false;
        TTF_SetFontStyle(font, bold ? TTF_STYLE_BOLD : TTF_STYLE_NORMAL);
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
    TTF_Font* Font(int pixelSize) {
        if (!font_ && !tried_) {
            tried_ = true;
            font_ = path_.empty() ? nullptr : TTF_OpenFont(path_.c_str(), pixelSize);
            if (!font_) engine::Debug::Log("Cannot open font " + path_ + "; texts are not drawn");
            size_ = pixelSize;
        }
        if (font_ && size_ != pixelSize && TTF_SetFontSize(font_, pixelSize) == 0) size_ = pixelSize;
        return font_ && size_ == pixelSize ? font_ : nullptr;
    }

    std::string path_;
    TTF_Font* font_ = nullptr;  // set to the size of the text drawn
    int size_ = 0;
    bool tried_ = false;
};
}  // namespace

void GlRenderer::SetFontPath(const std::string& path) {
    SetTextRaster(std::make_unique<TtfTextRaster>(path));
}

}  // namespace vozi::platform
