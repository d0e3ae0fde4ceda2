#pragma once
// A level's whole track laid headless and drawn from above as text, one character per cell: what a
// level designer looks at while editing a map (vozi-levels print).
#include <cstdint>
#include <string>

namespace vozi::autoplay {

// Cells an endless level is laid for: it never ends by itself.
inline constexpr int kEndlessPrintCells = 120;

// Lays the track of levelNum in an engine of its own, seeded with `seed` (the seed decides the
// direction source's offset, the first direction of levels other than 1, the zombies and the
// endless maps), and returns the top view: a title, the grid (x to the right, z up), a legend and
// the checkpoints, speed triggers and zombies.
std::string PrintTrack(int levelNum, uint64_t seed);

}  // namespace vozi::autoplay
