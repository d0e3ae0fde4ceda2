#include "platform/desktop/DesktopLoop.h"

#include <SDL.h>
#include <SDL_ttf.h>
#include <epoxy/gl.h>
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <vector>

#include "engine/DataDir.h"
#include "engine/Log.h"
#include "engine/Resources.h"
#include "platform/GameSetup.h"
#include "platform/InputKeys.h"
#include "platform/InputTranslator.h"
#include "platform/OutputPaths.h"
#include "platform/ScriptDriver.h"
#include "platform/desktop/DesktopPlatform.h"
#include "platform/desktop/GlRenderer.h"
#include "platform/desktop/HeapTrim.h"
#include "platform/desktop/PressToScreen.h"
#include "platform/desktop/SdlAudio.h"
#include "services/SavedKeys.h"

namespace vozi::platform {

namespace {
SDL_GLContext MakeContext(SDL_Window* window, bool& gles) {
    // Desktop GL 3.3 core first; OpenGL ES 3.0 (phones, some VMs) as the fallback.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    if (SDL_GLContext ctx = SDL_GL_CreateContext(window)) {
        gles = false;
        return ctx;
    }
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    gles = true;
    return SDL_GL_CreateContext(window);
}

// The window's row of the key table (platform/InputKeys.h) for a key, or nullptr.
const KeyRow* WindowKey(SDL_Keycode key) {
    for (const KeyRow& row : kKeys)
        if (row.windowName && SDL_GetKeyFromName(row.windowName) == key) return &row;
    return nullptr;
}

// What a controller button does: the table's action, or a press of the main control.
KeyAction WindowButton(Uint8 button) {
    for (const ButtonRow& row : kButtons)
        if (SDL_GameControllerGetButtonFromString(row.windowName) == button) return row.action;
    return KeyAction::Confirm;
}

// The CPU time the process has used, every thread's (the renderer's included), in milliseconds.
double CpuMs(const rusage& u) {
    return (static_cast<double>(u.ru_utime.tv_sec + u.ru_stime.tv_sec) * 1e6 +
            static_cast<double>(u.ru_utime.tv_usec + u.ru_stime.tv_usec)) /
           1e3;
}

// Frame times of a run, for the frame-time benchmark: each frame from its start to the swapped
// picture (the GPU finished), the first picture's time from the process start, the CPU time, and
// every press with the end of the swap of the first frame that showed its effect.
class FrameStats {
public:
    FrameStats(std::string path, std::chrono::steady_clock::time_point processStart)
        : path_(std::move(path)), processStart_(processStart) {}
    bool wanted() const { return !path_.empty(); }
    // A press event read from the window's queue.
    void Pressed(engine::Engine& eng) {
        if (wanted()) presses_.Pressed(eng, std::chrono::steady_clock::now());
    }
    void FrameDone(engine::Engine& eng, std::chrono::steady_clock::time_point frameStart) {
        glFinish();
        const auto end = std::chrono::steady_clock::now();
        frameMs_.push_back(std::chrono::duration<double, std::milli>(end - frameStart).count());
        if (firstFrameMs_ < 0)
            firstFrameMs_ = std::chrono::duration<double, std::milli>(end - processStart_).count();
        presses_.Drawn(eng, end);
    }
    void Write() {
        std::sort(frameMs_.begin(), frameMs_.end());
        auto pct = [&](double p) {
            if (frameMs_.empty()) return 0.0;
            size_t i = std::min(frameMs_.size() - 1,
                                static_cast<size_t>(p * static_cast<double>(frameMs_.size() - 1) + 0.5));
            return frameMs_[i];
        };
        rusage usage{};
        getrusage(RUSAGE_SELF, &usage);
        std::ofstream out(path_);
        out << "{\n  \"frames\": " << frameMs_.size() << ",\n  \"median_ms\": " << pct(0.5)
            << ",\n  \"p99_ms\": " << pct(0.99)
            << ",\n  \"max_ms\": " << (frameMs_.empty() ? 0.0 : frameMs_.back())
            << ",\n  \"first_frame_ms\": " << firstFrameMs_ << ",\n  \"peak_rss_kb\": " << usage.ru_maxrss
            << ",\n  \"cpu_ms\": " << CpuMs(usage) << ",\n  \"presses\": " << presses_.Json() << "\n}\n";
    }

private:
    std::string path_;
    std::chrono::steady_clock::time_point processStart_;
    std::vector<double> frameMs_;
    double firstFrameMs_ = -1;
    PressToScreen presses_;
};

// The frame's time step. Scripted runs use the headless frame time so that they repeat; a stall
// never jumps the game more than a tenth of a second.
class FramePacer {
public:
    explicit FramePacer(bool scripted) : scripted_(scripted), last_(SDL_GetPerformanceCounter()) {}
    float NextStep() {
        const Uint64 now = SDL_GetPerformanceCounter();
        const double dt =
            static_cast<double>(now - last_) / static_cast<double>(SDL_GetPerformanceFrequency());
        last_ = now;
        return scripted_ ? 1.f / 60.f : static_cast<float>(std::min(dt, 0.1));
    }

private:
    bool scripted_;
    Uint64 last_;
};

// SDL, the fonts, the window and its GL context: opened by Open, closed in one place (the
// destructor, whatever got opened), after the game and its log.
class Window {
public:
    // False, with a line on stderr saying why, when no window or context could be had.
    bool Open(const Options& options) {
        if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_GAMECONTROLLER) != 0) {
            std::fprintf(stderr, "vozi: cannot open a window (%s); try --headless\n", SDL_GetError());
            return false;
        }
        sdl_ = true;
        if (TTF_Init() != 0)
            std::fprintf(stderr, "vozi: text rendering unavailable: %s\n", TTF_GetError());
        else
            ttf_ = true;
        SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
        SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
        Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE |
                       (options.fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
        window_ = SDL_CreateWindow("Vozi", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, options.width,
                                   options.height, flags);
        if (!window_) {
            std::fprintf(stderr, "vozi: cannot open a window (%s); try --headless\n", SDL_GetError());
            return false;
        }
        ctx_ = MakeContext(window_, gles_);
        if (!ctx_) {
            std::fprintf(stderr, "vozi: no OpenGL 3.3 or ES 3.0 context (%s)\n", SDL_GetError());
            return false;
        }
        SDL_GL_SetSwapInterval(1);
        return true;
    }
    ~Window() {
        if (ctx_) SDL_GL_DeleteContext(ctx_);
        if (window_) SDL_DestroyWindow(window_);
        if (ttf_) TTF_Quit();
        if (sdl_) SDL_Quit();
    }
    SDL_Window* get() const { return window_; }
    bool gles() const { return gles_; }

private:
    bool sdl_ = false, ttf_ = false, gles_ = false;
    SDL_Window* window_ = nullptr;
    SDL_GLContext ctx_ = nullptr;
};

// The window's events into the game: pointer, touch, wheel, keys and controllers through the input
// translator, the mute and full-screen keys, and focus. Out of focus the game is paused as under an
// ad (one pause, however many reasons); a scripted run keeps its game time going so that it
// repeats, and the app still hears it.
class EventPump {
public:
    EventPump(SDL_Window* window, engine::Engine& eng, SdlAudio& audio, InputTranslator& input, bool scripted,
              FrameStats& stats)
        : window_(window), eng_(eng), audio_(audio), input_(input), scripted_(scripted), stats_(stats) {}

    bool focused() const { return focused_; }

    // The back key sends the app to the background: the window goes down to the task bar and the
    // game pauses as when the window loses focus.
    void ToBackground() {
        SDL_MinimizeWindow(window_);
        if (focused_) {
            focused_ = false;
            SetFocusPause(true);
        }
    }

    // Takes every waiting event; false once the window is closed. Window points become canvas
    // points by `fit` for a drawable `drawableHeight` pixels high.
    bool Pump(const CanvasFit& fit, int drawableWidth, int drawableHeight) {
        int winW = 0, winH = 0;
        SDL_GetWindowSize(window_, &winW, &winH);
        float toDrawable = winW > 0 ? static_cast<float>(drawableWidth) / winW : 1.f;
        auto toCanvas = [&](float x, float y) {
            return fit.ToCanvas(x * toDrawable, y * toDrawable, drawableHeight);
        };
        bool running = true;
        SDL_Event ev;
        while (SDL_PollEvent(&ev)) {
            switch (ev.type) {
                case SDL_QUIT:
                    running = false;
                    break;
                case SDL_MOUSEBUTTONDOWN:
                    ComeBack();
                    if (ev.button.button == SDL_BUTTON_LEFT) stats_.Pressed(eng_);
                    if (ev.button.button == SDL_BUTTON_LEFT && ev.button.which != SDL_TOUCH_MOUSEID)
                        input_.PointerDown(
                            toCanvas(static_cast<float>(ev.button.x), static_cast<float>(ev.button.y)));
                    break;
                case SDL_MOUSEBUTTONUP:
                    if (ev.button.button == SDL_BUTTON_LEFT && ev.button.which != SDL_TOUCH_MOUSEID)
                        input_.PointerUp(
                            toCanvas(static_cast<float>(ev.button.x), static_cast<float>(ev.button.y)));
                    break;
                case SDL_MOUSEMOTION:
                    if (ev.motion.which != SDL_TOUCH_MOUSEID)
                        input_.PointerMove(
                            toCanvas(static_cast<float>(ev.motion.x), static_cast<float>(ev.motion.y)));
                    break;
                case SDL_FINGERDOWN:
                case SDL_FINGERUP:
                case SDL_FINGERMOTION: {
                    const engine::Vector2 at = toCanvas(ev.tfinger.x * static_cast<float>(winW),
                                                        ev.tfinger.y * static_cast<float>(winH));
                    if (ev.type == SDL_FINGERDOWN) {
                        ComeBack();
                        input_.PointerDown(at);
                    }
                    if (ev.type == SDL_FINGERUP) input_.PointerUp(at);
                    if (ev.type == SDL_FINGERMOTION) input_.PointerMove(at);
                    break;
                }
                case SDL_MOUSEWHEEL: {
                    // Up shows what lies above (the stage-select map scrolls).
                    const float notches = static_cast<float>(ev.wheel.y);
                    input_.Scroll(ev.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -notches : notches);
                    break;
                }
                case SDL_KEYDOWN:
                case SDL_KEYUP:
                    Key(ev.key);
                    break;
                case SDL_CONTROLLERDEVICEADDED:
                    SDL_GameControllerOpen(ev.cdevice.which);
                    break;
                case SDL_CONTROLLERBUTTONDOWN:
                case SDL_CONTROLLERBUTTONUP:
                    // B and the back button are the back key; every other button is a press.
                    if (WindowButton(ev.cbutton.button) == KeyAction::Back) {
                        if (ev.type == SDL_CONTROLLERBUTTONDOWN) input_.Back();
                    } else if (ev.type == SDL_CONTROLLERBUTTONDOWN) {
                        input_.ConfirmDown(InputTranslator::Source::Controller);
                    } else {
                        input_.ConfirmUp(InputTranslator::Source::Controller);
                    }
                    break;
                case SDL_WINDOWEVENT:
                    // In the background game time stands still, as a phone pauses the app.
                    if ((ev.window.event == SDL_WINDOWEVENT_FOCUS_LOST ||
                         ev.window.event == SDL_WINDOWEVENT_MINIMIZED) &&
                        focused_) {
                        focused_ = false;
                        SetFocusPause(true);
                    }
                    if ((ev.window.event == SDL_WINDOWEVENT_FOCUS_GAINED ||
                         ev.window.event == SDL_WINDOWEVENT_RESTORED) &&
                        !focused_) {
                        focused_ = true;
                        SetFocusPause(false);
                    }
                    break;
                default:
                    break;
            }
        }
        return running;
    }

private:
    void Key(const SDL_KeyboardEvent& key) {
        const KeyRow* row = WindowKey(key.keysym.sym);
        auto is = [row](KeyAction a) { return row && row->action == a; };
        const bool down = key.type == SDL_KEYDOWN;
        // the arrows and page keys scroll, held ones too
        if (down && is(KeyAction::Scroll)) input_.Scroll(row->scroll);
        if (is(KeyAction::Confirm)) {
            if (!down)
                input_.ConfirmUp(InputTranslator::Source::Keyboard);
            else if (!key.repeat)
                input_.ConfirmDown(InputTranslator::Source::Keyboard);
        }
        if (!down || key.repeat) return;
        if (is(KeyAction::Back)) {
            input_.Back();
            return;
        }
        ComeBack();
        if (is(KeyAction::Mute)) {
            audio_.SetMuted(!audio_.muted());
            eng_.store().SetInt(SavedKeys::desktopMuted.name, audio_.muted() ? 1 : 0);
        }
        if (is(KeyAction::FullScreen)) {
            bool full = SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP;
            SDL_SetWindowFullscreen(window_, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
        }
    }
    void SetFocusPause(bool paused) {
        if (!scripted_)
            eng_.SetPaused("focus", paused);
        else
            eng_.SetApplicationPaused(paused);
    }
    // A press in the window brings the game back even where the window could not go down (no
    // window manager, or one that cannot minimise) and no focus event will come.
    void ComeBack() {
        if (!focused_) {
            focused_ = true;
            SetFocusPause(false);
        }
    }

    SDL_Window* window_;
    engine::Engine& eng_;
    SdlAudio& audio_;
    InputTranslator& input_;
    bool scripted_;
    FrameStats& stats_;
    bool focused_ = true;
};

// The pictures the script asked for on this frame, from what was just drawn.
void TakeScreenshots(ScriptDriver& driver, GlRenderer& renderer, int width, int height) {
    for (const auto& path : driver.TakeScreenshotRequests())
        if (renderer.SaveScreenshot(path, width, height)) engine::Debug::Log("Screenshot written to " + path);
}
}  // namespace

int RunDesktop(const Options& options, const char* argv0) {
    FrameStats stats(options.frameStatsFile, std::chrono::steady_clock::now());
    ScriptParseResult script;
    if (!LoadRunScript(options.script, script)) return 2;
    if (std::string refused = CheckOutputs(options, script.commands, engine::ResolveDataDir(options.dataDir));
        !refused.empty()) {
        std::fprintf(stderr, "vozi: %s\n", refused.c_str());
        return 2;
    }
    const bool scripted = !script.commands.empty();
    Window window;
    if (!window.Open(options)) return 1;

    std::shared_ptr<SdlAudio> audio;
    std::shared_ptr<WindowAppPlatform> app;
    GameSetup setup = SetUpGame(options, argv0, [&audio, &app](engine::ServiceSet& s) {
        audio = std::make_shared<SdlAudio>();
        s.audio = audio;
        app = std::make_shared<WindowAppPlatform>();
        s.app = app;
        s.vibration = std::make_shared<HapticVibration>();
    });
    if (!setup.engine) {
        engine::Debug::CloseFile();
        return 1;
    }
    engine::Engine& eng = *setup.engine;
    eng.interpolation().SetEnabled(true);  // smooth motion on screen at any frame rate
    // The mute switch is the desktop's own and is kept with the saved progress.
    audio->SetMuted(eng.store().GetInt(SavedKeys::desktopMuted.name, SavedKeys::desktopMuted.readDefault) ==
                    1);
    int exitCode = 0;
    {
        GlRenderer renderer;
        std::string error;
        if (!renderer.Init(window.gles(), error)) {
            std::fprintf(stderr, "vozi: shaders failed: %s\n", error.c_str());
            exitCode = 1;
        }
        renderer.SetFontPath(DefaultFontPath());
        ScriptDriver driver(script.commands, [](const std::string&) {});
        InputTranslator input;
        HeapTrim heapTrim;
        EventPump events(window.get(), eng, *audio, input, scripted, stats);
        app->toBackground = [&events] { events.ToBackground(); };
        FramePacer pacer(scripted);

        bool running = exitCode == 0;
        while (running) {
            int w = 0, h = 0;
            SDL_GL_GetDrawableSize(window.get(), &w, &h);
            eng.SetScreenSize(w, h);
            running = events.Pump(CanvasFit::For(w, h), w, h);
            input.BeforeFrame(eng.input());
            if (!running) break;
            if (!driver.BeforeFrame(eng)) break;
            const auto frameStart = std::chrono::steady_clock::now();
            const float frameDt = pacer.NextStep();
            if (scripted || events.focused()) {
                eng.Frame(frameDt);
            } else {
                SDL_Delay(30);  // paused in the background: draw, but let no game time pass
            }
            renderer.Draw(w, h);
            TakeScreenshots(driver, renderer, w, h);
            SDL_GL_SwapWindow(window.get());
            if (stats.wanted()) stats.FrameDone(eng, frameStart);
            heapTrim.AfterFrame(eng.activeScene());
            if (options.maxSeconds && eng.loopTime() >= *options.maxSeconds - 1e-9) break;
        }
        app->toBackground = nullptr;  // it reaches into this loop
    }
    if (stats.wanted()) stats.Write();
    setup.engine.reset();
    engine::Debug::CloseFile();
    return exitCode;
}

}  // namespace vozi::platform
