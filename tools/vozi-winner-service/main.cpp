// vozi-winner-service: answers the raffle's question "who won this hourly or daily draw?".
//
//   POST /dev/free_gift/ruzivo_get_winner   form: date=yyyy-MM-dd&hour=0..23&type=hour|day
//   -> {"status":"ok","winner_id":1234567,"type":"hour"}
//
// The winner of a draw is a keyed hash of the draw under a secret, so any number of copies that
// share the secret answer alike behind a load balancer. See README.md, "The winner service".
#include <httplib.h>
#include <pthread.h>
#include <signal.h>
#include <sys/socket.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <fstream>
#include <iostream>
#include <mutex>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "WinnerDraws.h"

namespace {

constexpr const char* kPath = "/dev/free_gift/ruzivo_get_winner";

const char* kHelp = R"(usage: vozi-winner-service [options]

Answers the game's winner requests: POST /dev/free_gift/ruzivo_get_winner with the
form fields date (yyyy-MM-dd), hour (0-23) and type (hour or day).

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
  --utc-offset MIN     the draws' clock, in minutes east of UTC (default: this
                       machine's local time zone)
  --allow-origin ORIGIN
                       a web page's origin (scheme://host or scheme://host:port, as
                       the browser names it) that may read the replies: the reply
                       carries Access-Control-Allow-Origin for a request from it.
                       Repeat for more pages; "*" lets any page read them. Default:
                       no page at all (programs that are not browsers, like the
                       game's own builds, read the replies either way)
  --threads N          requests served at once (default 64; each open connection
                       holds one while it is kept alive)
  --quiet              no log line per request (start and stop are still logged)
  --help               this text

Replies are JSON: {"status":"ok","winner_id":N,"type":T} for a draw that has ended,
{"status":"not_ended","type":T} for one still running, and HTTP 400 with
{"status":"error","error":"..."} for a request that does not fit. SIGTERM or SIGINT
stops the service cleanly.
)";

struct Options {
    std::string bind = "127.0.0.1";
    int port = 8443;
    std::string portFile, cert, key, secretFile;
    std::optional<int> winner;
    std::optional<int> utcOffsetMinutes;
    std::vector<std::string> allowedOrigins;  // "*" alone: any page
    int threads = 64;
    bool quiet = false;
};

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
            if (!ParseInt(v, -14 * 60, 14 * 60, m)) {
                std::fprintf(stderr, "vozi-winner-service: --utc-offset needs minutes from -840 to 840\n");
                return 2;
            }
            o.utcOffsetMinutes = m;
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

// The draws' clock: local date and time counted as if it were UTC, as the game counts.
int64_t DrawClockNow(const Options& o) {
    const std::time_t now = std::time(nullptr);
    if (o.utcOffsetMinutes) return static_cast<int64_t>(now) + *o.utcOffsetMinutes * 60;
    std::tm local{};
    localtime_r(&now, &local);
    return static_cast<int64_t>(now) + local.tm_gmtoff;
}

std::mutex gLogMutex;
void LogLine(const std::string& line) {
    std::lock_guard<std::mutex> lock(gLogMutex);
    std::fprintf(stderr, "%s\n", line.c_str());
    std::fflush(stderr);
}

// Form values are written back into the log only as short, printable text.
std::string Printable(const std::string& s) {
    std::string out;
    for (char c : s.substr(0, 32)) out += (c >= 0x20 && c < 0x7f) ? c : '?';
    return s.size() > 32 ? out + "..." : out;
}

}  // namespace

int main(int argc, char** argv) {
    Options o;
    if (int rc = ParseOptions(argc, argv, o)) return rc < 0 ? 0 : rc;
    std::string secret;
    if (!ReadSecret(o, secret)) return 2;

    // SIGTERM and SIGINT are taken by one thread that stops the server; no other thread sees them.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGTERM);
    sigaddset(&stopSignals, SIGINT);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
    signal(SIGPIPE, SIG_IGN);

    const bool tls = !o.cert.empty();
    std::unique_ptr<httplib::Server> server;
    if (tls) {
        auto s = std::make_unique<httplib::SSLServer>(o.cert.c_str(), o.key.c_str());
        if (!s->is_valid()) {
            std::fprintf(stderr, "vozi-winner-service: cannot use the certificate %s with the key %s\n",
                         o.cert.c_str(), o.key.c_str());
            return 2;
        }
        server = std::move(s);
    } else {
        server = std::make_unique<httplib::Server>();
    }
    const size_t threads = static_cast<size_t>(o.threads);
    server->new_task_queue = [threads] { return new httplib::ThreadPool(threads); };
    server->set_keep_alive_max_count(1000);
    // A kept-alive connection waits up to 5 s for its next request (the library's default); a stop
    // lets such waits run out, so it takes at most that long.
    server->set_keep_alive_timeout(5);
    server->set_tcp_nodelay(true);  // a reply goes out in two writes; no waiting between them
    server->set_payload_max_length(4096);
    server->set_read_timeout(10, 0);
    server->set_write_timeout(10, 0);

    // A browser hands the reply to a page of another origin only when the reply names that origin
    // (or allows any). The request the game sends (a POST of an url-encoded form with no header of
    // its own) is one a browser sends without asking first, so there is no preflight to answer.
    const bool anyOrigin =
        std::find(o.allowedOrigins.begin(), o.allowedOrigins.end(), "*") != o.allowedOrigins.end();
    auto allowOrigin = [&](const httplib::Request& req, httplib::Response& res) {
        // Once per reply: the error handler also sees replies that the answer gave an error status.
        if (res.has_header("Access-Control-Allow-Origin") || res.has_header("Vary")) return;
        if (anyOrigin) {
            res.set_header("Access-Control-Allow-Origin", "*");
            return;
        }
        if (o.allowedOrigins.empty()) return;
        res.set_header("Vary", "Origin");  // the answer's headers depend on the asking page
        if (!req.has_header("Origin")) return;
        const std::string origin = req.get_header_value("Origin");
        if (std::find(o.allowedOrigins.begin(), o.allowedOrigins.end(), origin) != o.allowedOrigins.end())
            res.set_header("Access-Control-Allow-Origin", origin);
    };

    auto answer = [&](const httplib::Request& req, httplib::Response& res) {
        const auto started = std::chrono::steady_clock::now();
        allowOrigin(req, res);
        auto field = [&](const char* name) {
            return req.get_param_value_count(name) == 1 ? req.get_param_value(name) : std::string();
        };
        const std::string date = field("date"), hour = field("hour"), type = field("type");
        const vozi::winner::Answer a =
            vozi::winner::AnswerFor(date, hour, type, secret, DrawClockNow(o), o.winner);
        res.status = a.status;
        res.set_content(a.body, "application/json");
        if (!o.quiet) {
            const double ms =
                std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started).count();
            std::ostringstream line;
            line << req.remote_addr << " POST " << kPath;
            if (req.has_header("Origin"))
                line << " from " << Printable(req.get_header_value("Origin"))
                     << (res.has_header("Access-Control-Allow-Origin") ? "" : " (not an allowed origin)");
            line << " date=" << Printable(date) << " hour=" << Printable(hour) << " type=" << Printable(type)
                 << " -> " << a.status << " " << a.body << " (" << ms << " ms)";
            LogLine(line.str());
        }
    };
    server->Post(kPath, answer);
    server->set_error_handler([&](const httplib::Request& req, httplib::Response& res) {
        allowOrigin(req, res);
        if (!res.body.empty()) return;
        res.set_content(vozi::winner::ErrorBody(res.status == 404 ? "no such path; POST " + std::string(kPath)
                                                                  : "HTTP " + std::to_string(res.status)),
                        "application/json");
        if (!o.quiet)
            LogLine(req.remote_addr + " " + req.method + " " + Printable(req.path) + " -> " +
                    std::to_string(res.status));
    });

    // The library listens with a short queue; a burst of new connections (many players at the
    // hour) would wait for SYN retries, so the queue is lengthened once the socket listens.
    int listenFd = -1;
    server->set_socket_options([&listenFd](socket_t sock) {
        httplib::default_socket_options(sock);
        listenFd = sock;
    });
    int port = o.port;
    if (port == 0) {
        port = server->bind_to_any_port(o.bind);
    } else if (!server->bind_to_port(o.bind, port)) {
        port = -1;
    }
    if (port <= 0) {
        std::fprintf(stderr, "vozi-winner-service: cannot listen on %s port %d\n", o.bind.c_str(), o.port);
        return 1;
    }
    if (listenFd >= 0) ::listen(listenFd, SOMAXCONN);
    if (!o.portFile.empty()) {
        const std::string tmp = o.portFile + ".tmp";
        std::ofstream(tmp) << port << "\n";
        std::rename(tmp.c_str(), o.portFile.c_str());
    }
    LogLine(std::string("vozi-winner-service listening on ") + (tls ? "https://" : "http://") + o.bind + ":" +
            std::to_string(port) +
            (o.winner ? " (every ended draw won by " + std::to_string(*o.winner) + ")" : ""));

    std::atomic<bool> signalled{false};
    std::thread stopper([&] {
        int sig = 0;
        sigwait(&stopSignals, &sig);
        signalled = true;
        LogLine(std::string("vozi-winner-service stopping on ") + (sig == SIGTERM ? "SIGTERM" : "SIGINT"));
        server->stop();
    });
    const bool ok = server->listen_after_bind();
    if (!ok && server->is_running()) LogLine("vozi-winner-service: the listener failed");
    // The listener also ends when the stop comes from elsewhere; wake the signal thread then.
    if (!signalled) pthread_kill(stopper.native_handle(), SIGTERM);
    stopper.join();
    LogLine("vozi-winner-service stopped");
    return 0;
}
