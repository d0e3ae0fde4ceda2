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
// (the same reckoning as the game's stamps), at which the draw ends on the player's own clock.
int64_t DrawEnd(const Draw& draw);

// A draw is named by the player's local date and hour, so the same draw ends at a different moment
// in every time zone. It has ended for some player as soon as it has ended in the earliest zone,
// UTC+14: that is when the service names its winner, the same on every copy whatever the time zone
// of the machine it runs on.
constexpr int kEarliestZoneMinutes = 14 * 60;

// Whether the draw has ended at `nowUtc` (seconds from 1970-01-01 00:00 UTC) for a player in the zone
// `earliestZoneMinutes` east of UTC, the easternmost zone served.
bool DrawEnded(const Draw& draw, int64_t nowUtc, int earliestZoneMinutes = kEarliestZoneMinutes);

struct Answer {
    int status = 200;  // HTTP status
    std::string body;  // JSON
};

// The JSON body of a refused request: {"status":"error","error":message}.
std::string ErrorBody(const std::string& message);

// The reply to one request at `nowUtc` (seconds from 1970 UTC); `forcedWinner`, when set, wins every
// draw that has ended.
Answer AnswerFor(const std::string& date, const std::string& hour, const std::string& type,
                 const std::string& secret, int64_t nowUtc, std::optional<int> forcedWinner,
                 int earliestZoneMinutes = kEarliestZoneMinutes);

}  // namespace vozi::winner
