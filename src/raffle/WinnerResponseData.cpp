/*
 * Binds three JSON member names to the record's fields and leaves parsing and error text to the
 * engine's mapper.
 */
#include "raffle/WinnerResponseData.h"

#include "engine/Json.h"

namespace vozi {

bool WinnerResponseData::FromJson(const std::string& body, std::string& error) {
    return engine::Json::MapInto(body, {{"status", &status}, {"winner_id", &winner_id}, {"type", &type}},
                                 error);
}

}  // namespace vozi
