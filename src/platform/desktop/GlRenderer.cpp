#include "platform/desktop/GlRenderer.h"

#include <algorithm>
#include <cmath>
#include <sstream>

#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/Renderer.h"
#include "platform/desktop/Gl.h"
#include "platform/desktop/Pictures.h"
#include "platform/desktop/TexturePadding.h"

namespace vozi::platform {

using engine::Canvas;
using engine::Color;
using engine::Rect;

CanvasFit CanvasFit::For(int width, int height) {
    CanvasFit f;
    // The smaller ratio wins, so the whole canvas fits and the spare room is split evenly. With a
    // 720 x 1280 canvas, a 1440 x 1280 window gives min(2, 1) = 1, offsetX (1440 - 720) / 2 = 360
    // and offsetY 0.
    f.scale = std::min(width / Canvas::kReferenceWidth, height / Canvas::kReferenceHeight);
    f.offsetX = (width - Canvas::kReferenceWidth * f.scale) / 2;
    f.offsetY = (height - Canvas::kReferenceHeight * f.scale) / 2;
    return f;
}

engine::Vector2 CanvasFit::ToCanvas(float windowX, float windowY, int windowHeight) const {
    // Window y grows downwards, canvas y upwards.
    float fromBottom = static_cast<float>(windowHeight) - windowY;
    // Undoes the offset first, then the scale, the reverse of DrawRect. Nothing is clamped: a
    // point in the bars beside the canvas comes out negative or beyond the canvas size.
    return {(windowX - offsetX) / scale, (fromBottom - offsetY) / scale};
}

namespace {
// Widgets and sprites share one program: a unit square placed by uMvp, less uOrigin (its middle
// for a sprite, its corner for a widget). Mesa's software renderer keeps a compiled copy of every
// program linked, so one program fewer is less memory for the same pixels.
const char* kQuadVertex = R"(
layout(location = 0) in vec2 aPos;
uniform mat4 uMvp;
uniform vec2 uOrigin;
uniform float uFlip;
uniform vec2 uUv;     // u and v at the far corner
out vec2 vUv;
void main() {
    vUv = vec2(uFlip > 0.5 ? 1.0 - aPos.x : aPos.x, 1.0 - aPos.y) * uUv;
    gl_Position = uMvp * vec4(aPos - uOrigin, 0.0, 1.0);
})";
// uCutoff: sprites leave out what is all but clear; widgets (cutoff below zero) draw everything.
const char* kQuadFragment = R"(
in vec2 vUv;
uniform vec4 uColor;
uniform sampler2D uTex;
uniform float uCutoff;
out vec4 fragColor;
void main() {
    vec4 c = uColor * texture(uTex, vUv);
    if (c.a < uCutoff) discard;
    fragColor = c;
})";
// Plain rectangles (an image without a picture) are their colour alone: no texture fetch and no
// cut-off test per pixel, the dearest parts of a widget's pixel in Mesa's software renderer.
const char* kPlainFragment = R"(
uniform vec4 uColor;
out vec4 fragColor;
void main() {
    fragColor = uColor;
})";
// One instance per object: its model matrix in four columns and its colour.
const char* kMeshVertex = R"(
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec4 iCol0;
layout(location = 3) in vec4 iCol1;
layout(location = 4) in vec4 iCol2;
layout(location = 5) in vec4 iCol3;
layout(location = 6) in vec4 iColor;
uniform mat4 uViewProj;
out vec3 vNormal;
out vec4 vColor;
void main() {
    mat4 model = mat4(iCol0, iCol1, iCol2, iCol3);
    vNormal = transpose(inverse(mat3(model))) * aNormal;
    vColor = iColor;
    gl_Position = uViewProj * model * vec4(aPos, 1.0);
})";
const char* kMeshFragment = R"(
in vec3 vNormal;
in vec4 vColor;
out vec4 fragColor;
void main() {
    vec3 n = normalize(vNormal);
    float key = max(dot(n, normalize(vec3(0.4, 1.0, -0.3))), 0.0);
    float fill = max(dot(n, normalize(vec3(-0.6, 0.3, 0.8))), 0.0);
    float light = 0.5 + 0.42 * key + 0.12 * fill;
    fragColor = vec4(vColor.rgb * light, vColor.a);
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

// The header is put in front of each stage because the #version line has to come before any other
// code. Returns 0 with `error` filled when a stage or the link fails, and frees whatever had been
// made by then.
unsigned Link(const std::string& header, const char* vs, const char* fs, std::string& error) {
    unsigned v = Compile(GL_VERTEX_SHADER, header + vs, error);
    if (!v) return 0;
    unsigned f = Compile(GL_FRAGMENT_SHADER, header + fs, error);
    if (!f) {
        glDeleteShader(v);
        return 0;
    }
    unsigned p = glCreateProgram();
    glAttachShader(p, v);
    glAttachShader(p, f);
    glLinkProgram(p);
    // Detached, the compiled stages are freed now rather than kept with the program for its life.
    glDetachShader(p, v);
    glDetachShader(p, f);
    glDeleteShader(v);
    glDeleteShader(f);
    int ok = 0;
    glGetProgramiv(p, GL_LINK_STATUS, &ok);
    if (!ok) {
        char log[1024];
        glGetProgramInfoLog(p, sizeof log, nullptr, log);
        error = log;
        glDeleteProgram(p);
        return 0;
    }
    return p;
}

// Records a vertex layout together with the buffer it reads; the caller owns both names. `stride`
// counts floats: 2 is a bare 2D corner, 6 a position followed by a normal.
unsigned MakeVao(const std::vector<float>& data, int stride, unsigned& vbo) {
    unsigned vao = 0;
    glGenVertexArrays(1, &vao);
    glBindVertexArray(vao);
    glGenBuffers(1, &vbo);
    glBindBuffer(GL_ARRAY_BUFFER, vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<long>(data.size() * sizeof(float)), data.data(),
                 GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    // GL takes the stride in bytes: 6 floats are 24, with the normal starting at byte 12, after
    // the three position floats. The call also captures the buffer bound at this moment, so the
    // bind above has to come first.
    glVertexAttribPointer(0, stride == 2 ? 2 : 3, GL_FLOAT, GL_FALSE, stride * 4, nullptr);
    if (stride == 6) {
        glEnableVertexAttribArray(1);
        glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride * 4, reinterpret_cast<void*>(12));
    }
    glBindVertexArray(0);
    return vao;
}
}  // namespace

// Asks GL for a location once per name and keeps the answer, which stays valid as long as the
// program is not linked again. A name the program does not use is stored as -1, and GL ignores
// values set there.
int GlRenderer::Program::operator[](const char* name) {
    auto it = uniforms.find(name);
    if (it == uniforms.end()) it = uniforms.emplace(name, glGetUniformLocation(id, name)).first;
    return it->second;
}

GlRenderer::GlRenderer() = default;

GlRenderer::~GlRenderer() {
    for (auto& [key, t] : textCache_) glDeleteTextures(1, &t.texture.id);
    for (auto& [name, t] : pictures_)
        if (t.id) glDeleteTextures(1, &t.id);
    for (Program* p : {&quad_, &plain_, &mesh_})
        if (p->id) glDeleteProgram(p->id);
    for (ShapeBuffers& s : shapes_) {
        if (s.vbo) glDeleteBuffers(1, &s.vbo);
        if (s.vao) glDeleteVertexArrays(1, &s.vao);
    }
    for (unsigned b : {quadVbo_, instanceVbo_})
        if (b) glDeleteBuffers(1, &b);
    if (quadVao_) glDeleteVertexArrays(1, &quadVao_);
}

bool GlRenderer::Init(bool gles, std::string& error) {
    std::string header = gles ? "#version 300 es\nprecision mediump float;\n" : "#version 330 core\n";
    quad_.id = Link(header, kQuadVertex, kQuadFragment, error);
    if (!quad_.id) return false;
    plain_.id = Link(header, kQuadVertex, kPlainFragment, error);
    if (!plain_.id) return false;
    mesh_.id = Link(header, kMeshVertex, kMeshFragment, error);
    if (!mesh_.id) return false;
    const std::vector<float> quad{0, 0, 1, 0, 1, 1, 0, 0, 1, 1, 0, 1};
    quadVao_ = MakeVao(quad, 2, quadVbo_);
    glGenBuffers(1, &instanceVbo_);
    for (int s = 0; s < kShapeCount; ++s) {
        std::vector<float> v = ShapeVertices(static_cast<Shape>(s));
        shapes_[s].vertices = static_cast<int>(v.size() / 6);
        shapes_[s].vao = MakeVao(v, 6, shapes_[s].vbo);
        // The instance columns come from the shared instance buffer, one step per instance.
        glBindVertexArray(shapes_[s].vao);
        glBindBuffer(GL_ARRAY_BUFFER, instanceVbo_);
        for (int a = 2; a <= 6; ++a) {
            glEnableVertexAttribArray(a);
            glVertexAttribDivisor(a, 1);
        }
        glBindVertexArray(0);
    }
    return true;
}

void GlRenderer::Draw(int width, int height) {
    // The frame number is the clock for the text cache: TextFor stamps entries with it and the
    // sweep below compares against it.
    ++frame_;
    stats_ = {};
    glViewport(0, 0, width, height);
    // This clear is what shows behind the canvases when there is no main camera; otherwise
    // DrawScene3D clears again in the camera's colour.
    glClearColor(0.08f, 0.09f, 0.12f, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    DrawScene3D(width, height);

    // Widgets have no depth of their own: with the test off, whatever is painted later lies on
    // top.
    glDisable(GL_DEPTH_TEST);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    CanvasFit fit = CanvasFit::For(width, height);
    for (Canvas* canvas : Canvas::Active()) DrawCanvas(canvas->gameObject(), fit, width, height);

    // Text textures unused for a while are dropped, so changing counters do not pile up.
    for (auto it = textCache_.begin(); it != textCache_.end();) {
        // A text last used in frame 100 survives frame 220 (a gap of 120) and goes in frame 221.
        // The sweep runs after the canvases are drawn, so no pointer from TextFor is still in use.
        if (frame_ - it->second.lastUsed > 120) {
            glDeleteTextures(1, &it->second.texture.id);
            it = textCache_.erase(it);
        } else {
            ++it;
        }
    }
}

// Makes a texture from tightly packed RGBA rows; the caller owns it. The image may be padded to
// larger sides, and u1 and v1 then mark where it ends.
GlRenderer::Texture GlRenderer::Upload(const unsigned char* rgba, int width, int height) {
    const PaddedTexels padded = PadPowerOfTwoSides(rgba, width, height);
    Texture t;
    t.u1 = padded.u1;
    t.v1 = padded.v1;
    // Judged on the image's own texels, not the padding, and given up at the first alpha below
    // 255. DrawSprite relies on it to switch blending off.
    t.opaque = true;
    for (size_t i = 3; i < static_cast<size_t>(width) * static_cast<size_t>(height) * 4 && t.opaque; i += 4)
        t.opaque = rgba[i] == 255;
    glGenTextures(1, &t.id);
    glBindTexture(GL_TEXTURE_2D, t.id);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    // An empty padded buffer means the caller's texels go up as they are.
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, padded.width, padded.height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                 padded.rgba.empty() ? rgba : padded.rgba.data());
    // No mipmaps: pictures and texts are drawn near their own size, and with Mesa's software
    // renderer every other sampling mode is one more shader compiled before the first frame.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    // Clamping keeps linear filtering from mixing the opposite edge into the border texels.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    return t;
}

// A name without a picture is cached too, with id 0, so painting is tried and the message logged
// once per name. The copy returned shares its GL texture with the cache, which stays the owner.
GlRenderer::Texture GlRenderer::PictureTexture(const std::string& name) {
    auto it = pictures_.find(name);
    if (it != pictures_.end()) return it->second;
    Picture p = PaintPicture(name);
    Texture tex;
    if (p.empty())
        engine::Debug::Log("No picture named " + name + "; drawn without it");
    else
        tex = Upload(p.rgba.data(), p.width, p.height);
    pictures_[name] = tex;
    return tex;
}

void GlRenderer::DrawScene3D(int width, int height) {
    engine::Camera* cam = engine::Camera::main();
    if (!cam) return;
    glClearColor(cam->backgroundColor.r, cam->backgroundColor.g, cam->backgroundColor.b, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    const float aspect = height > 0 ? static_cast<float>(width) / height : 1.f;
    // The view moves with the camera's drawn pose; the backdrop stands in front of the camera
    // where it is, so it is drawn with the camera's own pose.
    engine::Vector3 eye;
    engine::Quaternion look;
    engine::Engine::Current().interpolation().Pose(cam->gameObject(), eye, look);
    const Mat4 view = ViewMatrix(eye, look);
    // The track is drawn in the camera's framing; the backdrop in its own view, which it fills.
    const Mat4 viewProj = PictureProjection(*cam, aspect, eye) * view;
    const Mat4 backdropViewProj = Projection(*cam, aspect) * ViewMatrix(*cam);
    const DrawList list = CollectDrawList(view);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);

    // The backdrop stands behind everything, whatever its distance.
    glDisable(GL_DEPTH_TEST);
    glDepthMask(GL_FALSE);
    for (const SpriteDraw& s : list.backdrop) DrawSprite(s, backdropViewProj);
    glDepthMask(GL_TRUE);
    glEnable(GL_DEPTH_TEST);

    glUseProgram(mesh_.id);
    glUniformMatrix4fv(mesh_["uViewProj"], 1, GL_FALSE, viewProj.m);
    glDisable(GL_BLEND);
    for (const MeshBatch& b : list.opaque) DrawBatch(b);
    glEnable(GL_BLEND);
    for (const SpriteDraw& s : list.sprites) DrawSprite(s, viewProj);
    glDepthMask(GL_FALSE);
    glUseProgram(mesh_.id);
    for (const MeshBatch& b : list.transparent) DrawBatch(b);
    glDepthMask(GL_TRUE);
    glBindVertexArray(0);
}

// Expects the mesh program in use with its matrix set, and blending and depth chosen by the
// caller.
void GlRenderer::DrawBatch(const MeshBatch& batch) {
    if (batch.instances.empty()) return;
    const ShapeBuffers& s = shapes_[static_cast<int>(batch.shape)];
    glBindVertexArray(s.vao);
    glBindBuffer(GL_ARRAY_BUFFER, instanceVbo_);
    // The whole store is replaced for each batch, so the driver can hand out fresh memory instead
    // of waiting for an earlier draw that still reads the old one.
    glBufferData(GL_ARRAY_BUFFER, static_cast<long>(batch.instances.size() * sizeof(Instance)),
                 batch.instances.data(), GL_STREAM_DRAW);
    // Five vec4 of 16 bytes each: matrix columns at bytes 0, 16, 32 and 48, colour at 64. Instance
    // has to keep this layout. The pointers take the instance buffer bound above, while attributes
    // 0 and 1 keep the shape's own.
    for (int a = 0; a < 5; ++a)
        glVertexAttribPointer(2 + a, 4, GL_FLOAT, GL_FALSE, sizeof(Instance),
                              reinterpret_cast<void*>(a * 16));
    glDrawArraysInstanced(GL_TRIANGLES, 0, s.vertices, static_cast<int>(batch.instances.size()));
    ++stats_.sceneCalls;
    stats_.meshInstances += static_cast<int>(batch.instances.size());
}

void GlRenderer::DrawSprite(const SpriteDraw& s, const Mat4& viewProj) {
    const Texture tex = PictureTexture(s.sprite);
    // Skipped here because UseQuad would put the white texture in place of id 0 and show a plain
    // block of colour.
    if (!tex.id) return;
    // A sprite is its object's unit square about its middle; nearly clear texels are left out.
    UseQuad(viewProj * s.model, 0.5f, s.flipX, tex.u1, tex.v1, s.color, tex, 0.01f);
    // Nothing shows through an opaque picture in an opaque colour (the backdrop), so it is drawn
    // without reading back what lies under it: the same pixels for less work per pixel.
    const bool opaque = tex.opaque && s.color.a >= 1.f;
    if (opaque) glDisable(GL_BLEND);
    glDrawArrays(GL_TRIANGLES, 0, 6);
    // Later sprites and the transparent meshes count on blending being on.
    if (opaque) glEnable(GL_BLEND);
    ++stats_.sceneCalls;
}

void GlRenderer::UseQuad(const Mat4& mvp, float origin, bool flipX, float u1, float v1, const Color& c,
                         const Texture& texture, float cutoff) {
    glUseProgram(quad_.id);
    glUniformMatrix4fv(quad_["uMvp"], 1, GL_FALSE, mvp.m);
    glUniform2f(quad_["uOrigin"], origin, origin);
    glUniform1f(quad_["uFlip"], flipX ? 1.f : 0.f);
    glUniform2f(quad_["uUv"], u1, v1);
    glUniform4f(quad_["uColor"], c.r, c.g, c.b, c.a);
    glUniform1f(quad_["uCutoff"], cutoff);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, texture.id);
    glUniform1i(quad_["uTex"], 0);
    glBindVertexArray(quadVao_);
}

// Only the children are drawn; components on the canvas object itself are not looked at.
void GlRenderer::DrawCanvas(engine::GameObject* root, const CanvasFit& fit, int width, int height) {
    for (auto* child : root->transform()->children()) DrawWidget(child->gameObject(), fit, width, height);
}

// Paints an object, then its children in order, so children cover their parent and later siblings
// cover earlier ones. An inactive object hides its whole subtree, while one without a
// RectTransform draws nothing itself but still has its children visited.
void GlRenderer::DrawWidget(engine::GameObject* g, const CanvasFit& fit, int width, int height) {
    if (!g->activeSelf()) return;
    auto* rt = g->GetComponent<engine::RectTransform>();
    if (rt) {
        Rect r = rt->WorldRect();
        auto* shadow = g->GetComponent<engine::Shadow>();
        if (auto* img = g->GetComponent<engine::Image>()) {
            Rect drawn = r;
            float fill = 1;
            if (img->filled) {
                // The fill cuts both the rectangle and the share of the picture: an amount of 0.25
                // on an image 200 wide draws 50 units showing its left quarter, not the whole
                // picture squeezed.
                fill = engine::Mathf::Clamp01(img->fillAmount);
                drawn.width *= fill;
            }
            // A picture shows in the image's colour; an image without one is a plain rectangle.
            const Texture tex = img->sprite.empty() ? Texture{} : PictureTexture(img->sprite);
            // The shadow goes first so the image lies over it, with the same picture and fill.
            if (shadow) {
                Rect s = drawn;
                s.x += shadow->effectDistance.x;
                s.y += shadow->effectDistance.y;
                DrawRect(s, shadow->effectColor, fit, width, height, tex, fill);
            }
            DrawRect(drawn, img->color, fit, width, height, tex, fill);
        }
        if (auto* text = g->GetComponent<engine::Text>()) {
            if (shadow) {
                // Carries over the fields DrawText reads, with the colour replaced. If DrawText
                // comes to read another, it has to be copied here as well.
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
                          const Texture& texture, float share) {
    if (c.a <= 0.f) return;
    float x = fit.offsetX + r.x * fit.scale, y = fit.offsetY + r.y * fit.scale;
    float w = r.width * fit.scale, h = r.height * fit.scale;
    // The unit square scaled and moved to the rectangle in clip space, from its corner.
    Mat4 place = Mat4::Identity();
    place.m[0] = w / width * 2;
    place.m[5] = h / height * 2;
    place.m[12] = x / width * 2 - 1;
    place.m[13] = y / height * 2 - 1;
    if (texture.id) {
        UseQuad(place, 0.f, false, texture.u1 * share, texture.v1, c, texture, -1.f);
    } else {
        glUseProgram(plain_.id);
        glUniformMatrix4fv(plain_["uMvp"], 1, GL_FALSE, place.m);
        glUniform2f(plain_["uOrigin"], 0.f, 0.f);
        glUniform4f(plain_["uColor"], c.r, c.g, c.b, c.a);
        glBindVertexArray(quadVao_);
    }
    // An opaque colour over nothing see-through covers what lies under it: the same pixels
    // without reading the target back.
    const bool opaque = c.a >= 1.f && (!texture.id || texture.opaque);
    if (opaque) glDisable(GL_BLEND);
    glDrawArrays(GL_TRIANGLES, 0, 6);
    if (opaque) glEnable(GL_BLEND);
    ++stats_.canvasCalls;
}

// Finds or renders one line. The pointer leads into the cache and lasts until Draw's sweep drops
// the entry; adding others does not move it, as std::map keeps its nodes in place.
GlRenderer::TextTexture* GlRenderer::TextFor(const std::string& line, int pixelSize, bool bold) {
    auto key = std::make_tuple(line, pixelSize, bold);
    auto it = textCache_.find(key);
    if (it != textCache_.end()) {
        it->second.lastUsed = frame_;
        return &it->second;
    }
    TextImage image;
    // Null covers an empty line, no raster, a failed render and a buffer that does not match its
    // stated size, which Upload would read past. Failures are not cached, so such a line is tried
    // again the next time it is drawn.
    if (!textRaster_ || line.empty() ||
        !textRaster_->Render(line, std::clamp(pixelSize, 6, 400), bold, image) || image.width <= 0 ||
        image.height <= 0 ||
        image.rgba.size() != static_cast<size_t>(image.width) * static_cast<size_t>(image.height) * 4)
        return nullptr;
    TextTexture t;
    t.width = image.width;
    t.height = image.height;
    t.lastUsed = frame_;
    t.texture = Upload(image.rgba.data(), image.width, image.height);
    return &(textCache_[key] = t);
}

void GlRenderer::DrawText(const engine::Text& t, const Rect& r, const CanvasFit& fit, int width, int height) {
    if (t.text.empty() || t.color.a <= 0) return;
    // Text is rendered at its size in window pixels: size 30 at scale 1.5 gives 45. The division
    // by scale further down turns the result back into canvas units, so DrawRect shows it texel
    // for pixel.
    int pixelSize = std::max(6, static_cast<int>(std::lround(t.fontSize * fit.scale)));
    std::vector<std::string> lines;
    std::stringstream ss(t.text);
    for (std::string line; std::getline(ss, line);) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        // Empty lines are kept: they have no texture but still take up their height.
        lines.push_back(line);
    }
    float lineHeight = t.fontSize * 1.2f;
    float total = lineHeight * static_cast<float>(lines.size());
    // The alignment counts through three columns in each of three rows: 5 gives column 2 (right)
    // and row 1 (middle).
    int col = static_cast<int>(t.alignment) % 3, row = static_cast<int>(t.alignment) / 3;
    // y points up, so this is the upper edge of the first line. Centred in a rectangle at y 100
    // and 200 high, two lines of size 50 take 120 in all: 100 + 100 + 60 = 260, and the text runs
    // from 260 down to 140.
    float top = row == 0 ? r.y + r.height : (row == 1 ? r.y + r.height / 2 + total / 2 : r.y + total);
    for (size_t i = 0; i < lines.size(); ++i) {
        TextTexture* tex = TextFor(lines[i], pixelSize, t.bold);
        if (!tex) continue;
        float w = tex->width / fit.scale, h = tex->height / fit.scale;
        float x = col == 0 ? r.x : (col == 1 ? r.x + (r.width - w) / 2 : r.x + r.width - w);
        // Centres the texture in its line's slot: 40 high in a slot of 60, it starts 10 below the
        // slot's top.
        float yTop = top - lineHeight * static_cast<float>(i) - (lineHeight - h) / 2;
        DrawRect({x, yTop - h, w, h}, t.color, fit, width, height, tex->texture);
    }
}

}  // namespace vozi::platform
