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

#include "engine/Log.h"
#include "engine/Resources.h"
#include "platform/GameSetup.h"
#include "platform/InputTranslator.h"
#include "platform/ScriptDriver.h"
#include "platform/desktop/DesktopPlatform.h"
#include "platform/desktop/GlRenderer.h"
#include "platform/desktop/HeapTrim.h"
#include "platform/desktop/PressToScreen.h"
#include "platform/desktop/SdlAudio.h"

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
}  // namespace

namespace {
// The CPU time the process has used, every thread's (the renderer's included), in milliseconds.
double CpuMs(const rusage& u) {
    return (static_cast<double>(u.ru_utime.tv_sec + u.ru_stime.tv_sec) * 1e6 +
            static_cast<double>(u.ru_utime.tv_usec + u.ru_stime.tv_usec)) /
           1e3;
}

// Frame times of a run, for the frame-time benchmark.
void WriteFrameStats(const std::string& path, std::vector<double> frameMs, double firstFrameMs,
                     const PressToScreen& presses) {
    std::sort(frameMs.begin(), frameMs.end());
    auto pct = [&](double p) {
        if (frameMs.empty()) return 0.0;
        size_t i = std::min(frameMs.size() - 1,
                            static_cast<size_t>(p * static_cast<double>(frameMs.size() - 1) + 0.5));
        return frameMs[i];
    };
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    std::ofstream out(path);
    out << "{\n  \"frames\": " << frameMs.size() << ",\n  \"median_ms\": " << pct(0.5)
        << ",\n  \"p99_ms\": " << pct(0.99) << ",\n  \"max_ms\": " << (frameMs.empty() ? 0.0 : frameMs.back())
        << ",\n  \"first_frame_ms\": " << firstFrameMs << ",\n  \"peak_rss_kb\": " << usage.ru_maxrss
        << ",\n  \"cpu_ms\": " << CpuMs(usage) << ",\n  \"presses\": " << presses.Json() << "\n}\n";
}
}  // namespace

int RunDesktop(const Options& options, const char* argv0) {
    const auto processStart = std::chrono::steady_clock::now();
    std::vector<double> frameMs;
    double firstFrameMs = -1;
    PressToScreen pressToScreen;  // the presses and when their effect showed, with --frame-stats
    ScriptParseResult script;
    if (!options.script.empty()) {
        script = LoadScript(options.script);
        if (!script.ok()) {
            std::fprintf(stderr, "vozi: %s\n", script.error.c_str());
            return 2;
        }
    }
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_GAMECONTROLLER) != 0) {
        std::fprintf(stderr, "vozi: cannot open a window (%s); try --headless\n", SDL_GetError());
        return 1;
    }
    if (TTF_Init() != 0) std::fprintf(stderr, "vozi: text rendering unavailable: %s\n", TTF_GetError());
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    Uint32 flags =
        SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | (options.fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
    SDL_Window* window = SDL_CreateWindow("Vozi", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                          options.width, options.height, flags);
    if (!window) {
        std::fprintf(stderr, "vozi: cannot open a window (%s); try --headless\n", SDL_GetError());
        SDL_Quit();
        return 1;
    }
    bool gles = false;
    SDL_GLContext ctx = MakeContext(window, gles);
    if (!ctx) {
        std::fprintf(stderr, "vozi: no OpenGL 3.3 or ES 3.0 context (%s)\n", SDL_GetError());
        SDL_DestroyWindow(window);
        SDL_Quit();
        return 1;
    }
    SDL_GL_SetSwapInterval(1);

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
        SDL_GL_DeleteContext(ctx);
        SDL_DestroyWindow(window);
        SDL_Quit();
        return 1;
    }
    engine::Engine& eng = *setup.engine;
    eng.interpolation().SetEnabled(true);  // smooth motion on screen at any frame rate
    // The mute switch is the desktop's own and is kept with the saved progress.
    audio->SetMuted(eng.store().GetInt("desktopMuted", 0) == 1);
    bool focused = true;
    int exitCode = 0;
    {
        GlRenderer renderer;
        std::string error;
        if (!renderer.Init(gles, error)) {
            std::fprintf(stderr, "vozi: shaders failed: %s\n", error.c_str());
            exitCode = 1;
        }
        renderer.SetFontPath(DefaultFontPath());
        ScriptDriver driver(script.commands, [](const std::string&) {});
        InputTranslator input;
        HeapTrim heapTrim;
        // Out of focus the game is paused as under an ad (one pause, however many reasons). A
        // scripted run keeps its game time going so that it repeats; the app still hears it.
        auto SetFocusPause = [&](bool paused) {
            if (script.commands.empty())
                eng.SetPaused("focus", paused);
            else
                eng.SetApplicationPaused(paused);
        };
        // The back key sends the app to the background: the window goes down to the task bar and
        // the game pauses as when the window loses focus.
        app->toBackground = [&] {
            SDL_MinimizeWindow(window);
            if (focused) {
                focused = false;
                SetFocusPause(true);
            }
        };
        // A press in the window brings the game back even where the window could not go down
        // (no window manager, or one that cannot minimise) and no focus event will come.
        auto ComeBack = [&] {
            if (!focused) {
                focused = true;
                SetFocusPause(false);
            }
        };

        Uint64 last = SDL_GetPerformanceCounter();
        bool running = exitCode == 0;
        while (running) {
            int w = 0, h = 0;
            SDL_GL_GetDrawableSize(window, &w, &h);
            eng.SetScreenSize(w, h);
            CanvasFit fit = CanvasFit::For(w, h);
            int winW = 0, winH = 0;
            SDL_GetWindowSize(window, &winW, &winH);
            float toDrawable = winW > 0 ? static_cast<float>(w) / winW : 1.f;
            auto toCanvas = [&](float x, float y) { return fit.ToCanvas(x * toDrawable, y * toDrawable, h); };
            SDL_Event ev;
            while (SDL_PollEvent(&ev)) {
                switch (ev.type) {
                    case SDL_QUIT:
                        running = false;
                        break;
                    case SDL_MOUSEBUTTONDOWN:
                        ComeBack();
                        if (!options.frameStatsFile.empty() && ev.button.button == SDL_BUTTON_LEFT)
                            pressToScreen.Pressed(eng, std::chrono::steady_clock::now());
                        if (ev.button.button == SDL_BUTTON_LEFT && ev.button.which != SDL_TOUCH_MOUSEID)
                            input.PointerDown(
                                toCanvas(static_cast<float>(ev.button.x), static_cast<float>(ev.button.y)));
                        break;
                    case SDL_MOUSEBUTTONUP:
                        if (ev.button.button == SDL_BUTTON_LEFT && ev.button.which != SDL_TOUCH_MOUSEID)
                            input.PointerUp(
                                toCanvas(static_cast<float>(ev.button.x), static_cast<float>(ev.button.y)));
                        break;
                    case SDL_MOUSEMOTION:
                        if (ev.motion.which != SDL_TOUCH_MOUSEID)
                            input.PointerMove(
                                toCanvas(static_cast<float>(ev.motion.x), static_cast<float>(ev.motion.y)));
                        break;
                    case SDL_FINGERDOWN:
                    case SDL_FINGERUP:
                    case SDL_FINGERMOTION: {
                        const engine::Vector2 at = toCanvas(ev.tfinger.x * static_cast<float>(winW),
                                                            ev.tfinger.y * static_cast<float>(winH));
                        if (ev.type == SDL_FINGERDOWN) {
                            ComeBack();
                            input.PointerDown(at);
                        }
                        if (ev.type == SDL_FINGERUP) input.PointerUp(at);
                        if (ev.type == SDL_FINGERMOTION) input.PointerMove(at);
                        break;
                    }
                    case SDL_MOUSEWHEEL: {
                        // Up shows what lies above (the stage-select map scrolls).
                        const float notches = static_cast<float>(ev.wheel.y);
                        input.Scroll(ev.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -notches : notches);
                        break;
                    }
                    case SDL_KEYDOWN:
                    case SDL_KEYUP: {
                        const SDL_Keycode key = ev.key.keysym.sym;
                        const bool down = ev.type == SDL_KEYDOWN;
                        if (down) {  // the arrows and page keys scroll, held ones too
                            if (key == SDLK_UP) input.Scroll(1);
                            if (key == SDLK_DOWN) input.Scroll(-1);
                            if (key == SDLK_PAGEUP) input.Scroll(4);
                            if (key == SDLK_PAGEDOWN) input.Scroll(-4);
                        }
                        if (key == SDLK_SPACE || key == SDLK_RETURN || key == SDLK_KP_ENTER) {
                            if (!down)
                                input.ConfirmUp(InputTranslator::Source::Keyboard);
                            else if (!ev.key.repeat)
                                input.ConfirmDown(InputTranslator::Source::Keyboard);
                        }
                        if (!down || ev.key.repeat) break;
                        if (key == SDLK_ESCAPE || key == SDLK_AC_BACK || key == SDLK_BACKSPACE) {
                            input.Back();
                            break;
                        }
                        ComeBack();
                        if (key == SDLK_m) {
                            audio->SetMuted(!audio->muted());
                            eng.store().SetInt("desktopMuted", audio->muted() ? 1 : 0);
                        }
                        if (key == SDLK_F11) {
                            bool full = SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN_DESKTOP;
                            SDL_SetWindowFullscreen(window, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
                        }
                        break;
                    }
                    case SDL_CONTROLLERDEVICEADDED:
                        SDL_GameControllerOpen(ev.cdevice.which);
                        break;
                    case SDL_CONTROLLERBUTTONDOWN:
                    case SDL_CONTROLLERBUTTONUP:
                        // B and the back button are the back key; every other button is a press.
                        if (ev.cbutton.button == SDL_CONTROLLER_BUTTON_B ||
                            ev.cbutton.button == SDL_CONTROLLER_BUTTON_BACK) {
                            if (ev.type == SDL_CONTROLLERBUTTONDOWN) input.Back();
                        } else if (ev.type == SDL_CONTROLLERBUTTONDOWN) {
                            input.ConfirmDown(InputTranslator::Source::Controller);
                        } else {
                            input.ConfirmUp(InputTranslator::Source::Controller);
                        }
                        break;
                    case SDL_WINDOWEVENT:
                        // In the background game time stands still, as a phone pauses the app.
                        if ((ev.window.event == SDL_WINDOWEVENT_FOCUS_LOST ||
                             ev.window.event == SDL_WINDOWEVENT_MINIMIZED) &&
                            focused) {
                            focused = false;
                            SetFocusPause(true);
                        }
                        if ((ev.window.event == SDL_WINDOWEVENT_FOCUS_GAINED ||
                             ev.window.event == SDL_WINDOWEVENT_RESTORED) &&
                            !focused) {
                            focused = true;
                            SetFocusPause(false);
                        }
                        break;
                    default:
                        break;
                }
            }
            input.BeforeFrame(eng.input());
            if (!running) break;
            if (!driver.BeforeFrame(eng)) break;
            const auto frameStart = std::chrono::steady_clock::now();
            Uint64 now = SDL_GetPerformanceCounter();
            double dt = static_cast<double>(now - last) / static_cast<double>(SDL_GetPerformanceFrequency());
            last = now;
            // Scripted runs use the headless frame time so that they repeat; a stall never jumps
            // the game more than a tenth of a second.
            float frameDt = script.commands.empty() ? static_cast<float>(std::min(dt, 0.1)) : 1.f / 60.f;
            if (!script.commands.empty() || focused) {
                eng.Frame(frameDt);
            } else {
                SDL_Delay(30);  // paused in the background: draw, but let no game time pass
            }
            renderer.Draw(w, h);
            for (const auto& path : driver.TakeScreenshotRequests())
                if (renderer.SaveScreenshot(path, w, h)) engine::Debug::Log("Screenshot written to " + path);
            SDL_GL_SwapWindow(window);
            if (!options.frameStatsFile.empty()) {
                glFinish();
                const auto end = std::chrono::steady_clock::now();
                frameMs.push_back(std::chrono::duration<double, std::milli>(end - frameStart).count());
                if (firstFrameMs < 0)
                    firstFrameMs = std::chrono::duration<double, std::milli>(end - processStart).count();
                pressToScreen.Drawn(eng, end);
            }
            heapTrim.AfterFrame(eng.activeScene());
            if (options.maxSeconds && eng.loopTime() >= *options.maxSeconds - 1e-9) break;
        }
        app->toBackground = nullptr;  // it reaches into this loop
    }
    if (!options.frameStatsFile.empty())
        WriteFrameStats(options.frameStatsFile, frameMs, firstFrameMs, pressToScreen);
    setup.engine.reset();
    engine::Debug::CloseFile();
    SDL_GL_DeleteContext(ctx);
    SDL_DestroyWindow(window);
    TTF_Quit();
    SDL_Quit();
    return exitCode;
}

}  // namespace vozi::platform
