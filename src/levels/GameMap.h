#pragma once
// One level map: two parallel lanes of cell entries, one entry per track step, plus the two
// numbers that the track builder reads when an attempt starts.
#include <string>
#include <vector>

namespace vozi {

class GameMap {
public:
    std::vector<std::string> platforms;  // platform lane: kind, exit, position, flight and decoy tokens
    std::vector<std::string> objects;    // object lane: zombie chance, checkpoint, speed-up point, ...
    int preSpawnLength = 6;              // track steps laid ahead of the ball when an attempt starts
    int ruzivoProb = 5;                  // zombie chance in tenths (10 = always)

    GameMap(std::vector<std::string> _platforms, std::vector<std::string> _objects);
    GameMap(std::vector<std::string> _platforms, std::vector<std::string> _objects, int _preSpawnLength);
    GameMap(std::vector<std::string> _platforms, std::vector<std::string> _objects, int _preSpawnLength,
            int _ruzivoProb);

    // Cells the track builder walks: it stops where the shorter lane ends.
    std::size_t CellCount() const {
        return platforms.size() < objects.size() ? platforms.size() : objects.size();
    }
};

}  // namespace vozi
