// The winner service as it runs in production: three copies behind haproxy (Debian's, with the
// configuration shipped in tools/vozi-winner-service/deploy/), all on 127.0.0.1. Copies whose
// machines sit in different time zones name the same winners, and a copy killed under load costs
// no player a request: haproxy sends the failed ones again to another copy.
#include <gtest/gtest.h>
#include <httplib.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <atomic>
#include <ctime>
#include <thread>

#include "fakes/WinnerServiceProcess.h"

namespace {
constexpr const char* kPath = "/dev/free_gift/ruzivo_get_winner";
constexpr const char* kSecret = "a-secret-shared-by-every-copy";

// A port that was free a moment ago on 127.0.0.1.
int FreePort() {
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    socklen_t len = sizeof addr;
    getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
    close(fd);
    return ntohs(addr.sin_port);
}

bool Listens(int port) {
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.sin_port = htons(static_cast<uint16_t>(port));
    const bool ok = connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0;
    close(fd);
    return ok;
}

// haproxy in the foreground with the shipped configuration, its addresses from the environment;
// stopped (and waited for) when the helper ends.
class Haproxy {
public:
    bool Start(const fakes::TempDir& dir, const std::string& pem, const std::vector<int>& copies) {
        port_ = FreePort();
        log_ = dir.File("haproxy.log");
        const std::string config =
            std::string(VOZI_SOURCE_DIR) + "/tools/vozi-winner-service/deploy/haproxy.cfg";
        std::vector<std::string> env{"VOZI_BIND=127.0.0.1:" + std::to_string(port_), "VOZI_CERT=" + pem,
                                     "PATH=/usr/sbin:/usr/bin:/sbin:/bin",
                                     // every player of the test comes from 127.0.0.1
                                     "VOZI_NEW_PER_SECOND=100000"};
        for (size_t i = 0; i < copies.size(); ++i)
            env.push_back("VOZI_COPY" + std::to_string(i + 1) + "=127.0.0.1:" + std::to_string(copies[i]));
        std::vector<std::string> args{"haproxy", "-db", "-f", config};
        std::vector<char*> argv, envp;
        for (auto& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        for (auto& e : env) envp.push_back(e.data());
        envp.push_back(nullptr);
        pid_ = fork();
        if (pid_ == 0) {
            FILE* log = std::fopen(log_.c_str(), "w");
            if (log) {
                dup2(fileno(log), 1);
                dup2(fileno(log), 2);
            }
            execvpe(argv[0], argv.data(), envp.data());
            _exit(127);
        }
        for (int i = 0; i < 1000; ++i) {
            if (Listens(port_)) return true;
            int status = 0;
            if (waitpid(pid_, &status, WNOHANG) == pid_) {
                pid_ = -1;
                return false;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return false;
    }
    ~Haproxy() {
        if (pid_ <= 0) return;
        kill(pid_, SIGTERM);
        int status = 0;
        for (int i = 0; i < 500; ++i) {
            if (waitpid(pid_, &status, WNOHANG) == pid_) return;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        kill(pid_, SIGKILL);
        waitpid(pid_, &status, 0);
    }
    int port() const { return port_; }
    std::string Log() const {
        std::ifstream in(log_);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

private:
    pid_t pid_ = -1;
    int port_ = 0;
    std::string log_;
};

std::string UtcDate(std::time_t t) {
    std::tm tm{};
    gmtime_r(&t, &tm);
    char buf[16];
    std::strftime(buf, sizeof buf, "%Y-%m-%d", &tm);
    return buf;
}
}  // namespace

TEST(WinnerBalancer, CopiesInEveryTimeZoneAgreeAndAKilledCopyCostsNoRequest) {
    fakes::TempDir dir;
    const fakes::TestCertificate cert = fakes::TestCertificate::Make(dir);
    ASSERT_TRUE(cert.ok()) << "openssl could not make a certificate";
    const std::string pem = dir.File("haproxy.pem");  // haproxy takes the chain and key in one file
    {
        std::ofstream out(pem);
        out << std::ifstream(cert.cert).rdbuf() << std::ifstream(cert.key).rdbuf();
    }

    // Three copies on machines set to UTC, to UTC+14 and to UTC-12, plain HTTP behind the balancer.
    fakes::WinnerServiceProcess copies[3];
    const char* zones[3] = {"TZ=UTC0", "TZ=LINT-14", "TZ=BAKER+12"};
    std::vector<int> ports;
    for (int i = 0; i < 3; ++i) {
        copies[i].environment = {zones[i]};
        ASSERT_TRUE(
            copies[i].Start(dir, kSecret, {"--quiet", "--max-per-client", "0"}, "copy" + std::to_string(i)))
            << zones[i];
        ports.push_back(copies[i].port());
    }

    // Every hourly and daily draw of the UTC days around now, whose ends spread over the hours on
    // either side of this moment in every zone: each copy answers each alike.
    const std::time_t now = std::time(nullptr);
    int asked = 0, ended = 0;
    for (int day = -2; day <= 2; ++day) {
        const std::string date = UtcDate(now + day * 86400);
        for (int hour = -1; hour < 24; ++hour) {
            const std::string form = hour < 0
                                         ? "date=" + date + "&hour=0&type=day"
                                         : "date=" + date + "&hour=" + std::to_string(hour) + "&type=hour";
            std::string first;
            for (int i = 0; i < 3; ++i) {
                httplib::Client client("127.0.0.1", copies[i].port());
                const auto res = client.Post(kPath, form, "application/x-www-form-urlencoded");
                ASSERT_TRUE(res) << zones[i] << " " << form;
                ASSERT_EQ(res->status, 200) << zones[i] << " " << form;
                if (i == 0) {
                    first = res->body;
                    ended += first.find("\"winner_id\"") != std::string::npos;
                } else {
                    EXPECT_EQ(res->body, first) << zones[i] << " " << form;
                }
            }
            ++asked;
        }
    }
    // Around now some draws have ended and some have not: the boundary was among those asked.
    EXPECT_GT(ended, 0);
    EXPECT_LT(ended, asked);

    Haproxy haproxy;
    ASSERT_TRUE(haproxy.Start(dir, pem, ports)) << "haproxy did not start:\n" << haproxy.Log();

    // Players over HTTPS through haproxy, kept alive; every tenth request on a new connection. A
    // second in, one copy is killed outright.
    constexpr int kPlayers = 8;
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(3500);
    std::atomic<int> answered{0}, failed{0}, afterKill{0};
    std::atomic<bool> killed{false};
    std::mutex mutex;
    std::string firstFailure;
    std::vector<std::thread> players;
    for (int p = 0; p < kPlayers; ++p) {
        players.emplace_back([&, p] {
            std::unique_ptr<httplib::SSLClient> client;
            for (int n = 0; std::chrono::steady_clock::now() < until; ++n) {
                if (!client || n % 10 == 0) {
                    client = std::make_unique<httplib::SSLClient>("127.0.0.1", haproxy.port());
                    client->set_ca_cert_path(cert.cert.c_str());
                    client->enable_server_certificate_verification(true);
                    client->set_keep_alive(true);
                    client->set_read_timeout(10, 0);
                }
                const std::string form = "date=2021-03-" + std::to_string(10 + (n + p) % 18) +
                                         "&hour=" + std::to_string(n % 24) + "&type=hour";
                const auto res = client->Post(kPath, form, "application/x-www-form-urlencoded");
                const bool ok =
                    res && res->status == 200 && res->body.find("\"winner_id\"") != std::string::npos;
                (ok ? answered : failed)++;
                if (ok && killed) afterKill++;
                if (!ok) {
                    std::lock_guard<std::mutex> lock(mutex);
                    if (firstFailure.empty())
                        firstFailure = res ? std::to_string(res->status) + " " + res->body
                                           : httplib::to_string(res.error());
                }
            }
        });
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(1000));
    copies[1].Kill();
    killed = true;
    for (auto& t : players) t.join();

    EXPECT_EQ(failed, 0) << firstFailure << "\n" << haproxy.Log();
    EXPECT_GT(answered, 100);
    EXPECT_GT(afterKill, 50);  // the load went on after the kill, on the two copies left
    EXPECT_NE(haproxy.Log().find("copy2 is DOWN"), std::string::npos) << haproxy.Log();
    EXPECT_EQ(copies[0].Stop(), 0);
    EXPECT_EQ(copies[2].Stop(), 0);
}
