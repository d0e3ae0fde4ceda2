// Any bytes as a settings file: read whole or refused whole, never a fault, and a refused file
// changes nothing.
#include <cstdint>
#include <cstdlib>
#include <map>
#include <string>

#include "engine/Settings.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::map<std::string, std::string> before = {{"winnerServiceHost", "shipped"}};
    std::map<std::string, std::string> values = before;
    const bool read =
        engine::Settings::Parse(std::string(reinterpret_cast<const char*>(data), size), "fuzz", values);
    if (!read && values != before) std::abort();
    for (const auto& [key, value] : values)
        if (!key.empty() && key[0] == '_') std::abort();  // notes are never settings
    return 0;
}
