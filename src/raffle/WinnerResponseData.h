#pragma once
// The winner service's reply, mapped from its JSON by member name.
#include <string>

namespace vozi {

struct WinnerResponseData {
    std::string status;  // the service's status word; read by nobody
    int winner_id = 0;   // raffle id of the winner of the requested draw
    std::string type;    // draw kind of the answer, "hour" or "day"
    // False when the reply names no winner: "winner_id" missing or null, or the status
    // "not_ended" (the service's clock has not reached the end of the draw yet).
    bool namesWinner = false;

    // Fills the record from the reply body; false (nothing changed, `error` set) for a body that
    // is not a JSON object or has a member of the wrong kind.
    bool FromJson(const std::string& body, std::string& error);
};

}  // namespace vozi
