/*
 * Maps a JSON object onto caller-supplied field pointers in two passes over the same field list.
 * The first checks each member present against the type of its target, and the second stores, so a
 * bad member found late can't leave the record half filled.
 */
#include "engine/Json.h"

#include <limits>
#include <nlohmann/json.hpp>
#include <type_traits>

namespace engine {

namespace {
using nlohmann::json;

// Checks one member against its field; the value is written only once every member has passed.
bool Fits(const json& v, const JsonField& f) {
    return std::visit(
        [&](auto* target) {
            using T = std::remove_pointer_t<decltype(target)>;
            if constexpr (std::is_same_v<T, std::string>) {
                return v.is_string();
            } else if constexpr (std::is_same_v<T, bool>) {
                return v.is_boolean();
            } else if constexpr (std::is_same_v<T, double>) {
                return v.is_number();
            } else {
                // Non-negative integers are compared as unsigned, so a huge value can't wrap
                // negative and slip through: 3000000000 is refused for a 32-bit int, whose maximum
                // is 2147483647.
                if (v.is_number_unsigned())
                    return v.get<unsigned long long>() <=
                           static_cast<unsigned long long>(std::numeric_limits<T>::max());
                // A number written with a fraction, even 3.0, is refused for an integer field.
                if (!v.is_number_integer()) return false;
                const long long n = v.get<long long>();
                return n >= std::numeric_limits<T>::min() && n <= std::numeric_limits<T>::max();
            }
        },
        f.target);
}

void Store(const json& v, const JsonField& f) {
    std::visit([&](auto* target) { *target = v.get<std::remove_pointer_t<decltype(target)>>(); }, f.target);
}
}  // namespace

bool Json::MapInto(const std::string& text, const std::vector<JsonField>& fields, std::string& error) {
    // With exceptions turned off, malformed text yields a discarded value to test for.
    const json doc = json::parse(text, nullptr, false);
    if (doc.is_discarded()) {
        error = "not JSON text";
        return false;
    }
    if (!doc.is_object()) {
        error = "JSON text is not an object";
        return false;
    }
    for (const JsonField& f : fields) {
        auto it = doc.find(f.name);
        if (it != doc.end() && !it->is_null() && !Fits(*it, f)) {
            error = "member \"" + f.name + "\" has the wrong kind of value";
            return false;
        }
    }
    for (const JsonField& f : fields) {
        auto it = doc.find(f.name);
        // A null member counts as missing, so the field keeps its default.
        if (it != doc.end() && !it->is_null()) Store(*it, f);
    }
    return true;
}

}  // namespace engine
