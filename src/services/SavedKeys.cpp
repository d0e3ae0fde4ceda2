/*
 * Parses a saved time stamp strictly: the whole text must be a decimal number that fits, so "12x"
 * gives 0.
 */
#include "services/SavedKeys.h"

#include <charconv>

namespace vozi::SavedKeys {

int64_t ReadStamp(const std::string& key) {
    const std::string text = engine::Prefs::GetString(key, "0");
    int64_t value = 0;
    auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || ptr != text.data() + text.size()) return 0;
    return value;
}

}  // namespace vozi::SavedKeys
