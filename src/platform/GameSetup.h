#pragma once
// What every front end does before the first frame: data directory, log, assets, settings, store,
// services, the engine and the first scene.
#include <functional>
#include <memory>
#include <string>

#include "engine/DataDir.h"
#include "engine/Engine.h"
#include "platform/Options.h"

namespace vozi::platform {

struct GameSetup {
    std::string dataDir;
    std::unique_ptr<engine::DataDirLock> lock;  // held for the whole run
    std::unique_ptr<engine::Engine> engine;
    uint64_t seed = 0;       // the seed the run uses
    int64_t clockStart = 0;  // the wall clock at the first frame
};

// Returns null engine (and prints why on standard error) when the run cannot start: another copy of
// the game holds the data directory. A run whose progress will not be saved starts all the same and
// says so on standard error.
// `customize` may replace services (the window puts in its audio back end).
GameSetup SetUpGame(const Options& options, const char* argv0,
                    const std::function<void(engine::ServiceSet&)>& customize = {});

}  // namespace vozi::platform
