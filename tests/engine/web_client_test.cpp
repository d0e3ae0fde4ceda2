// The engine's web client (form encoding, replies on the main thread, bounds on time and size),
// its JSON mapping, and routines resumed once per frame.
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <httplib.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <thread>

#include "engine/Engine.h"
#include "engine/Json.h"
#include "engine/Log.h"
#include "engine/WebClient.h"
#include "fakes/WinnerServiceProcess.h"

using namespace engine;

// Fields go in as a vector of pairs, not a map, so the first two cases can hold the same kind of
// names in opposite orders. The third shows the escaping: a space becomes "+", reserved characters
// become "%" plus upper-case hex, and the two UTF-8 bytes c3 a9 are escaped one at a time as
// "%C3%A9", while "~_.-" passes through.
TEST(WebClientForm, FieldsKeepTheirOrderAndAreUrlEncoded) {
    struct Case {
        std::vector<std::pair<std::string, std::string>> fields;
        std::string encoded;
    };
    const std::vector<Case> cases = {
        {{{"date", "2021-03-03"}, {"hour", "14"}, {"type", "hour"}}, "date=2021-03-03&hour=14&type=hour"},
        {{{"type", "day"}, {"date", "2021-03-03"}}, "type=day&date=2021-03-03"},
        {{{"a b", "x&y=z"}, {"c", "100%/\xc3\xa9~_.-"}}, "a+b=x%26y%3Dz&c=100%25%2F%C3%A9~_.-"},
        {{}, ""},
    };
    for (const Case& c : cases) EXPECT_EQ(CurlWebClient::EncodeForm(c.fields), c.encoded);
}

TEST(JsonMapping, MembersFillTheRecordByNameAndBadTextWritesNothing) {
    // The starting values of status and winner_id occur in no input below, so a member that was
    // left alone can be told from one that was written.
    struct Record {
        std::string status = "unset";
        int winner_id = -7;
        std::string type;
    };
    struct Case {
        std::string text;
        bool ok;
        std::string status;
        int winner;
        std::string type;
    };
    const std::vector<Case> cases = {
        {R"({"status":"ok","winner_id":1234567,"type":"day"})", true, "ok", 1234567, "day"},
        {R"({"winner_id":5,"extra":[1,2],"type":"hour"})", true, "unset", 5,
         "hour"},  // missing keeps, extra ignored
        {R"({"status":null,"winner_id":3})", true, "unset", 3, ""},
        {"{}", true, "unset", -7, ""},
        {"<html>502 Bad Gateway</html>", false, "unset", -7, ""},
        {R"([1,2,3])", false, "unset", -7, ""},
        {R"({"status":"ok","winner_id":"1234567"})", false, "unset", -7, ""},    // a string is not an int
        {R"({"status":"ok","winner_id":99999999999})", false, "unset", -7, ""},  // out of int's range
        {R"({"status":"ok","winner_id":1.5})", false, "unset", -7, ""},
        {R"({"status":"ok","type":7,"winner_id":1})", false, "unset", -7, ""},  // nothing written
        {"", false, "unset", -7, ""},
    };
    for (const Case& c : cases) {
        // A fresh record for each case, since a member the text does not mention keeps what it
        // held before.
        Record r;
        std::string error;
        // The type of each pointer decides which JSON values are accepted: an int member refuses
        // "1234567" in quotes, 1.5 and 99999999999, and a string member refuses 7. An unknown name
        // is skipped and a null counts as absent.
        const bool ok = Json::MapInto(
            c.text, {{"status", &r.status}, {"winner_id", &r.winner_id}, {"type", &r.type}}, error);
        EXPECT_EQ(ok, c.ok) << c.text;
        EXPECT_EQ(ok, error.empty()) << c.text;
        // In the case with "type":7 the status before it is valid, yet it must still read "unset":
        // every member has to be checked before the first one is written.
        EXPECT_EQ(r.status, c.status) << c.text;
        EXPECT_EQ(r.winner_id, c.winner) << c.text;
        EXPECT_EQ(r.type, c.type) << c.text;
    }
}

namespace {
// Writes into the same trace as the routine steps, so one vector shows how updates and steps
// interleave.
class Stepper : public Behaviour {
public:
    // Must be set before the first frame, because Update uses it without a check.
    std::vector<std::string>* trace = nullptr;
    void Update() override { trace->push_back("Update"); }
};

// An HTTP server on 127.0.0.1 in this process, with one handler per path.
struct LocalServer {
    httplib::Server server;
    std::thread thread;
    int port = 0;
    // Handlers run on the server's own threads while the test thread reads the results, hence the
    // atomic here and the mutex around the strings below. Only /echo counts its hits.
    std::atomic<int> hits{0};
    std::string lastBody, lastContentType, lastAcceptEncoding;
    std::mutex mutex;
    LocalServer() {
        server.Post("/echo", [&](const httplib::Request& req, httplib::Response& res) {
            ++hits;
            {
                std::lock_guard<std::mutex> lock(mutex);
                lastBody = req.body;
                lastContentType = req.get_header_value("Content-Type");
            }
            res.set_content(R"({"status":"ok"})", "application/json");
        });
        server.Post("/missing", [&](const httplib::Request&, httplib::Response& res) {
            res.status = 404;
            res.set_content("no such draw", "text/plain");
        });
        server.Post("/big", [&](const httplib::Request&, httplib::Response& res) {
            // 65537 bytes, one more than the client's default limit; /fits below sends exactly
            // 65536, so the pair pins down the boundary.
            res.set_content(std::string(64 * 1024 + 1, 'x'), "text/plain");
        });
        server.Post("/fits", [&](const httplib::Request&, httplib::Response& res) {
            res.set_content(std::string(64 * 1024, 'y'), "text/plain");
        });
        server.Post("/moved", [&](const httplib::Request&, httplib::Response& res) {
            res.status = 302;
            // The target exists on this server, so a client that followed the redirect would come
            // back with something other than status 302 and this 49-byte body.
            res.set_header("Location", "/echo");
            res.set_content(R"({"status":"ok","winner_id":1234567,"type":"hour"})", "application/json");
        });
        // A gzip body sent whether or not it was asked for.
        server.Post("/gzip", [&](const httplib::Request& req, httplib::Response& res) {
            {
                std::lock_guard<std::mutex> lock(mutex);
                lastAcceptEncoding = req.get_header_value("Accept-Encoding");
            }
            static const unsigned char kGzip[] = {
                0x1f, 0x8b, 0x08, 0x00, 0x00, 0x00, 0x00, 0x00, 0x02, 0x03, 0xab, 0x56, 0x2a, 0x2e,
                0x49, 0x2c, 0x29, 0x2d, 0x56, 0xb2, 0x52, 0xca, 0xcf, 0x56, 0xd2, 0x51, 0x2a, 0xcf,
                0xcc, 0xcb, 0x4b, 0x2d, 0x8a, 0xcf, 0x4c, 0x51, 0xb2, 0x32, 0x34, 0x32, 0x36, 0x31,
                0x35, 0x33, 0xd7, 0x51, 0x2a, 0xa9, 0x2c, 0x48, 0x05, 0xca, 0x67, 0xe4, 0x97, 0x16,
                0x29, 0xd5, 0x02, 0x00, 0x5e, 0x24, 0x02, 0xb0, 0x31, 0x00, 0x00, 0x00};
            res.set_header("Content-Encoding", "gzip");
            // The length is passed explicitly because the data contains zero bytes, at which a
            // string built from the pointer alone would stop.
            res.set_content(std::string(reinterpret_cast<const char*>(kGzip), sizeof kGzip),
                            "application/json");
        });
        // Binding here, before the thread starts, means the port is known by the time the
        // constructor returns, and letting the system choose it avoids clashes with whatever else
        // is running.
        port = server.bind_to_any_port("127.0.0.1");
        thread = std::thread([&] { server.listen_after_bind(); });
        // The library's stop does nothing before its loop runs, so a test that never calls the
        // server would otherwise wait for ever in the destructor when the loop starts late.
        while (!server.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ~LocalServer() {
        // Stopping makes the listen call return so that the join can finish. Destroying a thread
        // that is still joinable would terminate the process.
        server.stop();
        thread.join();
    }
    std::string Url(const std::string& path) const {
        return "http://127.0.0.1:" + std::to_string(port) + path;
    }
};

// What a callback saw and where it ran. A frame of -1 means that no reply has arrived.
struct Received {
    bool called = false;
    WebReply reply;
    std::thread::id thread;
    int64_t frame = -1;
};

// The callback holds a reference, so the record must stay alive until the reply has been
// delivered. An engine must also be current at that moment, as its frame count is read.
std::function<void(const WebReply&)> Into(Received& r) {
    return [&r](const WebReply& reply) {
        r.called = true;
        r.reply = reply;
        r.thread = std::this_thread::get_id();
        r.frame = Engine::Current().frameCount();
    };
}
}  // namespace

TEST(Routines, FirstStepRunsAtOnceThenOncePerFrameAfterUpdateUntilDoneOrItsObjectEnds) {
    Engine eng;
    std::vector<std::string> trace;
    auto* b = GameObject::Create("stepper")->AddComponent<Stepper>();
    b->trace = &trace;
    eng.FlushAwake();
    int steps = 0;
    // Returning true ends a routine. Step 1 runs inside StartRoutine, steps 2 and 3 in the next
    // two frames, and the third frame then adds nothing but its Update.
    b->StartRoutine([&] {
        trace.push_back("step" + std::to_string(++steps));
        return steps == 3;
    });
    EXPECT_EQ(trace, std::vector<std::string>{"step1"});
    eng.Frame(0.01f);
    eng.Frame(0.01f);
    eng.Frame(0.01f);
    EXPECT_EQ(trace, (std::vector<std::string>{"step1", "Update", "step2", "Update", "step3", "Update"}));
    EXPECT_EQ(eng.RoutineCount(b), 0u);

    // A step keeps what it holds from one frame to the next.
    b->StartRoutine([n = 0, &trace]() mutable {
        // The counter lives in the closure itself, so the engine has to call one stored object
        // each time. Calling a new copy of the original would give "held1" for ever and the
        // routine would not end.
        trace.push_back("held" + std::to_string(++n));
        return n == 3;
    });
    eng.Frame(0.01f);
    eng.Frame(0.01f);
    // Only the last four entries are compared; "held1" was added when the routine started, ahead
    // of both updates.
    EXPECT_EQ(std::vector<std::string>(trace.end() - 4, trace.end()),
              (std::vector<std::string>{"Update", "held2", "Update", "held3"}));

    int forever = 0;
    // The condition stays false here, so this routine cannot finish by itself and only the end of
    // its object stops it. The count is 1 at the start, 2 after one frame, 3 in the frame that
    // follows Destroy, and still 3 a frame later.
    b->StartRoutine([&] { return ++forever < 0; });
    eng.Frame(0.01f);
    EXPECT_EQ(forever, 2);
    Object::Destroy(b->gameObject());
    eng.Frame(0.01f);  // the object ends in this frame's late work, after its routines ran
    eng.Frame(0.01f);
    EXPECT_EQ(forever, 3);
}

TEST(WebClient, PostsTheFormAndHandsTheReplyToTheMainThreadOnTheNextFrame) {
    LocalServer server;
    Engine eng;
    CurlWebClient client;
    EXPECT_EQ(client.options().timeoutSeconds, 30);
    EXPECT_EQ(client.options().maxBodyBytes, 64u * 1024u);
    Received got;
    eng.Frame(0.01f);
    client.PostForm(server.Url("/echo"), {{"date", "2021-03-03"}, {"hour", "14"}, {"type", "hour"}},
                    Into(got));
    const int64_t sentOn = eng.frameCount();
    // Waits for the transfer to finish but does not run the callback. That is left to the next
    // frame, which is why the plain flag can be read here without a lock.
    ASSERT_TRUE(client.WaitForReplies());
    EXPECT_FALSE(got.called);  // not before a frame begins
    eng.Frame(0.01f);
    ASSERT_TRUE(got.called);
    // The count read inside the callback equals the one read before Frame was called, so a frame
    // must hand out replies before it moves its count on.
    EXPECT_EQ(got.frame, sentOn);  // the frame right after the one that sent it
    EXPECT_EQ(got.thread, std::this_thread::get_id());
    EXPECT_TRUE(got.reply.ok);
    EXPECT_EQ(got.reply.status, 200);
    EXPECT_EQ(got.reply.body, R"({"status":"ok"})");
    EXPECT_TRUE(got.reply.error.empty());
    std::lock_guard<std::mutex> lock(server.mutex);
    EXPECT_EQ(server.lastBody, "date=2021-03-03&hour=14&type=hour");
    EXPECT_EQ(server.lastContentType, "application/x-www-form-urlencoded");
}

// libcurl and the TLS libraries under it are several megabytes the game only needs for a raffle.
TEST(WebClient, LibcurlIsLoadedAtTheFirstRequestNotBefore) {
    auto curlLoaded = [] {
        // RTLD_NOLOAD only asks whether the library is already in the process. A successful answer
        // still takes a reference, which dlclose gives back so that the probe does not keep the
        // library loaded.
        void* lib = dlopen("libcurl.so.4", RTLD_NOW | RTLD_NOLOAD);
        if (lib) dlclose(lib);
        return lib != nullptr;
    };
    // Loading is a state of the whole process, so the check means something only if no earlier
    // test has sent a request.
    if (curlLoaded()) GTEST_SKIP() << "an earlier test in this process loaded libcurl";
    LocalServer server;
    Engine eng;
    CurlWebClient client;
    EXPECT_EQ(client.InFlight(), 0);
    // With nothing in flight the wait succeeds, and it must not load the library in order to find
    // that out.
    EXPECT_TRUE(client.WaitForReplies());
    EXPECT_FALSE(curlLoaded()) << "loaded with the client";
    Received got;
    client.PostForm(server.Url("/echo"), {{"a", "1"}}, Into(got));
    ASSERT_TRUE(client.WaitForReplies());
    eng.Frame(0.01f);
    ASSERT_TRUE(got.called);
    EXPECT_TRUE(got.reply.ok) << got.reply.error;
    EXPECT_TRUE(curlLoaded());
}

TEST(WebClient, ErrorStatusesOversizedBodiesAndDeadPortsComeBackAsFailures) {
    LocalServer server;
    Engine eng;
    CurlWebClient client;
    struct Case {
        std::string url;
        // Tells whether a whole HTTP reply came back within the limits, not whether its status was
        // a success: a 404 is ok with status 404. Status 0 means that no HTTP reply was received.
        bool ok;
        long status;
        std::string errorPart;
        size_t bodySize;
    };
    // A port nobody listens on: take one from the kernel and close it again.
    int deadPort = 0;
    {
        // The address is zeroed, so its port is 0 and bind picks a free one; getsockname then
        // tells which. The socket never listens and is closed before use, so connecting to that
        // port is refused.
        const int fd = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
        socklen_t len = sizeof addr;
        getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
        deadPort = ntohs(addr.sin_port);
        close(fd);
    }
    // For /big the status 200 is kept, since it arrived before the limit was passed, but the
    // partial body is thrown away.
    const std::vector<Case> cases = {
        {server.Url("/missing"), true, 404, "404", 12},
        {server.Url("/moved"), true, 302, "302", 49},  // a redirect's body is no answer: not followed
        {server.Url("/big"), false, 200, "larger than 65536", 0},
        {server.Url("/fits"), true, 200, "", 64 * 1024},
        {"http://127.0.0.1:" + std::to_string(deadPort) + "/x", false, 0, "", 0},
        {"ftp://127.0.0.1/x", false, 0, "", 0},
    };
    for (const Case& c : cases) {
        Received got;
        client.PostForm(c.url, {{"a", "1"}}, Into(got));
        ASSERT_TRUE(client.WaitForReplies());
        eng.Frame(0.01f);
        ASSERT_TRUE(got.called) << c.url;
        EXPECT_EQ(got.reply.ok, c.ok) << c.url;
        EXPECT_EQ(got.reply.status, c.status) << c.url;
        EXPECT_EQ(got.reply.body.size(), c.bodySize) << c.url;
        // A status outside 200 to 299 must carry an error text even when ok is true, so callers
        // can log the reason in both kinds of failure.
        if (!c.ok || c.status < 200 || c.status >= 300) {
            EXPECT_FALSE(got.reply.error.empty()) << c.url;
        }
        // An empty errorPart is found at position 0 of any string, so those rows do not check the
        // wording.
        EXPECT_NE(got.reply.error.find(c.errorPart), std::string::npos) << c.url << ": " << got.reply.error;
    }
}

TEST(WebClient, AGzipReplyIsDecodedAskedOrNot) {
    LocalServer server;
    Engine eng;
    CurlWebClient client;
    Received got;
    client.PostForm(server.Url("/gzip"), {{"a", "1"}}, Into(got));
    ASSERT_TRUE(client.WaitForReplies());
    eng.Frame(0.01f);
    ASSERT_TRUE(got.called);
    EXPECT_TRUE(got.reply.ok) << got.reply.error;
    EXPECT_EQ(got.reply.status, 200);
    EXPECT_EQ(got.reply.body, R"({"status":"ok","winner_id":1234567,"type":"hour"})");
    std::lock_guard<std::mutex> lock(server.mutex);
    // The handler sends gzip without looking at the request, so the decoded body alone would not
    // show that the client had asked for it.
    EXPECT_NE(server.lastAcceptEncoding.find("gzip"), std::string::npos) << server.lastAcceptEncoding;
}

// An extra certificate file that cannot be read fails every request, with that reason, and sends
// nothing; the start-up line says so instead of promising the system's trust.
TEST(WebClient, AnUnreadableExtraCertificateFileFailsEveryRequestWithItsReason) {
    LocalServer server;
    Engine eng;
    fakes::TempDir dir;
    // Two paths that fail in different ways: one names no file, the other is a directory.
    const std::vector<std::string> files = {dir.File("missing.pem"), dir.path().string()};
    for (const std::string& file : files) {
        SCOPED_TRACE(file);
        // Has to exist before the client, whose constructor writes the line checked below.
        LogCapture log;
        WebClientOptions options;
        options.extraCaFile = file;
        CurlWebClient client(options);
        EXPECT_TRUE(log.Contains("extra certificate file " + file +
                                 " cannot be read; every request fails until it can be read"));
        EXPECT_FALSE(log.Contains("only the system's certificates are trusted"));
        Received got;
        client.PostForm(server.Url("/echo"), {{"a", "1"}}, Into(got));
        ASSERT_TRUE(client.WaitForReplies());
        eng.Frame(0.01f);
        ASSERT_TRUE(got.called);
        EXPECT_FALSE(got.reply.ok);
        EXPECT_NE(got.reply.error.find("cannot be read"), std::string::npos) << got.reply.error;
        EXPECT_NE(got.reply.error.find(file), std::string::npos) << got.reply.error;
    }
    // Every request above went to /echo, the path that counts, so zero shows that they failed
    // before anything was sent.
    EXPECT_EQ(server.hits.load(), 0);
}

TEST(WebClient, ASilentServerIsGivenUpAfterTheTimeOut) {
    fakes::SilentListener silent;
    Engine eng;
    // A limit of half a second in place of the default 30 keeps the test short.
    CurlWebClient client(WebClientOptions{0.5, "", 64 * 1024});
    Received got;
    const auto start = std::chrono::steady_clock::now();
    client.PostForm(silent.Url(), {{"a", "1"}}, Into(got));
    ASSERT_TRUE(client.WaitForReplies());
    const double waited = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    // The lower bound shows that the client really waited instead of failing at once; it sits a
    // little under 0.5 to allow for timer slack.
    EXPECT_GE(waited, 0.4);
    EXPECT_LT(waited, 10.0);  // bounded; the exact figure is the machine's business
    eng.Frame(0.01f);
    ASSERT_TRUE(got.called);
    EXPECT_FALSE(got.reply.ok);
    EXPECT_FALSE(got.reply.error.empty());
}

TEST(WebClient, AReplyForAnEngineThatHasEndedIsDropped) {
    LocalServer server;
    CurlWebClient client;
    bool called = false;
    {
        // The inner scope ends the engine right after the request is sent, while the client,
        // declared outside it, lives on to finish the transfer.
        Engine eng;
        client.PostForm(server.Url("/echo"), {}, [&](const WebReply&) { called = true; });
    }
    ASSERT_TRUE(client.WaitForReplies());
    // A second engine runs a frame so that a reply kept in some shared queue would be delivered
    // here and caught.
    Engine later;
    later.Frame(0.01f);
    EXPECT_FALSE(called);
}

// A certificate file that is a named pipe (or a directory) is not opened: the client is made at
// once, in a child so that a wait for the pipe's writer shows as a failure rather than a hang.
TEST(WebClient, ANamedPipeAsTheExtraCertificateFileIsNotOpened) {
    // The process id in the name keeps test runs going on at the same time apart.
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("vozi-ca-pipe-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    // Opening a pipe for reading normally blocks until something opens it for writing, and nothing
    // here does.
    ASSERT_EQ(mkfifo((dir / "ca.pem").c_str(), 0600), 0);
    for (const std::filesystem::path& ca : {dir / "ca.pem", dir}) {
        const pid_t pid = fork();
        if (pid == 0) {
            CurlWebClient client(WebClientOptions{5, ca.string(), 64 * 1024});
            // Leaves without running the client's destructor or the test framework's exit handlers
            // inherited from the parent, so only construction is measured.
            _exit(0);
        }
        int status = 0;
        bool ended = false;
        // Polls up to 100 times, 50 ms apart, giving the child about five seconds. With WNOHANG,
        // waitpid returns 0 while the child is still running.
        for (int i = 0; i < 100 && !ended; ++i) {
            ended = waitpid(pid, &status, WNOHANG) == pid;
            if (!ended) usleep(50000);
        }
        if (!ended) {
            kill(pid, SIGKILL);
            // Collects the killed child so that it does not remain as a zombie. The flag stays
            // false, so the check below still fails.
            waitpid(pid, &status, 0);
        }
        EXPECT_TRUE(ended && WIFEXITED(status) && WEXITSTATUS(status) == 0) << ca << ": the start waited";
    }
    std::filesystem::remove_all(dir);
}
