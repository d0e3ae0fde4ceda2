#include "raffle/WinnerResponseData.h"

#include <climits>

#include "engine/Json.h"

namespace vozi {

bool WinnerResponseData::FromJson(const std::string& body, std::string& error) {
    if (!engine::Json::MapInto(body, {{"status", &status}, {"winner_id", &winner_id}, {"type", &type}},
                               error))
        return false;
    // A missing or null id leaves the probe as it was (no int id can be LLONG_MIN).
    long long probe = LLONG_MIN;
    std::string ignored;
    engine::Json::MapInto(body, {{"winner_id", &probe}}, ignored);
    namesWinner = probe != LLONG_MIN && status != "not_ended";
    return true;
}

}  // namespace vozi
