// Any bytes as a script: it is read or refused with a line number, never a fault; what is read is
// in order and within range.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/StrictNumber.h"
#include "platform/headless/HeadlessScript.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using vozi::platform::ScriptCommand;
    const vozi::platform::ScriptParseResult r =
        vozi::platform::ParseScript(std::string(reinterpret_cast<const char*>(data), size));
    if (!r.ok()) {
        if (r.error.rfind("line ", 0) != 0 || !r.commands.empty()) std::abort();
        return 0;
    }
    double last = 0;
    for (const ScriptCommand& c : r.commands) {
        if (!(c.at >= last) || c.line < 1) std::abort();
        last = c.at;
        if (c.kind == ScriptCommand::Kind::ClockAdvance &&
            (c.seconds < 0 || c.seconds > vozi::platform::kLatestClock))
            std::abort();
    }
    return 0;
}
