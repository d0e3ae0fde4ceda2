// Any text as a level map's platform and object entries: reading never fails, and what it reads
// stays within the notation (every answer is one the track builder knows how to lay).
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "levels/MapCell.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view entry(reinterpret_cast<const char*>(data), size);
    const vozi::PlatformCell cell = vozi::ReadPlatformCell(entry);
    (void)vozi::ReadObjectCell(entry);
    if (vozi::PlatformKindOf(entry) != cell.kind) std::abort();
    if (cell.sideOffset < -1 || cell.sideOffset > 1) std::abort();
    for (const char* direction : {"x", "z"}) {
        const std::string exit = vozi::ExitDirection(cell, direction, "z");
        if (exit != "x" && exit != "z") std::abort();
        (void)vozi::IsTurned(cell, exit);
    }
    for (int base = 0; base < 8; ++base)
        if (auto phase = vozi::FlightPhase(cell, base); phase && (*phase < 0 || *phase > 7)) std::abort();
    return 0;
}
