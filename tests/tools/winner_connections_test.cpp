// How the winner service treats connections: slow and idle clients starve nobody, a request must
// arrive whole within its deadline, oversized or ambiguous requests are refused, caps per client
// address hold, idle connections make room, and a stop does not wait for slow clients.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <httplib.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>

#include <chrono>

#include "fakes/WinnerServiceProcess.h"

namespace {
constexpr const char* kSecret = "a-test-secret-of-some-length";
constexpr const char* kPath = "/dev/free_gift/ruzivo_get_winner";
using Clock = std::chrono::steady_clock;

// A raw TCP connection to the service, from a loopback address of our choosing.
class Raw {
public:
    Raw(int port, const char* from = "127.0.0.1") {
        fd_ = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in local{};
        local.sin_family = AF_INET;
        inet_pton(AF_INET, from, &local.sin_addr);
        bind(fd_, reinterpret_cast<sockaddr*>(&local), sizeof local);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        addr.sin_port = htons(static_cast<uint16_t>(port));
        connected_ = connect(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0;
    }
    ~Raw() { close(fd_); }
    Raw(const Raw&) = delete;
    Raw& operator=(const Raw&) = delete;
    bool Send(const std::string& s) {
        return connected_ && send(fd_, s.data(), s.size(), MSG_NOSIGNAL) == ssize_t(s.size());
    }
    // What arrives until the service closes the connection or `ms` pass; `closed` tells which.
    std::string Read(int ms, bool* closed = nullptr) {
        std::string got;
        const auto until = Clock::now() + std::chrono::milliseconds(ms);
        if (closed) *closed = false;
        while (Clock::now() < until) {
            pollfd p{fd_, POLLIN, 0};
            const int left =
                int(std::chrono::duration_cast<std::chrono::milliseconds>(until - Clock::now()).count());
            if (poll(&p, 1, std::max(left, 1)) <= 0) continue;
            char buf[4096];
            const ssize_t n = recv(fd_, buf, sizeof buf, 0);
            if (n <= 0) {
                if (closed) *closed = true;
                break;
            }
            got.append(buf, size_t(n));
            if (got.find("\r\n\r\n") != std::string::npos && !closed) break;
        }
        return got;
    }
    bool connected() const { return connected_; }

private:
    int fd_ = -1;
    bool connected_ = false;
};

std::string Post(const std::string& form, const std::string& extraHeaders = {}) {
    return std::string("POST ") + kPath + " HTTP/1.1\r\nHost: 127.0.0.1\r\n" +
           "Content-Type: application/x-www-form-urlencoded\r\n" + extraHeaders +
           "Content-Length: " + std::to_string(form.size()) + "\r\n\r\n" + form;
}
const std::string kForm = "date=2021-03-03&hour=14&type=hour";

int StatusOf(const std::string& reply) {
    return reply.rfind("HTTP/1.1 ", 0) == 0 ? std::atoi(reply.c_str() + 9) : 0;
}

// One request on a connection of its own through cpp-httplib: its status, 0 when none came.
int Ask(int port, int timeoutSeconds = 5) {
    httplib::Client client("127.0.0.1", port);
    client.set_connection_timeout(timeoutSeconds, 0);
    client.set_read_timeout(timeoutSeconds, 0);
    const auto res = client.Post(kPath, kForm, "application/x-www-form-urlencoded");
    return res ? res->status : 0;
}
}  // namespace

// A hundred clients sending their headers one line at a time (more than the old server had
// threads) hold nothing another client needs; a request that never ends is cut at its deadline,
// however busily it trickles in.
TEST(WinnerConnections, SlowClientsStarveNobodyAndAreCutAtTheRequestDeadline) {
    fakes::TempDir dir;
    fakes::WinnerServiceProcess service;
    ASSERT_TRUE(service.Start(dir, kSecret, {"--request-timeout", "2", "--quiet"}));
    std::vector<std::unique_ptr<Raw>> slow;
    for (int i = 0; i < 100; ++i) {
        slow.push_back(std::make_unique<Raw>(service.port()));
        ASSERT_TRUE(slow.back()->Send(std::string("POST ") + kPath + " HTTP/1.1\r\n"));
    }
    EXPECT_EQ(Ask(service.port(), 2), 200);
    // A line every 300 ms from every slow client: each read is quick, the request never whole.
    const auto started = Clock::now();
    bool allClosed = false;
    for (int round = 0; round < 20 && !allClosed; ++round) {
        allClosed = true;
        for (auto& s : slow) allClosed &= !s->Send("X-Slow: " + std::to_string(round) + "\r\n");
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
    }
    bool closed = false;
    slow.front()->Read(100, &closed);
    EXPECT_TRUE(closed) << "a request trickling in was kept beyond its deadline";
    EXPECT_LT(Clock::now() - started, std::chrono::seconds(5));
    EXPECT_EQ(Ask(service.port(), 2), 200);

    // A connection that opens a TLS session and never says hello is cut at the same deadline.
    fakes::TestCertificate cert = fakes::TestCertificate::Make(dir);
    ASSERT_TRUE(cert.ok());
    fakes::WinnerServiceProcess tls;
    ASSERT_TRUE(
        tls.Start(dir, kSecret, {"--cert", cert.cert, "--key", cert.key, "--request-timeout", "1"}, "tls"));
    // Eighty of them delay nobody: a new client's handshake and request go through meanwhile.
    std::vector<std::unique_ptr<Raw>> silent;
    for (int i = 0; i < 80; ++i) silent.push_back(std::make_unique<Raw>(tls.port()));
    {
        httplib::SSLClient client("127.0.0.1", tls.port());
        client.set_ca_cert_path(cert.cert.c_str());
        client.enable_server_certificate_verification(true);
        client.set_connection_timeout(1, 0);
        client.set_read_timeout(1, 0);
        const auto res = client.Post(kPath, kForm, "application/x-www-form-urlencoded");
        ASSERT_TRUE(res) << httplib::to_string(res.error());
        EXPECT_EQ(res->status, 200);
    }
    ASSERT_TRUE(silent.front()->connected());
    silent.front()->Read(4000, &closed);
    EXPECT_TRUE(closed);
    EXPECT_EQ(service.Stop(), 0);
    EXPECT_EQ(tls.Stop(), 0);
}

// Requests that do not fit are refused with their own status and the connection closed; the same
// request in its proper form is answered on a kept-alive connection.
TEST(WinnerConnections, OversizedAndAmbiguousRequestsAreRefused) {
    fakes::TempDir dir;
    fakes::WinnerServiceProcess service;
    ASSERT_TRUE(service.Start(dir, kSecret, {}));
    std::string manyFields, bigField;
    for (int i = 0; i < 65; ++i) manyFields += "X-F" + std::to_string(i) + ": 1\r\n";
    bigField = "X-Big: " + std::string(9000, 'a') + "\r\n";
    struct Case {
        const char* what;
        std::string request;
        int status;
    };
    const std::vector<Case> cases = {
        {"65 header fields", Post(kForm, manyFields), 431},
        {"9 KB of headers", Post(kForm, bigField), 431},
        {"a body over 4 KiB", Post(kForm + "&pad=" + std::string(5000, 'a')), 413},
        {"Content-Length and Transfer-Encoding",
         std::string("POST ") + kPath +
             " HTTP/1.1\r\nHost: x\r\nContent-Type: application/x-www-form-urlencoded\r\nContent-Length: "
             "4\r\n"
             "Transfer-Encoding: chunked\r\n\r\n0\r\n\r\n",
         400},
        {"Transfer-Encoding and Content-Length",
         std::string("POST ") + kPath +
             " HTTP/1.1\r\nHost: x\r\nContent-Type: application/x-www-form-urlencoded\r\nTransfer-Encoding: "
             "chunked\r\nContent-Length: 4\r\n\r\n0\r\n\r\n",
         400},
        {"two different lengths", Post(kForm, "Content-Length: 3\r\n"), 400},
        {"not HTTP", "HELLO THERE\r\n\r\n", 400},
    };
    for (const Case& c : cases) {
        Raw raw(service.port());
        ASSERT_TRUE(raw.Send(c.request)) << c.what;
        bool closed = false;
        const std::string reply = raw.Read(3000, &closed);
        EXPECT_EQ(StatusOf(reply), c.status) << c.what << ": " << reply.substr(0, 200);
        EXPECT_NE(reply.find("\"status\":\"error\""), std::string::npos) << c.what;
        EXPECT_TRUE(closed) << c.what << ": the connection stays open after a refusal";
    }
    // Sixty-four fields are still fine, and two requests share one connection.
    std::string fields;
    for (int i = 0; i < 60; ++i) fields += "X-F" + std::to_string(i) + ": 1\r\n";
    Raw raw(service.port());
    ASSERT_TRUE(raw.Send(Post(kForm, fields)));
    EXPECT_EQ(StatusOf(raw.Read(3000)), 200);
    ASSERT_TRUE(raw.Send(Post(kForm)));
    EXPECT_EQ(StatusOf(raw.Read(3000)), 200);

    httplib::Client client("127.0.0.1", service.port());
    const auto health = client.Get("/healthz");
    ASSERT_TRUE(health);
    EXPECT_EQ(health->status, 200);
    EXPECT_EQ(health->body, R"({"status":"ok"})");
    EXPECT_EQ(service.Stop(), 0);
    const std::string log = service.Log();
    EXPECT_NE(log.find("refused: more than 64 header fields -> 431"), std::string::npos) << log;
    EXPECT_NE(log.find("refused: body over 4096 bytes -> 413"), std::string::npos) << log;
}

// One address gets so many connections and no more; an idle kept-alive connection gives its place
// to a new one, of its own address or, when the service is full, of any.
TEST(WinnerConnections, CapsPerClientAndIdleConnectionsMakeRoom) {
    fakes::TempDir dir;
    fakes::WinnerServiceProcess service;
    ASSERT_TRUE(service.Start(dir, kSecret, {"--max-per-client", "4", "--max-connections", "8", "--quiet"}));
    // Four connections in the middle of a request fill 127.0.0.2's share.
    std::vector<std::unique_ptr<Raw>> busy;
    for (int i = 0; i < 4; ++i) {
        busy.push_back(std::make_unique<Raw>(service.port(), "127.0.0.2"));
        ASSERT_TRUE(busy.back()->Send(std::string("POST ") + kPath + " HTTP/1.1\r\n"));
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    {
        Raw fifth(service.port(), "127.0.0.2");
        bool closed = false;
        fifth.Send(Post(kForm));
        EXPECT_EQ(StatusOf(fifth.Read(2000, &closed)), 0);
        EXPECT_TRUE(closed) << "a fifth connection of one address was let in";
    }
    // Another address is not held back by the first one's cap.
    EXPECT_EQ(Ask(service.port(), 2), 200);

    // Four idle kept-alive connections from 127.0.0.3 fill the service (eight in all); a new client
    // still gets in, in the place of an idle one, and so does a new one of the full address.
    std::vector<std::unique_ptr<Raw>> idle;
    for (int i = 0; i < 4; ++i) {
        idle.push_back(std::make_unique<Raw>(service.port(), "127.0.0.3"));
        ASSERT_TRUE(idle.back()->Send(Post(kForm)));
        EXPECT_EQ(StatusOf(idle.back()->Read(2000)), 200);
    }
    EXPECT_EQ(Ask(service.port(), 2), 200);
    Raw again(service.port(), "127.0.0.3");
    ASSERT_TRUE(again.Send(Post(kForm)));
    EXPECT_EQ(StatusOf(again.Read(2000)), 200);
    EXPECT_EQ(service.Stop(), 0);

    // A connection that has not sent its first request yet is not idle: a player who has just
    // connected keeps the place, and the newcomer over the cap is the one turned away.
    fakes::WinnerServiceProcess two;
    ASSERT_TRUE(two.Start(dir, kSecret, {"--max-per-client", "2", "--quiet"}, "two"));
    Raw first(two.port()), second(two.port());
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    {
        Raw third(two.port());
        bool closed = false;
        third.Send(Post(kForm));
        EXPECT_EQ(StatusOf(third.Read(2000, &closed)), 0);
        EXPECT_TRUE(closed);
    }
    ASSERT_TRUE(first.Send(Post(kForm)));
    ASSERT_TRUE(second.Send(Post(kForm)));
    EXPECT_EQ(StatusOf(first.Read(2000)), 200);
    EXPECT_EQ(StatusOf(second.Read(2000)), 200);
    EXPECT_EQ(two.Stop(), 0);
}

// A stop answers nothing new, tells the balancer so, and does not wait for slow clients.
TEST(WinnerConnections, AStopDoesNotWaitForSlowClients) {
    fakes::TempDir dir;
    fakes::WinnerServiceProcess service;
    ASSERT_TRUE(service.Start(dir, kSecret, {"--request-timeout", "60", "--keep-alive", "60"}));
    std::vector<std::unique_ptr<Raw>> clients;
    for (int i = 0; i < 20; ++i) {  // ten in the middle of a request, ten idle after one
        clients.push_back(std::make_unique<Raw>(service.port()));
        if (i % 2 == 0) {
            ASSERT_TRUE(clients.back()->Send(std::string("POST ") + kPath + " HTTP/1.1\r\nX-A: 1\r\n"));
        } else {
            ASSERT_TRUE(clients.back()->Send(Post(kForm)));
            EXPECT_EQ(StatusOf(clients.back()->Read(2000)), 200);
        }
    }
    const auto started = Clock::now();
    EXPECT_EQ(service.Stop(), 0);
    EXPECT_LT(Clock::now() - started, std::chrono::seconds(5)) << "the stop waited for its clients";
    const std::string log = service.Log();
    EXPECT_NE(log.find("stopping on SIGTERM"), std::string::npos);
    EXPECT_NE(log.find("vozi-winner-service stopped"), std::string::npos);
}
