#include "platform/headless/HeadlessLoop.h"

#include <cstdio>
#include <fstream>
#include <sstream>

#include "engine/Log.h"
#include "engine/Ui.h"
#include "platform/GameSetup.h"
#include "platform/headless/HeadlessScript.h"
#include "platform/headless/SceneDump.h"

namespace vozi::platform {

namespace {
constexpr float kFrame = 1.f / 60.f;

// A tap lands where no button is, so that it is a plain screen press.
engine::Vector2 TapPoint() {
    const engine::Vector2 candidates[] = {{360, 400}, {360, 640}, {120, 200}, {600, 200}, {360, 1000}, {60, 60}};
    for (auto p : candidates)
        if (!engine::UiEvents::ButtonAt(p)) return p;
    return candidates[0];
}
}  // namespace

int RunHeadless(const Options& options, const char* argv0) {
    ScriptParseResult script;
    if (!options.script.empty()) {
        std::ifstream in(options.script, std::ios::binary);
        if (!in) {
            std::fprintf(stderr, "vozi: cannot read script %s\n", options.script.c_str());
            return 2;
        }
        std::stringstream ss;
        ss << in.rdbuf();
        script = ParseScript(ss.str());
        if (!script.ok()) {
            std::fprintf(stderr, "vozi: %s: %s\n", options.script.c_str(), script.error.c_str());
            return 2;
        }
    }

    GameSetup setup = SetUpGame(options, argv0);
    engine::Engine& eng = *setup.engine;

    size_t next = 0;
    bool releasePending = false;  // a press made last frame is released this frame
    bool quit = false;
    while (!quit) {
        if (options.maxSeconds && eng.time() >= *options.maxSeconds - 1e-9) break;
        engine::InputState& in = eng.input();
        if (releasePending) {
            in.pointerHeld = false;
            in.pointerUp = true;
            releasePending = false;
        }
        while (next < script.commands.size() && script.commands[next].at <= eng.time() + 1e-9) {
            const ScriptCommand& c = script.commands[next++];
            switch (c.kind) {
                case ScriptCommand::Kind::Tap:
                    in.pointer = TapPoint();
                    in.pointerDown = in.pointerHeld = true;
                    releasePending = true;
                    break;
                case ScriptCommand::Kind::Click:
                    if (engine::Button* b = engine::UiEvents::FindButton(c.arg)) {
                        if (auto* rt = b->GetComponent<engine::RectTransform>()) in.pointer = rt->WorldRect().center();
                        in.pointerDown = in.pointerHeld = true;
                        releasePending = true;
                    } else {
                        engine::Debug::Log("script line " + std::to_string(c.line) + ": no active button named " + c.arg);
                    }
                    break;
                case ScriptCommand::Kind::Back: in.backDown = true; break;
                case ScriptCommand::Kind::ClockSet: eng.SetClock(c.seconds); break;
                case ScriptCommand::Kind::ClockAdvance: eng.AdvanceClock(c.seconds); break;
                case ScriptCommand::Kind::Dump: WriteDump(c.arg); break;
                case ScriptCommand::Kind::Quit: quit = true; break;
            }
            if (quit) break;
        }
        if (quit) break;
        eng.Frame(kFrame);
    }
    engine::Debug::Log("Headless run ended at " + std::to_string(eng.time()) + " s");
    setup.engine.reset();
    engine::Debug::CloseFile();
    return 0;
}

}  // namespace vozi::platform
