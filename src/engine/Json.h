#pragma once
// JSON text mapped onto a plain record, member by member: the record names its fields once and
// the mapping fills those present. Missing members keep the record's defaults, extra members are
// ignored; text that is not a JSON object, or a member of the wrong kind, fails the mapping.
#include <string>
#include <variant>
#include <vector>

namespace engine {

struct JsonField {
    std::string name;
    std::variant<std::string*, int*, long long*, double*, bool*> target;
};

class Json {
public:
    // Fills the fields from `text`; on failure nothing is written and `error` says why.
    static bool MapInto(const std::string& text, const std::vector<JsonField>& fields, std::string& error);
};

}  // namespace engine
