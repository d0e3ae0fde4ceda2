/*
 * Brings a run up in a fixed order: claims the data directory, opens the log, finds the assets,
 * loads settings, fills an engine configuration, builds the engine from it and loads the first
 * scene. The data directory comes first because the default log, the user's settings, the store
 * and the simulated services all live under it. If another copy holds the directory, the result
 * goes back early with no engine in it.
 */
#include "platform/GameSetup.h"

#include <chrono>
#include <cstdio>
#include <filesystem>

#include "content/Scenes.h"
#include "engine/DataDir.h"
#include "engine/Log.h"
#include "engine/Resources.h"
#include "engine/SceneManager.h"
#include "engine/Settings.h"
#include "engine/SqliteStore.h"
#include "engine/Time.h"
#include "platform/services/SimulatedServices.h"

namespace vozi::platform {

GameSetup SetUpGame(const Options& options, const char* argv0,
                    const std::function<void(engine::ServiceSet&)>& customize) {
    namespace fs = std::filesystem;
    GameSetup setup;
    setup.dataDir = engine::ResolveDataDir(options.dataDir);
    // Two copies on one directory would each write over the other's progress.
    engine::DataDirLock::Outcome outcome{};
    std::string lockWhy;
    // The lock is taken before anything is opened in the directory, so a second copy leaves
    // without touching the running copy's log or store. Only TakenByOther ends the start; after
    // other outcomes the run goes on.
    setup.lock = engine::DataDirLock::Acquire(setup.dataDir, outcome, lockWhy);
    if (outcome == engine::DataDirLock::Outcome::TakenByOther) {
        std::fprintf(stderr, "vozi: %s; close it first\n", lockWhy.c_str());
        return setup;
    }

    std::string logPath =
        options.logFile.empty() ? (fs::path(setup.dataDir) / "vozi.log").string() : options.logFile;
    engine::Debug::OpenFile(logPath);

    engine::Resources::SetRoot(engine::Resources::DefaultRoot(argv0));
    engine::Settings::Load(engine::Resources::PathOf("settings.json"),
                           (fs::path(setup.dataDir) / "settings.json").string());

    engine::EngineConfig config;
    config.seed = options.seedGiven
                      ? options.seed
                      : static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
    config.store = engine::OpenStore(setup.dataDir);
    if (std::string why = config.store->NotSavedReason(); !why.empty())
        std::fprintf(stderr, "vozi: progress will not be saved this time: %s\n", why.c_str());
    config.services = MakeSimulatedServices(setup.dataDir);
    // Runs after the defaults are in place, so whatever it sets replaces a simulated service. An
    // empty function is skipped, since calling one would throw.
    if (customize) customize(config.services);
    config.clockStart = options.clockStart != 0 ? options.clockStart : engine::Clock::SystemLocalNow();
    config.simulatedClock = true;
    engine::Debug::Log("Vozi starting: data " + setup.dataDir + ", seed " + std::to_string(config.seed) +
                       ", store " + config.store->Describe());
    // Seed and clock start are copied out here because the next step moves config into the engine.
    setup.seed = config.seed;
    setup.clockStart = config.clockStart;
    setup.engine = std::make_unique<engine::Engine>(std::move(config));

    content::RegisterScenes();
    engine::SceneManager::LoadScene(options.scene);
    setup.engine->LoadPendingScene();
    return setup;
}

}  // namespace vozi::platform
