#include "raffle/HttpManager.h"

#include <cctype>
#include <memory>
#include <utility>
#include <vector>

#include "engine/Log.h"
#include "engine/Services.h"
#include "engine/Settings.h"
#include "raffle/WinnerResponseData.h"
#include "services/SavedKeys.h"

namespace vozi {

using engine::Debug;

engine::Ref<HttpManager> HttpManager::instance;

namespace {
bool EndsWith(const std::string& s, const std::string& tail) {
    // The size test comes first because the subtraction would wrap around for a text shorter than
    // the tail.
    return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

// Host names that can never be a deployed service (reserved for examples and for failures).
bool IsReservedName(const std::string& host) {
    for (const char* name : {"example.org", "example.com", "example.net", "example", "invalid"}) {
        const std::string n = name;
        if (host == n || EndsWith(host, "." + n)) return true;
    }
    return false;
}

constexpr std::size_t kLoggedReplyBytes = 300;

// Text from the service as one log line of ours: control bytes and the backslash escaped, so a
// reply can never start a line of its own (a forged "error: " line), and cut after
// kLoggedReplyBytes bytes with the full length said.
std::string ForTheLog(const std::string& text) {
    std::string out;
    for (std::size_t i = 0; i < text.size() && i < kLoggedReplyBytes; ++i) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        if (c == '\\') {
            out += "\\\\";
        } else if (c == '\n') {
            out += "\\n";
        } else if (c == '\r') {
            out += "\\r";
        } else if (c == '\t') {
            out += "\\t";
        } else if (c < 0x20 || c == 0x7f) {
            static const char kHex[] = "0123456789abcdef";
            out += "\\x";
            out += kHex[c >> 4];
            out += kHex[c & 15];
        } else {
            out += static_cast<char>(c);
        }
    }
    if (text.size() > kLoggedReplyBytes) out += "... (" + std::to_string(text.size()) + " bytes in all)";
    return out;
}
}  // namespace

void HttpManager::Awake() {
    // The first client to wake keeps the place; a later one does not replace it.
    if (!instance) instance = this;
}

void HttpManager::OnDestroy() {
    // A client that never became the instance must not clear the one in use.
    if (instance.get() == this) instance = nullptr;
}

std::string HttpManager::EndpointFromSettings(std::string& why) {
    std::string host = engine::Settings::Get("winnerServiceHost");
    while (!host.empty() && host.back() == '/') host.pop_back();
    const std::string scheme = "https://";
    if (host.empty()) {
        why = "winnerServiceHost is not set";
        return {};
    }
    if (host.compare(0, scheme.size(), scheme) != 0) {
        why = "winnerServiceHost \"" + host + "\" is not an https:// address";
        return {};
    }
    std::string name = host.substr(scheme.size());
    name = name.substr(0, name.find_first_of(":/"));
    for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (name.empty() || IsReservedName(name)) {
        why = "winnerServiceHost \"" + host + "\" is a placeholder";
        return {};
    }
    // Built from host, not name, so the port, any path and the original letter case are kept.
    return host + kPath;
}

void HttpManager::GetWinner(const std::string& dateStr, int hourStr, const std::string& type,
                            std::function<void()> onNoWinner) {
    const std::vector<std::pair<std::string, std::string>> form{
        {"date", dateStr}, {"hour", std::to_string(hourStr)}, {"type", type}};
    Debug::Log("date : " + dateStr);
    Debug::Log("hour : " + std::to_string(hourStr));
    Debug::Log("type : " + type);
    if (type != "hour" && type != "day") {
        Debug::Log("Winner request for draw kind \"" + type +
                   "\" not sent; only hourly and daily draws have one");
        return;
    }
    std::string why;
    const std::string url = EndpointFromSettings(why);
    if (url.empty()) {
        // Nothing is sent; the draw item finds no winner and shows its failure text.
        Debug::Log("No winner service is configured (" + why + "); the " + type +
                   " draw's winner stays unknown");
        return;
    }
    PostGetWinner(url, form, type, std::move(onNoWinner));
}

void HttpManager::GetTheWinner() { GetWinner("2019-10-11", 2, "hour"); }

void HttpManager::PostGetWinner(const std::string& url,
                                const std::vector<std::pair<std::string, std::string>>& form,
                                const std::string& askedType, std::function<void()> onNoWinner) {
    struct Pending {
        bool arrived = false;
        engine::WebReply reply;
    };
    auto pending = std::make_shared<Pending>();
    bool sent = false;
    // Resumed once per frame until the reply is there; the transfer itself is the engine's.
    StartRoutine([pending, url, form, askedType, onNoWinner, sent]() mutable {
        if (!sent) {
            sent = true;
            engine::Services::Web().PostForm(url, form, [pending](const engine::WebReply& r) {
                pending->reply = r;
                pending->arrived = true;
            });
            return false;
        }
        if (!pending->arrived) return false;
        const engine::WebReply& r = pending->reply;
        // Only a 2xx reply is an answer; a redirect's body is not the service's answer either.
        if (!r.ok || r.status < 200 || r.status >= 300) {
            Debug::Log(ForTheLog(r.error.empty() ? "HTTP/1.1 " + std::to_string(r.status) : r.error));
            return true;
        }
        Debug::Log("Form upload complete!");
        Debug::Log("Return :" + ForTheLog(r.body));
        WinnerResponseData data;
        std::string error;
        if (!data.FromJson(r.body, error)) {
            Debug::Log("Winner reply could not be read (" + ForTheLog(error) + "); nothing stored");
            return true;
        }
        Debug::Log("WRRRR :" + std::to_string(data.winner_id));
        if (!data.namesWinner) {
            // Not a winner of 0: the draw is not decided yet (or the reply is empty), which is a
            // failure like any other, except that the player's entries stay for a later reveal.
            Debug::Log("Winner reply names no winner; nothing stored, the " + askedType +
                       " draw's entries are kept");
            if (onNoWinner) onNoWinner();
            return true;
        }
        // Only the kind that was asked is written: a reply naming another key (the new-user draw,
        // or anything else) must not touch the player's saved progress.
        if (data.type != askedType) {
            Debug::Log("Winner reply for draw kind \"" + ForTheLog(data.type.substr(0, 32)) +
                       "\" ignored; asked for \"" + askedType + "\"");
            return true;
        }
        SavedKeys::WinnerId.Set(data.type, data.winner_id);
        return true;
    });
}

}  // namespace vozi
