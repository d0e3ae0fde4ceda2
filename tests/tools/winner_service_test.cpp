// The winner service against the game's web client over HTTPS, with a certificate made for the
// test and trusted through the extra-certificate setting; copies that share a secret agree.
#include <gtest/gtest.h>
#include <httplib.h>

#include <memory>
#include <mutex>
#include <nlohmann/json.hpp>

#include "engine/Engine.h"
#include "engine/WebClient.h"
#include "fakes/WinnerServiceProcess.h"

using namespace engine;

namespace {
// Appended to the service's base address by the game's client, and used alone as the request path
// in the web origin test.
constexpr const char* kPath = "/dev/free_gift/ruzivo_get_winner";
// Shared by the services that must agree, and also the text searched for in the log to show that
// it was not written there.
constexpr const char* kSecret = "a-test-secret-of-some-length";

// Each test gets a fresh fixture, so its own directory and certificate. The certificate is made in
// that directory, and members are destroyed in reverse order, so the directory outlives the rest.
struct WinnerServiceTest : ::testing::Test {
    fakes::TempDir dir;
    fakes::TestCertificate cert;
    Engine eng;
    void SetUp() override {
        cert = fakes::TestCertificate::Make(dir);
        // A fatal failure in SetUp makes gtest skip the test body, so no test runs without a
        // certificate.
        ASSERT_TRUE(cert.ok()) << "openssl could not make a certificate";
    }
    // Takes the extra arguments by value and appends the certificate and key to them. Tests that
    // start several services in the one directory give each its own name.
    bool StartHttps(fakes::WinnerServiceProcess& p, const std::string& secret,
                    std::vector<std::string> extra = {}, const std::string& name = "service") {
        extra.insert(extra.end(), {"--cert", cert.cert, "--key", cert.key});
        return p.Start(dir, secret, extra, name);
    }
    // One request through the game's client, waited for as the headless loop does.
    WebReply Ask(IWebClient& client, const std::string& base,
                 const std::vector<std::pair<std::string, std::string>>& form) {
        WebReply got;
        bool called = false;
        // The callback writes to locals by reference, so it has to run before this function
        // returns.
        client.PostForm(base + kPath, form, [&](const WebReply& r) {
            got = r;
            called = true;
        });
        // The order matters: wait for the reply, run one engine frame, and only then look at
        // whether the callback ran. These checks do not stop the test; a missed callback is
        // recorded as a failure and a default reply is returned.
        EXPECT_TRUE(client.WaitForReplies());
        eng.Frame(0.01f);
        EXPECT_TRUE(called);
        return got;
    }
    // With exceptions turned off, a malformed body parses to a discarded value. Calling value() on
    // that throws a type error, because it is not an object, so a garbled reply still fails the
    // test that reads a field from it.
    static nlohmann::json Body(const WebReply& r) { return nlohmann::json::parse(r.body, nullptr, false); }
};
}  // namespace

TEST_F(WinnerServiceTest, AnswersEndedDrawsWithAWinnerAndChecksItsInput) {
    fakes::WinnerServiceProcess service;
    ASSERT_TRUE(StartHttps(service, kSecret));
    // Held by pointer so that the client can be destroyed before the service is asked to stop,
    // while the test goes on to read the log.
    auto owned = std::make_unique<CurlWebClient>(WebClientOptions{10, cert.cert, 64 * 1024});
    CurlWebClient& client = *owned;

    const WebReply hour =
        Ask(client, service.Url(), {{"date", "2021-03-03"}, {"hour", "14"}, {"type", "hour"}});
    ASSERT_TRUE(hour.ok) << hour.error;
    EXPECT_EQ(hour.status, 200);
    const auto j = Body(hour);
    EXPECT_EQ(j.value("status", ""), "ok");
    EXPECT_EQ(j.value("type", ""), "hour");
    // The fallback 0 lies outside the seven-digit range checked next, so a reply without a winner
    // fails there.
    const int winner = j.value("winner_id", 0);
    EXPECT_GE(winner, 1000000);
    EXPECT_LE(winner, 9999999);
    // The same draw always has the same winner; another draw has its own.
    EXPECT_EQ(Body(Ask(client, service.Url(), {{"date", "2021-03-03"}, {"hour", "14"}, {"type", "hour"}}))
                  .value("winner_id", 0),
              winner);
    EXPECT_NE(Body(Ask(client, service.Url(), {{"date", "2021-03-03"}, {"hour", "15"}, {"type", "hour"}}))
                  .value("winner_id", 0),
              winner);
    // A daily draw ignores the hour.
    EXPECT_EQ(Body(Ask(client, service.Url(), {{"date", "2021-03-03"}, {"hour", "0"}, {"type", "day"}}))
                  .value("winner_id", 1),
              Body(Ask(client, service.Url(), {{"date", "2021-03-03"}, {"hour", "9"}, {"type", "day"}}))
                  .value("winner_id", 2));

    // A draw that has not ended yet names no winner.
    const auto future =
        Body(Ask(client, service.Url(), {{"date", "2999-01-01"}, {"hour", "3"}, {"type", "hour"}}));
    // The refusal is read from the status field of the JSON.
    EXPECT_EQ(future.value("status", ""), "not_ended");
    EXPECT_FALSE(future.contains("winner_id"));

    struct Bad {
        // A list of pairs, not a map, so that a form can carry the same field twice, as the case
        // with two types does.
        std::vector<std::pair<std::string, std::string>> form;
        // Text that the error message must contain, so that a form refused for some other reason
        // does not pass.
        std::string errorPart;
    };
    // Each form breaks one rule: an unpadded date, a well-formed date that does not exist (2021 is
    // no leap year), hours just outside 0 to 23, trailing text after a number, and a type that is
    // unknown, missing or repeated. The empty form breaks several, and its message must still
    // mention the type.
    const std::vector<Bad> bad = {
        {{{"date", "2021-3-3"}, {"hour", "14"}, {"type", "hour"}}, "yyyy-MM-dd"},
        {{{"date", "2021-02-29"}, {"hour", "14"}, {"type", "hour"}}, "calendar"},
        {{{"date", "2021-03-03"}, {"hour", "24"}, {"type", "hour"}}, "hour"},
        {{{"date", "2021-03-03"}, {"hour", "-1"}, {"type", "hour"}}, "hour"},
        {{{"date", "2021-03-03"}, {"hour", "1x"}, {"type", "hour"}}, "hour"},
        {{{"date", "2021-03-03"}, {"hour", "14"}, {"type", "newUser"}}, "type"},
        {{{"date", "2021-03-03"}, {"hour", "14"}}, "type"},
        {{{"date", "2021-03-03"}, {"hour", "14"}, {"type", "hour"}, {"type", "day"}}, "type"},
        {{}, "type"},
    };
    for (const Bad& b : bad) {
        const WebReply r = Ask(client, service.Url(), b.form);
        EXPECT_EQ(r.status, 400) << CurlWebClient::EncodeForm(b.form);
        const auto e = Body(r);
        EXPECT_EQ(e.value("status", ""), "error");
        EXPECT_NE(e.value("error", "").find(b.errorPart), std::string::npos) << r.body;
    }

    // Stops cleanly on SIGTERM (its client gone, so no connection is kept open), with a log line for
    // each request and none with the secret.
    owned.reset();
    // From here on the client reference above dangles and must not be used. Stop gives the exit
    // code, where 0 means an orderly end.
    EXPECT_EQ(service.Stop(), 0);
    // Read after the process has ended, so that the lines for the last request and for the stop
    // are included.
    const std::string log = service.Log();
    size_t lines = 0;
    // Stepping one past each match keeps find from returning the same one again.
    for (size_t at = 0; (at = log.find(" POST ", at)) != std::string::npos; ++at) ++lines;
    // Six requests come before the table: three hourly draws, two daily ones and the future one.
    // With the nine bad forms that makes 15 lines, so a request added above changes the 6.
    EXPECT_EQ(lines, 6u + bad.size());
    EXPECT_NE(log.find("stopping on SIGTERM"), std::string::npos);
    EXPECT_EQ(log.find(kSecret), std::string::npos);
}

TEST_F(WinnerServiceTest, CopiesSharingTheSecretNameTheSameWinners) {
    fakes::WinnerServiceProcess a, b, other;
    ASSERT_TRUE(StartHttps(a, kSecret, {}, "a"));
    ASSERT_TRUE(StartHttps(b, kSecret, {}, "b"));
    ASSERT_TRUE(StartHttps(other, "a-different-secret-entirely", {}, "other"));
    CurlWebClient client(WebClientOptions{10, cert.cert, 64 * 1024});
    int differ = 0;
    // Two hourly and two daily draws, with the first and last hours of the day and a real leap day
    // among them.
    for (const auto& [date, hour, type] :
         std::vector<std::tuple<std::string, std::string, std::string>>{{"2021-03-03", "14", "hour"},
                                                                        {"2021-03-03", "0", "day"},
                                                                        {"2020-02-29", "23", "hour"},
                                                                        {"2019-12-31", "0", "day"}}) {
        const std::vector<std::pair<std::string, std::string>> form{
            {"date", date}, {"hour", hour}, {"type", type}};
        // The fallbacks for a and b differ, so if both leave out the winner, -1 is compared with
        // -2 and the check fails instead of agreeing on nothing.
        const int fromA = Body(Ask(client, a.Url(), form)).value("winner_id", -1);
        EXPECT_EQ(Body(Ask(client, b.Url(), form)).value("winner_id", -2), fromA) << date << " " << type;
        // The comparison adds 0 or 1, so differ ends between 0 and 4.
        differ += Body(Ask(client, other.Url(), form)).value("winner_id", -3) != fromA;
    }
    // One of the four draws may coincide by chance without failing the test.
    EXPECT_GE(differ, 3);  // another secret, other winners
}

TEST_F(WinnerServiceTest, TheWinnerSwitchPlainHttpAndAnUntrustedCertificate) {
    fakes::WinnerServiceProcess forced, plain;
    ASSERT_TRUE(StartHttps(forced, kSecret, {"--winner", "1234567"}, "forced"));
    // Started directly, without a certificate or key, so this one speaks plain HTTP.
    ASSERT_TRUE(plain.Start(dir, kSecret, {}, "plain"));
    const std::vector<std::pair<std::string, std::string>> form{
        {"date", "2021-03-03"}, {"hour", "14"}, {"type", "hour"}};

    CurlWebClient trusting(WebClientOptions{10, cert.cert, 64 * 1024});
    // The forced number lies inside the seven-digit range that ordinary winners have.
    EXPECT_EQ(Body(Ask(trusting, forced.Url(), form)).value("winner_id", 0), 1234567);
    const WebReply overHttp = Ask(trusting, plain.Url(false), form);
    EXPECT_TRUE(overHttp.ok) << overHttp.error;
    EXPECT_EQ(Body(overHttp).value("status", ""), "ok");

    // Without the extra trust the test's certificate is refused; verification is never off.
    CurlWebClient systemTrustOnly(WebClientOptions{10, "", 64 * 1024});
    // The same service has just answered the trusting client, so the difference in trust is what
    // decides here. Ask also checks that the callback ran: a failed connection is reported as a
    // reply, not dropped.
    const WebReply refused = Ask(systemTrustOnly, forced.Url(), form);
    EXPECT_FALSE(refused.ok);
    EXPECT_TRUE(refused.body.empty());
    // The message must mention the certificate, which tells this failure apart from a service that
    // could not be reached.
    EXPECT_NE(refused.error.find("certificate"), std::string::npos) << refused.error;
}

// A browser hands a page of another origin the reply only when the reply names that origin: the
// service names the origins it was given, exactly, once per reply, errors included; by default none.
TEST_F(WinnerServiceTest, NamesOnlyTheAllowedWebOriginsInItsReplies) {
    fakes::WinnerServiceProcess listed, any, none;
    // The option is repeated once per origin. The spelling given here is not the one expected
    // back: capitals in the host become lower case and the default port 443 is dropped, while 8080
    // stays because it is not the default for http.
    ASSERT_TRUE(StartHttps(listed, kSecret,
                           {"--allow-origin", "https://Vozi.Example.net", "--allow-origin",
                            "http://127.0.0.1:8080", "--allow-origin", "https://play.vozi.test:443"},
                           "listed"));
    ASSERT_TRUE(StartHttps(any, kSecret, {"--allow-origin", "*"}, "any"));
    ASSERT_TRUE(StartHttps(none, kSecret, {}, "none"));
    // Already encoded, since this test posts the raw form text itself.
    const std::string good = "date=2021-03-03&hour=14&type=hour";
    struct Case {
        fakes::WinnerServiceProcess* service;
        const char* origin;  // nullptr: a request without one (not from a page)
        std::string path, form;
        int status;
        const char* allowed;  // the Access-Control-Allow-Origin named, "" for none
        // Whether the reply must carry "Vary: Origin". With a list of origins the answer depends
        // on who asks, so caches must keep the replies apart, even when no origin is named. With
        // "*" or no origins it is the same for everyone.
        bool vary;
    };
    // The near misses differ from a listed origin in port, host ending or scheme. They still get
    // status 200, because the service only leaves out the header and the browser does the
    // withholding. Errors, 400 and 404 alike, must name the origin too, or a page could not read
    // them.
    const std::vector<Case> cases = {
        {&listed, "https://vozi.example.net", kPath, good, 200, "https://vozi.example.net", true},
        {&listed, "http://127.0.0.1:8080", kPath, good, 200, "http://127.0.0.1:8080", true},
        {&listed, "https://play.vozi.test", kPath, good, 200, "https://play.vozi.test", true},
        {&listed, "http://127.0.0.1:8081", kPath, good, 200, "", true},
        {&listed, "https://vozi.example.net.elsewhere.test", kPath, good, 200, "", true},
        {&listed, "http://vozi.example.net", kPath, good, 200, "", true},
        {&listed, "null", kPath, good, 200, "", true},
        {&listed, nullptr, kPath, good, 200, "", true},
        {&listed, "https://vozi.example.net", kPath, "date=2021-03-03&hour=99&type=hour", 400,
         "https://vozi.example.net", true},
        {&listed, "https://vozi.example.net", "/elsewhere", good, 404, "https://vozi.example.net", true},
        {&any, "https://any.page.test", kPath, good, 200, "*", false},
        {&any, "https://any.page.test", kPath, "type=week", 400, "*", false},
        {&none, "https://vozi.example.net", kPath, good, 200, "", false},
    };
    for (const Case& c : cases) {
        // This client is used directly because the test has to set the Origin header and inspect
        // the reply headers.
        httplib::SSLClient client("127.0.0.1", c.service->port());
        client.set_ca_cert_path(cert.cert.c_str());
        client.enable_server_certificate_verification(true);
        httplib::Headers headers;
        // A null pointer sends no Origin header at all, unlike the case whose origin is the text
        // "null".
        if (c.origin) headers.emplace("Origin", c.origin);
        const auto res = client.Post(c.path.c_str(), headers, c.form, "application/x-www-form-urlencoded");
        const std::string what =
            std::string(c.origin ? c.origin : "(no origin)") + " " + c.path + " " + c.form;
        // Has to be fatal, because the lines below dereference the result, which is empty when the
        // request failed.
        ASSERT_TRUE(res) << what << ": " << httplib::to_string(res.error());
        EXPECT_EQ(res->status, c.status) << what;
        const std::string allowed = c.allowed;
        // Counted because get_header_value returns one value and would hide a duplicate, and
        // browsers reject a reply that names more than one origin.
        EXPECT_EQ(res->get_header_value_count("Access-Control-Allow-Origin"), allowed.empty() ? 0u : 1u)
            << what;
        if (!allowed.empty()) {
            EXPECT_EQ(res->get_header_value("Access-Control-Allow-Origin"), allowed) << what;
        }
        // An absent header reads as an empty string, so the empty expectation means that no Vary
        // was sent.
        EXPECT_EQ(res->get_header_value("Vary"), c.vary ? "Origin" : "") << what;
        // What the replies say does not depend on the asking page.
        if (c.status == 200) {
            // The body is wrapped in a reply only to reuse the fixture's parser.
            EXPECT_EQ(Body(WebReply{true, 200, res->body, ""}).value("status", ""), "ok") << what;
        }
    }
}

TEST(WinnerServiceCommandLine, HelpAndRefusals) {
    const std::string bin = fakes::WinnerServiceProcess::Binary();
    auto run = [&](const std::string& args) {
        // The variable is removed so that a secret set in the surrounding environment cannot
        // change the outcome. The arguments go through the shell unquoted, so a caller must quote
        // anything the shell would expand.
        const std::string cmd = "env -u VOZI_WINNER_SECRET '" + bin + "' " + args + " >/dev/null 2>&1";
        const int rc = std::system(cmd.c_str());
        // system returns a wait status, not an exit code, so it has to be unpacked. An abnormal
        // end becomes -1, which no check expects.
        return WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
    };
    // Help works without a secret, which the origin cases below rely on to get their 0.
    EXPECT_EQ(run("--help"), 0);
    EXPECT_EQ(run("--port 0"), 2);  // no secret
    EXPECT_EQ(run("--bogus"), 2);
    EXPECT_EQ(run("--winner 12"), 2);
    EXPECT_EQ(run("--cert only.pem"), 2);
    // A web origin is a scheme, a host and a port, nothing more ("--help" after it shows that the
    // origin alone decided).
    struct Origin {
        const char* value;
        int exitCode;
    };
    // The star is quoted to keep the shell from expanding it to file names. Even a bare trailing
    // slash is refused, as are port 0 and a comma-separated list, since each option takes one
    // origin.
    for (const Origin& o : std::vector<Origin>{{"https://vozi.example.net", 0},
                                               {"http://127.0.0.1:8080", 0},
                                               {"https://[::1]:8443", 0},
                                               {"'*'", 0},
                                               {"https://vozi.example.net/", 2},
                                               {"https://vozi.example.net/raffle", 2},
                                               {"ftp://vozi.example.net", 2},
                                               {"vozi.example.net", 2},
                                               {"null", 2},
                                               {"https://", 2},
                                               {"https://vozi.example.net:0", 2},
                                               {"https://vozi.example.net:8x", 2},
                                               {"https://a,https://b", 2}})
        EXPECT_EQ(run(std::string("--allow-origin ") + o.value + " --help"), o.exitCode) << o.value;
}

// A short, bounded burst: every request answered, none refused. Speed is the load harness's
// business (bench/winner-load/run.sh), not this test's.
TEST(WinnerServiceLoad, ABurstOfConcurrentRequestsIsAllAnswered) {
    fakes::TempDir dir;
    const fakes::TestCertificate cert = fakes::TestCertificate::Make(dir);
    ASSERT_TRUE(cert.ok());
    fakes::WinnerServiceProcess service;
    // Small enough to leave the machine to the other tests running beside it.
    ASSERT_TRUE(
        service.Start(dir, kSecret, {"--cert", cert.cert, "--key", cert.key, "--quiet", "--threads", "16"}));
    // Outside an engine: replies come on the client's thread.
    auto owned = std::make_unique<CurlWebClient>(WebClientOptions{20, cert.cert, 64 * 1024});
    CurlWebClient& client = *owned;
    // As many requests are kept in flight as the service has threads.
    constexpr int kRequests = 600, kInFlight = 16;
    // Guards the counters and the first failure, which this thread and the client's thread both
    // touch.
    std::mutex mutex;
    int sent = 0, answered = 0, failed = 0;
    std::string firstFailure;
    // A std::function, so that the reply callback can call it again by reference. The caller must
    // hold the mutex, and since that mutex is not recursive, the callback must not run inside
    // PostForm.
    std::function<void()> sendOne = [&] {
        // The number picks the draw: 13 gives 2021-03-05 at hour 13, and 25 gives 2021-03-08 at
        // hour 1. The day stays between 1 and 9, so the fixed 0 before it always makes two digits.
        // The draws repeat after 72 requests.
        const int n = sent++;
        client.PostForm(
            service.Url() + kPath,
            {{"date", "2021-03-0" + std::to_string(n % 9 + 1)},
             {"hour", std::to_string(n % 24)},
             {"type", "hour"}},
            [&](const WebReply& r) {
                std::lock_guard<std::mutex> lock(mutex);
                ++answered;
                if (!r.ok || r.status != 200 || r.body.find("\"winner_id\"") == std::string::npos) {
                    // Only the first failure is kept for the message, while all of them are
                    // counted.
                    if (failed++ == 0) firstFailure = std::to_string(r.status) + " " + r.error + " " + r.body;
                }
                // Each reply sends one successor until 600 have gone out, which holds the number
                // in flight steady until the end. It runs with the lock still held, as sendOne
                // needs.
                if (sent < kRequests) sendOne();
            });
    };
    {
        // Replies can arrive while this loop is still sending, so it holds the lock and their
        // callbacks wait until the first 16 are out.
        std::lock_guard<std::mutex> lock(mutex);
        for (int i = 0; i < kInFlight; ++i) sendOne();
    }
    // Callbacks send further requests, so one wait may not be enough. The limit of 200 rounds
    // keeps the loop from running forever, and a shortfall then shows in the count of answers.
    for (int i = 0; i < 200 && client.InFlight() > 0; ++i) client.WaitForReplies();
    // The client goes before the counters are read without the lock, and before the locals that
    // its callbacks refer to. Left to the end of the scope, it would be destroyed after them,
    // because it was declared first.
    owned.reset();
    EXPECT_EQ(answered, kRequests);
    EXPECT_EQ(failed, 0) << firstFailure;
    EXPECT_EQ(service.Stop(), 0);
}
