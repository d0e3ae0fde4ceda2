#pragma once
// The winner service's answers: one winner per draw, worked out from a secret and the draw alone
// (a keyed hash), so every copy of the service that shares the secret answers the same without a
// database between them.
#include <cstdint>
#include <optional>
#include <string>

namespace vozi::winner {

struct Draw {
    std::string date;  // "yyyy-MM-dd"
    int hour = 0;      // 0 to 23; 0 for daily draws
    std::string type;  // "hour" or "day"
};

// Checks the three form values; on failure `error` says which one is wrong and why.
bool ParseDraw(const std::string& date, const std::string& hour, const std::string& type, Draw& out,
               std::string& error);

// A seven-digit raffle id, 1000000 to 9999999, from HMAC-SHA256 of the draw under the secret.
int WinnerId(const std::string& secret, const Draw& draw);

// Whole seconds from 1970-01-01 00:00, with the draw's date and time read as if they were UTC
// (the same reckoning as the game's stamps), at which the draw ends.
int64_t DrawEnd(const Draw& draw);

struct Answer {
    int status = 200;  // HTTP status
    std::string body;  // JSON
};

// The JSON body of a refused request: {"status":"error","error":message}.
std::string ErrorBody(const std::string& message);

// The reply to one request. `nowLocal` is the draws' clock (seconds, local reading counted as UTC);
// `forcedWinner`, when set, wins every draw that has ended.
Answer AnswerFor(const std::string& date, const std::string& hour, const std::string& type,
                 const std::string& secret, int64_t nowLocal, std::optional<int> forcedWinner);

}  // namespace vozi::winner
