/*
 * Builds a map by taking both lanes by value and moving them in, so a caller that passes named
 * vectors keeps its own. The shorter constructors leave preSpawnLength at 6 and ruzivoProb at 5.
 */
#include "levels/GameMap.h"

#include <utility>

namespace vozi {

GameMap::GameMap(std::vector<std::string> _platforms, std::vector<std::string> _objects)
    : platforms(std::move(_platforms)), objects(std::move(_objects)) {}

GameMap::GameMap(std::vector<std::string> _platforms, std::vector<std::string> _objects, int _preSpawnLength)
    : platforms(std::move(_platforms)), objects(std::move(_objects)), preSpawnLength(_preSpawnLength) {}

GameMap::GameMap(std::vector<std::string> _platforms, std::vector<std::string> _objects, int _preSpawnLength,
                 int _ruzivoProb)
    : platforms(std::move(_platforms)),
      objects(std::move(_objects)),
      preSpawnLength(_preSpawnLength),
      ruzivoProb(_ruzivoProb) {}

}  // namespace vozi
