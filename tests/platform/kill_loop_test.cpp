// The game killed at random moments, as a phone's system or a player's task manager does it:
// during play (bounded and seeded, so a failure repeats) and within the first milliseconds of a
// start on progress seeded with the sqlite3 shell. Afterwards the file must pass its integrity check,
// stay where it is, and hold every value the game had written before the kill.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sqlite3.h>
#include <sys/inotify.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace fs = std::filesystem;

namespace {

struct TempDir {
    fs::path path;
    TempDir() {
        std::string t = (fs::temp_directory_path() / "vozi-kill-XXXXXX").string();
        if (!mkdtemp(t.data())) ADD_FAILURE() << "mkdtemp failed";
        path = t;
    }
    ~TempDir() {
        std::error_code ec;
        fs::remove_all(path, ec);
    }
};

// Starts vozi with `args`, its output thrown away; the process id.
pid_t Start(const std::vector<std::string>& args) {
    std::vector<std::string> all = {VOZI_BINARY};
    all.insert(all.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (auto& a : all) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = -1;
    if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ) != 0) pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    return pid;
}

// Kills `pid` after `delay` (or finds it already ended); whether it was killed.
bool KillAfter(pid_t pid, std::chrono::microseconds delay) {
    std::this_thread::sleep_for(delay);
    kill(pid, SIGKILL);
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFSIGNALED(status);
}

// Kills `pid` in the middle of a transaction in the rollback journal's mode: the moment the database
// file is written while its journal exists, which is when SQLite has saved the old pages and begun
// overwriting them (or after `atMost`). Whether it was killed.
bool KillMidTransaction(pid_t pid, int watch, std::chrono::milliseconds atMost) {
    const auto end = std::chrono::steady_clock::now() + atMost;
    bool journal = false, seen = false;
    while (!seen && std::chrono::steady_clock::now() < end) {
        pollfd p{watch, POLLIN, 0};
        if (poll(&p, 1, 5) <= 0) continue;
        alignas(inotify_event) char buf[4096];
        const ssize_t n = read(watch, buf, sizeof buf);
        for (ssize_t at = 0; n > 0 && at < n;) {
            auto* e = reinterpret_cast<inotify_event*>(buf + at);
            const std::string name = e->len ? e->name : "";
            if (name == "progress.db-journal") journal = (e->mask & IN_DELETE) == 0;
            if (name == "progress.db" && (e->mask & IN_MODIFY) && journal) seen = true;
            at += static_cast<ssize_t>(sizeof(inotify_event) + e->len);
        }
    }
    return KillAfter(pid, std::chrono::microseconds(0));
}

class Db {
public:
    explicit Db(const fs::path& file) { sqlite3_open_v2(file.c_str(), &db_, SQLITE_OPEN_READONLY, nullptr); }
    ~Db() { sqlite3_close(db_); }
    std::string One(const std::string& sql) {
        sqlite3_stmt* st = nullptr;
        std::string out = "<error>";
        if (sqlite3_prepare_v2(db_, sql.c_str(), -1, &st, nullptr) == SQLITE_OK) {
            int rc = sqlite3_step(st);
            if (rc == SQLITE_ROW) {
                auto t = sqlite3_column_text(st, 0);
                out = t ? reinterpret_cast<const char*>(t) : "";
            } else if (rc == SQLITE_DONE) {
                out = "<no row>";
            }
        }
        sqlite3_finalize(st);
        return out;
    }
    long Int(const std::string& key) {
        const std::string v = One("SELECT value FROM prefs WHERE key = '" + key + "' AND type = 'int'");
        return v.empty() || v[0] == '<' ? -1 : std::stol(v);
    }

private:
    sqlite3* db_ = nullptr;
};

bool MovedAside(const fs::path& dir) {
    for (auto& e : fs::directory_iterator(dir))
        if (e.path().filename().string().rfind("progress.db.corrupt-", 0) == 0) return true;
    return false;
}

// Attempts whose start the event log holds ("GameStart" and "GameContinue" are sent right after
// "gameTimes" is written, so each one logged is a write that must be in the file).
long LoggedAttempts(const fs::path& events) {
    std::ifstream in(events);
    long n = 0;
    for (std::string line; std::getline(in, line);) {
        auto j = nlohmann::json::parse(line, nullptr, false);
        if (j.is_discarded() || !j.contains("name")) continue;  // a line cut by the kill
        const std::string name = j["name"].get<std::string>();
        n += name.rfind("GameStart", 0) == 0 || name.rfind("GameContinue", 0) == 0;
    }
    return n;
}
}  // namespace

TEST(KillLoop, PlayKilledAtRandomMomentsKeepsEveryWriteAndAHealthyFile) {
    TempDir dir;
    // Endless starts and restarts: the start control, taps to turn, the clock moved on so that
    // energy comes back, and the game-over countdown starting the next attempt.
    const fs::path script = dir.path / "play.txt";
    {
        std::ofstream s(script);
        for (int t = 1; t < 4000; t += 3)
            s << "at " << t - 0.5 << " click TutorialCover\nat " << t << " click startBtn\nat " << t + 1
              << " tap\n";
        for (int t = 5; t < 4000; t += 20) s << "at " << t << " clock +300\n";
    }
    const fs::path data = dir.path / "data";
    std::mt19937 random(20261225);
    // The sanitizer build runs a few times slower: the same moments of play come later.
    const int slow = std::getenv("VOZI_SANITIZED") ? 4 : 1;
    std::uniform_int_distribution<int> delayMs(30 * slow, 400 * slow);
    long seenGameTimes = -1, seenZombies = -1, seenTickets = -1;  // -1: not written yet
    int killed = 0;
    for (int round = 0; round < 16; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        const pid_t pid = Start({"--headless", "--data-dir", data.string(), "--scene", "2", "--seed",
                                 std::to_string(round), "--script", script.string()});
        ASSERT_GT(pid, 0);
        killed += KillAfter(pid, std::chrono::milliseconds(delayMs(random)));
        if (!fs::exists(data / "progress.db")) continue;  // killed before the store was made
        ASSERT_FALSE(MovedAside(data));
        Db db(data / "progress.db");
        ASSERT_EQ(db.One("PRAGMA integrity_check"), "ok");
        const long gameTimes = db.Int("gameTimes"), zombies = db.Int("zombiesNum"),
                   tickets = db.Int("ticketsNum");
        // Nothing written before the kill goes backwards...
        EXPECT_GE(gameTimes, seenGameTimes);
        EXPECT_GE(zombies, seenZombies);
        EXPECT_GE(tickets, seenTickets);
        // ...and every attempt the event log saw start is counted.
        EXPECT_GE(gameTimes, LoggedAttempts(data / "events.jsonl"));
        seenGameTimes = std::max(seenGameTimes, gameTimes);
        seenZombies = std::max(seenZombies, zombies);
        seenTickets = std::max(seenTickets, tickets);
    }
    EXPECT_GE(killed, 12) << "most runs should still be playing when killed";
    EXPECT_GT(seenGameTimes, 0) << "no attempt was ever started";
}

namespace {
// A short run after the kills: whether it saved to the file (and not to memory only).
::testing::AssertionResult NextStartSaves(const fs::path& data, const fs::path& logFile) {
    const pid_t pid =
        Start({"--headless", "--data-dir", data.string(), "--max-seconds", "0.3", "--log", logFile.string()});
    int status = 0;
    waitpid(pid, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return ::testing::AssertionFailure() << "the run failed";
    std::ifstream log(logFile);
    std::stringstream text;
    text << log.rdbuf();
    fs::remove(logFile);
    if (text.str().find("store " + (data / "progress.db").string()) == std::string::npos ||
        text.str().find("kept in memory") != std::string::npos)
        return ::testing::AssertionFailure() << text.str();
    if (Db(data / "progress.db").One("PRAGMA integrity_check") != "ok")
        return ::testing::AssertionFailure() << "the file fails its integrity check";
    return ::testing::AssertionSuccess();
}

void SeedWithTheShell(const fs::path& db) {
    sqlite3* h = nullptr;
    sqlite3_open(db.c_str(), &h);
    sqlite3_exec(h,
                 "CREATE TABLE prefs(key TEXT PRIMARY KEY, type TEXT NOT NULL CHECK (type IN "
                 "('int','string')), value NOT NULL);"
                 "INSERT INTO prefs VALUES('levelNum','int',5), ('zombiesNum','int',0),"
                 "('ticketsNum','int',3), ('energyNum','int',1), ('lastScene','int',1);",
                 nullptr, nullptr, nullptr);
    sqlite3_close(h);
}
}  // namespace

TEST(KillLoop, AStartKilledInItsFirstMillisecondsNeverStopsSaving) {
    TempDir dir;
    std::mt19937 random(1225);
    std::uniform_int_distribution<int> delayUs(0, 30000);
    const int watch = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    ASSERT_GE(watch, 0);
    // Each round a first run (an empty directory) or a run on a file seeded with the sqlite3 shell
    // in its default journal mode, killed either at a random moment of its first 30 ms or the moment
    // a transaction opens its journal; then the next start must save.
    for (int round = 0; round < 24; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        const fs::path data = dir.path / ("data" + std::to_string(round));
        fs::create_directories(data);
        const bool seeded = round % 4 >= 2;
        if (seeded) SeedWithTheShell(data / "progress.db");
        const int w = inotify_add_watch(watch, data.c_str(), IN_CREATE | IN_MODIFY | IN_DELETE);
        ASSERT_GE(w, 0);
        const pid_t pid = Start({"--headless", "--data-dir", data.string(), "--max-seconds", "30"});
        ASSERT_GT(pid, 0);
        if (round % 2 == 0)
            KillAfter(pid, std::chrono::microseconds(delayUs(random)));
        else
            KillMidTransaction(pid, watch, std::chrono::milliseconds(300));
        inotify_rm_watch(watch, w);
        ASSERT_FALSE(MovedAside(data));
        EXPECT_TRUE(NextStartSaves(data, dir.path / "next.log"));
        if (seeded) {
            Db db(data / "progress.db");
            EXPECT_EQ(db.Int("levelNum"), 5);
            EXPECT_EQ(db.Int("ticketsNum"), 3);
        }
        EXPECT_FALSE(MovedAside(data));
    }
    close(watch);
}
