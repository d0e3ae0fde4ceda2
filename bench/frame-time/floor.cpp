// The floor of the window's frame on this machine: the least a program can do per frame and still
// show a lit scene of the game's size. It opens a window exactly as the game does (SDL2, OpenGL 3.3
// core, 24-bit depth, double buffer, swap interval 1, the same size), then for each frame reads the
// events, clears, draws 300 lit boxes in one instanced call, swaps and waits for the drawing to
// finish. It writes the same statistics as the game's --frame-stats: median and 99th percentile of
// the frame, the time from start to the first finished frame, and peak memory.
//
// Usage: vozi_frame_floor [--frames N] [--width W] [--height H] --frame-stats FILE
#include <SDL.h>
#include <epoxy/gl.h>
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

namespace {

// Places one instance of the unit cube. iPlace.w scales the corner before iPlace.xyz moves it, so
// a size of 1.9 gives a box 1.9 units wide centred on its position. There is no rotation and the
// scale is uniform, so the normal can pass through unchanged. The locations 0 to 3 must match the
// attribute numbers set up in main.
const char* kVertex = R"(#version 330 core
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec4 iPlace;   // xyz position, w size
layout(location = 3) in vec4 iColor;
uniform mat4 uViewProj;
out vec3 vNormal;
out vec4 vColor;
void main() {
    vNormal = aNormal;
    vColor = iColor;
    gl_Position = uViewProj * vec4(aPos * iPlace.w + iPlace.xyz, 1.0);
})";

// Two fixed directional lights over a constant 0.5. For a top face, with normal (0, 1, 0), key is
// about 0.89 and fill about 0.29, so the colour is multiplied by 0.5 + 0.38 + 0.03, about 0.91.
// The max calls keep a face turned away from a light from being darkened by it.
const char* kFragment = R"(#version 330 core
in vec3 vNormal;
in vec4 vColor;
out vec4 fragColor;
void main() {
    vec3 n = normalize(vNormal);
    float key = max(dot(n, normalize(vec3(0.4, 1.0, -0.3))), 0.0);
    float fill = max(dot(n, normalize(vec3(-0.6, 0.3, 0.8))), 0.0);
    fragColor = vec4(vColor.rgb * (0.5 + 0.42 * key + 0.12 * fill), vColor.a);
})";

unsigned Shader(unsigned kind, const char* source) {
    unsigned s = glCreateShader(kind);
    glShaderSource(s, 1, &source, nullptr);
    glCompileShader(s);
    int ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        // GL cuts the message to the buffer's size and ends it with a zero, so a long log is
        // shortened.
        char log[1024];
        glGetShaderInfoLog(s, sizeof log, nullptr, log);
        std::fprintf(stderr, "floor: shader: %s\n", log);
    }
    return s;
}

// A unit cube as 36 vertices of position and normal.
std::vector<float> Cube() {
    // Ends up with 6 faces x 6 corners x 6 floats = 216 floats, each face as two triangles.
    // Corners are not shared between faces, because each face needs its own flat normal.
    std::vector<float> v;
    const float n[6][3] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
    for (const auto& f : n) {
        // Two axes across the face.
        const float u[3] = {f[2] != 0 ? 1.f : 0.f, f[0] != 0 ? 1.f : 0.f, f[1] != 0 ? 1.f : 0.f};
        // w is the cross product of f and u, so the three are perpendicular. For the +x face, u is
        // (0, 1, 0) and w is (0, 0, 1), and the corner (-1, -1) becomes (0.5, -0.5, -0.5). Since u
        // x w gives f again, the corners run counter-clockwise seen from outside on each face.
        const float w[3] = {f[1] * u[2] - f[2] * u[1], f[2] * u[0] - f[0] * u[2], f[0] * u[1] - f[1] * u[0]};
        const float corners[6][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, -1}, {1, 1}, {-1, 1}};
        for (const auto& c : corners) {
            for (int k = 0; k < 3; ++k) v.push_back(0.5f * (f[k] + c[0] * u[k] + c[1] * w[k]));
            for (int k = 0; k < 3; ++k) v.push_back(f[k]);
        }
    }
    return v;
}

// Column-major perspective times look-at, as a GL uniform wants it.
void ViewProj(float aspect, float out[16]) {
    // A fixed camera above and behind the grid's near corner, looking down along it; only the
    // aspect ratio changes between calls.
    const float eye[3] = {-8, 14, -10}, at[3] = {6, 0, 10}, up[3] = {0, 1, 0};
    float f[3] = {at[0] - eye[0], at[1] - eye[1], at[2] - eye[2]};
    auto norm = [](float* a) {
        float l = std::sqrt(a[0] * a[0] + a[1] * a[1] + a[2] * a[2]);
        for (int i = 0; i < 3; ++i) a[i] /= l;
    };
    auto cross = [](const float* a, const float* b, float* c) {
        c[0] = a[1] * b[2] - a[2] * b[1];
        c[1] = a[2] * b[0] - a[0] * b[2];
        c[2] = a[0] * b[1] - a[1] * b[0];
    };
    norm(f);
    float s[3], u[3];
    // s points to the right of the view and needs norm because f and up are not perpendicular. u
    // needs none, being the cross product of two perpendicular unit vectors.
    cross(f, up, s);
    norm(s);
    cross(s, f, u);
    // The rows of the rotation are s, u and -f, stored column by column, so the camera looks down
    // its negative z axis. The last column, filled in below, moves the eye to the origin.
    float view[16] = {s[0], u[0], -f[0], 0, s[1], u[1], -f[1], 0, s[2], u[2], -f[2], 0, 0, 0, 0, 1};
    view[12] = -(s[0] * eye[0] + s[1] * eye[1] + s[2] * eye[2]);
    view[13] = -(u[0] * eye[0] + u[1] * eye[1] + u[2] * eye[2]);
    view[14] = f[0] * eye[0] + f[1] * eye[1] + f[2] * eye[2];
    const float fov = 60.f * 3.14159265f / 180.f, nearZ = 0.3f, farZ = 200.f;
    // The 60 degrees are the vertical field of view, giving t of about 1.73. Dividing by the
    // aspect narrows the horizontal one: at 540 x 960 the aspect is 0.5625 and the x scale about
    // 3.08.
    const float t = 1.f / std::tan(fov / 2);
    float proj[16] = {t / aspect,
                      0,
                      0,
                      0,
                      0,
                      t,
                      0,
                      0,
                      0,
                      0,
                      (farZ + nearZ) / (nearZ - farZ),
                      -1,
                      0,
                      0,
                      2 * farZ * nearZ / (nearZ - farZ),
                      0};
    // Computes proj * view, with c the column and r the row. The order matters: the view has to
    // act on a point first.
    for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 4; ++r) {
            float sum = 0;
            for (int k = 0; k < 4; ++k) sum += proj[k * 4 + r] * view[c * 4 + k];
            out[c * 4 + r] = sum;
        }
}

}  // namespace

int main(int argc, char** argv) {
    // Taken before anything else so that the first-frame time includes opening the window,
    // compiling the shaders and filling the buffers.
    const auto processStart = std::chrono::steady_clock::now();
    int frames = 3600, width = 540, height = 960;
    std::string statsFile;
    // Options are read as name and value pairs. Text that atoi can't read gives 0, which std::max
    // raises to 1, so the sizes and the frame count stay positive.
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string a = argv[i];
        if (a == "--frames")
            frames = std::max(1, std::atoi(argv[i + 1]));
        else if (a == "--width")
            width = std::max(1, std::atoi(argv[i + 1]));
        else if (a == "--height")
            height = std::max(1, std::atoi(argv[i + 1]));
        else if (a == "--frame-stats")
            statsFile = argv[i + 1];
        else {
            std::fprintf(stderr, "usage: %s [--frames N] [--width W] [--height H] --frame-stats FILE\n",
                         argv[0]);
            return 64;
        }
    }
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_GAMECONTROLLER) != 0) {
        std::fprintf(stderr, "floor: no window: %s\n", SDL_GetError());
        return 1;
    }
    // SDL applies these attributes when the window and context are created, so they have to be set
    // before both calls.
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_Window* window = SDL_CreateWindow("floor", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width,
                                          height, SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE);
    // A failed window leaves ctx null as well, so the one check below handles both failures.
    SDL_GLContext ctx = window ? SDL_GL_CreateContext(window) : nullptr;
    if (!ctx) {
        std::fprintf(stderr, "floor: no OpenGL 3.3 context: %s\n", SDL_GetError());
        SDL_Quit();
        return 1;
    }
    SDL_GL_SetSwapInterval(1);

    unsigned program = glCreateProgram();
    glAttachShader(program, Shader(GL_VERTEX_SHADER, kVertex));
    glAttachShader(program, Shader(GL_FRAGMENT_SHADER, kFragment));
    glLinkProgram(program);

    unsigned vao = 0, vbo = 0, ibo = 0;
    // The core profile needs a bound vertex array object before attributes can be set up; it then
    // remembers the whole layout for the draw call.
    glGenVertexArrays(1, &vao);
    glBindVertexArray(vao);
    const std::vector<float> cube = Cube();
    glGenBuffers(1, &vbo);
    glBindBuffer(GL_ARRAY_BUFFER, vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(cube.size() * sizeof(float)), cube.data(),
                 GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    // Each pointer call records the buffer bound at that moment, so vbo must still be bound here.
    // A vertex is 24 bytes: position at offset 0, normal at 12.
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 6 * sizeof(float), nullptr);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, 6 * sizeof(float),
                          reinterpret_cast<void*>(3 * sizeof(float)));
    // ibo holds per-instance data, not indices.
    glGenBuffers(1, &ibo);
    glBindBuffer(GL_ARRAY_BUFFER, ibo);
    for (int a = 2; a <= 3; ++a) {
        glEnableVertexAttribArray(a);
        // An instance is 32 bytes: attribute 2 (place and size) starts at 0, attribute 3 (colour)
        // at 16.
        glVertexAttribPointer(a, 4, GL_FLOAT, GL_FALSE, 8 * sizeof(float),
                              reinterpret_cast<void*>((a - 2) * 4 * sizeof(float)));
        // Advances the attribute once per box instead of once per vertex, so all 36 vertices share
        // one place and colour.
        glVertexAttribDivisor(a, 1);
    }

    // 300 boxes on a 15 x 20 grid of 2-unit cells, like a stretch of track, re-sent every frame as
    // the game sends its instances.
    constexpr int kBoxes = 300;
    std::vector<float> instances(kBoxes * 8);
    std::vector<double> frameMs;
    // Reserved up front so that recording a time does not reallocate during the run.
    frameMs.reserve(static_cast<size_t>(frames));
    // Negative means no frame has finished yet.
    double firstFrameMs = -1;
    bool running = true;
    for (int frame = 0; frame < frames && running; ++frame) {
        SDL_Event ev;
        // A quit request does not cut the frame short: the frame is still drawn and recorded, and
        // the loop ends at its next check. Events are drained before frameStart, so their cost is
        // not part of the frame time.
        while (SDL_PollEvent(&ev))
            if (ev.type == SDL_QUIT) running = false;
        const auto frameStart = std::chrono::steady_clock::now();
        int w = 0, h = 0;
        // Asked for again each frame because the window can be resized.
        SDL_GL_GetDrawableSize(window, &w, &h);
        for (int i = 0; i < kBoxes; ++i) {
            float* p = &instances[static_cast<size_t>(i) * 8];
            // Box 17 is in column 2 of row 1, so it sits at x = 4, z = 2. The height depends on
            // the frame number, so the data sent changes from frame to frame.
            p[0] = 2.f * static_cast<float>(i % 15);
            p[1] = 0.25f * std::sin(0.05f * static_cast<float>(frame + i));
            p[2] = 2.f * static_cast<float>(i / 15);
            p[3] = 1.9f;
            p[4] = 0.3f + 0.5f * static_cast<float>(i % 3) / 2.f;
            p[5] = 0.6f;
            p[6] = 0.8f - 0.3f * static_cast<float>(i % 5) / 4.f;
            p[7] = 1.f;
        }
        glViewport(0, 0, w, h);
        glEnable(GL_DEPTH_TEST);
        glClearColor(0.35f, 0.6f, 0.85f, 1.f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glUseProgram(program);
        float vp[16];
        // The fallback aspect avoids a division by zero when the drawable has no height.
        ViewProj(h > 0 ? static_cast<float>(w) / static_cast<float>(h) : 1.f, vp);
        glUniformMatrix4fv(glGetUniformLocation(program, "uViewProj"), 1, GL_FALSE, vp);
        glBindVertexArray(vao);
        glBindBuffer(GL_ARRAY_BUFFER, ibo);
        // Respecifies the whole store, 300 x 32 = 9600 bytes, which lets the driver hand out fresh
        // memory instead of waiting for the previous draw to finish reading.
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(instances.size() * sizeof(float)),
                     instances.data(), GL_STREAM_DRAW);
        glDrawArraysInstanced(GL_TRIANGLES, 0, 36, kBoxes);
        SDL_GL_SwapWindow(window);
        // Blocks until GL has completed the drawing; without it the end time could be taken while
        // work is still queued.
        glFinish();
        const auto end = std::chrono::steady_clock::now();
        frameMs.push_back(std::chrono::duration<double, std::milli>(end - frameStart).count());
        if (firstFrameMs < 0)
            firstFrameMs = std::chrono::duration<double, std::milli>(end - processStart).count();
    }

    // pct and the maximum, read from the back, both rely on ascending order.
    std::sort(frameMs.begin(), frameMs.end());
    auto pct = [&](double p) {
        if (frameMs.empty()) return 0.0;
        // Picks the nearest recorded frame without interpolating. With 3600 frames, p = 0.99 gives
        // 3563.01 + 0.5, cut to index 3563, and the median takes index 1800.
        size_t i = std::min(frameMs.size() - 1,
                            static_cast<size_t>(p * static_cast<double>(frameMs.size() - 1) + 0.5));
        return frameMs[i];
    };
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    if (!statsFile.empty()) {
        std::ofstream out(statsFile);
        // cpu_ms adds user and system time of the whole process, start-up included: 2 s and 500000
        // microseconds come out as 2500.
        out << "{\n  \"frames\": " << frameMs.size() << ",\n  \"median_ms\": " << pct(0.5)
            << ",\n  \"p99_ms\": " << pct(0.99)
            << ",\n  \"max_ms\": " << (frameMs.empty() ? 0.0 : frameMs.back())
            << ",\n  \"first_frame_ms\": " << firstFrameMs << ",\n  \"peak_rss_kb\": " << usage.ru_maxrss
            << ",\n  \"cpu_ms\": "
            << (static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1e6 +
                static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec)) /
                   1e3
            << "\n}\n";
    }
    SDL_GL_DeleteContext(ctx);
    SDL_DestroyWindow(window);
    SDL_Quit();
    return 0;
}
