#pragma once
// Draws the running scene with OpenGL 3.3 core (shaders also valid as GLSL ES 3.00): the 3D objects
// seen by the play camera, then every canvas's widgets, scaled to fit the window.
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "engine/Math.h"
#include "engine/Ui.h"

typedef struct _TTF_Font TTF_Font;

namespace vozi::platform {

// Maps canvas units to window pixels: the 720 x 1280 canvas scaled to fit, centred.
struct CanvasFit {
    float scale = 1, offsetX = 0, offsetY = 0;  // window pixels
    static CanvasFit For(int width, int height);
    engine::Vector2 ToCanvas(float windowX, float windowY, int windowHeight) const;
};

class GlRenderer {
public:
    GlRenderer();
    ~GlRenderer();
    bool Init(bool gles, std::string& error);
    void SetFontPath(const std::string& path) { fontPath_ = path; }
    void Draw(int width, int height);
    // Reads back the last drawn frame and writes it as PNG; false on failure.
    bool SaveScreenshot(const std::string& path, int width, int height);

private:
    struct TextTexture {
        unsigned texture = 0;
        int width = 0, height = 0;
        int lastUsed = 0;
    };
    void DrawScene3D(int width, int height);
    void DrawCanvas(engine::GameObject* root, const CanvasFit& fit, int width, int height);
    void DrawWidget(engine::GameObject* g, const CanvasFit& fit, int width, int height);
    void DrawRect(const engine::Rect& r, const engine::Color& c, const CanvasFit& fit, int width, int height,
                  unsigned texture = 0, float u1 = 1, float v1 = 1);
    void DrawText(const engine::Text& t, const engine::Rect& r, const CanvasFit& fit, int width, int height);
    TextTexture* TextFor(const std::string& line, int pixelSize, bool bold);
    TTF_Font* Font(int pixelSize);
    void DrawMesh(bool sphere, const float* model, const engine::Color& c, const float* viewProj);

    unsigned uiProgram_ = 0, meshProgram_ = 0;
    unsigned quadVao_ = 0, quadVbo_ = 0;
    unsigned boxVao_ = 0, boxVbo_ = 0, sphereVao_ = 0, sphereVbo_ = 0;
    int sphereVertices_ = 0;
    std::string fontPath_;
    std::map<int, TTF_Font*> fonts_;
    std::map<std::tuple<std::string, int, bool>, TextTexture> textCache_;
    int frame_ = 0;
};

}  // namespace vozi::platform
