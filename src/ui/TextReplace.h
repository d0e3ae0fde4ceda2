#pragma once
// Filling a text table entry's placeholders ("XXX", "ZZZ").
#include <string>

namespace vozi {

// Every `from` in `s` replaced by `to`, left to right; an empty `from` changes nothing.
inline std::string ReplaceAll(std::string s, const std::string& from, const std::string& to) {
    for (size_t at = s.find(from); !from.empty() && at != std::string::npos;
         at = s.find(from, at + to.size()))
        s.replace(at, from.size(), to);
    return s;
}

}  // namespace vozi
