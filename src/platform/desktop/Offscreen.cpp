/*
 * Draws frames without a window: Create opens a surfaceless EGL display, makes a context current,
 * binds a framebuffer of its own and starts a GlRenderer; Shoot then draws into it and saves the
 * result as PNG. State owns all of this, so a shooter given up halfway through Create is taken
 * down by the same destructor as a finished one. The context is current on the thread that called
 * Create, so shooting and destruction belong on that thread too.
 */
#include "platform/desktop/Offscreen.h"

#include <SDL_ttf.h>
#include <dlfcn.h>
#include <epoxy/egl.h>
#include <epoxy/gl.h>

#include "engine/Log.h"

namespace vozi::platform {

struct OffscreenShooter::State {
    EGLDisplay display = EGL_NO_DISPLAY;
    EGLContext context = EGL_NO_CONTEXT;
    unsigned fbo = 0, colour = 0, depth = 0;
    int width = 0, height = 0;
    bool ttf = false;
    std::unique_ptr<GlRenderer> renderer;

    // Takes things down in the reverse order of Create, and each check allows for a step that was
    // never reached. The renderer also has to go before TTF_Quit, because fonts must be closed
    // while SDL_ttf is still running.
    ~State() {
        renderer.reset();  // its textures and buffers go while the context is still current
        if (fbo) glDeleteFramebuffers(1, &fbo);
        if (colour) glDeleteRenderbuffers(1, &colour);
        if (depth) glDeleteRenderbuffers(1, &depth);
        if (display != EGL_NO_DISPLAY) {
            eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
            if (context != EGL_NO_CONTEXT) eglDestroyContext(display, context);
            eglTerminate(display);
        }
        if (ttf) TTF_Quit();
    }
};

namespace {
// Desktop GL 3.3 core first, OpenGL ES 3.0 as the fallback, as in the window.
EGLContext MakeContext(EGLDisplay display, bool& gles) {
    const EGLint desktop[] = {EGL_CONTEXT_MAJOR_VERSION,
                              3,
                              EGL_CONTEXT_MINOR_VERSION,
                              3,
                              EGL_CONTEXT_OPENGL_PROFILE_MASK,
                              EGL_CONTEXT_OPENGL_CORE_PROFILE_BIT,
                              EGL_NONE};
    const EGLint es[] = {EGL_CONTEXT_MAJOR_VERSION, 3, EGL_CONTEXT_MINOR_VERSION, 0, EGL_NONE};
    // eglCreateContext makes a context for the API bound at the time, so each round binds its own
    // first. The result in `gles` later picks the shader header in Init.
    for (bool tryEs : {false, true}) {
        if (!eglBindAPI(tryEs ? EGL_OPENGL_ES_API : EGL_OPENGL_API)) continue;
        const EGLint want[] = {EGL_RENDERABLE_TYPE, tryEs ? EGL_OPENGL_ES3_BIT : EGL_OPENGL_BIT, EGL_NONE};
        EGLConfig config = nullptr;
        EGLint n = 0;
        // With no matching config the context is asked for with a null one, which EGL accepts
        // where it supports contexts without a config.
        if (!eglChooseConfig(display, want, &config, 1, &n) || n < 1) config = nullptr;  // configless
        EGLContext ctx = eglCreateContext(display, config, EGL_NO_CONTEXT, tryEs ? es : desktop);
        if (ctx != EGL_NO_CONTEXT) {
            gles = tryEs;
            return ctx;
        }
    }
    return EGL_NO_CONTEXT;
}
}  // namespace

std::unique_ptr<OffscreenShooter> OffscreenShooter::Create(int width, int height, std::string& why) {
    // The EGL library is looked for first: without it the loader would stop the program.
    if (!dlopen("libEGL.so.1", RTLD_LAZY | RTLD_GLOBAL)) {
        why = "no EGL library (libEGL.so.1)";
        return nullptr;
    }
    // Extensions of EGL itself, not of a display, are asked for with EGL_NO_DISPLAY, so this works
    // before any display exists.
    if (!epoxy_has_egl_extension(EGL_NO_DISPLAY, "EGL_EXT_platform_base") ||
        !epoxy_has_egl_extension(EGL_NO_DISPLAY, "EGL_MESA_platform_surfaceless")) {
        why = "EGL offers no surfaceless platform";
        return nullptr;
    }
    std::unique_ptr<OffscreenShooter> shooter(new OffscreenShooter());
    shooter->s_ = std::make_unique<State>();
    State& s = *shooter->s_;
    s.width = width;
    s.height = height;
    s.display = eglGetPlatformDisplayEXT(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
    EGLint major = 0, minor = 0;
    if (s.display == EGL_NO_DISPLAY || !eglInitialize(s.display, &major, &minor)) {
        // Reset so that ~State does not try to terminate a display that never started.
        s.display = EGL_NO_DISPLAY;
        why = "EGL could not start";
        return nullptr;
    }
    bool gles = false;
    s.context = MakeContext(s.display, gles);
    if (s.context == EGL_NO_CONTEXT ||
        !eglMakeCurrent(s.display, EGL_NO_SURFACE, EGL_NO_SURFACE, s.context)) {
        why = "no OpenGL 3.3 or ES 3.0 context without a window";
        return nullptr;
    }
    // The context has no surface, so this framebuffer is the only place to draw. It stays bound
    // from here on, which is how Draw and the read-back in SaveScreenshot reach it without naming
    // it.
    glGenFramebuffers(1, &s.fbo);
    glBindFramebuffer(GL_FRAMEBUFFER, s.fbo);
    glGenRenderbuffers(1, &s.colour);
    glBindRenderbuffer(GL_RENDERBUFFER, s.colour);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width, height);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, s.colour);
    glGenRenderbuffers(1, &s.depth);
    glBindRenderbuffer(GL_RENDERBUFFER, s.depth);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, width, height);
    // The format packs depth and stencil together, so one renderbuffer serves the combined
    // attachment.
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, s.depth);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
        why = "the offscreen framebuffer is incomplete";
        return nullptr;
    }
    // Missing text support does not stop the shooter; it is logged and the flag keeps TTF_Quit
    // from running without a matching start.
    s.ttf = TTF_Init() == 0;
    if (!s.ttf) engine::Debug::Log(std::string("Text rendering unavailable: ") + TTF_GetError());
    s.renderer = std::make_unique<GlRenderer>();
    std::string error;
    if (!s.renderer->Init(gles, error)) {
        why = "shaders failed: " + error;
        return nullptr;
    }
    s.renderer->SetFontPath(DefaultFontPath());
    engine::Debug::Log(
        "Offscreen pictures: " + std::string(reinterpret_cast<const char*>(glGetString(GL_RENDERER))) + ", " +
        std::to_string(width) + "x" + std::to_string(height));
    return shooter;
}

OffscreenShooter::~OffscreenShooter() = default;

DrawStats OffscreenShooter::stats() const { return s_->renderer->stats(); }

// Draws a new frame on each call at the size given to Create; false means the file could not be
// written.
bool OffscreenShooter::Shoot(const std::string& path) {
    State& s = *s_;
    s.renderer->Draw(s.width, s.height);
    return s.renderer->SaveScreenshot(path, s.width, s.height);
}

}  // namespace vozi::platform
