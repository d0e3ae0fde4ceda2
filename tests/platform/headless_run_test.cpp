// The vozi program run headless, as a player's machine or CI runs it.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <random>
#include <sstream>

#include "fakes/SmallFileSystem.h"
#include "platform/PrefsFile.h"
#include "platform/headless/SceneDump.h"

namespace fs = std::filesystem;

namespace {
// What one finished command left behind. exitCode is -1 when the command could not be started or
// did not end with a normal exit, so it can't be mistaken for a 0, 1 or 2 that a test expects.
struct RunResult {
    int exitCode;
    std::string output;
};

// Runs one command through the shell and waits for its end. With withBinary false, args is the
// whole command line, so a test can put timeout or sh -c in front of the program. Because a shell
// splits the line, quotes in args work: --seed ' -5' arrives as one value with its leading space.
// 2>&1 puts error messages into the same output.
RunResult RunVozi(const std::string& args, bool withBinary = true) {
    std::string cmd = (withBinary ? std::string(VOZI_BINARY) + " " : std::string()) + args + " 2>&1";
    RunResult r{-1, ""};
    FILE* p = popen(cmd.c_str(), "r");
    if (!p) return r;
    char buf[4096];
    // The pipe is read to its end before pclose: pclose waits for the command, and a command
    // blocked on a full pipe would not end.
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, p)) > 0) r.output.append(buf, n);
    int status = pclose(p);
    r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
}

// A file that can't be opened reads as an empty string. The JSON readers below turn that into a
// discarded value instead of an exception.
std::string ReadFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

using vozi::testing::StoredInt;

// Comparing with the empty string makes a failure print SQLite's own message. ASSERT_EQ needs a
// function that returns void, and a failure leaves this helper, not the test that called it.
void Exec(const fs::path& db, const std::string& sql) { ASSERT_EQ(vozi::testing::RunSql(db, sql), ""); }

// Gives a test its own empty data directory and removes it afterwards. The name holds the process
// id and the test's name, so tests running side by side in several processes don't share a lock or
// a database.
struct HeadlessRun : ::testing::Test {
    fs::path dir;
    void SetUp() override {
        dir = fs::temp_directory_path() / ("vozi-run-" + std::to_string(::getpid()) + "-" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // A directory of the same name can be left over from an ended process whose id was used
        // again; its files would make a first run look like a later one.
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }
    std::string DataDir() const { return "--data-dir " + dir.string(); }
};
}  // namespace

TEST_F(HeadlessRun, AFirstRunSeedsTheStoreAndReportsTheAppStart) {
    auto r = RunVozi("--headless " + DataDir() + " --max-seconds 2 --seed 7");
    ASSERT_EQ(r.exitCode, 0) << r.output;
    fs::path db = dir / "progress.db";
    ASSERT_TRUE(fs::exists(db));
    EXPECT_EQ(StoredInt(db, "levelNum"), 1);
    EXPECT_EQ(StoredInt(db, "zombiesNum"), 20);
    EXPECT_EQ(StoredInt(db, "ticketsNum"), 1);
    EXPECT_EQ(StoredInt(db, "isLogEnable"), 1);
    std::string events = ReadFile(dir / "events.jsonl");
    bool sawAppStart = false;
    std::istringstream lines(events);
    for (std::string line; std::getline(lines, line);) {
        // The third argument turns exceptions off: a broken line becomes a discarded value, and
        // the assertion below can print the line itself.
        auto j = nlohmann::json::parse(line, nullptr, false);
        ASSERT_FALSE(j.is_discarded()) << line;
        // On a non-const JSON object, [] adds a null for a missing key, so an event without a
        // "log" field compares unequal and is passed over.
        if (j["name"] == "AppStart" && j["log"] == "social") sawAppStart = true;
    }
    EXPECT_TRUE(sawAppStart) << events;
    EXPECT_TRUE(fs::exists(dir / "vozi.log"));
}

TEST_F(HeadlessRun, SeededValuesAreKeptOrRepairedAtStart) {
    // This short run creates the prefs table; the rows below could not be inserted without it.
    ASSERT_EQ(RunVozi("--headless " + DataDir() + " --max-seconds 0.5").exitCode, 0);
    Exec(dir / "progress.db",
         "INSERT OR REPLACE INTO prefs VALUES('zombiesNum','int',0);"
         "INSERT OR REPLACE INTO prefs VALUES('levelNum','int',-1);");
    ASSERT_EQ(RunVozi("--headless " + DataDir() + " --max-seconds 0.5").exitCode, 0);
    // Zero is a count a player can really reach, so it must not be filled up to the starting 20
    // again. The -1 is no level, and the start puts 1 in its place.
    EXPECT_EQ(StoredInt(dir / "progress.db", "zombiesNum"), 0);
    EXPECT_EQ(StoredInt(dir / "progress.db", "levelNum"), 1);
}

TEST_F(HeadlessRun, ACorruptDatabaseIsMovedAsideAndTheRunGoesOn) {
    {
        // The inner block closes the stream, so the bytes are in the file before the program opens
        // it.
        std::ofstream junk(dir / "progress.db", std::ios::binary);
        // A fixed seed makes the same 8192 bytes at each run, so a failure can be repeated.
        std::mt19937 gen(3);
        for (int i = 0; i < 8192; ++i) junk.put(static_cast<char>(gen() & 0xff));
    }
    auto r = RunVozi("--headless " + DataDir() + " --max-seconds 1");
    ASSERT_EQ(r.exitCode, 0) << r.output;
    bool movedAside = false;
    // rfind with position 0 tests only the start of the name, which leaves the rest after
    // "corrupt-" open.
    for (auto& e : fs::directory_iterator(dir))
        if (e.path().filename().string().rfind("progress.db.corrupt-", 0) == 0) movedAside = true;
    EXPECT_TRUE(movedAside);
    // A new database stands under the usual name again, seeded as on a first run.
    EXPECT_EQ(StoredInt(dir / "progress.db", "levelNum"), 1);
}

TEST_F(HeadlessRun, BadOptionsAndBadScriptsStopBeforeTheRun) {
    std::ofstream(dir / "bad.txt") << "at 1 tap\nat 2 fly\n";
    std::ofstream(dir / "hex.txt") << "at 0x10 tap\n";
    // Opening a pipe for writing waits until someone reads it, so the --log case below would hang
    // if the program opened the file before looking at its kind.
    ASSERT_EQ(mkfifo((dir / "pipe").c_str(), 0600), 0);
    std::ofstream(dir / "jpg.txt") << "at 1 screenshot x.jpg\n";
    std::ofstream(dir / "far.txt") << "at 1 tap\nat 2 clock +9223372036854775807\n";
    std::ofstream(dir / "negative-seed.replay") << "vozi-replay 1\nseed -1\nclock 1797983999\n";
    std::ofstream(dir / "far-clock.replay") << "vozi-replay 1\nseed 1\nclock 9223372036854775807\n";
    std::ofstream(dir / "far-frame-clock.replay")
        << "vozi-replay 1\nseed 1\nclock 1797983999\nframe 3 clock -9223372036854775808\n";
    // args goes through the shell after the data directory option; message is a part of the
    // expected output, not the whole of it.
    struct Case {
        std::string args;
        std::string message;
    };
    const Case cases[] = {
        {"--headless --seed banana", "--seed needs a whole number"},
        {"--headless --scene 5", "--scene must be 0, 1 or 2"},
        {"--headless --max-seconds", "needs a value"},
        {"--headless --frobnicate", "unknown option '--frobnicate'"},
        {"--headless --script " + (dir / "missing.txt").string(), "cannot read script"},
        {"--headless --script " + (dir / "bad.txt").string(), "line 2: unknown command 'fly'"},
        {"--headless --seed ' -5'", "--seed needs a whole number"},
        {"--headless --seed +5", "--seed needs a whole number"},
        {"--headless --max-seconds 0x10", "--max-seconds needs a number of seconds"},
        {"--headless --max-seconds 1e3", "--max-seconds needs a number of seconds"},
        {"--headless --window 100x100junk", "--window needs WIDTHxHEIGHT"},
        {"--headless --window ' 100x100'", "--window needs WIDTHxHEIGHT"},
        {"--headless --script " + dir.string(), "is not a regular file"},
        {"--headless --data-dir --seed", "--data-dir needs a value, got '--seed'"},
        {"--headless --frame-stats " + (dir / "stats.json").string(), "--frame-stats needs a window"},
        {"--headless --script " + (dir / "hex.txt").string(), "line 1: bad time '0x10'"},
        {"--headless --script " + (dir / "jpg.txt").string(), "line 1: a screenshot is a .png file"},
        {"--headless --script " + (dir / "far.txt").string(), "line 2: bad clock advance"},
        {"--headless --replay " + (dir / "negative-seed.replay").string(), "line 2: bad seed"},
        {"--headless --replay " + (dir / "far-clock.replay").string(), "line 3: bad clock"},
        {"--headless --replay " + (dir / "far-frame-clock.replay").string(), "line 4: bad clock value"},
        {"--headless --log " + (dir / "pipe").string(), "pipe is not a regular file"},
        {"--headless --record " + dir.string(), "is not a regular file"},
    };
    // EXPECT instead of ASSERT lets the remaining cases run after one fails, and c.args in the
    // message tells which one it was.
    for (const auto& c : cases) {
        auto r = RunVozi(DataDir() + " " + c.args);
        EXPECT_NE(r.exitCode, 0) << c.args;
        EXPECT_NE(r.output.find(c.message), std::string::npos) << c.args << "\n" << r.output;
    }
    EXPECT_FALSE(fs::exists(dir / "progress.db"));  // the run never started
    // Had "--seed" been taken as the value of --data-dir, a directory of that name would stand in
    // the test's working directory.
    EXPECT_FALSE(fs::exists("--seed"));
    auto help = RunVozi("--help");
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_NE(help.output.find("--max-seconds"), std::string::npos);
}

TEST_F(HeadlessRun, ASecondCopyOnTheSameDataDirectorySaysSoAndStops) {
    // The first copy holds the directory's lock (as a running game does).
    int fd = open((dir / "vozi.lock").c_str(), O_RDWR | O_CREAT, 0644);
    ASSERT_GE(fd, 0);
    // An flock lock belongs to the opened file, so the program, which opens the lock file for
    // itself, is kept out although the test started it. LOCK_NB makes a lock already taken fail
    // here instead of waiting.
    ASSERT_EQ(flock(fd, LOCK_EX | LOCK_NB), 0);
    auto second = RunVozi("--headless " + DataDir() + " --max-seconds 0.5");
    EXPECT_NE(second.exitCode, 0);
    EXPECT_NE(second.output.find("another copy of the game is using the data directory " + dir.string()),
              std::string::npos)
        << second.output;
    EXPECT_FALSE(fs::exists(dir / "progress.db"));
    // The lock goes when the last copy of the descriptor is closed. The command started above
    // inherited one, but RunVozi has waited for its end, so this close frees the lock.
    close(fd);
    // Once it is gone the next copy runs.
    auto third = RunVozi("--headless " + DataDir() + " --max-seconds 0.5");
    EXPECT_EQ(third.exitCode, 0) << third.output;
    EXPECT_EQ(StoredInt(dir / "progress.db", "levelNum"), 1);
}

// The first copy runs on; the lock file turned into a directory before it started, or deleted
// while it runs, lets no second copy in.
TEST_F(HeadlessRun, ALockFileThatIsADirectoryOrIsDeletedLetsNoSecondCopyIn) {
    for (const bool deleted : {false, true}) {
        SCOPED_TRACE(deleted ? "deleted while the first copy runs" : "a directory");
        // Each round starts from an empty directory: progress.db is the sign that the first copy
        // is up, and the one from the round before would give it too early.
        fs::remove_all(dir);
        fs::create_directories(dir);
        if (!deleted) fs::create_directory(dir / "vozi.lock");
        const std::string vozi = std::string(VOZI_BINARY) + " --headless " + DataDir();
        // The shell starts the first copy in the background and prints its process id. The copy's
        // own output goes to /dev/null, so it doesn't hold the pipe open and pclose returns while
        // it runs on.
        FILE* first = popen((vozi + " --max-seconds 100000 --log " + (dir / "first.log").string() +
                             " >/dev/null 2>&1 & echo $!")
                                .c_str(),
                            "r");
        ASSERT_NE(first, nullptr);
        int pid = 0;
        ASSERT_EQ(fscanf(first, "%d", &pid), 1);
        pclose(first);
        // Waits at most 500 times 20 ms, which is 10 seconds. A copy that is refused the directory
        // creates no progress.db, so the file shows that the first one got past the lock.
        for (int i = 0; i < 500 && !fs::exists(dir / "progress.db"); ++i) usleep(20000);
        ASSERT_TRUE(fs::exists(dir / "progress.db")) << "the first copy did not start";
        // The deletion has to come after the start, or the first copy would simply create the lock
        // file itself.
        if (deleted) fs::remove(dir / "vozi.lock");
        // vozi already begins with the program's path, hence false for withBinary.
        auto second = RunVozi(vozi + " --max-seconds 0.5", false);
        EXPECT_EQ(second.exitCode, 1) << second.output;
        EXPECT_NE(second.output.find("another copy of the game is using the data directory " + dir.string()),
                  std::string::npos)
            << second.output;
        // The shell was the parent of this process, so waitpid can't be used on it. Signal 0 sends
        // nothing and only asks whether the process is there. After about 4 seconds SIGKILL ends
        // it, so that it doesn't write into the directory of the next round.
        kill(pid, SIGTERM);
        for (int i = 0; i < 200 && kill(pid, 0) == 0; ++i) usleep(20000);
        if (kill(pid, 0) == 0) kill(pid, SIGKILL);
    }
}

TEST_F(HeadlessRun, ARunThatCannotSaveSaysSoOnStandardErrorAndOnTheStartPanel) {
    // No directory can be made below a regular file, whoever runs the test. Taking away write
    // permission would not stop the root user.
    std::ofstream(dir / "plain-file") << "not a directory";
    const fs::path dump = dir / "start.json";
    std::ofstream(dir / "s.txt") << "at 1 dump " << dump.string() << "\nat 1.1 quit\n";
    // No --log: the only word the player gets is on standard error and on screen.
    auto r = RunVozi("--headless --data-dir " + (dir / "plain-file" / "vozi").string() +
                     " --scene 2 --script " + (dir / "s.txt").string());
    ASSERT_EQ(r.exitCode, 0) << r.output;
    EXPECT_NE(r.output.find("progress will not be saved this time"), std::string::npos) << r.output;
    auto j = nlohmann::json::parse(ReadFile(dump), nullptr, false);
    ASSERT_FALSE(j.is_discarded());
    std::string notice;
    // value() gives an empty text for an object that has none, where a plain lookup could leave a
    // null that doesn't convert to a string.
    for (auto& o : j["objects"])
        if (o["name"] == "ProgressNotSavedTxt") notice = o.value("text", "");
    EXPECT_EQ(notice, "Progress will not be saved this time");

    // A run that saves shows no such notice.
    auto saved = RunVozi("--headless " + DataDir() + " --scene 2 --script " + (dir / "s.txt").string());
    // The same script writes to the same dump file, so the check below reads the second run's
    // screen.
    ASSERT_EQ(saved.exitCode, 0) << saved.output;
    EXPECT_EQ(saved.output.find("will not be saved"), std::string::npos) << saved.output;
    EXPECT_EQ(ReadFile(dump).find("ProgressNotSavedTxt"), std::string::npos);
}

TEST_F(HeadlessRun, NamedPipesInTheDataDirectoryNeverHoldUpTheRun) {
    // Where the game keeps its files, named pipes instead: each is refused, none is opened.
    for (const char* name : {"progress.db", "settings.json", "vozi.log", "events.jsonl", "vozi.lock"})
        ASSERT_EQ(mkfifo((dir / name).c_str(), 0600), 0) << name;
    // timeout has to stand before the program's path, so the whole command is given here and
    // withBinary is false.
    auto r = RunVozi(
        "timeout 20 " + std::string(VOZI_BINARY) + " --headless " + DataDir() + " --max-seconds 1 --seed 3",
        /*withBinary=*/false);
    EXPECT_EQ(r.exitCode, 0) << r.output;  // 124 when it hung
    EXPECT_NE(r.output.find("progress will not be saved this time"), std::string::npos) << r.output;
    for (const char* name : {"progress.db", "settings.json", "vozi.log", "events.jsonl"})
        EXPECT_TRUE(fs::is_fifo(dir / name)) << name << " was replaced";
}

TEST_F(HeadlessRun, AScriptCanSetTheClockDumpTheSceneAndQuit) {
    fs::path dump = dir / "state.json";
    // There is no --max-seconds, so the quit at 1.5 ends the run, and the tap at 9 must not keep
    // it going. The clock set to 08:30:00 and moved on by 60 seconds should read 08:31:00 in the
    // dump.
    std::ofstream(dir / "s.txt") << "at 0 clock 2026-12-24T08:30:00\nat 0.5 clock +60\nat 1 dump "
                                 << dump.string() << "\nat 1.5 quit\nat 9 tap\n";
    auto r = RunVozi("--headless " + DataDir() + " --scene 0 --script " + (dir / "s.txt").string());
    ASSERT_EQ(r.exitCode, 0) << r.output;
    auto j = nlohmann::json::parse(ReadFile(dump), nullptr, false);
    ASSERT_FALSE(j.is_discarded());
    EXPECT_EQ(j["clock"], "2026-12-24T08:31:00");
    EXPECT_TRUE(j["objects"].is_array());
    // The margin allows for a frame: at 60 frames a second one lasts about 0.017 seconds.
    EXPECT_NEAR(j["time"].get<double>(), 1.0, 0.02);
}

namespace {
// Every row of the prefs table, as text, in key order.
std::string PrefsRows(const fs::path& db) {
    // Opened read-only, so a missing database is not created by looking at it; the result is then
    // an empty string.
    sqlite3* h = nullptr;
    std::string out;
    if (sqlite3_open_v2(db.c_str(), &h, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(h, "SELECT key, type, value FROM prefs ORDER BY key", -1, &st, nullptr);
        // st stays null when the statement can't be prepared, for example without a prefs table.
        // The loop is then skipped, and finalizing null does nothing.
        while (st && sqlite3_step(st) == SQLITE_ROW) {
            for (int c = 0; c < 3; ++c) {
                // SQLite converts numbers to text here and gives a null pointer for an SQL NULL,
                // which is written as nothing. A row becomes, for example, "levelNum|int|1" and a
                // newline.
                const unsigned char* t = sqlite3_column_text(st, c);
                out += t ? reinterpret_cast<const char*>(t) : "";
                out += c < 2 ? "|" : "\n";
            }
        }
        sqlite3_finalize(st);
    }
    // A handle must be closed even when opening it failed, so this stands outside the if.
    sqlite3_close(h);
    return out;
}
}  // namespace

TEST_F(HeadlessRun, AReplayReachesTheSameStateAsTheRecordedRun) {
    // Two data directories, so the replay starts without any progress that the recorded run saved.
    fs::path a = dir / "a", b = dir / "b";
    fs::create_directories(a);
    fs::create_directories(b);
    std::ofstream(dir / "play.txt") << "at 1.5 tap\nat 2 back\nat 2.5 clock 2026-12-24T08:30:00\nat 3 tap\n"
                                    << "at 4 dump " << (a / "dump.json").string() << "\nat 4.05 quit\n";
    // This script holds no input, only the dump and the quit at the same times as in play.txt.
    // Taps, the back key and the clock change can reach the second run only through the recording.
    std::ofstream(dir / "watch.txt") << "at 4 dump " << (b / "dump.json").string() << "\nat 4.05 quit\n";
    auto rec = RunVozi("--headless --data-dir " + a.string() + " --seed 99 --record " +
                       (dir / "rec.txt").string() + " --script " + (dir / "play.txt").string());
    ASSERT_EQ(rec.exitCode, 0) << rec.output;
    std::string recording = ReadFile(dir / "rec.txt");
    EXPECT_NE(recording.find("seed 99"), std::string::npos);
    EXPECT_NE(recording.find(" down "), std::string::npos);
    EXPECT_NE(recording.find(" back"), std::string::npos);
    EXPECT_NE(recording.find(" clock "), std::string::npos);

    // No --seed is given: the random numbers have to follow from the "seed 99" in the recording.
    auto play = RunVozi("--headless --data-dir " + b.string() + " --replay " + (dir / "rec.txt").string() +
                        " --script " + (dir / "watch.txt").string());
    ASSERT_EQ(play.exitCode, 0) << play.output;
    EXPECT_EQ(ReadFile(a / "dump.json"), ReadFile(b / "dump.json"));
    EXPECT_EQ(PrefsRows(a / "progress.db"), PrefsRows(b / "progress.db"));
    // Two databases that can't be read would also compare equal, as two empty strings, so there
    // must be rows.
    EXPECT_FALSE(PrefsRows(a / "progress.db").empty());

    std::ofstream(dir / "bad.rec") << "vozi-replay 1\nseed 1\nclock 5\nframe 10 wiggle\n";
    auto bad = RunVozi("--headless --data-dir " + b.string() + " --replay " + (dir / "bad.rec").string());
    EXPECT_NE(bad.exitCode, 0);
    EXPECT_NE(bad.output.find("line 4: unknown input 'wiggle'"), std::string::npos) << bad.output;
}

namespace {
// The named objects of a scene dump.
std::map<std::string, nlohmann::json> DumpObjects(const fs::path& dump) {
    // Keyed by name: emplace keeps the first of several objects with the same name. A missing or
    // broken dump gives an empty map, so lookups with count() find nothing.
    std::map<std::string, nlohmann::json> out;
    auto j = nlohmann::json::parse(ReadFile(dump), nullptr, false);
    if (j.is_discarded()) return out;
    for (const auto& o : j["objects"]) out.emplace(o["name"].get<std::string>(), o);
    return out;
}
}  // namespace

// A scripted session with the single ad network chosen and its house ads filled: the endless
// level's game over shows an interstitial; from the energy meter's dialog a video closed half-way
// pays nothing and leaves the video button cooling down; a minute later a video watched to its end
// fills the meter.
TEST_F(HeadlessRun, WithTheDirectNetworkAVideoPaysOnlyAtItsEndAndThenCoolsDown) {
    std::ofstream(dir / "settings.json") << R"({"adNetwork": "direct", "simulatedAdFill": "on"})";
    // Creates the prefs table that the next step writes to. settings.json is already there, so
    // this run too starts with the chosen network.
    ASSERT_EQ(RunVozi("--headless " + DataDir() + " --max-seconds 0.3").exitCode, 0);
    // The moment of the script's first clock line, taken as UTC. The stored energy time starts
    // here as well, and the check at the end counts from it.
    const long long start = 1798113540;  // 2026-12-24 11:59:00
    Exec(dir / "progress.db",
         "INSERT OR REPLACE INTO prefs VALUES('levelNum','int',1000);"
         "INSERT OR REPLACE INTO prefs VALUES('hasClickRaffleBtn','int',1);"
         "INSERT OR REPLACE INTO prefs VALUES('energyNum','int',1);"
         "INSERT OR REPLACE INTO prefs VALUES('lastGetEnergyTs','string','" +
             std::to_string(start) + "');");
    const auto at = [&](const char* name) { return (dir / name).string(); };
    // The first video opens at 13.5 and is closed at 18, after 4.5 seconds; the second opens at 22
    // and is closed at 33, after 11. The +60 at 20 lies between them to carry the clock past the
    // cooling down.
    std::ofstream(dir / "s.txt")
        << "at 0 clock 2026-12-24T11:59:00\nat 1.2 click TutorialCover\nat 2 click startBtn\n"
        << "at 11 dump " << at("over.json") << "\nat 12 click HouseAdClose\n"
        << "at 12.5 click EnergyView\nat 13 dump " << at("offer.json") << "\n"
        << "at 13.5 click GetEnergyVideoBtn\nat 18 click HouseAdClose\n"
        << "at 18.5 click EnergyView\nat 19 dump " << at("cold.json") << "\n"
        << "at 19.5 click DialogRewardClose\nat 20 clock +60\n"
        << "at 21 click EnergyView\nat 21.5 dump " << at("again.json") << "\n"
        << "at 22 click GetEnergyVideoBtn\nat 33 click HouseAdClose\n"
        << "at 33.5 dump " << at("paid.json") << "\nat 33.6 quit\n";
    auto r = RunVozi("--headless " + DataDir() + " --seed 1 --script " + at("s.txt"));
    ASSERT_EQ(r.exitCode, 0) << r.output;
    const std::string log = ReadFile(dir / "vozi.log");
    // A click on a name that matched no button would be logged. Without this check a missed click
    // could look like a fault in the ads or the energy.
    EXPECT_EQ(log.find("no active button"), std::string::npos) << log;

    auto over = DumpObjects(dir / "over.json");
    EXPECT_TRUE(over.count("HouseAd") && over.count("gameFinishPanel")) << "the game over's interstitial";
    EXPECT_NE(ReadFile(dir / "events.jsonl").find("\"InterstitialShow\""), std::string::npos);

    // Puts the label and the state of the button into one string, so one comparison covers both.
    // The map is not const because [] may add an entry; an absent button then reads as off.
    const auto video = [](std::map<std::string, nlohmann::json>& d) {
        return d["GetEnergyVideoBtnTxt"]["text"].get<std::string>() +
               (d["GetEnergyVideoBtn"]["interactable"] ? " on" : " off");
    };
    auto offer = DumpObjects(dir / "offer.json"), cold = DumpObjects(dir / "cold.json"),
         again = DumpObjects(dir / "again.json");
    EXPECT_EQ(video(offer), "Watch a video\nFull energy on");
    EXPECT_EQ(video(cold), "No video yet\nTry again soon off");
    EXPECT_EQ(cold["GetEnergyVideoBtnTxt"]["color"], nlohmann::json::array({0.0, 0.0, 0.0, 1.0}));
    // The stored energy was 1 and the attempt used it, so 0 shows that the closed video added
    // nothing.
    EXPECT_EQ(cold["EnergyNumTxt"]["text"], "0 / 9") << "the video closed half-way paid nothing";
    EXPECT_EQ(video(again), "Watch a video\nFull energy on");
    auto paid = DumpObjects(dir / "paid.json");
    EXPECT_EQ(paid["EnergyNumTxt"]["text"], "9 / 9");

    EXPECT_EQ(StoredInt(dir / "progress.db", "energyNum"), 9);
    const std::string rows = PrefsRows(dir / "progress.db");
    const auto stamp = rows.find("lastCloseRewardVideoTs|string|");
    ASSERT_NE(stamp, std::string::npos) << rows;
    // The searched text "lastCloseRewardVideoTs|string|" is 30 characters long, so the value
    // starts there; stoll stops at the newline after it.
    const long long closed = std::stoll(rows.substr(stamp + 30));
    // 33 seconds of script time plus the added minute: 1798113540 + 93 = 1798113633. One second
    // more is accepted for the moment the close takes effect.
    EXPECT_GE(closed, start + 60 + 33);  // the second video closed at 12:00:33
    EXPECT_LE(closed, start + 60 + 34);
}

namespace {
// The first object of a dump whose path ends with `suffix`, or null.
const nlohmann::json* DumpObject(const nlohmann::json& dump, const std::string& suffix) {
    // The returned pointer points into dump, so it is good only until that value is changed or
    // reassigned, as the test below does with j.
    for (const auto& o : dump["objects"]) {
        const std::string path = o.value("path", "");
        // The length is compared first, because the subtraction is unsigned and would wrap round
        // for a path shorter than the suffix.
        if (path.size() >= suffix.size() &&
            path.compare(path.size() - suffix.size(), suffix.size(), suffix) == 0)
            return &o;
    }
    return nullptr;
}
nlohmann::json ReadDump(const fs::path& p) { return nlohmann::json::parse(ReadFile(p), nullptr, false); }
}  // namespace

TEST_F(HeadlessRun, TheRoadOfAnAttemptRunsThroughTheStageSelectScreenByScript) {
    // A first run opens the play scene; once a level has been played the screen to come back to
    // is the stage select.
    ASSERT_EQ(RunVozi("--headless " + DataDir() + " --max-seconds 0.5").exitCode, 0);
    EXPECT_EQ(StoredInt(dir / "progress.db", "lastScene"), 2);
    // Level 1 is passed with two stars and level 2 is open without any. The 25 in zombiesNum is
    // more than the 20 that level 4 asks for, so its button can offer the unlocking.
    Exec(dir / "progress.db",
         "INSERT OR REPLACE INTO prefs VALUES('lastScene','int',1);"
         "INSERT OR REPLACE INTO prefs VALUES('startNum','int',-1);"
         "INSERT OR REPLACE INTO prefs VALUES('levelPassStar1','int',2);"
         "INSERT OR REPLACE INTO prefs VALUES('levelPassStar2','int',0);"
         "INSERT OR REPLACE INTO prefs VALUES('starNum','int',7);"
         "INSERT OR REPLACE INTO prefs VALUES('zombiesNum','int',25);");
    const fs::path before = dir / "before.json", offer = dir / "offer.json", play = dir / "play.json",
                   back = dir / "back.json";
    // Each dump is taken a little after the click it checks, so the new screen or dialog has time
    // to appear. The cancel at 1.6 must come before the click on level 2, since the offer is still
    // open.
    std::ofstream(dir / "s.txt") << "at 1 dump " << before.string() << "\n"
                                 << "at 1.2 click StageSelectBtn4/EyeColor\n"
                                 << "at 1.4 dump " << offer.string() << "\n"
                                 << "at 1.6 click DialogMsgCancelBtn\n"
                                 << "at 2 scroll 3\nat 2.2 scroll -3\n"
                                 << "at 2.5 click World1/StageSelectBtn2\n"
                                 << "at 5 dump " << play.string()
                                 << "\n"
                                 // the level's tutorial and the raffle's introduction close first
                                 << "at 5.2 click TutorialCover/TutorialCard/TutorialGotIt\n"
                                 << "at 5.4 click RaffleIntroCover\n"
                                 << "at 5.6 click backBtn\n"
                                 << "at 7 dump " << back.string() << "\nat 7.1 quit\n";
    auto r = RunVozi("--headless " + DataDir() + " --seed 4 --script " + (dir / "s.txt").string());
    ASSERT_EQ(r.exitCode, 0) << r.output;

    auto j = ReadDump(before);
    ASSERT_FALSE(j.is_discarded());
    EXPECT_EQ(j["scene"], 1);
    const nlohmann::json* lock = DumpObject(j, "World1/StageSelectBtn3/LockIcon");
    ASSERT_NE(lock, nullptr) << "level 3 is locked";
    EXPECT_EQ((*lock)["path"], "Canvas/MapView/Map/World1/StageSelectBtn3/LockIcon");
    EXPECT_EQ(DumpObject(j, "StageSelectBtn2/LockIcon"), nullptr);
    // DumpObject may return null, so presence is asserted before the pointer is followed below.
    ASSERT_NE(DumpObject(j, "StageSelectBtn4/UnlockDescView/UnlockRuzivosNumTxt"), nullptr);
    EXPECT_EQ((*DumpObject(j, "StageSelectBtn4/UnlockDescView/UnlockRuzivosNumTxt"))["text"], "x 20");
    EXPECT_EQ((*DumpObject(j, "StarView/StarsNumTxt"))["text"], "lv. 7");

    // A click by a path that names a part of a button presses that button.
    j = ReadDump(offer);
    ASSERT_NE(DumpObject(j, "DialogMsg/MsgTitleTxt"), nullptr);
    EXPECT_EQ((*DumpObject(j, "DialogMsg/MsgTitleTxt"))["text"], "Unlock this stage?");

    j = ReadDump(play);
    EXPECT_EQ(j["scene"], 2);
    EXPECT_EQ(StoredInt(dir / "progress.db", "levelNum"), 2);
    j = ReadDump(back);
    EXPECT_EQ(j["scene"], 1);
    EXPECT_EQ(StoredInt(dir / "progress.db", "lastScene"), 1);
    // Still 25: cancelling the offer took none of the 20.
    EXPECT_EQ(StoredInt(dir / "progress.db", "zombiesNum"), 25);
}

// ---- outputs the player names ------------------------------------------------------------------

TEST_F(HeadlessRun, AnOutputOverOneOfTheGamesOwnFilesIsRefusedAndTheSaveKept) {
    // The links below need a real progress.db; a hard link can't be made to a file that isn't
    // there.
    ASSERT_EQ(RunVozi("--headless " + DataDir() + " --max-seconds 0.2").exitCode, 0);
    // 777 is a value that a fresh database would not have, so the checks at the end show whether
    // the save was replaced.
    Exec(dir / "progress.db", "INSERT OR REPLACE INTO prefs VALUES('zombiesNum','int',777)");
    const fs::path out = dir / "out";
    fs::create_directories(out);
    fs::create_symlink(dir / "progress.db", out / "link");
    // The link ends in .png so that it passes the check of the file name and is refused for what
    // it points to.
    fs::create_symlink(dir / "progress.db", out / "shot.png");
    fs::create_symlink(dir, out / "data");
    // A hard link has a path of its own and nothing to resolve, so only comparing the file itself,
    // not its name, can show that it is the database.
    fs::create_hard_link(dir / "progress.db", out / "hard");
    ASSERT_EQ(mkfifo((out / "pipe").c_str(), 0600), 0);
    // Writes a script of one line and returns the option that runs it, so the table below can hold
    // such cases beside plain options.
    const auto script = [&](const std::string& name, const std::string& line) {
        std::ofstream(out / name) << line << "\n";
        return "--script " + (out / name).string();
    };
    const std::string db = (dir / "progress.db").string();
    struct Case {
        std::string args;
        std::string message;
    };
    // The same file is reached directly, through "..", through a link to it, through a hard link
    // and through a linked directory. The last four cases give an empty file name, which the shell
    // passes on as an empty argument.
    const Case cases[] = {
        {"--record " + db, "--record refused: " + db + " is the game's own progress.db"},
        {"--record " + (out / ".." / "progress.db").string(), "is the game's own progress.db"},
        {"--record " + (out / "link").string(), "is the game's own progress.db"},
        {"--record " + (out / "hard").string(), "is the game's own progress.db"},
        {"--record " + (out / "data" / "progress.db-wal").string(), "is the game's own progress.db-wal"},
        {"--record " + (dir / "vozi.log").string(), "is the game's own vozi.log"},
        {"--log " + (dir / "events.jsonl").string(), "--log refused"},
        {"--log " + db, "--log refused"},
        {script("dump.txt", "at 0.1 dump " + db), "line 1: dump refused: "},
        {script("dump2.txt", "at 0.1 dump " + (out / "data" / "settings.json").string()), "dump refused"},
        {script("shot.txt", "at 0.1 screenshot " + (out / "shot.png").string()), "screenshot refused"},
        {script("pipe.txt", "at 0.1 dump " + (out / "pipe").string()), "pipe is not a regular file"},
        {"--record ''", "--record needs a file"},
        {"--log ''", "--log needs a file"},
        {"--script ''", "--script needs a file"},
        {"--replay ''", "--replay needs a file"},
    };
    // Exit code 2 is checked exactly: a run that started and then failed at writing ends with 1 in
    // the tests below.
    for (const auto& c : cases) {
        auto r = RunVozi("--headless " + DataDir() + " --max-seconds 0.3 " + c.args);
        EXPECT_EQ(r.exitCode, 2) << c.args << "\n" << r.output;
        EXPECT_NE(r.output.find(c.message), std::string::npos) << c.args << "\n" << r.output;
    }
    EXPECT_EQ(StoredInt(dir / "progress.db", "zombiesNum"), 777);
    // The data directory's own log is the log's to write; a recording beside the data is fine.
    auto fine = RunVozi("--headless " + DataDir() + " --max-seconds 0.3 --log " +
                        (dir / "vozi.log").string() + " --record " + (out / "run.rec").string());
    EXPECT_EQ(fine.exitCode, 0) << fine.output;
    EXPECT_EQ(StoredInt(dir / "progress.db", "zombiesNum"), 777);
}

TEST_F(HeadlessRun, ARecordingPastAFileSizeLimitEndsTheRunWithAMessage) {
    std::ofstream s(dir / "taps.txt");
    // The last tap comes at 0.05 * 399 = 19.95 seconds, well inside the 30 seconds of the run.
    for (int i = 0; i < 400; ++i) s << "at " << 0.05 * i << " tap\n";
    // Closing writes out what the stream still buffers; the program would otherwise read a script
    // cut short.
    s.close();
    // 16 KB at most per file (the shell counts 1 KB blocks); the recording needs more.
    auto r = RunVozi("sh -c 'ulimit -f 16; exec " + std::string(VOZI_BINARY) + " --headless " + DataDir() +
                         " --scene 2 --max-seconds 30 --script " + (dir / "taps.txt").string() +
                         " --record " + (dir / "run.rec").string() + "'",
                     false);
    // Writing past the limit raises SIGXFSZ, which kills a process by default. Exit code 1
    // together with the message shows that the program ended by itself.
    EXPECT_EQ(r.exitCode, 1) << r.output;
    EXPECT_NE(r.output.find("cannot write the recording " + (dir / "run.rec").string()), std::string::npos)
        << r.output;
}

TEST(SceneDumpFile, ADumpToANamedPipeOrADirectoryIsSkippedWithoutWaiting) {
    const fs::path dir = fs::temp_directory_path() / ("vozi-dump-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    ASSERT_EQ(mkfifo((dir / "pipe").c_str(), 0600), 0);
    // In a child, so that a write that waits for a reader forever shows as a failure, not a hang.
    for (const fs::path& target : {dir / "pipe", dir}) {
        const pid_t pid = fork();
        // The child turns the result round: 0 means that WriteDump reported no success, which is
        // what both targets should give. _exit leaves without running the test program's exit
        // handlers or flushing its copied buffers.
        if (pid == 0) _exit(vozi::platform::WriteDump(target.string()) ? 1 : 0);
        int status = 0;
        bool ended = false;
        // WNOHANG makes waitpid return 0 while the child still runs, so this asks up to 100 times,
        // 50 ms apart, for about 5 seconds in all.
        for (int i = 0; i < 100 && !ended; ++i) {
            ended = waitpid(pid, &status, WNOHANG) == pid;
            if (!ended) usleep(50000);
        }
        if (!ended) {
            // A child stuck in opening the pipe is ended and then collected, so it doesn't outlast
            // the test.
            kill(pid, SIGKILL);
            waitpid(pid, &status, 0);
        }
        EXPECT_TRUE(ended) << target << ": the dump waited";
        // ended is tested again because after the kill status describes the signal and not a
        // result of WriteDump.
        EXPECT_TRUE(ended && WIFEXITED(status) && WEXITSTATUS(status) == 0) << target;
    }
    fs::remove_all(dir);
}

TEST_F(HeadlessRun, ARecordingOnAFullDiskEndsTheRunWithAMessage) {
    fakes::SmallFileSystem disk(1 << 20, 8 << 10);
    // Where the small file system can't be set up the test is skipped, with the reason, instead of
    // failing.
    if (!disk.ok()) GTEST_SKIP() << disk.why;
    std::ofstream s(dir / "taps.txt");
    for (int i = 0; i < 400; ++i) s << "at " << 0.05 * i << " tap\n";
    s.close();
    // Only the recording goes to the small disk. The data directory and the script stay on the
    // usual one, so the failure can come from the recording alone.
    const std::string rec = (disk.root / "run.rec").string();
    auto r = RunVozi("--headless " + DataDir() + " --scene 2 --max-seconds 30 --script " +
                     (dir / "taps.txt").string() + " --record " + rec);
    EXPECT_EQ(r.exitCode, 1) << r.output;
    EXPECT_NE(r.output.find("cannot write the recording " + rec), std::string::npos) << r.output;
}
