// Any bytes as the winner service's reply body: mapped whole or refused whole, never a fault, and a
// refused reply leaves the record as it was (nothing of it is stored).
#include <cstdint>
#include <cstdlib>
#include <string>

#include "raffle/WinnerResponseData.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    vozi::WinnerResponseData reply;
    reply.status = "before";
    reply.winner_id = 7;
    reply.type = "hour";
    std::string error;
    const bool read = reply.FromJson(std::string(reinterpret_cast<const char*>(data), size), error);
    if (!read && (reply.status != "before" || reply.winner_id != 7 || reply.type != "hour")) std::abort();
    if (!read && error.empty()) std::abort();  // a refusal always says why
    return 0;
}
