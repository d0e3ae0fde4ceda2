#pragma once
// Numbers typed by people in options, scripts and recordings, read strictly: plain decimal digits
// only (no sign, spaces, hex, exponents or trailing text), and in range.
#include <charconv>
#include <cstdint>
#include <string>

namespace vozi::platform {

// Wall-clock seconds a run may be set to: 1970-01-01T00:00:00 to 9999-12-31T23:59:59.
inline constexpr int64_t kLatestClock = 253402300799;

inline bool AllDigits(const std::string& s) {
    if (s.empty()) return false;
    for (char c : s)
        if (c < '0' || c > '9') return false;
    return true;
}

// A whole number of digits only that fits `T`.
template <typename T>
bool ParseWhole(const std::string& s, T& out) {
    if (!AllDigits(s)) return false;
    T v{};
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    if (ec != std::errc() || end != s.data() + s.size()) return false;
    out = v;
    return true;
}

// Seconds written as digits with an optional fraction ("2", "0.5", "12.25").
inline bool ParseSeconds(const std::string& s, double& out) {
    const size_t dot = s.find('.');
    const std::string whole = s.substr(0, dot);
    const std::string fraction = dot == std::string::npos ? "0" : s.substr(dot + 1);
    if (!AllDigits(whole) || !AllDigits(fraction) || whole.size() > 12) return false;
    out = std::stod(s);
    return true;
}

// A wall-clock value in seconds within the range above.
inline bool ParseClock(const std::string& s, int64_t& out) {
    int64_t v = 0;
    if (!ParseWhole(s, v) || v > kLatestClock) return false;
    out = v;
    return true;
}

}  // namespace vozi::platform
