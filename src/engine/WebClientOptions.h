#pragma once
// What every web client of the game shares, whatever carries its transfers (libcurl in the window
// and the headless runner, the browser's fetch on the page): the bounds of a transfer, the form
// encoding, and the settings they are read from.
#include <cstddef>
#include <string>
#include <utility>
#include <vector>

namespace engine {

struct WebClientOptions {
    double timeoutSeconds = 30;            // whole transfer, connection included
    std::string extraCaFile;               // PEM certificates trusted besides the system's
    std::size_t maxBodyBytes = 64 * 1024;  // a longer reply is refused
};

// The client the settings ask for: "winnerServiceCaFile" (extra trust) and
// "winnerServiceTimeoutSeconds" (default 30; a bad value is logged and the default kept).
WebClientOptions WebClientOptionsFromSettings();

// "a=1&b=x+y": fields in their order, as an ordinary url-encoded form.
std::string EncodeWebForm(const std::vector<std::pair<std::string, std::string>>& fields);

// The error text of a reply body refused for its length, the same on every client.
std::string BodyTooLongError(std::size_t maxBodyBytes);

}  // namespace engine
