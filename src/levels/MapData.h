#pragma once
// The written-out maps of each world, one cell (platform entry, object entry) per line, kept in
// MapsWorld1.cpp ... MapsWorld4.cpp so that a designer edits a map in one place. GameMapSetting turns
// them into lanes once.
#include <array>
#include <span>
#include <vector>

namespace vozi::mapdata {

struct CellText {
    const char* platform;
    const char* object;
};
using Cells = std::span<const CellText>;

struct WorldMaps {
    std::array<Cells, 4> levels;  // levels 1..4 of the world
    std::vector<Cells> endless;   // endless maps 01, 02, ... of the world
};

const WorldMaps& World1();
const WorldMaps& World2();
const WorldMaps& World3();
const WorldMaps& World4();

}  // namespace vozi::mapdata
