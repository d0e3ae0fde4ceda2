#include "platform/headless/HeadlessLoop.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "engine/DataDir.h"
#include "engine/Log.h"
#include "platform/GameSetup.h"
#include "platform/OutputPaths.h"
#include "platform/ScriptDriver.h"
#include "platform/headless/Replay.h"

namespace vozi::platform {

namespace {
constexpr float kFrame = 1.f / 60.f;
int64_t lastFrame(const Replay& r) { return r.events.empty() ? 0 : r.events.back().frame; }
}  // namespace

int RunHeadless(const Options& given, const char* argv0, const ShooterFactory& makeShooter) {
    Options options = given;
    Replay replay;
    bool replaying = !options.replayFile.empty();
    if (replaying) {
        std::string error;
        if (!LoadReplay(options.replayFile, replay, error)) {
            std::fprintf(stderr, "vozi: %s\n", error.c_str());
            return 2;
        }
        options.seed = replay.seed;
        options.seedGiven = true;
        options.scene = replay.scene;
        options.clockStart = replay.clockStart;
    }
    ScriptParseResult script;
    if (!LoadRunScript(options.script, script)) return 2;

    if (std::string refused = CheckOutputs(options, script.commands, engine::ResolveDataDir(options.dataDir));
        !refused.empty()) {
        std::fprintf(stderr, "vozi: %s\n", refused.c_str());
        return 2;
    }

    GameSetup setup = SetUpGame(options, argv0);
    if (!setup.engine) return 1;
    engine::Engine& eng = *setup.engine;
    // The screen is the window size that pictures are drawn at.
    eng.SetScreenSize(options.width, options.height);
    // Pictures are drawn only on the frames that ask for one, so a run without them costs nothing.
    ScriptDriver driver(script.commands, makeShooter ? ScriptDriver::ScreenshotFn([](const std::string&) {})
                                                     : ScriptDriver::ScreenshotFn());
    std::unique_ptr<FrameShooter> shooter;
    bool shooterTried = false;
    ReplayPlayer player(replay);
    ReplayRecorder recorder;
    if (!options.recordFile.empty() &&
        !recorder.Open(options.recordFile, setup.seed, options.scene, setup.clockStart)) {
        std::fprintf(stderr, "vozi: cannot write %s\n", options.recordFile.c_str());
        return 2;
    }
    while (true) {
        if (options.maxSeconds && eng.loopTime() >= *options.maxSeconds - 1e-9) break;
        int64_t clockBefore = eng.ClockNow();
        if (!driver.BeforeFrame(eng)) break;
        if (replaying) player.BeforeFrame(eng);
        recorder.BeforeFrame(eng, clockBefore);
        if (recorder.Failed()) {
            // A recording cut short replays another game: the run stops and says so.
            std::fprintf(stderr, "vozi: cannot write the recording %s (%s); the run stops\n",
                         options.recordFile.c_str(), std::strerror(errno));
            engine::Debug::Log("Recording " + options.recordFile + " could not be written; the run stops");
            setup.engine.reset();
            engine::Debug::CloseFile();
            return 1;
        }
        // No frame passes while a web request is out, so its reply comes on the frame after the one
        // that sent it, however fast the machine or the service.
        if (eng.services().web) eng.services().web->WaitForReplies();
        eng.Frame(kFrame);
        for (const std::string& path : driver.TakeScreenshotRequests()) {
            if (!shooterTried) {
                shooterTried = true;
                std::string why;
                shooter = makeShooter(options.width, options.height, why);
                if (!shooter) engine::Debug::Log("Screenshots skipped: " + why);
            }
            if (shooter && shooter->Shoot(path)) engine::Debug::Log("Screenshot written to " + path);
        }
        // A replay without a time limit or script ends a second after its last input.
        if (replaying && player.Done() && !options.maxSeconds && script.commands.empty() &&
            eng.frameCount() > lastFrame(replay) + 60)
            break;
    }
    engine::Debug::Log("Headless run ended at " + std::to_string(eng.time()) + " s");
    setup.engine.reset();
    engine::Debug::CloseFile();
    return 0;
}

}  // namespace vozi::platform
