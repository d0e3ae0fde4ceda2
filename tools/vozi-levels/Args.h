#pragma once
// What the level tool's commands share in reading their arguments.
#include <exception>
#include <string>

namespace vozi::levels_tool {

// A whole number that is the whole of `text` (a sign is allowed: the callers check the range).
inline bool ParseInt(const std::string& text, int& value) {
    try {
        std::size_t used = 0;
        value = std::stoi(text, &used);
        return used == text.size();
    } catch (const std::exception&) {
        return false;
    }
}

}  // namespace vozi::levels_tool
