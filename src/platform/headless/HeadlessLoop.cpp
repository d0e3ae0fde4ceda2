#include "platform/headless/HeadlessLoop.h"

#include <cstdio>

#include "engine/Log.h"
#include "platform/GameSetup.h"
#include "platform/ScriptDriver.h"

namespace vozi::platform {

namespace {
constexpr float kFrame = 1.f / 60.f;
}

int RunHeadless(const Options& options, const char* argv0) {
    ScriptParseResult script;
    if (!options.script.empty()) {
        script = LoadScript(options.script);
        if (!script.ok()) {
            std::fprintf(stderr, "vozi: %s\n", script.error.c_str());
            return 2;
        }
    }

    GameSetup setup = SetUpGame(options, argv0);
    engine::Engine& eng = *setup.engine;
    ScriptDriver driver(script.commands);
    while (true) {
        if (options.maxSeconds && eng.time() >= *options.maxSeconds - 1e-9) break;
        if (!driver.BeforeFrame(eng)) break;
        eng.Frame(kFrame);
    }
    engine::Debug::Log("Headless run ended at " + std::to_string(eng.time()) + " s");
    setup.engine.reset();
    engine::Debug::CloseFile();
    return 0;
}

}  // namespace vozi::platform
