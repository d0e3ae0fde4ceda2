#pragma once
// Draws the running scene with OpenGL 3.3 core (shaders also valid as GLSL ES 3.00): the backdrop,
// the 3D objects seen by the play camera (identical shapes in one instanced call each), the sprites
// in the scene, then every canvas's widgets, scaled to fit the target.
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "engine/Math.h"
#include "engine/Ui.h"
#include "platform/desktop/DrawList.h"
#include "platform/desktop/TextRaster.h"

namespace vozi::platform {

// Maps canvas units to window pixels: the 720 x 1280 canvas scaled to fit, centred.
struct CanvasFit {
    float scale = 1, offsetX = 0, offsetY = 0;  // window pixels
    static CanvasFit For(int width, int height);
    engine::Vector2 ToCanvas(float windowX, float windowY, int windowHeight) const;
};

// What the last frame cost in draw calls, for tests and the benchmark.
struct DrawStats {
    int sceneCalls = 0;  // meshes and sprites
    int meshInstances = 0;
    int canvasCalls = 0;  // widgets and texts
};

// The font the window's texts are drawn with: assets/fonts/ first, then Comfortaa, then DejaVu Sans; ""
// when there is none.
std::string DefaultFontPath();

// A texture and the share of it that holds the image (see TexturePadding.h).
struct GlTexture {
    unsigned id = 0;
    float u1 = 1, v1 = 1;
    bool opaque = false;  // every texel fully covered
};

class GlRenderer {
public:
    GlRenderer();
    ~GlRenderer();
    bool Init(bool gles, std::string& error);
    // The window's texts with SDL2_ttf from a font file (TtfText.cpp).
    void SetFontPath(const std::string& path);
    void SetTextRaster(std::unique_ptr<TextRaster> raster) { textRaster_ = std::move(raster); }
    void Draw(int width, int height);
    // Reads back the last drawn frame and writes it as PNG; false on failure (GlScreenshot.cpp).
    bool SaveScreenshot(const std::string& path, int width, int height);
    const DrawStats& stats() const { return stats_; }

private:
    using Texture = GlTexture;
    struct TextTexture {
        Texture texture;
        int width = 0, height = 0;  // the text's own size in pixels
        int lastUsed = 0;
    };
    struct ShapeBuffers {
        unsigned vao = 0, vbo = 0;
        int vertices = 0;
    };
    struct Program {
        unsigned id = 0;
        std::map<std::string, int> uniforms;
        int operator[](const char* name);
    };
    void DrawScene3D(int width, int height);
    void DrawBatch(const MeshBatch& batch);
    void DrawSprite(const SpriteDraw& s, const Mat4& viewProj);
    // Readies the quad program and its square for one widget or sprite.
    void UseQuad(const Mat4& mvp, float origin, bool flipX, float u1, float v1, const engine::Color& c,
                 const Texture& texture, float cutoff);
    void DrawCanvas(engine::GameObject* root, const CanvasFit& fit, int width, int height);
    void DrawWidget(engine::GameObject* g, const CanvasFit& fit, int width, int height);
    // `share` is the part of the texture's image drawn from the left (an image's fill).
    void DrawRect(const engine::Rect& r, const engine::Color& c, const CanvasFit& fit, int width, int height,
                  const Texture& texture = {}, float share = 1);
    void DrawText(const engine::Text& t, const engine::Rect& r, const CanvasFit& fit, int width, int height);
    TextTexture* TextFor(const std::string& line, int pixelSize, bool bold);
    // The texture of a painted picture, made on first use; id 0 for a name without a picture.
    Texture PictureTexture(const std::string& name);
    static Texture Upload(const unsigned char* rgba, int width, int height);

    Program quad_, plain_, mesh_;  // quad_: pictures, texts and sprites; plain_: plain rectangles
    unsigned quadVao_ = 0, quadVbo_ = 0;
    unsigned instanceVbo_ = 0;
    ShapeBuffers shapes_[kShapeCount];
    std::map<std::string, Texture> pictures_;
    std::unique_ptr<TextRaster> textRaster_;
    std::map<std::tuple<std::string, int, bool>, TextTexture> textCache_;
    int frame_ = 0;
    DrawStats stats_;
};

}  // namespace vozi::platform
