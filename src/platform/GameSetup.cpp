#include "platform/GameSetup.h"

#include <chrono>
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

    std::string logPath = options.logFile.empty() ? (fs::path(setup.dataDir) / "vozi.log").string() : options.logFile;
    engine::Debug::OpenFile(logPath);

    engine::Resources::SetRoot(engine::Resources::DefaultRoot(argv0));
    engine::Settings::Load(engine::Resources::PathOf("settings.json"),
                           (fs::path(setup.dataDir) / "settings.json").string());

    engine::EngineConfig config;
    config.seed = options.seedGiven
                      ? options.seed
                      : static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
    config.store = engine::OpenStore(setup.dataDir);
    config.services = MakeSimulatedServices(setup.dataDir);
    if (customize) customize(config.services);
    config.clockStart = options.clockStart != 0 ? options.clockStart : engine::Clock::SystemLocalNow();
    config.simulatedClock = true;
    engine::Debug::Log("Vozi starting: data " + setup.dataDir + ", seed " + std::to_string(config.seed) + ", store " +
                       config.store->Describe());
    setup.seed = config.seed;
    setup.clockStart = config.clockStart;
    setup.engine = std::make_unique<engine::Engine>(std::move(config));

    content::RegisterScenes();
    engine::SceneManager::LoadScene(options.scene);
    setup.engine->LoadPendingScene();
    return setup;
}

}  // namespace vozi::platform
