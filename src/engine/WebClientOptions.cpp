/*
 * Reads the web client's options from the settings and supplies the form encoding and the error
 * text that clients share. Options start from their defaults, and a setting replaces the time-out
 * only after it passes the checks.
 */
#include "engine/WebClientOptions.h"

#include <cstdlib>

#include "engine/Log.h"
#include "engine/Settings.h"

namespace engine {

WebClientOptions WebClientOptionsFromSettings() {
    WebClientOptions o;
    o.extraCaFile = Settings::Get("winnerServiceCaFile");
    const std::string timeout = Settings::Get("winnerServiceTimeoutSeconds");
    if (!timeout.empty()) {
        char* end = nullptr;
        const double v = std::strtod(timeout.c_str(), &end);
        // The whole text must be a number: "30s" stops at the "s" and is refused, as are "0" and
        // "601", while "600" passes.
        if (end && *end == '\0' && v > 0 && v <= 600) {
            o.timeoutSeconds = v;
        } else {
            Debug::Log("Setting winnerServiceTimeoutSeconds \"" + timeout +
                       "\" is not a number of seconds from 0 to 600; using 30");
        }
    }
    return o;
}

std::string EncodeWebForm(const std::vector<std::pair<std::string, std::string>>& fields) {
    auto encode = [](const std::string& s, std::string& out) {
        static const char* kHex = "0123456789ABCDEF";
        // Unsigned, so that bytes above 127 index kHex correctly: the byte C3 becomes "%C3".
        for (unsigned char c : s) {
            if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
                c == '.' || c == '_' || c == '~') {
                out += static_cast<char>(c);
            } else if (c == ' ') {
                out += '+';
            } else {
                out += '%';
                out += kHex[c >> 4];
                out += kHex[c & 15];
            }
        }
    };
    std::string out;
    for (const auto& [name, value] : fields) {
        // A written field leaves at least "=", so non-empty output means that a field came before,
        // even one with an empty name and value.
        if (!out.empty()) out += '&';
        encode(name, out);
        out += '=';
        encode(value, out);
    }
    return out;
}

std::string BodyTooLongError(std::size_t maxBodyBytes) {
    return "Reply body larger than " + std::to_string(maxBodyBytes) + " bytes";
}

}  // namespace engine
