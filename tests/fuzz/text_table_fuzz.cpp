// Any bytes as the text table: every line is an entry or a skipped line, never a fault, and every
// entry read is one the text holds.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "ui/TextTableParser.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    for (const auto& [key, value] : vozi::ParseTextTable(text, "fuzz")) {
        if (key.empty() || key.find('=') != std::string::npos || key.find('\n') != std::string::npos)
            std::abort();
        if (value.find('=') != std::string::npos || value.find('\n') != std::string::npos) std::abort();
        if (text.find(key + "=" + value) == std::string::npos) std::abort();
    }
    return 0;
}
