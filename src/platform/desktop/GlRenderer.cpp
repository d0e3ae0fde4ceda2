#include "platform/desktop/GlRenderer.h"

#include <SDL.h>
#include <SDL_ttf.h>
#include <epoxy/gl.h>
#include <png.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <sstream>

#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/Renderer.h"

namespace vozi::platform {

using engine::Canvas;
using engine::Color;
using engine::Rect;

CanvasFit CanvasFit::For(int width, int height) {
    CanvasFit f;
    f.scale = std::min(width / Canvas::kReferenceWidth, height / Canvas::kReferenceHeight);
    f.offsetX = (width - Canvas::kReferenceWidth * f.scale) / 2;
    f.offsetY = (height - Canvas::kReferenceHeight * f.scale) / 2;
    return f;
}

engine::Vector2 CanvasFit::ToCanvas(float windowX, float windowY, int windowHeight) const {
    // Window y grows downwards, canvas y upwards.
    float fromBottom = static_cast<float>(windowHeight) - windowY;
    return {(windowX - offsetX) / scale, (fromBottom - offsetY) / scale};
}

namespace {
const char* kUiVertex = R"(
layout(location = 0) in vec2 aPos;
uniform vec4 uRect;   // x, y, w, h in clip space
uniform vec2 uUv;     // u and v at the far corner
out vec2 vUv;
void main() {
    vUv = vec2(aPos.x * uUv.x, (1.0 - aPos.y) * uUv.y);
    gl_Position = vec4(uRect.xy + aPos * uRect.zw, 0.0, 1.0);
})";
const char* kUiFragment = R"(
in vec2 vUv;
uniform vec4 uColor;
uniform sampler2D uTex;
uniform int uUseTex;
out vec4 fragColor;
void main() {
    vec4 c = uColor;
    if (uUseTex == 1) c *= texture(uTex, vUv);
    fragColor = c;
})";
const char* kMeshVertex = R"(
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
uniform mat4 uModel;
uniform mat4 uViewProj;
out vec3 vNormal;
void main() {
    vNormal = mat3(uModel) * aNormal;
    gl_Position = uViewProj * uModel * vec4(aPos, 1.0);
})";
const char* kMeshFragment = R"(
in vec3 vNormal;
uniform vec4 uColor;
out vec4 fragColor;
void main() {
    vec3 n = normalize(vNormal);
    float light = 0.55 + 0.45 * max(dot(n, normalize(vec3(0.4, 1.0, -0.3))), 0.0);
    fragColor = vec4(uColor.rgb * light, uColor.a);
})";

unsigned Compile(unsigned kind, const std::string& source, std::string& error) {
    unsigned s = glCreateShader(kind);
    const char* src = source.c_str();
    glShaderSource(s, 1, &src, nullptr);
    glCompileShader(s);
    int ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char log[1024];
        glGetShaderInfoLog(s, sizeof log, nullptr, log);
        error = log;
        glDeleteShader(s);
        return 0;
    }
    return s;
}

unsigned Link(const std::string& header, const char* vs, const char* fs, std::string& error) {
    unsigned v = Compile(GL_VERTEX_SHADER, header + vs, error);
    if (!v) return 0;
    unsigned f = Compile(GL_FRAGMENT_SHADER, header + fs, error);
    if (!f) return 0;
    unsigned p = glCreateProgram();
    glAttachShader(p, v);
    glAttachShader(p, f);
    glLinkProgram(p);
    glDeleteShader(v);
    glDeleteShader(f);
    int ok = 0;
    glGetProgramiv(p, GL_LINK_STATUS, &ok);
    if (!ok) {
        char log[1024];
        glGetProgramInfoLog(p, sizeof log, nullptr, log);
        error = log;
        return 0;
    }
    return p;
}

// A unit cube centred on the origin: 36 vertices of position + normal.
std::vector<float> BoxVertices() {
    std::vector<float> v;
    const float n[6][3] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
    for (auto& f : n) {
        // Two axes spanning the face.
        float u[3] = {f[1] != 0 || f[2] != 0 ? 1.f : 0.f, f[0] != 0 ? 1.f : 0.f, 0};
        if (f[2] != 0) { u[0] = 1; u[1] = 0; u[2] = 0; }
        float w[3] = {f[1] * u[2] - f[2] * u[1], f[2] * u[0] - f[0] * u[2], f[0] * u[1] - f[1] * u[0]};
        const float corners[6][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, -1}, {1, 1}, {-1, 1}};
        for (auto& c : corners) {
            for (int k = 0; k < 3; ++k) v.push_back(0.5f * (f[k] + c[0] * u[k] + c[1] * w[k]));
            for (int k = 0; k < 3; ++k) v.push_back(f[k]);
        }
    }
    return v;
}

std::vector<float> SphereVertices(int& count) {
    std::vector<float> v;
    const int rings = 12, segments = 18;
    auto point = [](int r, int s, float out[3]) {
        float theta = static_cast<float>(M_PI) * r / rings, phi = 2 * static_cast<float>(M_PI) * s / segments;
        out[0] = std::sin(theta) * std::cos(phi);
        out[1] = std::cos(theta);
        out[2] = std::sin(theta) * std::sin(phi);
    };
    for (int r = 0; r < rings; ++r)
        for (int s = 0; s < segments; ++s) {
            float a[3], b[3], c[3], d[3];
            point(r, s, a);
            point(r + 1, s, b);
            point(r + 1, s + 1, c);
            point(r, s + 1, d);
            for (float* p : {a, b, c, a, c, d})
                for (int k = 0; k < 6; ++k) v.push_back(k < 3 ? 0.5f * p[k] : p[k - 3]);
        }
    count = static_cast<int>(v.size() / 6);
    return v;
}

unsigned MakeVao(const std::vector<float>& data, int stride, unsigned& vbo) {
    unsigned vao = 0;
    glGenVertexArrays(1, &vao);
    glBindVertexArray(vao);
    glGenBuffers(1, &vbo);
    glBindBuffer(GL_ARRAY_BUFFER, vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<long>(data.size() * sizeof(float)), data.data(), GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, stride == 2 ? 2 : 3, GL_FLOAT, GL_FALSE, stride * 4, nullptr);
    if (stride == 6) {
        glEnableVertexAttribArray(1);
        glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride * 4, reinterpret_cast<void*>(12));
    }
    glBindVertexArray(0);
    return vao;
}
}  // namespace

GlRenderer::GlRenderer() = default;

GlRenderer::~GlRenderer() {
    for (auto& [key, t] : textCache_) glDeleteTextures(1, &t.texture);
    for (auto& [size, f] : fonts_) TTF_CloseFont(f);
    if (uiProgram_) glDeleteProgram(uiProgram_);
    if (meshProgram_) glDeleteProgram(meshProgram_);
}

bool GlRenderer::Init(bool gles, std::string& error) {
    std::string header = gles ? "#version 300 es\nprecision mediump float;\n" : "#version 330 core\n";
    uiProgram_ = Link(header, kUiVertex, kUiFragment, error);
    if (!uiProgram_) return false;
    meshProgram_ = Link(header, kMeshVertex, kMeshFragment, error);
    if (!meshProgram_) return false;
    quadVao_ = MakeVao({0, 0, 1, 0, 1, 1, 0, 0, 1, 1, 0, 1}, 2, quadVbo_);
    boxVao_ = MakeVao(BoxVertices(), 6, boxVbo_);
    sphereVao_ = MakeVao(SphereVertices(sphereVertices_), 6, sphereVbo_);
    return true;
}

void GlRenderer::Draw(int width, int height) {
    ++frame_;
    glViewport(0, 0, width, height);
    glClearColor(0.08f, 0.09f, 0.12f, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    DrawScene3D(width, height);

    glDisable(GL_DEPTH_TEST);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    CanvasFit fit = CanvasFit::For(width, height);
    std::vector<std::pair<int, engine::GameObject*>> canvases;
    for (auto& o : engine::Engine::Current().objects())
        if (auto* c = o->GetComponent<Canvas>())
            if (o->activeInHierarchy()) canvases.emplace_back(c->sortingOrder, o.get());
    std::stable_sort(canvases.begin(), canvases.end(), [](auto& a, auto& b) { return a.first < b.first; });
    for (auto& [order, root] : canvases) DrawCanvas(root, fit, width, height);

    // Text textures unused for a while are dropped, so changing counters do not pile up.
    for (auto it = textCache_.begin(); it != textCache_.end();) {
        if (frame_ - it->second.lastUsed > 120) {
            glDeleteTextures(1, &it->second.texture);
            it = textCache_.erase(it);
        } else {
            ++it;
        }
    }
}

void GlRenderer::DrawCanvas(engine::GameObject* root, const CanvasFit& fit, int width, int height) {
    for (auto* child : root->transform()->children()) DrawWidget(child->gameObject(), fit, width, height);
}

void GlRenderer::DrawWidget(engine::GameObject* g, const CanvasFit& fit, int width, int height) {
    if (!g->activeSelf()) return;
    auto* rt = g->GetComponent<engine::RectTransform>();
    if (rt) {
        Rect r = rt->WorldRect();
        auto* shadow = g->GetComponent<engine::Shadow>();
        if (auto* img = g->GetComponent<engine::Image>()) {
            Rect drawn = r;
            if (img->filled) drawn.width *= engine::Mathf::Clamp01(img->fillAmount);
            if (shadow) {
                Rect s = drawn;
                s.x += shadow->effectDistance.x;
                s.y += shadow->effectDistance.y;
                DrawRect(s, shadow->effectColor, fit, width, height);
            }
            DrawRect(drawn, img->color, fit, width, height);
        }
        if (auto* text = g->GetComponent<engine::Text>()) {
            if (shadow) {
                engine::Text copy;
                copy.text = text->text;
                copy.fontSize = text->fontSize;
                copy.alignment = text->alignment;
                copy.bold = text->bold;
                copy.color = shadow->effectColor;
                Rect s = r;
                s.x += shadow->effectDistance.x;
                s.y += shadow->effectDistance.y;
                DrawText(copy, s, fit, width, height);
            }
            DrawText(*text, r, fit, width, height);
        }
    }
    for (auto* child : g->transform()->children()) DrawWidget(child->gameObject(), fit, width, height);
}

void GlRenderer::DrawRect(const Rect& r, const Color& c, const CanvasFit& fit, int width, int height,
                          unsigned texture, float u1, float v1) {
    if (c.a <= 0.f) return;
    float x = fit.offsetX + r.x * fit.scale, y = fit.offsetY + r.y * fit.scale;
    float w = r.width * fit.scale, h = r.height * fit.scale;
    glUseProgram(uiProgram_);
    glUniform4f(glGetUniformLocation(uiProgram_, "uRect"), x / width * 2 - 1, y / height * 2 - 1, w / width * 2,
                h / height * 2);
    glUniform2f(glGetUniformLocation(uiProgram_, "uUv"), u1, v1);
    glUniform4f(glGetUniformLocation(uiProgram_, "uColor"), c.r, c.g, c.b, c.a);
    glUniform1i(glGetUniformLocation(uiProgram_, "uUseTex"), texture ? 1 : 0);
    if (texture) {
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, texture);
        glUniform1i(glGetUniformLocation(uiProgram_, "uTex"), 0);
    }
    glBindVertexArray(quadVao_);
    glDrawArrays(GL_TRIANGLES, 0, 6);
}

TTF_Font* GlRenderer::Font(int pixelSize) {
    pixelSize = std::clamp(pixelSize, 6, 400);
    auto it = fonts_.find(pixelSize);
    if (it != fonts_.end()) return it->second;
    TTF_Font* f = fontPath_.empty() ? nullptr : TTF_OpenFont(fontPath_.c_str(), pixelSize);
    if (!f && fonts_.empty()) engine::Debug::Log("Cannot open font " + fontPath_ + "; texts are not drawn");
    fonts_[pixelSize] = f;
    return f;
}

GlRenderer::TextTexture* GlRenderer::TextFor(const std::string& line, int pixelSize, bool bold) {
    auto key = std::make_tuple(line, pixelSize, bold);
    auto it = textCache_.find(key);
    if (it != textCache_.end()) {
        it->second.lastUsed = frame_;
        return &it->second;
    }
    TTF_Font* font = Font(pixelSize);
    if (!font || line.empty()) return nullptr;
    TTF_SetFontStyle(font, bold ? TTF_STYLE_BOLD : TTF_STYLE_NORMAL);
    SDL_Surface* s = TTF_RenderUTF8_Blended(font, line.c_str(), SDL_Color{255, 255, 255, 255});
    if (!s) return nullptr;
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_ABGR8888, 0);
    SDL_FreeSurface(s);
    if (!rgba) return nullptr;
    TextTexture t;
    t.width = rgba->w;
    t.height = rgba->h;
    t.lastUsed = frame_;
    glGenTextures(1, &t.texture);
    glBindTexture(GL_TEXTURE_2D, t.texture);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, rgba->pitch / 4);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, rgba->w, rgba->h, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba->pixels);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    SDL_FreeSurface(rgba);
    return &(textCache_[key] = t);
}

void GlRenderer::DrawText(const engine::Text& t, const Rect& r, const CanvasFit& fit, int width, int height) {
    if (t.text.empty() || t.color.a <= 0) return;
    int pixelSize = std::max(6, static_cast<int>(std::lround(t.fontSize * fit.scale)));
    std::vector<std::string> lines;
    std::stringstream ss(t.text);
    for (std::string line; std::getline(ss, line);) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(line);
    }
    float lineHeight = t.fontSize * 1.2f;
    float total = lineHeight * static_cast<float>(lines.size());
    int col = static_cast<int>(t.alignment) % 3, row = static_cast<int>(t.alignment) / 3;
    float top = row == 0 ? r.y + r.height : (row == 1 ? r.y + r.height / 2 + total / 2 : r.y + total);
    for (size_t i = 0; i < lines.size(); ++i) {
        TextTexture* tex = TextFor(lines[i], pixelSize, t.bold);
        if (!tex) continue;
        float w = tex->width / fit.scale, h = tex->height / fit.scale;
        float x = col == 0 ? r.x : (col == 1 ? r.x + (r.width - w) / 2 : r.x + r.width - w);
        float yTop = top - lineHeight * static_cast<float>(i) - (lineHeight - h) / 2;
        DrawRect({x, yTop - h, w, h}, t.color, fit, width, height, tex->texture);
    }
}

namespace {
// Column-major 4x4 matrices, as GL takes them.
struct Mat4 {
    float m[16] = {};
    static Mat4 Identity() {
        Mat4 r;
        r.m[0] = r.m[5] = r.m[10] = r.m[15] = 1;
        return r;
    }
    Mat4 operator*(const Mat4& o) const {
        Mat4 r;
        for (int c = 0; c < 4; ++c)
            for (int rr = 0; rr < 4; ++rr) {
                float v = 0;
                for (int k = 0; k < 4; ++k) v += m[k * 4 + rr] * o.m[c * 4 + k];
                r.m[c * 4 + rr] = v;
            }
        return r;
    }
};

Mat4 Model(engine::Vector3 pos, engine::Quaternion q, engine::Vector3 scale) {
    engine::Vector3 ax = q * engine::Vector3{1, 0, 0}, ay = q * engine::Vector3{0, 1, 0}, az = q * engine::Vector3{0, 0, 1};
    Mat4 r;
    r.m[0] = ax.x * scale.x; r.m[1] = ax.y * scale.x; r.m[2] = ax.z * scale.x;
    r.m[4] = ay.x * scale.y; r.m[5] = ay.y * scale.y; r.m[6] = ay.z * scale.y;
    r.m[8] = az.x * scale.z; r.m[9] = az.y * scale.z; r.m[10] = az.z * scale.z;
    r.m[12] = pos.x; r.m[13] = pos.y; r.m[14] = pos.z; r.m[15] = 1;
    return r;
}

// The camera looks along its +z axis with y up; GL looks along -z, so x is mirrored to keep the
// world's handedness (x to the right when looking along +z).
Mat4 View(const engine::Camera& cam) {
    engine::Quaternion inv = cam.transform()->rotation().Inverse();
    engine::Vector3 p = cam.transform()->position();
    Mat4 rot = Model({0, 0, 0}, inv, {1, 1, 1});
    Mat4 trans = Mat4::Identity();
    trans.m[12] = -p.x; trans.m[13] = -p.y; trans.m[14] = -p.z;
    Mat4 flip = Mat4::Identity();
    flip.m[0] = -1;   // mirror x
    flip.m[10] = -1;  // +z forward becomes GL's -z
    return flip * rot * trans;
}

Mat4 Perspective(float fovDeg, float aspect, float n, float f) {
    float t = 1.f / std::tan(fovDeg * engine::Mathf::Deg2Rad / 2);
    Mat4 r;
    r.m[0] = t / aspect;
    r.m[5] = t;
    r.m[10] = (f + n) / (n - f);
    r.m[11] = -1;
    r.m[14] = 2 * f * n / (n - f);
    return r;
}
}  // namespace

void GlRenderer::DrawScene3D(int width, int height) {
    engine::Camera* cam = engine::Camera::main();
    if (!cam) return;
    glClearColor(cam->backgroundColor.r, cam->backgroundColor.g, cam->backgroundColor.b, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    float aspect = height > 0 ? static_cast<float>(width) / height : 1.f;
    Mat4 viewProj = Perspective(cam->fieldOfView, aspect, cam->nearClipPlane, cam->farClipPlane) * View(*cam);
    glEnable(GL_DEPTH_TEST);
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);
    std::vector<std::pair<engine::MeshRenderer*, bool>> transparent;
    for (auto& o : engine::Engine::Current().objects()) {
        if (!o->activeInHierarchy()) continue;
        auto* mr = o->GetComponent<engine::MeshRenderer>();
        if (!mr || !mr->enabled) continue;
        bool sphere = mr->mesh.kind == engine::MeshKind::Sphere;
        if (mr->material.color.a < 0.999f) {
            transparent.emplace_back(mr, sphere);
            continue;
        }
        engine::Transform* t = o->transform();
        Mat4 model = Model(t->position(), t->rotation(), t->lossyScale());
        DrawMesh(sphere, model.m, mr->material.color, viewProj.m);
    }
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glDepthMask(GL_FALSE);
    for (auto& [mr, sphere] : transparent) {
        engine::Transform* t = mr->transform();
        Mat4 model = Model(t->position(), t->rotation(), t->lossyScale());
        DrawMesh(sphere, model.m, mr->material.color, viewProj.m);
    }
    glDepthMask(GL_TRUE);
}

void GlRenderer::DrawMesh(bool sphere, const float* model, const Color& c, const float* viewProj) {
    glUseProgram(meshProgram_);
    glUniformMatrix4fv(glGetUniformLocation(meshProgram_, "uModel"), 1, GL_FALSE, model);
    glUniformMatrix4fv(glGetUniformLocation(meshProgram_, "uViewProj"), 1, GL_FALSE, viewProj);
    glUniform4f(glGetUniformLocation(meshProgram_, "uColor"), c.r, c.g, c.b, c.a);
    glBindVertexArray(sphere ? sphereVao_ : boxVao_);
    glDrawArrays(GL_TRIANGLES, 0, sphere ? sphereVertices_ : 36);
}

bool GlRenderer::SaveScreenshot(const std::string& path, int width, int height) {
    std::vector<unsigned char> pixels(static_cast<size_t>(width) * height * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) {
        engine::Debug::Log("screenshot: cannot write " + path);
        return false;
    }
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!png || !info || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        std::fclose(f);
        engine::Debug::Log("screenshot: PNG encoding failed for " + path);
        return false;
    }
    png_init_io(png, f);
    png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8, PNG_COLOR_TYPE_RGBA,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int y = height - 1; y >= 0; --y) {  // GL rows start at the bottom
        // Opaque output: the window has no transparency.
        unsigned char* row = &pixels[static_cast<size_t>(y) * width * 4];
        for (int x = 0; x < width; ++x) row[x * 4 + 3] = 255;
        png_write_row(png, row);
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    std::fclose(f);
    return true;
}

}  // namespace vozi::platform
