#pragma once
// Where the game keeps its saved progress, events and log.
#include <string>

namespace engine {

// The data directory: `cliOverride` (the --data-dir value) when not empty, else $XDG_DATA_HOME/vozi
// (an absolute $XDG_DATA_HOME only), else $HOME/.local/share/vozi. The directory is created with its
// parents when missing; when that fails one log line says so and the path is returned all the same
// (the store then runs in memory). Never throws.
std::string ResolveDataDir(const std::string& cliOverride);

}  // namespace engine
