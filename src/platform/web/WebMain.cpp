// The game as a web page: a WebGL 2 canvas drawn by the window's renderer, the browser's animation
// frames driving the engine (which runs its own fixed physics steps inside each frame), touch and
// mouse as the pointer, the window's keys, saved progress in the browser's local storage.
#include <emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "engine/Log.h"
#include "engine/SqliteStore.h"
#include "engine/Ui.h"
#include "engine/WebClientOptions.h"
#include "platform/GameSetup.h"
#include "platform/InputKeys.h"
#include "platform/InputTranslator.h"
#include "platform/desktop/GlRenderer.h"
#include "platform/headless/SceneDump.h"
#include "platform/web/FetchWebClient.h"
#include "platform/web/WebServices.h"
#include "platform/web/WebStore.h"
#include "services/SavedKeys.h"

namespace engine {
// The page keeps its progress in the browser; the data directory lives in the page's memory.
std::shared_ptr<KeyValueStore> OpenStore(const std::string& /*dataDir*/) {
    if (auto store = vozi::platform::WebStore::Open(vozi::platform::MakeLocalStorage())) return store;
    return std::make_shared<MemoryStore>("the browser does not let the page keep data");
}
}  // namespace engine

namespace vozi::platform {
namespace {

constexpr const char* kCanvas = "#canvas";

// Everything the page keeps between animation frames.
struct Page {
    GameSetup setup;
    std::unique_ptr<GlRenderer> renderer;
    std::shared_ptr<WebAudio> audio;
    double lastMs = 0;
    bool hidden = false;
    bool firstFrameReported = false;
    long touchId = -1;  // the touch that is the pointer, -1 when none
    InputTranslator input;
    bool padConfirm = false, padBack = false;  // a controller's press or back button is down
    int width = 0, height = 0;                 // drawing buffer in pixels
    double cssWidth = 1, cssHeight = 1;
};

// The canvas keeps a portrait shape: as wide as the viewport allows up to 9:16, as tall as the
// viewport; its drawing buffer follows the screen's pixel ratio, up to 3. The screen's safe-area
// insets (a notch, a rounded corner, a gesture bar: index.html's #safe-area probe) are noted for
// the interface, which keeps clear of them.
EM_JS(void, vozi_fit_canvas, (), {
    const c = document.getElementById("canvas");
    const vw = window.innerWidth, vh = window.innerHeight;
    const w = Math.min(vw, Math.floor(vh * 9 / 16));
    c.style.width = w + "px";
    c.style.height = vh + "px";
    const r = Math.min(window.devicePixelRatio || 1, 3);
    c.width = Math.max(1, Math.round(w * r));
    c.height = Math.max(1, Math.round(vh * r));
    const probe = document.getElementById("safe-area");
    const style = probe ? getComputedStyle(probe) : null;
    Module.voziInsetTop = style ? parseFloat(style.paddingTop) || 0 : 0;
    Module.voziInsetBottom = style ? parseFloat(style.paddingBottom) || 0 : 0;
});

// The safe-area inset at the top (0) or the bottom (1) of the screen, in CSS pixels.
EM_JS(double, vozi_safe_inset, (int bottom), {
    return (bottom ? Module.voziInsetBottom : Module.voziInsetTop) || 0;
});

// The loading text fades out over the first frames and goes a few seconds later: the browser
// counts it as the page's largest paint only if it is still there when the browser gets round to
// noting that paint, which on a slow phone is after the game's start-up work.
EM_JS(void, vozi_first_frame, (), {
    const ms = performance.now();
    Module.voziFirstFrameMs = ms;
    console.log("Vozi: first frame drawn at " + ms.toFixed(0) + " ms");
    const l = document.getElementById("loading");
    if (l) {
        l.style.transition = "opacity 0.3s";
        l.style.opacity = "0";
        setTimeout(function() { l.remove(); }, 5000);
    }
});

EM_JS(void, vozi_toggle_fullscreen, (), {
    const d = document;
    if (d.fullscreenElement) {
        if (d.exitFullscreen) d.exitFullscreen().catch(function(){});
        return;
    }
    const e = d.documentElement;
    if (e.requestFullscreen) e.requestFullscreen().catch(function(){});
});

// The deployment's settings.json beside the page, fetched by index.html before the game starts
// (null when there is none).
EM_JS(char*, vozi_deployment_settings, (), {
    const s = Module.voziSettingsText;
    if (typeof s !== "string") return 0;
    const n = lengthBytesUTF8(s) + 1;
    const p = _malloc(n);
    stringToUTF8(s, p, n);
    return p;
});

// The page's settings come as the window's do: the shipped file (inside the page's files), then the
// deployment's file over it, key by key. The deployment's file sits beside index.html; it is put
// where the game reads its override, in the page's memory.
void PlaceDeploymentSettings(const std::string& dataDir) {
    char* text = vozi_deployment_settings();
    if (!text) return;
    std::error_code ec;
    std::filesystem::create_directories(dataDir, ec);
    std::ofstream(dataDir + "/settings.json", std::ios::binary) << text;
    std::free(text);
}

void Resize(Page& p) {
    vozi_fit_canvas();
    emscripten_get_canvas_element_size(kCanvas, &p.width, &p.height);
    emscripten_get_element_css_size(kCanvas, &p.cssWidth, &p.cssHeight);
    // On a phone taller than the canvas the interface stands at the screen's top and bottom edges
    // (inside the safe area), not in a 9:16 box in its middle with empty bands above and below.
    const CanvasFit fit = CanvasFit::For(p.width, p.height);
    const double pixelsPerCss = p.cssHeight > 0 ? p.height / p.cssHeight : 1;
    auto reach = [&](int bottom) {
        const double free = fit.offsetY - vozi_safe_inset(bottom) * pixelsPerCss;
        return static_cast<float>(std::max(0.0, free) / fit.scale);
    };
    p.setup.engine->SetCanvasReach(reach(0), reach(1));
}

// CSS pixels on the canvas -> canvas units.
engine::Vector2 ToCanvas(const Page& p, double x, double y) {
    const double sx = p.cssWidth > 0 ? p.width / p.cssWidth : 1,
                 sy = p.cssHeight > 0 ? p.height / p.cssHeight : 1;
    return CanvasFit::For(p.width, p.height)
        .ToCanvas(static_cast<float>(x * sx), static_cast<float>(y * sy), p.height);
}

void Press(Page& p, engine::Vector2 at) {
    WebAudio::UnlockFromGesture();
    p.input.PointerDown(at);
}

void Release(Page& p, engine::Vector2 at) { p.input.PointerUp(at); }

EM_BOOL OnMouse(int type, const EmscriptenMouseEvent* e, void* data) {
    Page& p = *static_cast<Page*>(data);
    const engine::Vector2 at = ToCanvas(p, e->targetX, e->targetY);
    if (type == EMSCRIPTEN_EVENT_MOUSEDOWN && e->button == 0) Press(p, at);
    if (type == EMSCRIPTEN_EVENT_MOUSEUP && e->button == 0) Release(p, at);
    if (type == EMSCRIPTEN_EVENT_MOUSEMOVE) p.input.PointerMove(at);
    return EM_TRUE;
}

EM_BOOL OnTouch(int type, const EmscriptenTouchEvent* e, void* data) {
    Page& p = *static_cast<Page*>(data);
    for (int i = 0; i < e->numTouches; ++i) {
        const EmscriptenTouchPoint& t = e->touches[i];
        if (!t.isChanged) continue;
        const engine::Vector2 at = ToCanvas(p, t.targetX, t.targetY);
        if (type == EMSCRIPTEN_EVENT_TOUCHSTART && p.touchId < 0) {
            p.touchId = t.identifier;
            Press(p, at);
        } else if (t.identifier == p.touchId) {
            if (type == EMSCRIPTEN_EVENT_TOUCHMOVE) {
                p.input.PointerMove(at);
            } else {  // ended or cancelled
                Release(p, at);
                p.touchId = -1;
            }
        }
    }
    return EM_TRUE;  // no mouse events made up from the touch, no scrolling or zooming
}

EM_BOOL OnKey(int type, const EmscriptenKeyboardEvent* e, void* data) {
    Page& p = *static_cast<Page*>(data);
    const KeyRow* row = PageKey(e->key, e->code);  // the window's keys (platform/InputKeys.h)
    if (!row) return EM_FALSE;
    const bool down = type == EMSCRIPTEN_EVENT_KEYDOWN;
    // Space and Enter press the screen's main control, as in the window.
    if (row->action == KeyAction::Confirm) {
        if (down && !e->repeat) {
            WebAudio::UnlockFromGesture();
            p.input.ConfirmDown(InputTranslator::Source::Keyboard);
        }
        if (!down) p.input.ConfirmUp(InputTranslator::Source::Keyboard);
        return EM_TRUE;
    }
    // The arrows and page keys scroll the stage-select map, held ones too.
    if (down && row->action == KeyAction::Scroll) {
        p.input.Scroll(row->scroll);
        return EM_TRUE;
    }
    if (!down || e->repeat) return EM_FALSE;
    if (row->action == KeyAction::Back) {
        p.input.Back();
        return EM_TRUE;
    }
    if (row->action == KeyAction::Mute) {
        WebAudio::UnlockFromGesture();
        p.audio->SetMuted(!p.audio->muted());
        p.setup.engine->store().SetInt(SavedKeys::desktopMuted.name, p.audio->muted() ? 1 : 0);
        return EM_TRUE;
    }
    if (row->action == KeyAction::FullScreen) {
        vozi_toggle_fullscreen();  // from inside the key's own handler, as browsers require
        return EM_TRUE;
    }
    return EM_FALSE;
}

// The wheel scrolls the stage-select map: up shows what lies above.
EM_BOOL OnWheel(int /*type*/, const EmscriptenWheelEvent* e, void* data) {
    Page& p = *static_cast<Page*>(data);
    if (e->deltaY != 0) p.input.Scroll(e->deltaY < 0 ? 1.f : -1.f);
    return EM_TRUE;  // the page itself does not scroll
}

EM_BOOL OnVisibility(int /*type*/, const EmscriptenVisibilityChangeEvent* e, void* data) {
    Page& p = *static_cast<Page*>(data);
    // A hidden page is held as a phone pauses the app (the same hold as the window out of focus);
    // no game time passes until it is back.
    const bool hidden = e->hidden != 0;
    if (hidden == p.hidden) return EM_FALSE;
    p.hidden = hidden;
    p.setup.engine->SetPaused("hidden", hidden);
    WebAudio::SetHidden(hidden);
    p.lastMs = 0;
    return EM_FALSE;
}

EM_BOOL OnResize(int /*type*/, const EmscriptenUiEvent* /*e*/, void* data) {
    Resize(*static_cast<Page*>(data));
    return EM_FALSE;
}

// Controllers as in the window: B and the back button (1 and 8 in the browser's standard layout)
// are the back key, every other button presses the main control.
void PollControllers(Page& p) {
    if (emscripten_sample_gamepad_data() != EMSCRIPTEN_RESULT_SUCCESS) return;
    bool confirm = false, back = false;
    const int pads = emscripten_get_num_gamepads();
    for (int i = 0; i < pads; ++i) {
        EmscriptenGamepadEvent pad;
        if (emscripten_get_gamepad_status(i, &pad) != EMSCRIPTEN_RESULT_SUCCESS || !pad.connected) continue;
        const bool standard = std::string(pad.mapping) == "standard";
        for (int b = 0; b < pad.numButtons; ++b) {
            if (!pad.digitalButton[b]) continue;
            if (standard && PageButton(b) == KeyAction::Back)
                back = true;
            else
                confirm = true;
        }
    }
    if (confirm && !p.padConfirm) p.input.ConfirmDown(InputTranslator::Source::Controller);
    if (!confirm && p.padConfirm) p.input.ConfirmUp(InputTranslator::Source::Controller);
    if (back && !p.padBack) p.input.Back();
    p.padConfirm = confirm;
    p.padBack = back;
}

EM_BOOL OnAnimationFrame(double nowMs, void* data) {
    Page& p = *static_cast<Page*>(data);
    PollControllers(p);
    // A stall (a background tab, a slow first frame) never jumps the game more than a tenth of a second.
    const double dt = p.lastMs > 0 ? std::clamp((nowMs - p.lastMs) / 1000.0, 0.0, 0.1) : 1.0 / 60.0;
    p.lastMs = nowMs;
    p.setup.engine->SetScreenSize(p.width, p.height);
    p.input.BeforeFrame(p.setup.engine->input());
    p.setup.engine->Frame(static_cast<float>(dt));
    p.renderer->Draw(p.width, p.height);
    if (!p.firstFrameReported) {
        p.firstFrameReported = true;
        vozi_first_frame();
    }
    return EM_TRUE;
}

}  // namespace

int RunPage() {
    // Log lines go to the browser's console: ordinary lines as logs, error lines as errors.
    engine::Debug::AddSink([](engine::LogLevel level, const std::string& line) {
        if (level == engine::LogLevel::Error)
            emscripten_log(EM_LOG_CONSOLE | EM_LOG_ERROR, "%s", line.c_str());
        else
            emscripten_log(EM_LOG_CONSOLE, "%s", line.c_str());
    });

    EmscriptenWebGLContextAttributes attrs;
    emscripten_webgl_init_context_attributes(&attrs);
    attrs.majorVersion = 2;
    attrs.minorVersion = 0;
    attrs.depth = EM_TRUE;
    attrs.antialias = EM_TRUE;
    attrs.alpha = EM_FALSE;
    EMSCRIPTEN_WEBGL_CONTEXT_HANDLE gl = emscripten_webgl_create_context(kCanvas, &attrs);
    if (gl <= 0) {
        emscripten_log(EM_LOG_CONSOLE | EM_LOG_ERROR,
                       "Vozi needs WebGL 2, which this browser does not offer");
        EM_ASM({
            const l = document.getElementById("loading");
            if (l) l.textContent = "This browser cannot draw the game (no WebGL 2).";
        });
        return 1;
    }
    emscripten_webgl_make_context_current(gl);

    // Lives for the whole visit: the browser's callbacks hold it after main has returned.
    Page& page = *new Page;
    Options options;
    options.dataDir = "/vozi";
    PlaceDeploymentSettings(options.dataDir);
    page.setup = SetUpGame(options, "/vozi-web", [&page](engine::ServiceSet& s) {
        auto log = std::make_shared<EventLog>("/vozi/events.jsonl");
        auto analytics = std::make_shared<PageAnalytics>(log);
        s.analytics = analytics;
        s.engineAnalytics = analytics;
        page.audio = std::make_shared<WebAudio>();
        s.audio = page.audio;
        s.app = std::make_shared<WebAppPlatform>();
        s.vibration = std::make_shared<WebVibration>();
        s.web = std::make_shared<FetchWebClient>(engine::WebClientOptionsFromSettings());
    });
    if (!page.setup.engine) return 1;
    page.setup.engine->interpolation().SetEnabled(true);  // smooth motion at any frame rate
    page.audio->SetMuted(
        page.setup.engine->store().GetInt(SavedKeys::desktopMuted.name, SavedKeys::desktopMuted.readDefault) == 1);

    page.renderer = std::make_unique<GlRenderer>();
    std::string error;
    if (!page.renderer->Init(true, error)) {
        engine::Debug::LogError("Shaders failed: " + error);
        return 1;
    }
    page.renderer->SetTextRaster(MakeCanvasTextRaster());
    Resize(page);

    emscripten_set_mousedown_callback(kCanvas, &page, EM_TRUE, OnMouse);
    emscripten_set_mouseup_callback(kCanvas, &page, EM_TRUE, OnMouse);
    emscripten_set_mousemove_callback(kCanvas, &page, EM_TRUE, OnMouse);
    emscripten_set_touchstart_callback(kCanvas, &page, EM_TRUE, OnTouch);
    emscripten_set_touchend_callback(kCanvas, &page, EM_TRUE, OnTouch);
    emscripten_set_touchcancel_callback(kCanvas, &page, EM_TRUE, OnTouch);
    emscripten_set_touchmove_callback(kCanvas, &page, EM_TRUE, OnTouch);
    emscripten_set_wheel_callback(kCanvas, &page, EM_TRUE, OnWheel);
    emscripten_set_keydown_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, &page, EM_TRUE, OnKey);
    emscripten_set_keyup_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, &page, EM_TRUE, OnKey);
    emscripten_set_visibilitychange_callback(&page, EM_TRUE, OnVisibility);
    emscripten_set_resize_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, &page, EM_TRUE, OnResize);
    // A page opened in a background tab starts paused.
    EmscriptenVisibilityChangeEvent visibility;
    if (emscripten_get_visibility_status(&visibility) == EMSCRIPTEN_RESULT_SUCCESS && visibility.hidden)
        OnVisibility(EMSCRIPTEN_EVENT_VISIBILITYCHANGE, &visibility, &page);
    emscripten_request_animation_frame_loop(OnAnimationFrame, &page);
    return 0;
}

}  // namespace vozi::platform

// The same report of the running scene as the headless runner writes (objects, texts, positions),
// for the page's tests and for bug reports from a browser's console:
//   Module.voziScene()   (index.html: the text of vozi_scene_json, freed, parsed)
// The caller frees the returned text; null when there is no memory for it.
extern "C" EMSCRIPTEN_KEEPALIVE char* vozi_scene_json() {
    const std::string text = engine::Engine::HasCurrent() ? vozi::platform::DumpScene() : "{}";
    char* out = static_cast<char*>(std::malloc(text.size() + 1));
    if (out) std::memcpy(out, text.c_str(), text.size() + 1);
    return out;
}

// Where a press on the named button lands, as "[x, y]" in canvas units from the top left (the
// headless runner's "click NAME"), or "null" when no such button is up; for the page's tests:
//   Module.voziClickSpot(name)   (index.html)
// The caller frees the returned text.
extern "C" EMSCRIPTEN_KEEPALIVE char* vozi_click_spot(const char* name) {
    engine::Vector2 at;
    std::string text = "null";
    if (engine::Engine::HasCurrent() && name && engine::UiEvents::ClickSpot(name, at))
        text = "[" + std::to_string(at.x) + "," + std::to_string(engine::Canvas::kReferenceHeight - at.y) + "]";
    char* out = static_cast<char*>(std::malloc(text.size() + 1));
    if (out) std::memcpy(out, text.c_str(), text.size() + 1);
    return out;
}

int main() {
    // main returns at once; the animation frames run the game from here on.
    return vozi::platform::RunPage();
}
