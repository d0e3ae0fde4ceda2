// vozi-winner-service: answers the raffle's question "who won this hourly or daily draw?".
//
//   POST /dev/free_gift/ruzivo_get_winner   form: date=yyyy-MM-dd&hour=0..23&type=hour|day
//   -> {"status":"ok","winner_id":1234567,"type":"hour"}
//   GET /healthz                             -> 200 while it takes requests, 503 once it stops
//
// The winner of a draw is a keyed hash of the draw under a secret, so any number of copies that
// share the secret answer alike behind a load balancer. See README.md, "The winner service", and
// docs/winner-service.md for how connections are handled.
//
// Connections are served by an event loop (Boost.Asio, HTTP from Boost.Beast): an open connection
// costs a socket and a few kilobytes, never a thread, so slow or idle clients cannot starve the rest.
// Every request must arrive whole (headers and body) within one deadline, headers and body are
// bounded, each client address has a cap on its connections, idle kept-alive connections are closed
// first when connections run short, and a stop takes at most five seconds whatever the clients do.
#include <signal.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <utility>  // before Asio, whose coroutine header needs std::exchange
// clang-format off
#include <boost/asio.hpp>
#include <boost/asio/ssl.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/ssl.hpp>
// clang-format on
#include <cctype>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <deque>
#include <fstream>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

#include "WinnerDraws.h"

namespace {

namespace beast = boost::beast;
namespace http = beast::http;
namespace net = boost::asio;
namespace ssl = net::ssl;
using tcp = net::ip::tcp;
using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

constexpr const char* kPath = "/dev/free_gift/ruzivo_get_winner";
constexpr const char* kHealthPath = "/healthz";

const char* kHelp = R"(usage: vozi-winner-service [options]

Answers the game's winner requests: POST /dev/free_gift/ruzivo_get_winner with the
form fields date (yyyy-MM-dd), hour (0-23) and type (hour or day). GET /healthz
answers 200 while the service takes requests and 503 once it is stopping.

  --bind ADDRESS       address to listen on (default 127.0.0.1)
  --port N             port to listen on (default 8443; 0 picks a free one)
  --port-file FILE     write the port listened on into FILE once ready
  --cert FILE          certificate chain (PEM); with --key the service speaks HTTPS
  --key FILE           private key (PEM) of the certificate
  --secret-file FILE   the secret the winners are derived from (the file's first line);
                       otherwise the environment variable VOZI_WINNER_SECRET. Copies
                       that share the secret name the same winners.
  --winner ID          make raffle id ID (1000000-9999999) the winner of every draw
                       that has ended (for demonstrations and tests)
  --utc-offset MIN     the easternmost time zone served, in minutes east of UTC
                       (default 840, UTC+14, the earliest on Earth). A draw is named
                       by the player's local date and hour; its winner is named once
                       the draw has ended in that zone. The machine's own time zone
                       is never read, so copies given the same value always agree
  --allow-origin ORIGIN
                       a web page's origin (scheme://host or scheme://host:port, as
                       the browser names it) that may read the replies: the reply
                       carries Access-Control-Allow-Origin for a request from it.
                       Repeat for more pages; "*" lets any page read them. Default:
                       no page at all (programs that are not browsers, like the
                       game's own builds, read the replies either way)
  --threads N          event-loop threads (default 1; at most one per core is used)
  --max-connections N  open connections at most (default 10000, bounded by the
                       descriptors the process may open)
  --max-per-client N   open connections of one client address at most (default 256;
                       0: no cap, for copies behind a load balancer, which then
                       caps its clients itself)
  --request-timeout S  seconds a request may take to arrive whole, headers and body,
                       TLS handshake included (default 10)
  --keep-alive S       seconds an idle connection is kept for its next request
                       (default 5; 0.25 once three quarters of --max-connections
                       are open, and idle connections are closed first then)
  --log-sample N       log one request in N (default 1: every request)
  --quiet              no log line per request (start and stop are still logged)
  --help               this text

Replies are JSON: {"status":"ok","winner_id":N,"type":T} for a draw that has ended,
{"status":"not_ended","type":T} for one still running, and HTTP 400 with
{"status":"error","error":"..."} for a request that does not fit. A request with
more than 64 header fields or 8 KiB of headers gets 431, a body over 4 KiB 413, a
request with both Content-Length and Transfer-Encoding 400. SIGTERM or SIGINT
stops the service within 5 s: it stops listening, answers the requests under way
and closes every connection.
)";

struct Options {
    std::string bind = "127.0.0.1";
    int port = 8443;
    std::string portFile, cert, key, secretFile;
    std::optional<int> winner;
    int earliestZoneMinutes = vozi::winner::kEarliestZoneMinutes;
    std::vector<std::string> allowedOrigins;  // "*" alone: any page
    int threads = 1;
    int maxConnections = 10000;
    int maxPerClient = 256;
    double requestSeconds = 10, keepAliveSeconds = 5;
    int logSample = 1;
    bool quiet = false;
};

constexpr size_t kHeaderBytes = 8 * 1024;
constexpr size_t kHeaderFields = 64;
constexpr size_t kBodyBytes = 4096;
constexpr milliseconds kPressureKeepAlive{250};
constexpr milliseconds kStopGrace{4000};  // a stop closes what is left after this

bool ParseInt(const std::string& s, int lo, int hi, int& out) {
    try {
        size_t used = 0;
        const long v = std::stol(s, &used);
        if (used != s.size() || v < lo || v > hi) return false;
        out = static_cast<int>(v);
        return true;
    } catch (...) {
        return false;
    }
}

bool ParseSeconds(const std::string& s, double lo, double hi, double& out) {
    try {
        size_t used = 0;
        const double v = std::stod(s, &used);
        if (used != s.size() || !(v >= lo && v <= hi)) return false;
        out = v;
        return true;
    } catch (...) {
        return false;
    }
}

// A web origin as a browser sends it: http or https, a host name or address and an optional port,
// nothing after; lower-cased into `out`, without the scheme's own port. "*" stands for any origin.
bool ParseOrigin(const std::string& s, std::string& out) {
    if (s == "*") {
        out = s;
        return true;
    }
    std::string lower;
    for (char c : s) lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    size_t at = 0;
    if (lower.rfind("https://", 0) == 0) {
        at = 8;
    } else if (lower.rfind("http://", 0) == 0) {
        at = 7;
    } else {
        return false;
    }
    const std::string rest = lower.substr(at);
    size_t hostEnd = 0;
    if (!rest.empty() && rest[0] == '[') {  // an IPv6 address
        hostEnd = rest.find(']');
        if (hostEnd == std::string::npos || hostEnd < 2) return false;
        for (size_t i = 1; i < hostEnd; ++i)
            if (!std::isxdigit(static_cast<unsigned char>(rest[i])) && rest[i] != ':' && rest[i] != '.')
                return false;
        ++hostEnd;
    } else {
        while (hostEnd < rest.size() && (std::isalnum(static_cast<unsigned char>(rest[hostEnd])) ||
                                         rest[hostEnd] == '-' || rest[hostEnd] == '.'))
            ++hostEnd;
        if (hostEnd == 0) return false;
    }
    if (hostEnd < rest.size()) {
        int port = 0;
        if (rest[hostEnd] != ':' || !ParseInt(rest.substr(hostEnd + 1), 1, 65535, port) ||
            rest.find_first_not_of("0123456789", hostEnd + 1) != std::string::npos)
            return false;
        // A browser leaves the scheme's own port out of the origin it sends.
        if (port == (at == 8 ? 443 : 80)) lower.resize(at + hostEnd);
    }
    out = lower;
    return true;
}

// Returns 0 to go on, otherwise the exit code.
int ParseOptions(int argc, char** argv, Options& o) {
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        auto value = [&](std::string& out) {
            if (i + 1 >= argc) return false;
            out = argv[++i];
            return true;
        };
        std::string v;
        if (a == "--help" || a == "-h") {
            std::fputs(kHelp, stdout);
            return -1;
        } else if (a == "--quiet") {
            o.quiet = true;
        } else if (a == "--bind" && value(o.bind)) {
        } else if (a == "--port-file" && value(o.portFile)) {
        } else if (a == "--cert" && value(o.cert)) {
        } else if (a == "--key" && value(o.key)) {
        } else if (a == "--secret-file" && value(o.secretFile)) {
        } else if (a == "--port" && value(v) && ParseInt(v, 0, 65535, o.port)) {
        } else if (a == "--threads" && value(v) && ParseInt(v, 1, 1024, o.threads)) {
        } else if (a == "--max-connections" && value(v) && ParseInt(v, 1, 1000000, o.maxConnections)) {
        } else if (a == "--max-per-client" && value(v) && ParseInt(v, 0, 1000000, o.maxPerClient)) {
        } else if (a == "--request-timeout" && value(v) && ParseSeconds(v, 0.1, 600, o.requestSeconds)) {
        } else if (a == "--keep-alive" && value(v) && ParseSeconds(v, 0, 600, o.keepAliveSeconds)) {
        } else if (a == "--log-sample" && value(v) && ParseInt(v, 1, 1000000, o.logSample)) {
        } else if (a == "--winner" && value(v)) {
            int id = 0;
            if (!ParseInt(v, 1000000, 9999999, id)) {
                std::fprintf(stderr, "vozi-winner-service: --winner needs a seven-digit raffle id\n");
                return 2;
            }
            o.winner = id;
        } else if (a == "--allow-origin" && value(v)) {
            std::string origin;
            if (!ParseOrigin(v, origin)) {
                std::fprintf(stderr,
                             "vozi-winner-service: --allow-origin needs an origin such as "
                             "https://vozi.example.net or https://127.0.0.1:8080 (no path), or *\n");
                return 2;
            }
            o.allowedOrigins.push_back(origin);
        } else if (a == "--utc-offset" && value(v)) {
            int m = 0;
            if (!ParseInt(v, -12 * 60, 14 * 60, m)) {
                std::fprintf(stderr, "vozi-winner-service: --utc-offset needs minutes from -720 to 840\n");
                return 2;
            }
            o.earliestZoneMinutes = m;
        } else {
            std::fprintf(stderr, "vozi-winner-service: bad option %s (see --help)\n", a.c_str());
            return 2;
        }
    }
    if (o.cert.empty() != o.key.empty()) {
        std::fprintf(stderr, "vozi-winner-service: --cert and --key go together\n");
        return 2;
    }
    return 0;
}

bool ReadSecret(const Options& o, std::string& secret) {
    if (!o.secretFile.empty()) {
        std::ifstream in(o.secretFile);
        if (!in || !std::getline(in, secret)) {
            std::fprintf(stderr, "vozi-winner-service: cannot read the secret file %s\n",
                         o.secretFile.c_str());
            return false;
        }
    } else if (const char* env = std::getenv("VOZI_WINNER_SECRET")) {
        secret = env;
    }
    if (secret.size() < 16) {
        std::fprintf(stderr,
                     "vozi-winner-service: a secret of at least 16 characters is needed "
                     "(--secret-file or VOZI_WINNER_SECRET)\n");
        return false;
    }
    return true;
}

// Form values are written back into the log only as short, printable text.
std::string Printable(std::string_view s) {
    std::string out;
    for (char c : s.substr(0, 32)) out += (c >= 0x20 && c < 0x7f) ? c : '?';
    return s.size() > 32 ? out + "..." : out;
}

// The log: lines gathered in memory and written to stderr together, at 64 KiB or 50 ms after the
// first line not yet written, whichever comes first (and at the stop), so a busy service writes a
// few large blocks a second where it would write one line per request.
class Log {
public:
    explicit Log(net::io_context& io) : timer_(io) {}
    void Line(const std::string& line) {
        std::lock_guard<std::mutex> lock(mutex_);
        pending_ += line;
        pending_ += '\n';
        if (pending_.size() >= 64 * 1024) {
            WriteLocked();
        } else if (!armed_) {
            armed_ = true;
            timer_.expires_after(milliseconds(50));
            timer_.async_wait([this](beast::error_code) { Flush(); });
        }
    }
    void Flush() {
        std::lock_guard<std::mutex> lock(mutex_);
        armed_ = false;
        WriteLocked();
    }

private:
    void WriteLocked() {
        size_t at = 0;
        while (at < pending_.size()) {
            const ssize_t n = ::write(2, pending_.data() + at, pending_.size() - at);
            if (n <= 0) {
                if (n < 0 && errno == EINTR) continue;
                break;  // a closed or full log loses its lines, never the service
            }
            at += static_cast<size_t>(n);
        }
        pending_.clear();
    }
    net::steady_timer timer_;
    std::mutex mutex_;
    std::string pending_;
    bool armed_ = false;
};

// "%XX" and "+" decoded, as a form is encoded.
std::string FormDecode(std::string_view s) {
    std::string out;
    out.reserve(s.size());
    auto hex = [](char c) {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        if (c >= 'A' && c <= 'F') return c - 'A' + 10;
        return -1;
    };
    for (size_t i = 0; i < s.size(); ++i) {
        if (s[i] == '+') {
            out += ' ';
        } else if (s[i] == '%' && i + 2 < s.size() && hex(s[i + 1]) >= 0 && hex(s[i + 2]) >= 0) {
            out += static_cast<char>(hex(s[i + 1]) * 16 + hex(s[i + 2]));
            i += 2;
        } else {
            out += s[i];
        }
    }
    return out;
}

using Form = std::vector<std::pair<std::string, std::string>>;
void AddForm(std::string_view s, Form& form) {
    while (!s.empty()) {
        const size_t amp = s.find('&');
        const std::string_view pair = s.substr(0, amp);
        s = amp == std::string_view::npos ? std::string_view() : s.substr(amp + 1);
        if (pair.empty()) continue;
        const size_t eq = pair.find('=');
        form.emplace_back(FormDecode(pair.substr(0, eq)),
                          eq == std::string_view::npos ? std::string() : FormDecode(pair.substr(eq + 1)));
    }
}

// A field given exactly once, otherwise empty (a field twice fits no draw).
std::string Field(const Form& form, const char* name) {
    const std::string* found = nullptr;
    for (const auto& [k, v] : form) {
        if (k != name) continue;
        if (found) return {};
        found = &v;
    }
    return found ? *found : std::string();
}

// One connection as the registry sees it: it can be asked to close when it is idle.
class Connection {
public:
    virtual ~Connection() = default;
    virtual void CloseIfIdle() = 0;  // thread-safe: posts to the connection's own strand
};

// Who is connected: counts per client address and the idle connections, so that a new connection
// can take the place of an idle one when a cap is reached.
class Registry {
public:
    Registry(int maxConnections, int maxPerClient) : max_(maxConnections), perClient_(maxPerClient) {}

    // Whether a new connection from `address` is let in; closes idle connections to make room.
    bool Admit(const std::string& address) {
        std::lock_guard<std::mutex> lock(mutex_);
        Address& a = addresses_[address];
        if (perClient_ > 0 && a.count >= perClient_ && !CloseOneIdle(a.idle)) {
            if (a.count == 0) addresses_.erase(address);
            return false;
        }
        if (total_ >= PressureMark()) CloseOneIdle(idle_);
        if (total_ >= max_ && !CloseOneIdleAnywhere()) {
            if (a.count == 0) addresses_.erase(address);
            return false;
        }
        ++a.count;
        ++total_;
        return true;
    }
    void Leave(const std::string& address, uint64_t id) {
        std::lock_guard<std::mutex> lock(mutex_);
        idle_.erase(id);
        auto it = addresses_.find(address);
        if (it != addresses_.end()) {
            it->second.idle.erase(id);
            if (--it->second.count <= 0) addresses_.erase(it);
        }
        --total_;
    }
    void SetIdle(const std::string& address, uint64_t id, const std::shared_ptr<Connection>& c, bool idle) {
        std::lock_guard<std::mutex> lock(mutex_);
        auto it = addresses_.find(address);
        if (it == addresses_.end()) return;
        if (idle) {
            idle_[id] = c;
            it->second.idle[id] = c;
        } else {
            idle_.erase(id);
            it->second.idle.erase(id);
        }
    }
    bool UnderPressure() const {
        std::lock_guard<std::mutex> lock(mutex_);
        return total_ >= PressureMark();
    }
    int Open() const {
        std::lock_guard<std::mutex> lock(mutex_);
        return total_;
    }
    void CloseAllIdle() {
        std::lock_guard<std::mutex> lock(mutex_);
        for (auto& [id, weak] : idle_)
            if (auto c = weak.lock()) c->CloseIfIdle();
    }

private:
    using IdleSet = std::unordered_map<uint64_t, std::weak_ptr<Connection>>;
    struct Address {
        int count = 0;
        IdleSet idle;
    };
    int PressureMark() const { return max_ - max_ / 4; }
    static bool CloseOneIdle(IdleSet& set) {
        while (!set.empty()) {
            auto c = set.begin()->second.lock();
            set.erase(set.begin());
            if (c) {
                c->CloseIfIdle();
                return true;
            }
        }
        return false;
    }
    bool CloseOneIdleAnywhere() {
        while (!idle_.empty()) {
            const uint64_t id = idle_.begin()->first;
            auto c = idle_.begin()->second.lock();
            idle_.erase(idle_.begin());
            for (auto& [addr, a] : addresses_) a.idle.erase(id);
            if (c) {
                c->CloseIfIdle();
                return true;
            }
        }
        return false;
    }
    const int max_, perClient_;
    mutable std::mutex mutex_;
    int total_ = 0;
    IdleSet idle_;
    std::unordered_map<std::string, Address> addresses_;
};

// A TLS handshake is the costliest thing the service does (milliseconds of arithmetic for some key
// exchanges). Connections whose client has sent its hello take their turn here, one handshake per
// turn of the event loop, so a burst of them (a thousand slow clients coming back at once) is spread
// out between everyone else's requests instead of queueing ahead of them.
class HandshakeTurns {
public:
    explicit HandshakeTurns(net::io_context& io) : io_(io) {}
    void Wait(std::function<void()> go) {
        std::lock_guard<std::mutex> lock(mutex_);
        waiting_.push_back(std::move(go));
        if (!pumping_) {
            pumping_ = true;
            net::post(io_, [this] { Next(); });
        }
    }

private:
    void Next() {
        std::function<void()> go;
        {
            std::lock_guard<std::mutex> lock(mutex_);
            if (waiting_.empty()) {
                pumping_ = false;
                return;
            }
            go = std::move(waiting_.front());
            waiting_.pop_front();
        }
        go();
        net::post(io_, [this] { Next(); });
    }
    net::io_context& io_;
    std::mutex mutex_;
    std::deque<std::function<void()>> waiting_;
    bool pumping_ = false;
};

// What every connection shares: the options, the secret, the log, the registry, the stop.
struct Service {
    Options o;
    std::string secret;
    bool anyOrigin = false;
    Log* log = nullptr;
    Registry* registry = nullptr;
    HandshakeTurns* handshakes = nullptr;
    std::atomic<bool> stopping{false};
    std::atomic<uint64_t> requests{0};
    std::atomic<uint64_t> nextId{1};
    std::atomic<uint64_t> refused{0};
};

using Request = http::request<http::string_body>;
using Response = http::response<http::string_body>;

// A browser hands the reply to a page of another origin only when the reply names that origin (or
// allows any). The request the game sends (a POST of an url-encoded form with no header of its own)
// is one a browser sends without asking first, so there is no preflight to answer.
void AllowOrigin(const Service& s, const Request* req, Response& res) {
    if (s.anyOrigin) {
        res.set("Access-Control-Allow-Origin", "*");
        return;
    }
    if (s.o.allowedOrigins.empty()) return;
    res.set(http::field::vary, "Origin");  // the answer's headers depend on the asking page
    if (!req) return;
    const auto origin = req->find(http::field::origin);
    if (origin == req->end()) return;
    const std::string value(origin->value());
    if (std::find(s.o.allowedOrigins.begin(), s.o.allowedOrigins.end(), value) != s.o.allowedOrigins.end())
        res.set("Access-Control-Allow-Origin", value);
}

bool ShouldLog(Service& s) {
    if (s.o.quiet) return false;
    return s.o.logSample <= 1 || s.requests.fetch_add(1) % static_cast<uint64_t>(s.o.logSample) == 0;
}

void SetJson(Response& res, int status, std::string body) {
    res.result(static_cast<unsigned>(status));
    res.set(http::field::content_type, "application/json");
    res.body() = std::move(body);
    res.prepare_payload();
}

// The reply to one whole request.
Response Answer(Service& s, const Request& req, const std::string& remote) {
    const auto started = Clock::now();
    Response res;
    res.version(req.version());
    AllowOrigin(s, &req, res);
    const std::string_view target(req.target().data(), req.target().size());
    const size_t query = target.find('?');
    const std::string_view path = target.substr(0, query);
    const std::string method(req.method_string());

    if (path == kHealthPath && req.method() == http::verb::get) {
        const bool up = !s.stopping;
        SetJson(res, up ? 200 : 503, up ? R"({"status":"ok"})" : R"({"status":"stopping"})");
        return res;
    }
    if (path != kPath || req.method() != http::verb::post) {
        SetJson(res, 404, vozi::winner::ErrorBody("no such path; POST " + std::string(kPath)));
        if (ShouldLog(s)) s.log->Line(remote + " " + method + " " + Printable(path) + " -> 404");
        return res;
    }
    Form form;
    if (query != std::string_view::npos) AddForm(target.substr(query + 1), form);
    const auto type = req.find(http::field::content_type);
    if (type != req.end()) {
        std::string t(type->value());
        for (char& c : t) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        if (t.rfind("application/x-www-form-urlencoded", 0) == 0) AddForm(req.body(), form);
    }
    const std::string date = Field(form, "date"), hour = Field(form, "hour"), kind = Field(form, "type");
    const int64_t nowUtc = static_cast<int64_t>(std::time(nullptr));
    const vozi::winner::Answer a =
        vozi::winner::AnswerFor(date, hour, kind, s.secret, nowUtc, s.o.winner, s.o.earliestZoneMinutes);
    SetJson(res, a.status, a.body);
    if (ShouldLog(s)) {
        const double ms = std::chrono::duration<double, std::milli>(Clock::now() - started).count();
        std::string line = remote + " POST " + kPath;
        const auto origin = req.find(http::field::origin);
        if (origin != req.end())
            line += " from " + Printable(std::string(origin->value())) +
                    (res.find("Access-Control-Allow-Origin") != res.end() ? "" : " (not an allowed origin)");
        char took[32];
        std::snprintf(took, sizeof took, "%.3f", ms);
        line += " date=" + Printable(date) + " hour=" + Printable(hour) + " type=" + Printable(kind) +
                " -> " + std::to_string(a.status) + " " + a.body + " (" + took + " ms)";
        s.log->Line(std::move(line));
    }
    return res;
}

// A refusal for a request that could not be read whole (`req`: its headers when they were read);
// the connection closes after it.
Response Refusal(Service& s, const Request* req, int status, const std::string& why,
                 const std::string& remote) {
    Response res;
    res.version(11);
    AllowOrigin(s, req, res);
    SetJson(res, status, vozi::winner::ErrorBody(why));
    res.keep_alive(false);
    if (ShouldLog(s)) s.log->Line(remote + " refused: " + why + " -> " + std::to_string(status));
    return res;
}

template <class Stream>
beast::tcp_stream& Lowest(Stream& stream) {
    return beast::get_lowest_layer(stream);
}

// One client connection: TLS handshake (when the service speaks HTTPS), then requests one after
// the other, each within its own deadline, with an idle wait between them.
template <class Stream>
class Session : public Connection, public std::enable_shared_from_this<Session<Stream>> {
public:
    template <class... Args>
    Session(Service& s, std::string remote, Args&&... args)
        : s_(s),
          remote_(std::move(remote)),
          id_(s.nextId++),
          stream_(std::forward<Args>(args)...),
          hello_(stream_.get_executor()) {}
    ~Session() override { s_.registry->Leave(remote_, id_); }

    void Start() {
        Lowest(stream_).expires_after(RequestDeadline());
        if constexpr (std::is_same_v<Stream, beast::tcp_stream>) {
            WaitForRequest();
        } else {
            // Wait for the client's hello (within the deadline), then for the handshake's turn.
            hello_.expires_after(RequestDeadline());
            hello_.async_wait([weak = this->weak_from_this()](beast::error_code ec) {
                auto self = weak.lock();
                if (ec || !self) return;
                beast::error_code ignored;
                Lowest(self->stream_).socket().cancel(ignored);
            });
            Lowest(stream_).socket().async_wait(
                tcp::socket::wait_read, [self = this->shared_from_this()](beast::error_code ec) {
                    if (ec) return self->Close();
                    self->s_.handshakes->Wait([self] {
                        net::dispatch(self->stream_.get_executor(), [self] { self->Handshake(); });
                    });
                });
        }
    }

    void Handshake() {
        hello_.cancel();
        if constexpr (!std::is_same_v<Stream, beast::tcp_stream>) {
            stream_.async_handshake(ssl::stream_base::server,
                                    [self = this->shared_from_this()](beast::error_code ec) {
                                        if (ec) return self->Close();
                                        self->WaitForRequest();
                                    });
        }
    }

    void CloseIfIdle() override {
        net::post(stream_.get_executor(), [self = this->shared_from_this()] {
            if (self->idle_) Lowest(self->stream_).cancel();
        });
    }

private:
    milliseconds RequestDeadline() const {
        return milliseconds(static_cast<int64_t>(s_.o.requestSeconds * 1000));
    }

    // Between requests: wait for the next one's first bytes, for the keep-alive time at most.
    void WaitForRequest() {
        if (buffer_.size() > 0) return ReadHeader();
        if (s_.stopping) return Close();
        // Before its first request a connection is not idle (it is not closed to make room) and the
        // deadline set when it came runs on.
        if (served_ > 0) {
            SetIdle(true);
            const milliseconds keep = s_.registry->UnderPressure()
                                          ? kPressureKeepAlive
                                          : milliseconds(static_cast<int64_t>(s_.o.keepAliveSeconds * 1000));
            Lowest(stream_).expires_after(keep);
        }
        stream_.async_read_some(buffer_.prepare(4096),
                                [self = this->shared_from_this()](beast::error_code ec, size_t n) {
                                    self->SetIdle(false);
                                    if (ec || n == 0) return self->Close();
                                    self->buffer_.commit(n);
                                    self->ReadHeader();
                                });
    }

    // The whole request, headers and body, must arrive within one deadline from its first byte.
    void ReadHeader() {
        parser_.emplace();
        parser_->header_limit(static_cast<std::uint32_t>(kHeaderBytes));
        parser_->body_limit(kBodyBytes);
        Lowest(stream_).expires_after(RequestDeadline());
        http::async_read_header(stream_, buffer_, *parser_,
                                [self = this->shared_from_this()](beast::error_code ec, size_t) {
                                    if (ec) return self->ReadFailed(ec);
                                    self->HeaderRead();
                                });
    }

    void HeaderRead() {
        const Request& req = parser_->get();
        size_t fields = 0;
        for (auto it = req.begin(); it != req.end(); ++it) ++fields;
        if (fields > kHeaderFields)
            return Reply(Refusal(s_, &req, 431,
                                 "more than " + std::to_string(kHeaderFields) + " header fields", remote_));
        // Two ways of telling the length at once is how requests are smuggled past a proxy.
        if (req.find(http::field::content_length) != req.end() &&
            req.find(http::field::transfer_encoding) != req.end())
            return Reply(Refusal(s_, &req, 400, "Content-Length together with Transfer-Encoding", remote_));
        http::async_read(stream_, buffer_, *parser_,
                         [self = this->shared_from_this()](beast::error_code ec, size_t) {
                             if (ec) return self->ReadFailed(ec);
                             self->Handle();
                         });
    }

    const Request* HeaderOrNull() const {
        return parser_ && parser_->is_header_done() ? &parser_->get() : nullptr;
    }

    void ReadFailed(beast::error_code ec) {
        if (ec == http::error::header_limit)
            return Reply(Refusal(s_, nullptr, 431, "headers over " + std::to_string(kHeaderBytes) + " bytes",
                                 remote_));
        if (ec == http::error::body_limit)
            return Reply(Refusal(s_, HeaderOrNull(), 413,
                                 "body over " + std::to_string(kBodyBytes) + " bytes", remote_));
        if (ec.category() == http::make_error_code(http::error::bad_target).category() &&
            ec != http::error::end_of_stream && ec != http::error::partial_message)
            return Reply(Refusal(s_, HeaderOrNull(), 400, "not a request (" + ec.message() + ")", remote_));
        Close();  // the deadline ran out or the client went away: nothing to answer
    }

    void Handle() {
        const Request& req = parser_->get();
        ++served_;
        Response res = Answer(s_, req, remote_);
        res.keep_alive(req.keep_alive() && !s_.stopping);
        Reply(std::move(res));
    }

    void Reply(Response res) {
        response_ = std::make_unique<Response>(std::move(res));
        // The reply goes out within what is left of the request's deadline (a refusal's too).
        http::async_write(stream_, *response_,
                          [self = this->shared_from_this()](beast::error_code ec, size_t) {
                              const bool again = !ec && self->response_->keep_alive();
                              self->response_.reset();
                              if (!again) return self->Close();
                              self->WaitForRequest();
                          });
    }

    void Close() {
        if (closed_) return;
        closed_ = true;
        beast::error_code ignored;
        if constexpr (!std::is_same_v<Stream, beast::tcp_stream>) {
            // The TLS close is polite but short: a client that does not take it is not waited for.
            Lowest(stream_).expires_after(milliseconds(500));
            stream_.async_shutdown([self = this->shared_from_this()](beast::error_code) {
                beast::error_code e;
                Lowest(self->stream_).socket().shutdown(tcp::socket::shutdown_both, e);
                Lowest(self->stream_).close();
            });
        } else {
            Lowest(stream_).socket().shutdown(tcp::socket::shutdown_send, ignored);
            Lowest(stream_).close();
        }
    }

    void SetIdle(bool idle) {
        if (idle_ == idle) return;
        idle_ = idle;
        s_.registry->SetIdle(remote_, id_, this->shared_from_this(), idle);
    }

    Service& s_;
    const std::string remote_;
    const uint64_t id_;
    Stream stream_;
    net::steady_timer hello_;  // the deadline while waiting for a TLS client's hello
    beast::flat_buffer buffer_{kHeaderBytes + kBodyBytes + 4096};
    std::optional<http::request_parser<http::string_body>> parser_;
    std::unique_ptr<Response> response_;
    bool idle_ = false, closed_ = false;
    uint64_t served_ = 0;
};

// Accepts connections until the stop.
class Listener : public std::enable_shared_from_this<Listener> {
public:
    Listener(net::io_context& io, Service& s, ssl::context* tls, tcp::acceptor acceptor)
        : io_(io), s_(s), tls_(tls), acceptor_(std::move(acceptor)), retry_(acceptor_.get_executor()) {}

    void Accept() {
        auto then = [self = shared_from_this()](beast::error_code ec, tcp::socket socket) {
            self->Accepted(ec, std::move(socket));
        };
        // One thread runs every handler in turn; with more, each connection's handlers keep to a
        // strand of their own.
        if (s_.o.threads > 1) {
            acceptor_.async_accept(net::make_strand(io_), std::move(then));
        } else {
            acceptor_.async_accept(io_, std::move(then));
        }
    }
    void Stop() {
        net::post(acceptor_.get_executor(), [self = shared_from_this()] {
            beast::error_code ignored;
            self->acceptor_.close(ignored);
            self->retry_.cancel();
        });
    }

private:
    void Accepted(beast::error_code ec, tcp::socket socket) {
        if (ec == net::error::operation_aborted || !acceptor_.is_open()) return;
        if (ec) {
            // Out of descriptors, most likely: wait a moment rather than spin.
            s_.log->Line("vozi-winner-service: cannot take a connection (" + ec.message() + ")");
            retry_.expires_after(milliseconds(100));
            retry_.async_wait([self = shared_from_this()](beast::error_code e) {
                if (!e) self->Accept();
            });
            return;
        }
        beast::error_code e;
        const auto peer = socket.remote_endpoint(e);
        const std::string remote = e ? std::string("?") : peer.address().to_string();
        if (!s_.registry->Admit(remote)) {
            // A client over its cap, or no room at all: the connection is closed unanswered.
            const uint64_t n = ++s_.refused;
            if ((n & (n - 1)) == 0)  // 1, 2, 4, 8, ... so a flood does not flood the log
                s_.log->Line("vozi-winner-service: refused a connection from " + remote + " (" +
                             std::to_string(n) + " refused so far; too many open connections)");
            socket.close(e);
            return Accept();
        }
        socket.set_option(tcp::no_delay(true), e);  // a reply goes out at once
        if (tls_) {
            std::make_shared<Session<beast::ssl_stream<beast::tcp_stream>>>(s_, remote, std::move(socket),
                                                                            *tls_)
                ->Start();
        } else {
            std::make_shared<Session<beast::tcp_stream>>(s_, remote, std::move(socket))->Start();
        }
        Accept();
    }

    net::io_context& io_;
    Service& s_;
    ssl::context* tls_;
    tcp::acceptor acceptor_;
    net::steady_timer retry_;
};

// Descriptors: as many as the hard limit allows, since every connection holds one.
int RaiseDescriptorLimit() {
    rlimit r{};
    if (getrlimit(RLIMIT_NOFILE, &r) != 0) return 1024;
    if (r.rlim_cur < r.rlim_max) {
        r.rlim_cur = r.rlim_max;
        setrlimit(RLIMIT_NOFILE, &r);
        getrlimit(RLIMIT_NOFILE, &r);
    }
    return r.rlim_cur > 1000000 ? 1000000 : static_cast<int>(r.rlim_cur);
}

}  // namespace

int main(int argc, char** argv) {
    Options o;
    if (int rc = ParseOptions(argc, argv, o)) return rc < 0 ? 0 : rc;
    std::string secret;
    if (!ReadSecret(o, secret)) return 2;
    signal(SIGPIPE, SIG_IGN);

    const int descriptors = RaiseDescriptorLimit();
    o.maxConnections = std::max(1, std::min(o.maxConnections, descriptors - 32));
    const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
    o.threads = std::min<int>(o.threads, static_cast<int>(cores));

    net::io_context io(o.threads);
    Log log(io);
    Registry registry(o.maxConnections, o.maxPerClient);
    HandshakeTurns handshakes(io);
    Service s;
    s.o = o;
    s.secret = secret;
    s.anyOrigin = std::find(o.allowedOrigins.begin(), o.allowedOrigins.end(), "*") != o.allowedOrigins.end();
    s.log = &log;
    s.registry = &registry;
    s.handshakes = &handshakes;

    const bool https = !o.cert.empty();
    std::unique_ptr<ssl::context> tls;
    if (https) {
        tls = std::make_unique<ssl::context>(ssl::context::tls_server);
        tls->set_options(ssl::context::default_workarounds | ssl::context::no_sslv2 | ssl::context::no_sslv3 |
                         ssl::context::no_tlsv1 | ssl::context::no_tlsv1_1 | ssl::context::single_dh_use);
        beast::error_code ec, ec2;
        tls->use_certificate_chain_file(o.cert, ec);
        tls->use_private_key_file(o.key, ssl::context::pem, ec2);
        if (ec || ec2 || SSL_CTX_check_private_key(tls->native_handle()) != 1) {
            std::fprintf(stderr, "vozi-winner-service: cannot use the certificate %s with the key %s\n",
                         o.cert.c_str(), o.key.c_str());
            return 2;
        }
    }

    tcp::acceptor acceptor(net::make_strand(io));  // its handlers and the stop in turn, whatever the threads
    int port = -1;
    {
        beast::error_code ec;
        tcp::resolver resolver(io);
        const auto found = resolver.resolve(o.bind, std::to_string(o.port), tcp::resolver::passive, ec);
        if (!ec && !found.empty()) {
            const tcp::endpoint at = *found.begin();
            acceptor.open(at.protocol(), ec);
            if (!ec) acceptor.set_option(net::socket_base::reuse_address(true), ec);
            if (!ec) acceptor.bind(at, ec);
            // A burst of new connections (many players at the hour) waits in a long queue.
            if (!ec) acceptor.listen(net::socket_base::max_listen_connections, ec);
            if (!ec) port = acceptor.local_endpoint(ec).port();
            if (ec) port = -1;
        }
    }
    if (port <= 0) {
        std::fprintf(stderr, "vozi-winner-service: cannot listen on %s port %d\n", o.bind.c_str(), o.port);
        return 1;
    }
    if (!o.portFile.empty()) {
        const std::string tmp = o.portFile + ".tmp";
        std::ofstream(tmp) << port << "\n";
        std::rename(tmp.c_str(), o.portFile.c_str());
    }
    auto listener = std::make_shared<Listener>(io, s, tls.get(), std::move(acceptor));
    log.Line(std::string("vozi-winner-service listening on ") + (https ? "https://" : "http://") + o.bind +
             ":" + std::to_string(port) +
             (o.winner ? " (every ended draw won by " + std::to_string(*o.winner) + ")" : ""));
    log.Flush();
    listener->Accept();

    // The stop: no new connections, idle ones closed now, requests under way answered (with
    // "Connection: close"), and whatever is left closed when the grace runs out.
    net::signal_set signals(io, SIGTERM, SIGINT);
    net::steady_timer grace(io);
    Clock::time_point stopBy{};
    std::function<void(beast::error_code)> watch = [&](beast::error_code ec) {
        if (ec) return;
        registry.CloseAllIdle();
        if (registry.Open() == 0 || Clock::now() >= stopBy) return io.stop();
        grace.expires_after(milliseconds(50));
        grace.async_wait(watch);
    };
    signals.async_wait([&](beast::error_code ec, int sig) {
        if (ec) return;
        s.stopping = true;
        log.Line(std::string("vozi-winner-service stopping on ") + (sig == SIGTERM ? "SIGTERM" : "SIGINT"));
        log.Flush();
        listener->Stop();
        stopBy = Clock::now() + kStopGrace;
        watch({});
    });

    std::vector<std::thread> more;
    for (int i = 1; i < o.threads; ++i) more.emplace_back([&io] { io.run(); });
    io.run();
    io.stop();
    for (auto& t : more) t.join();
    log.Flush();
    log.Line("vozi-winner-service stopped");
    log.Flush();
    // Connections still open are dropped with the process (their handlers are not run again, so
    // nothing is torn down in an order that would touch what is gone).
    std::fflush(stderr);
    _exit(0);
}
