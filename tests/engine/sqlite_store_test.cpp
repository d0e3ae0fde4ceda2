// Saved progress on disk: values of both types, reopening, rows typed in the sqlite3 shell, damaged
// files, directories that cannot be written, failing writes, a writer killed mid-way, and the data
// directory rules.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <climits>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <random>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "engine/DataDir.h"
#include "engine/Log.h"
#include "engine/Resources.h"
#include "engine/Settings.h"
#include "engine/SqliteStore.h"
#include "fakes/SmallFileSystem.h"

namespace fs = std::filesystem;
using namespace engine;

namespace {

// A fresh directory for each test, removed afterwards.
struct TempDir {
    fs::path path;
    TempDir() {
        // mkdtemp replaces the trailing X characters in place, so the template has to sit in a
        // writable string, and `t` holds the real directory name only after the call.
        std::string t = (fs::temp_directory_path() / "vozi-store-XXXXXX").string();
        if (!mkdtemp(t.data())) ADD_FAILURE() << "mkdtemp failed";
        path = t;
    }
    ~TempDir() {
        // Tests take write permission away from directories and files, and entries cannot be
        // removed from a directory without it. So owner rights are added back first, on the
        // entries and then on the root itself, and remove_all comes last. The error code is not
        // examined, so a failed chmod or removal does not fail the test.
        std::error_code ec;
        for (auto& e : fs::recursive_directory_iterator(path, ec))
            fs::permissions(e.path(), fs::perms::owner_all, fs::perm_options::add, ec);
        fs::permissions(path, fs::perms::owner_all, fs::perm_options::add, ec);
        fs::remove_all(path, ec);
    }
};

// The file as the sqlite3 shell sees it.
class Sql {
public:
    // Opens a connection of its own, apart from the store's, so its queries see only what has been
    // committed to the file. sqlite3_open creates a missing file, which the tests rely on when
    // they seed a database before any store exists. A failed open is recorded as a test failure
    // but does not stop the constructor.
    explicit Sql(const fs::path& file) {
        if (sqlite3_open(file.c_str(), &db_) != SQLITE_OK) ADD_FAILURE() << "cannot open " << file;
    }
    ~Sql() { sqlite3_close(db_); }
    // The object owns its handle; a copy would close the same connection a second time.
    Sql(const Sql&) = delete;
    Sql& operator=(const Sql&) = delete;

    // The script may hold several statements separated by semicolons. SQLite stops at the first
    // one that fails, and that is recorded as a test failure, so a statement that is expected to
    // fail has to go through a raw handle instead. The message is allocated by SQLite and must be
    // released with sqlite3_free, which accepts null.
    void Exec(const std::string& script) {
        char* err = nullptr;
        if (sqlite3_exec(db_, script.c_str(), nullptr, nullptr, &err) != SQLITE_OK)
            ADD_FAILURE() << script << ": " << (err ? err : "?");
        sqlite3_free(err);
    }
    // Rows of `query`, columns joined by '|'; ?1 is bound to `param` when given.
    std::vector<std::string> Rows(const std::string& query, const std::optional<std::string>& param = {}) {
        std::vector<std::string> rows;
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(db_, query.c_str(), -1, &st, nullptr) != SQLITE_OK) {
            ADD_FAILURE() << query << ": " << sqlite3_errmsg(db_);
            return rows;
        }
        // The explicit length lets a key contain quotes or NUL bytes, and SQLITE_TRANSIENT makes
        // SQLite take its own copy, so the statement does not depend on how long `param` lives.
        if (param) sqlite3_bind_text64(st, 1, param->data(), param->size(), SQLITE_TRANSIENT, SQLITE_UTF8);
        int rc;
        while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
            std::string row;
            for (int c = 0; c < sqlite3_column_count(st); ++c) {
                if (c) row += '|';
                // The text must be fetched before its byte count, because asking for text may
                // convert the value, and the count is that of the converted form. An INTEGER
                // therefore comes out as its decimal digits. A NULL column gives a null pointer
                // and leaves an empty field between the separators.
                auto t = reinterpret_cast<const char*>(sqlite3_column_text(st, c));
                if (t) row.append(t, static_cast<size_t>(sqlite3_column_bytes(st, c)));
            }
            rows.push_back(row);
        }
        // The loop ends on any code other than SQLITE_ROW, so a normal end has to be told apart
        // from an error such as a damaged page. On an error the rows read so far are still
        // returned, next to the recorded failure.
        if (rc != SQLITE_DONE) ADD_FAILURE() << query << ": " << sqlite3_errmsg(db_);
        sqlite3_finalize(st);
        return rows;
    }
    // The first row, or the marker "<no row>", so that a missing key cannot be mistaken for a row
    // holding an empty string.
    std::string One(const std::string& query, const std::optional<std::string>& param = {}) {
        auto rows = Rows(query, param);
        return rows.empty() ? "<no row>" : rows.front();
    }

private:
    sqlite3* db_ = nullptr;
};

std::string ReadFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

void WriteFile(const fs::path& p, const std::string& bytes) {
    std::ofstream out(p, std::ios::binary);
    out << bytes;
}

// The same size and seed give the same bytes every time, so a test can build the expected content
// again for a comparison instead of keeping it.
std::string RandomBytes(size_t n, unsigned seed) {
    std::mt19937 gen(seed);
    std::string s(n, '\0');
    for (auto& c : s) c = static_cast<char>(gen() & 0xff);
    return s;
}

// Whether this process can create a file in `dir` whatever its mode says (as root it can).
bool CanStillWrite(const fs::path& dir) {
    fs::path probe = dir / "probe";
    int fd = open(probe.c_str(), O_CREAT | O_WRONLY, 0600);
    if (fd < 0) return false;
    close(fd);
    unlink(probe.c_str());
    return true;
}

// The value column has no declared type, so SQLite stores what it is given without converting it:
// 42 stays an integer and '42' stays text. The tests that look at typeof(value), or insert a
// quoted number, depend on this.
const std::string kDocumentedSchema =
    "CREATE TABLE prefs(key TEXT PRIMARY KEY,\n"
    "                   type TEXT NOT NULL CHECK (type IN ('int','string')),\n"
    "                   value NOT NULL);";

// The names of the files moved aside in `dir`.
std::vector<std::string> MovedAside(const fs::path& dir) {
    std::vector<std::string> names;
    for (auto& e : fs::directory_iterator(dir)) {
        std::string n = e.path().filename().string();
        // Searching backwards from position 0 can match only at the start, so this is a prefix
        // test. It also accepts the -wal and -shm companions of a file moved aside, which end up
        // in the list as names of their own.
        if (n.rfind("progress.db.corrupt-", 0) == 0) names.push_back(n);
    }
    std::sort(names.begin(), names.end());
    return names;
}

// The directory is a member of the fixture, so it outlives the locals of a test body: stores and
// connections declared there are closed before the directory is deleted.
struct SqliteStoreTest : ::testing::Test {
    TempDir dir;
    fs::path DbPath() const { return dir.path / "progress.db"; }
    std::shared_ptr<KeyValueStore> Open() { return SqliteStore::OpenStore(dir.path.string()); }
};

}  // namespace

// ---- values ---------------------------------------------------------------------------------

TEST_F(SqliteStoreTest, ValuesOfBothTypesRoundTripAndSurviveReopening) {
    // The fallbacks used below, 42 and "default", are not among the stored values, so a key that
    // was lost cannot pass by accident. The string with a NUL inside needs its length spelled out,
    // 6 + 1 + 5 = 12, or it would end at "before".
    const std::vector<std::pair<std::string, int>> ints = {
        {"zero", 0}, {"one", 1}, {"minusOne", -1}, {"min", INT_MIN}, {"max", INT_MAX}};
    const std::vector<std::pair<std::string, std::string>> strings = {
        {"empty", ""},
        {"digits", "1766443500"},
        {"unicode", "Ђурђевак ゾンビ 🎲"},
        {"lines", "two\nlines\ttab"},
        {"nul", std::string("before\0after", 12)},
        {"quotes", "it's \"quoted\""},
    };
    {
        LogCapture log;
        auto store = Open();
        EXPECT_EQ(store->Describe(), DbPath().string());
        // The message after << is evaluated only when the check fails, which is when there is a
        // line, so front() is not called on an empty list.
        EXPECT_TRUE(log.Lines().empty()) << log.Lines().front();
        for (auto& [k, v] : ints) store->SetInt(k, v);
        for (auto& [k, v] : strings) store->SetString(k, v);
        for (auto& [k, v] : ints) EXPECT_EQ(store->GetInt(k, 42), v) << k;
        for (auto& [k, v] : strings) EXPECT_EQ(store->GetString(k, "default"), v) << k;
    }
    // The first store was closed at the end of the block above, so this one has to get the values
    // from the file and not from anything the first held in memory.
    auto store = Open();
    for (auto& [k, v] : ints) {
        EXPECT_EQ(store->GetInt(k, 42), v) << k;
        EXPECT_TRUE(store->HasKey(k)) << k;
    }
    for (auto& [k, v] : strings) EXPECT_EQ(store->GetString(k, "default"), v) << k;

    // Integers are INTEGER and strings TEXT in the file, so the shell shows them as they are.
    Sql sql(DbPath());
    EXPECT_EQ(sql.One("SELECT type, typeof(value), value FROM prefs WHERE key = ?1", "min"),
              "int|integer|-2147483648");
    EXPECT_EQ(sql.One("SELECT type, typeof(value) FROM prefs WHERE key = ?1", "digits"), "string|text");
    EXPECT_EQ(sql.One("SELECT type, typeof(value) FROM prefs WHERE key = ?1", "empty"), "string|text");
    // The write-ahead mode is recorded in the database file itself, which is why a separate
    // connection reports the mode that the store chose.
    EXPECT_EQ(sql.One("PRAGMA journal_mode"), "wal");
}

TEST_F(SqliteStoreTest, AGroupsWritesReachTheFileTogetherAtItsOutermostEnd) {
    auto store = Open();
    store->SetInt("zombiesNum", 21);
    // This second connection is the witness of the test: it sees committed rows only, so it keeps
    // answering 21 while the store, reading its own open group, already answers 1.
    Sql sql(DbPath());
    store->BeginGroup();
    store->SetInt("zombiesNum", 1);
    store->BeginGroup();  // nested: the outer group decides
    store->SetInt("levelPassStar4", 0);
    store->EndGroup();
    // Read back at once, but not yet in the file.
    EXPECT_EQ(store->GetInt("zombiesNum", -1), 1);
    EXPECT_TRUE(store->HasKey("levelPassStar4"));
    store->RetryPending();  // a frame passing does not cut the group in two
    EXPECT_EQ(sql.One("SELECT value FROM prefs WHERE key = ?1", "zombiesNum"), "21");
    EXPECT_EQ(sql.One("SELECT count(*) FROM prefs WHERE key = ?1", "levelPassStar4"), "0");
    // This end matches the first BeginGroup, and now both values appear in the file. The earlier
    // EndGroup closed only the nested group and wrote nothing the other connection could see.
    store->EndGroup();
    EXPECT_EQ(sql.One("SELECT value FROM prefs WHERE key = ?1", "zombiesNum"), "1");
    EXPECT_EQ(sql.One("SELECT count(*) FROM prefs WHERE key = ?1", "levelPassStar4"), "1");
    store->EndGroup();  // one end too many does nothing
    // This write is found in the file at once, which shows that the surplus EndGroup did not leave
    // the store inside a group or upset its count.
    store->SetInt("after", 2);
    EXPECT_EQ(sql.One("SELECT value FROM prefs WHERE key = ?1", "after"), "2");
}

TEST_F(SqliteStoreTest, AMissingKeyOrAValueOfTheOtherTypeReadsAsTheDefault) {
    auto store = Open();
    store->SetInt("anInt", 5);
    store->SetString("aString", "text");
    store->SetInt("switched", 7);
    store->SetString("switched", "now text");  // the last write decides the type

    EXPECT_EQ(store->GetInt("missing", -1), -1);
    EXPECT_EQ(store->GetString("missing", "none"), "none");
    EXPECT_FALSE(store->HasKey("missing"));
    EXPECT_EQ(store->GetString("anInt", "none"), "none");
    EXPECT_EQ(store->GetInt("aString", -1), -1);
    // Writing a string replaced the type along with the value, so the old 7 is gone and the
    // integer read falls back to -1. HasKey below does not depend on the type and is true for each
    // of the three keys.
    EXPECT_EQ(store->GetInt("switched", -1), -1);
    EXPECT_EQ(store->GetString("switched", "none"), "now text");
    for (const char* k : {"anInt", "aString", "switched"}) EXPECT_TRUE(store->HasKey(k)) << k;
}

TEST_F(SqliteStoreTest, KeysThatLookLikeSqlAreStoredLiterally) {
    const std::vector<std::string> keys = {
        "'; DROP TABLE prefs; --", "x') ; DELETE FROM prefs; --", "a\"b", "%", "_", "", "levelPassStar1000",
        "levelPassStar100",  // a prefix of another key
    };
    auto store = Open();
    for (size_t i = 0; i < keys.size(); ++i) store->SetInt(keys[i], static_cast<int>(i) + 10);
    // Reading starts only after every key has been written, so two keys treated as one would show
    // up as a wrong value. For example, levelPassStar1000 holds 16 and its prefix levelPassStar100
    // holds 17; "%" and "_" hold 13 and 14, although both are wildcards in a LIKE pattern.
    for (size_t i = 0; i < keys.size(); ++i)
        EXPECT_EQ(store->GetInt(keys[i], -1), static_cast<int>(i) + 10) << keys[i];

    Sql sql(DbPath());
    auto rows = sql.Rows("SELECT key FROM prefs");
    EXPECT_EQ(std::set<std::string>(rows.begin(), rows.end()),
              std::set<std::string>(keys.begin(), keys.end()));
}

TEST_F(SqliteStoreTest, RowsTypedInTheSqliteShellAreReadByTheStore) {
    // A tester seeds a file before the game has ever run, with the documented table...
    {
        Sql sql(DbPath());
        sql.Exec(kDocumentedSchema +
                 "INSERT INTO prefs VALUES('zombiesNum','int',0);"
                 "INSERT INTO prefs VALUES('levelNum','int',5);"
                 "INSERT INTO prefs VALUES('lastGetEnergyTs','string','1766443500');");
    }
    LogCapture log;
    auto store = Open();
    EXPECT_TRUE(log.Lines().empty()) << log.Lines().front();
    EXPECT_EQ(store->GetInt("zombiesNum", -1), 0);
    EXPECT_EQ(store->GetInt("levelNum", 1), 5);
    EXPECT_EQ(store->GetString("lastGetEnergyTs", "0"), "1766443500");

    // ...or edits it while the game runs; the next read sees the row.
    struct Case {
        const char* insert;
        const char* key;
        bool asInt;
        std::string expected;
    };
    // The fallback for integers is -7. '42' is stored as text but is a whole number, so it reads
    // as 42. '12abc' must give -7 and not 12. 4294967296 is 2^32, which does not fit an int, and
    // cutting it to 32 bits would give 0, so -7 is expected there too. The last row holds a real
    // -1, which differs from the fallback.
    const Case cases[] = {
        {"INSERT OR REPLACE INTO prefs VALUES('zombiesNum','int',500)", "zombiesNum", true, "500"},
        {"INSERT INTO prefs VALUES('quotedInt','int','42')", "quotedInt", true, "42"},
        {"INSERT INTO prefs VALUES('notANumber','int','12abc')", "notANumber", true, "-7"},
        {"INSERT INTO prefs VALUES('tooBig','int',4294967296)", "tooBig", true, "-7"},
        {"INSERT INTO prefs VALUES('bareNumber','string',1766443500)", "bareNumber", false, "1766443500"},
        {"INSERT INTO prefs VALUES('MyRaffleId','int',-1)", "MyRaffleId", true, "-1"},
    };
    Sql sql(DbPath());
    for (const Case& c : cases) {
        sql.Exec(c.insert);
        if (c.asInt)
            EXPECT_EQ(std::to_string(store->GetInt(c.key, -7)), c.expected) << c.insert;
        else
            EXPECT_EQ(store->GetString(c.key, "default"), c.expected) << c.insert;
    }
    // The schema's check refuses a type other than 'int' or 'string'.
    char* err = nullptr;
    // A raw handle is used because Sql::Exec would count the refused insert as a test failure, and
    // here the refusal is the expected result.
    sqlite3* raw = nullptr;
    sqlite3_open(DbPath().c_str(), &raw);
    EXPECT_NE(sqlite3_exec(raw, "INSERT INTO prefs VALUES('k','float',1.5)", nullptr, nullptr, &err),
              SQLITE_OK);
    sqlite3_free(err);
    sqlite3_close(raw);
}

// ---- damaged files --------------------------------------------------------------------------

TEST_F(SqliteStoreTest, ADamagedFileIsMovedAsideAndAnEmptyStoreStarts) {
    struct Case {
        const char* name;
        // Writes the damaged progress.db at the given path. Any connection it opens must be closed
        // on return, because the test then reads the file's bytes as the reference for what is
        // moved aside.
        std::function<void(const fs::path&)> make;
        bool withSideFiles;
    };
    const Case cases[] = {
        {"random bytes", [](const fs::path& p) { WriteFile(p, RandomBytes(8192, 1)); }, false},
        {"random bytes with -wal and -shm",
         [](const fs::path& p) {
             WriteFile(p, RandomBytes(8192, 2));
             WriteFile(p.string() + "-wal", RandomBytes(4096, 3));
             WriteFile(p.string() + "-shm", RandomBytes(32768, 4));
         },
         true},
        {"plain text", [](const fs::path& p) { WriteFile(p, "levelNum=5\n"); }, false},
        {"a prefs table of another layout",
         [](const fs::path& p) {
             // This one is a healthy SQLite database, but its prefs table does not have the
             // columns the store works with. It is expected to be moved aside just like unreadable
             // bytes, so its contents are kept.
             Sql sql(p);
             sql.Exec("CREATE TABLE prefs(name TEXT, value TEXT); INSERT INTO prefs VALUES('levelNum','5');");
         },
         false},
        {"a prefs table without the type column",
         [](const fs::path& p) {
             Sql sql(p);
             sql.Exec("CREATE TABLE prefs(key TEXT PRIMARY KEY, value NOT NULL);");
         },
         false},
        {"overwritten pages",
         [](const fs::path& p) {
             {
                 // The inner block closes the connection before the bytes are read, so every row
                 // is in the file by then. 400 rows of 200 characters take about 80,000 bytes,
                 // which is enough for the range overwritten below to lie inside the file.
                 Sql sql(p);
                 sql.Exec(kDocumentedSchema);
                 sql.Exec(
                     "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 400) "
                     "INSERT INTO prefs SELECT 'key' || i, 'string', printf('%.200c', 'x') FROM n;");
             }
             std::string bytes = ReadFile(p);
             // Replaces bytes 12288 to 28671, four blocks of 4096. The start of the file with the
             // SQLite header stays intact, so the file still looks like a database and the damage
             // shows only when the pages further in are read.
             bytes.replace(4096 * 3, 4096 * 4, RandomBytes(4096 * 4, 5));
             WriteFile(p, bytes);
         },
         false},
    };
    // Applied with regex_match, which must cover the whole name, so the companions ending in -wal
    // and -shm do not match and `moved` is the database file itself.
    const std::regex movedName(R"(progress\.db\.corrupt-\d{8}T\d{6})");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir caseDir;
        const fs::path db = caseDir.path / "progress.db";
        c.make(db);
        const std::string original = ReadFile(db);
        const std::string originalWal = c.withSideFiles ? ReadFile(db.string() + "-wal") : "";

        LogCapture log;
        auto store = SqliteStore::OpenStore(caseDir.path.string());
        // This has to stop the test on failure, because the checks below index the first line.
        ASSERT_EQ(log.Lines().size(), 1u);
        EXPECT_TRUE(log.Contains("moved it aside as progress.db.corrupt-")) << log.Lines()[0];
        EXPECT_EQ(store->Describe(), db.string());

        fs::path moved;
        for (auto& e : fs::directory_iterator(caseDir.path))
            if (std::regex_match(e.path().filename().string(), movedName)) moved = e.path();
        ASSERT_FALSE(moved.empty()) << "no progress.db.corrupt-<stamp> file";
        EXPECT_TRUE(ReadFile(moved) == original) << "the file moved aside differs from the damaged one";
        EXPECT_NE(log.Lines()[0].find(moved.filename().string()), std::string::npos);
        if (c.withSideFiles) {
            EXPECT_TRUE(ReadFile(moved.string() + "-wal") == originalWal)
                << "the -wal file moved aside differs";
            EXPECT_TRUE(fs::exists(moved.string() + "-shm"));
        }

        EXPECT_FALSE(store->HasKey("levelNum"));
        store->SetInt("levelNum", 3);
        // The store is closed before it is opened again on the same directory. The second opening
        // must be silent and find the 3, which shows that the replacement file is a healthy
        // database and is not moved aside in its turn.
        store.reset();
        log.Clear();
        store = SqliteStore::OpenStore(caseDir.path.string());
        EXPECT_TRUE(log.Lines().empty());
        EXPECT_EQ(store->GetInt("levelNum", 1), 3);
    }
}

TEST_F(SqliteStoreTest, AnEmptyFileIsANewStoreAndNotDamage) {
    // SQLite treats a file of zero length as an empty database, so there is nothing here to rescue
    // and no message is expected.
    WriteFile(DbPath(), "");
    LogCapture log;
    auto store = Open();
    EXPECT_TRUE(log.Lines().empty());
    EXPECT_TRUE(MovedAside(dir.path).empty());
    store->SetString("k", "v");
    EXPECT_EQ(store->GetString("k"), "v");
}

TEST_F(SqliteStoreTest, ASecondDamagedFileDoesNotReplaceTheFirstOneMovedAside) {
    WriteFile(DbPath(), RandomBytes(4096, 6));
    // Opens the store and closes it straight away. The stamp in the new name counts whole seconds,
    // and two openings in a row can fall into the same second, so the second move must cope with a
    // name that is already taken.
    Open().reset();
    WriteFile(DbPath(), RandomBytes(4096, 7));
    Open().reset();
    auto moved = MovedAside(dir.path);
    ASSERT_EQ(moved.size(), 2u);
    // Compared as a set because the order of the names need not tell which damage came first. The
    // expected contents are produced again from the same seeds.
    std::set<std::string> contents{ReadFile(dir.path / moved[0]), ReadFile(dir.path / moved[1])};
    EXPECT_TRUE(contents == (std::set<std::string>{RandomBytes(4096, 6), RandomBytes(4096, 7)}))
        << moved[0] << " and " << moved[1] << " do not hold the two damaged files";
}

// ---- places that cannot be written ----------------------------------------------------------

TEST_F(SqliteStoreTest, ADataDirectoryThatCannotBeCreatedRunsInMemory) {
    // A regular file stands where a parent directory is needed, so creating the directory fails
    // for any user, root included, without changing permissions.
    WriteFile(dir.path / "file", "not a directory");
    LogCapture log;
    auto store = SqliteStore::OpenStore((dir.path / "file" / "vozi").string());
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_TRUE(log.Contains("kept in memory")) << log.Lines()[0];
    EXPECT_EQ(store->Describe(), "memory");
    store->SetInt("levelNum", 4);
    EXPECT_EQ(store->GetInt("levelNum", 1), 4);
}

TEST_F(SqliteStoreTest, AReadOnlyDirectoryOrFileRunsInMemoryAndLeavesTheFileAlone) {
    struct Case {
        const char* name;
        bool makeFileFirst;
        fs::perms dirMode;
        fs::perms fileMode;
    };
    const fs::perms rx = fs::perms::owner_read | fs::perms::owner_exec;
    const fs::perms rwx = fs::perms::owner_all;
    const Case cases[] = {
        {"read-only directory, no file yet", false, rx, fs::perms::none},
        {"read-only directory with saved progress", true, rx, fs::perms::owner_read | fs::perms::owner_write},
        {"read-only file", true, rwx, fs::perms::owner_read},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir caseDir;
        const fs::path db = caseDir.path / "progress.db";
        // The temporary store is destroyed at the end of this statement, so the file is closed and
        // complete before its bytes are read and the modes are changed.
        if (c.makeFileFirst) SqliteStore::OpenStore(caseDir.path.string())->SetInt("levelNum", 6);
        const std::string before = c.makeFileFirst ? ReadFile(db) : "";
        if (c.makeFileFirst) fs::permissions(db, c.fileMode);
        fs::permissions(caseDir.path, c.dirMode);
        // Skips when the modes have no effect on this process. In the third case the directory is
        // writable for anyone, so access() on the file decides: an ordinary user is refused and
        // the case runs, root is allowed and it is skipped. GTEST_SKIP leaves the whole test, so
        // the cases after it do not run either.
        if (CanStillWrite(caseDir.path) && (c.fileMode == fs::perms::none || access(db.c_str(), W_OK) == 0))
            GTEST_SKIP() << "this process writes whatever the file modes say (running as root?)";

        LogCapture log;
        auto store = SqliteStore::OpenStore(caseDir.path.string());
        ASSERT_EQ(log.Lines().size(), 1u);
        EXPECT_TRUE(log.Contains("kept in memory")) << log.Lines()[0];
        EXPECT_EQ(store->Describe(), "memory");
        store->SetInt("levelNum", 9);
        EXPECT_EQ(store->GetInt("levelNum", 1), 9);
        // The store is closed before the comparison, so anything it wrote while closing would also
        // show up as a changed or newly created file.
        store.reset();
        fs::permissions(caseDir.path, rwx);
        if (c.makeFileFirst) {
            EXPECT_EQ(ReadFile(db), before);
        } else {
            EXPECT_FALSE(fs::exists(db));
        }
        EXPECT_TRUE(MovedAside(caseDir.path).empty());
    }
}

TEST_F(SqliteStoreTest, AFailingWriteKeepsTheValueForTheRunAndIsSavedWhenWritingWorksAgain) {
    auto store = Open();
    store->SetInt("levelNum", 2);
    Sql sql(DbPath());
    // Another program makes every write fail, as a full disk would.
    sql.Exec(
        "CREATE TRIGGER noInsert BEFORE INSERT ON prefs BEGIN SELECT RAISE(ABORT, 'disk is full'); END;"
        "CREATE TRIGGER noUpdate BEFORE UPDATE ON prefs BEGIN SELECT RAISE(ABORT, 'disk is full'); END;");

    LogCapture log;
    store->SetInt("levelNum", 3);
    store->SetString("lastGetEnergyTs", "1766443500");
    store->SetInt("zombiesNum", 25);
    // Three writes failed but one line is expected: the failure is reported when it begins and not
    // again for each value.
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_TRUE(log.Contains("kept in memory")) << log.Lines()[0];
    EXPECT_EQ(store->GetInt("levelNum", 1), 3);
    EXPECT_EQ(store->GetString("lastGetEnergyTs", "0"), "1766443500");
    // A value waiting in memory keeps its type. Although the text consists of digits, reading it
    // as an integer gives the fallback, just as it would from the file.
    EXPECT_EQ(store->GetInt("lastGetEnergyTs", -1), -1);
    EXPECT_TRUE(store->HasKey("zombiesNum"));
    EXPECT_EQ(sql.One("SELECT value FROM prefs WHERE key = 'levelNum'"), "2");

    sql.Exec("DROP TRIGGER noInsert; DROP TRIGGER noUpdate;");
    log.Clear();
    // The next successful write takes the waiting values with it and logs one line. After
    // reopening, levelNum 3 and zombiesNum 25 are in the file beside gameTimes 1, although nobody
    // set them again.
    store->SetInt("gameTimes", 1);
    EXPECT_EQ(log.Lines().size(), 1u);
    store.reset();
    store = Open();
    EXPECT_EQ(store->GetInt("levelNum", 1), 3);
    EXPECT_EQ(store->GetString("lastGetEnergyTs", "0"), "1766443500");
    EXPECT_EQ(store->GetInt("zombiesNum", 0), 25);
    EXPECT_EQ(store->GetInt("gameTimes", 0), 1);
}

// ---- a killed process -----------------------------------------------------------------------

namespace {
// Reads one whole index. A read from a pipe may return fewer than four bytes or be interrupted by
// a signal, so it goes on until the value is complete. It returns false at the end of the stream
// or on an error; `out` may then be partly overwritten and must not be used.
bool ReadIndex(int fd, int32_t& out) {
    char* p = reinterpret_cast<char*>(&out);
    size_t got = 0;
    while (got < sizeof out) {
        ssize_t n = read(fd, p + got, sizeof out - got);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        got += static_cast<size_t>(n);
    }
    return true;
}
}  // namespace

TEST_F(SqliteStoreTest, AWriterKilledMidWayLosesNoWriteThatReturned) {
    constexpr int32_t kReportsBeforeKill = 1500;
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    // The child leaves through _exit on every path. A normal return would run the destructor of
    // its copy of the fixture and delete the directory that the parent still needs.
    if (pid == 0) {
        close(fds[0]);
        auto store = SqliteStore::OpenStore(dir.path.string());
        if (store->Describe() == "memory") _exit(2);
        for (int32_t i = 0; i < 50'000'000; ++i) {
            store->SetInt("k" + std::to_string(i), i);
            // The index is sent only after SetInt has returned, so each number in the pipe stands
            // for a write the store had finished. Once the parent stops reading, the pipe fills up
            // and the child blocks here until it is killed.
            if (write(fds[1], &i, sizeof i) != static_cast<ssize_t>(sizeof i)) _exit(3);
        }
        _exit(0);
    }
    // The parent must give up its own copy of the write end. Otherwise the pipe would stay open
    // after the child's death, and the draining loop below would wait forever for the end of the
    // stream.
    close(fds[1]);
    int32_t last = -1, index = 0;
    bool inOrder = true;
    // `last` starts at -1, so last + 1 is the number of reports so far and the loop stops at index
    // 1499. Each index must follow the one before it, which shows that no report was lost or read
    // out of step.
    while (last + 1 < kReportsBeforeKill && ReadIndex(fds[0], index)) {
        inOrder = inOrder && index == last + 1;
        last = index;
    }
    kill(pid, SIGKILL);
    while (ReadIndex(fds[0], index)) {  // writes that returned before the kill
        inOrder = inOrder && index == last + 1;
        last = index;
    }
    close(fds[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    // Exit codes 2 and 3 mean that the store ran in memory or that the pipe write failed, and 0
    // that the loop finished. In those cases nothing was interrupted, and the checks below would
    // prove nothing about a kill.
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)
        << "the writer ended on its own, status " << status;
    ASSERT_TRUE(inOrder);
    ASSERT_GE(last + 1, kReportsBeforeKill);

    {
        Sql sql(DbPath());
        EXPECT_EQ(sql.One("PRAGMA integrity_check"), "ok");
        // Misses are counted, so a broken log gives one failure with a total instead of one for
        // each of at least 1500 keys.
        int missing = 0;
        for (int32_t i = 0; i <= last; ++i)
            if (sql.One("SELECT value FROM prefs WHERE key = ?1 AND type = 'int'", "k" + std::to_string(i)) !=
                std::to_string(i))
                ++missing;
        EXPECT_EQ(missing, 0) << "of " << last + 1 << " reported writes";
    }
    LogCapture log;
    auto store = Open();
    EXPECT_TRUE(log.Lines().empty());
    EXPECT_EQ(store->GetInt("k" + std::to_string(last), -1), last);
}

// ---- files left in odd states by other programs ---------------------------------------------

namespace {
// Runs `body` in a child process that is stopped after `seconds`; the child's exit code, or -1 when
// it had to be stopped (it hung) or died of a signal.
int InChild(const std::function<int()>& body, unsigned seconds = 10) {
    // The child works on a copy of the parent's memory, so failures recorded by gtest inside
    // `body` would not reach the parent; the outcome must be returned as an exit code, where 0
    // means success by the callers' convention. SIGALRM ends a child that hangs, which is not a
    // normal exit and so becomes -1. Leaving through _exit keeps the copied TempDir objects from
    // deleting the real directories.
    pid_t pid = fork();
    if (pid == 0) {
        alarm(seconds);
        _exit(body());
    }
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// A file seeded in the sqlite3 shell's default journal mode, as the README shows players doing it.
void SeedWithTheShell(const fs::path& db) {
    Sql sql(db);
    sql.Exec(kDocumentedSchema);
    sql.Exec("INSERT INTO prefs VALUES('levelNum','int',5), ('zombiesNum','int',40), ('lastScene','int',1);");
}
}  // namespace

TEST_F(SqliteStoreTest, AJournalLeftByAProgramKilledMidTransactionIsRolledBackAndSavingGoesOn) {
    SeedWithTheShell(DbPath());
    // A program is killed in the middle of a big transaction: its journal stays behind, hot.
    const int child = InChild([&] {
        sqlite3* db = nullptr;
        if (sqlite3_open(DbPath().c_str(), &db) != SQLITE_OK) return 3;
        // A cache of two pages is far too small for 3000 rows of 300 characters, so SQLite has to
        // write changed pages into the database file before the commit. From then on the file is
        // only correct together with its journal.
        sqlite3_exec(db,
                     "PRAGMA cache_size=2; BEGIN; UPDATE prefs SET value = 99 WHERE key = 'levelNum';"
                     "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 3000) "
                     "INSERT INTO prefs SELECT 'junk' || i, 'string', printf('%.300c', 'x') FROM n;",
                     nullptr, nullptr, nullptr);
        // Killing the process skips sqlite3_close, which would roll the transaction back and
        // remove the journal. InChild reports the signal as -1, while 3 would mean that the
        // database could not be opened.
        raise(SIGKILL);
        return 4;
    });
    ASSERT_EQ(child, -1);
    ASSERT_TRUE(fs::exists(DbPath().string() + "-journal")) << "the killed program left no journal";

    LogCapture log;
    auto store = Open();
    EXPECT_EQ(store->Describe(), DbPath().string()) << (log.Lines().empty() ? "" : log.Lines()[0]);
    EXPECT_EQ(store->NotSavedReason(), "");
    // 5 is the value from before the transaction; 99 here, or the key junk1 below, would mean that
    // the half-done transaction was taken for real progress.
    EXPECT_EQ(store->GetInt("levelNum", 1), 5);
    EXPECT_EQ(store->GetInt("zombiesNum", 0), 40);
    EXPECT_FALSE(store->HasKey("junk1"));
    EXPECT_TRUE(MovedAside(dir.path).empty());
    store->SetInt("levelNum", 6);
    store.reset();
    // Every later run saves again.
    store = Open();
    EXPECT_EQ(store->GetInt("levelNum", 1), 6);
    EXPECT_EQ(Sql(DbPath()).One("PRAGMA integrity_check"), "ok");
}

TEST_F(SqliteStoreTest, ProgressThatCannotBeOpenedNowStaysInPlaceAndTheRunSaysItWillNotBeSaved) {
    struct Case {
        const char* name;
        std::function<void(const fs::path&)> spoil;  // done after the progress is saved
        std::function<void(const fs::path&)> mend;   // undone before the file is compared
        rlim_t spareHandles;                         // 0: no limit on file handles
        bool asAnotherUser = false;                  // the game runs as a user who owns the file
    };
    const auto none = [](const fs::path&) {};
    // A companion file left by another user (root here) that this user may only read.
    const auto readOnlyCompanion = [](const char* suffix) {
        // The suffix is captured by value. It is a pointer to a string literal, which lives as
        // long as the program, so the returned function can be called after this one has ended.
        return [suffix](const fs::path& db) {
            std::ofstream(db.string() + suffix).close();
            fs::permissions(db.string() + suffix,
                            fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
        };
    };
    const auto removeCompanion = [](const char* suffix) {
        return [suffix](const fs::path& db) { fs::remove(db.string() + suffix); };
    };
    const Case cases[] = {
        {"the -wal is a directory", [](const fs::path& db) { fs::create_directory(db.string() + "-wal"); },
         [](const fs::path& db) { fs::remove(db.string() + "-wal"); }, 0},
        {"the -shm is a directory", [](const fs::path& db) { fs::create_directory(db.string() + "-shm"); },
         [](const fs::path& db) { fs::remove(db.string() + "-shm"); }, 0},
        {"two file handles left", none, none, 2},
        {"three file handles left", none, none, 3},
        {"four file handles left", none, none, 4},
        {"the -wal is another's, mode 0444", readOnlyCompanion("-wal"), removeCompanion("-wal"), 0, true},
        {"the -shm is another's, mode 0444", readOnlyCompanion("-shm"), removeCompanion("-shm"), 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir caseDir;
        const fs::path db = caseDir.path / "progress.db";
        {
            auto store = SqliteStore::OpenStore(caseDir.path.string());
            store->SetInt("levelNum", 7);
            store->SetInt("zombiesNum", 123);
        }
        const std::string before = ReadFile(db);
        c.spoil(db);
        // Exit codes name the step that failed: 5 a wrong value from the opened file, 6 no reason
        // given for running in memory, 7 a value not kept in memory, 8 the change of user, 9 a
        // store opened on the file where memory was expected. The changed user and the handle
        // limit end with the child, so they do not affect the rest of the test.
        const int result = InChild([&] {
            // Root writes any file: the game runs as an ordinary user who owns the directory and
            // progress.db but not the companion file.
            if (c.asAnotherUser && geteuid() == 0) {
                constexpr uid_t kNobody = 65534;
                // The order matters: ownership is handed over while the process is still root, and
                // the group is changed before the user, because after setuid the process may no
                // longer do either.
                if (chown(caseDir.path.c_str(), kNobody, kNobody) != 0 ||
                    chown(db.c_str(), kNobody, kNobody) != 0 || setgid(kNobody) != 0 || setuid(kNobody) != 0)
                    return 8;
            }
            if (c.spareHandles) {
                // The lowest free descriptor, plus the handles to spare.
                int probe = open("/dev/null", O_RDONLY);
                close(probe);
                // The limit is one above the highest descriptor number allowed. If the lowest free
                // one is 5 and two are to spare, the limit is 7, which leaves 5 and 6.
                rlimit lim{static_cast<rlim_t>(probe) + c.spareHandles,
                           static_cast<rlim_t>(probe) + c.spareHandles};
                setrlimit(RLIMIT_NOFILE, &lim);
            }
            auto store = SqliteStore::OpenStore(caseDir.path.string());
            // Opened for reading only, every write of the run would fail without a word.
            if (c.asAnotherUser && store->Describe() != "memory") return 9;
            // With few handles either outcome is accepted: the file opens and the saved 123 is
            // read, or the store runs in memory and says why. Starting empty without a reason is
            // not accepted.
            if (store->Describe() != "memory") return store->GetInt("zombiesNum", 0) == 123 ? 0 : 5;
            if (store->NotSavedReason().empty()) return 6;
            store->SetInt("zombiesNum", 1);  // kept in memory, never written over the file
            return store->GetInt("zombiesNum", 0) == 1 ? 0 : 7;
        });
        EXPECT_EQ(result, 0);
        // The obstacle is removed first, so the final opening below can show that the progress was
        // intact all along.
        c.mend(db);
        EXPECT_TRUE(MovedAside(caseDir.path).empty()) << "healthy progress was moved aside";
        ASSERT_TRUE(fs::exists(db));
        EXPECT_TRUE(ReadFile(db) == before) << "the file was changed";
        auto store = SqliteStore::OpenStore(caseDir.path.string());
        EXPECT_EQ(store->GetInt("levelNum", 1), 7);
        EXPECT_EQ(store->GetInt("zombiesNum", 0), 123);
    }
}

// A long session on a disk with 1 MB free: the log never fills the disk, every value reaches the
// file. Then a disk full to the last page: writes wait in memory and go in when space comes back.
TEST(SqliteStoreSmallDisk, ASessionWithLittleFreeSpaceKeepsEveryValue) {
    fakes::SmallFileSystem disk(4 << 20, 1 << 20);
    if (!disk.ok()) GTEST_SKIP() << disk.why;
    const fs::path data = disk.root / "data";
    std::map<std::string, std::string> last;
    {
        LogCapture log;
        auto store = SqliteStore::OpenStore(data.string());
        ASSERT_EQ(store->NotSavedReason(), "");
        // An hour's writes and more: counters, stamps and texts, one frame's retry after each.
        for (int i = 0; i < 6000; ++i) {
            const std::string key = "key" + std::to_string(i % 40);
            const std::string value = std::to_string(i) + std::string(static_cast<size_t>(i % 7) * 40, 'v');
            store->SetString(key, value);
            last[key] = value;
            store->RetryPending();
        }
        EXPECT_TRUE(log.Lines().empty()) << log.Lines().front();
    }
    {
        auto store = SqliteStore::OpenStore(data.string());
        for (const auto& [key, value] : last) EXPECT_EQ(store->GetString(key, "<lost>"), value) << key;
    }
    // Not a page to spare: the values wait, and reach the file once there is room again.
    auto store = SqliteStore::OpenStore(data.string());
    disk.Fill(0);
    // 200 writes go to 20 keys, so each key is written ten times and the last round decides: i
    // runs from 180 to 199, and late0 ends at 180 and late19 at 199. That is where the 180 + k
    // below comes from.
    for (int i = 0; i < 200; ++i) {
        store->SetInt("late" + std::to_string(i % 20), i);
        store->RetryPending();
    }
    EXPECT_EQ(store->GetInt("late19", -1), 199);  // read back from memory meanwhile
    disk.Empty();
    // One retry after space has been freed must be enough. The store is then closed and opened
    // again, so the checks read the file and not the values that were waiting in memory.
    store->RetryPending();
    store.reset();
    store = SqliteStore::OpenStore(data.string());
    for (int k = 0; k < 20; ++k) EXPECT_EQ(store->GetInt("late" + std::to_string(k), -1), 180 + k) << k;
    for (const auto& [key, value] : last) EXPECT_EQ(store->GetString(key, "<lost>"), value) << key;
}

TEST_F(SqliteStoreTest, AWriteLockHeldByAnotherProgramNeverHoldsUpTheGame) {
    auto store = Open();
    store->SetInt("gameTimes", 1);
    Sql other(DbPath());
    // BEGIN IMMEDIATE takes the write lock at once, without changing a row. In write-ahead mode
    // readers are not blocked by it, so both sides can still read while the store's writes are
    // refused.
    other.Exec("BEGIN IMMEDIATE");  // the other program keeps the write lock

    LogCapture log;
    const auto start = std::chrono::steady_clock::now();
    for (int i = 2; i <= 6; ++i) store->SetInt("gameTimes", i);
    store->SetString("lastGetEnergyTs", "1766443500");
    store->RetryPending();
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    // Seven tries would take seven seconds if each waited the lock out.
    EXPECT_LT(seconds, 0.5);
    EXPECT_EQ(log.Lines().size(), 1u);
    EXPECT_EQ(store->GetInt("gameTimes", 0), 6);
    // The file still holds the value from before the lock while the store already answers 6, so
    // the newer values exist only in the store's memory at this point.
    EXPECT_EQ(other.One("SELECT value FROM prefs WHERE key = 'gameTimes'"), "1");

    other.Exec("COMMIT");
    store->RetryPending();  // the next frame
    EXPECT_TRUE(log.Contains("works again"));
    Sql after(DbPath());
    EXPECT_EQ(after.One("SELECT value FROM prefs WHERE key = 'gameTimes'"), "6");
    EXPECT_EQ(after.One("SELECT value FROM prefs WHERE key = 'lastGetEnergyTs'"), "1766443500");

    // A value still pending when the game ends is written as it closes, once the lock is gone.
    other.Exec("BEGIN IMMEDIATE");
    // This write meets the lock and stays pending. No RetryPending follows, so after the COMMIT
    // only closing the store can bring 44 into the file.
    store->SetInt("zombiesNum", 44);
    other.Exec("COMMIT");
    store.reset();
    EXPECT_EQ(Sql(DbPath()).One("SELECT value FROM prefs WHERE key = 'zombiesNum'"), "44");
}

TEST_F(SqliteStoreTest, ANamedPipeOrDirectoryInPlaceOfAFileIsRefusedWithoutHanging) {
    struct Case {
        const char* name;
        std::function<bool(const fs::path&)> make;  // false: could not be made here
    };
    const Case cases[] = {
        {"progress.db is a named pipe",
         [](const fs::path& d) { return mkfifo((d / "progress.db").c_str(), 0600) == 0; }},
        {"progress.db-wal is a named pipe",
         [](const fs::path& d) {
             // The store is opened and closed first, so a valid database exists and its own -wal
             // is gone. If it were still there, mkfifo would fail and the case would stop at the
             // assertion below.
             SqliteStore::OpenStore(d.string())->SetInt("levelNum", 3);
             return mkfifo((d / "progress.db-wal").c_str(), 0600) == 0;
         }},
        {"progress.db is a directory",
         [](const fs::path& d) { return fs::create_directory(d / "progress.db"); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir caseDir;
        ASSERT_TRUE(c.make(caseDir.path));
        // Opening a named pipe for reading blocks until some process opens the other end, so a
        // store that simply opened it would hang. The child's alarm turns that into -1 instead of
        // stalling the whole test run.
        const int result = InChild([&] {
            LogCapture log;
            auto store = SqliteStore::OpenStore(caseDir.path.string());
            if (store->Describe() != "memory") return 2;
            return log.Contains("not a regular file") ? 0 : 3;
        });
        EXPECT_EQ(result, 0) << "-1: the open hung or crashed";
        EXPECT_TRUE(MovedAside(caseDir.path).empty());
    }

    // The settings file and the text table are read only when they are regular files.
    TempDir files;
    ASSERT_EQ(mkfifo((files.path / "settings.json").c_str(), 0600), 0);
    ASSERT_EQ(mkfifo((files.path / "English").c_str(), 0600), 0);
    const int result = InChild([&] {
        LogCapture log;
        Settings::Load((files.path / "settings.json").string(), (files.path / "settings.json").string());
        // The resource root is set in the child process only, so the other tests in this program
        // keep theirs.
        Resources::SetRoot(files.path.string());
        if (Resources::LoadText("English")) return 2;
        return log.Contains("not a regular file") ? 0 : 3;
    });
    EXPECT_EQ(result, 0) << "-1: reading hung or crashed";
}

// ---- the data directory ---------------------------------------------------------------------

namespace {
// Sets or clears environment variables for one scope.
class ScopedEnv {
public:
    void Set(const char* name, const std::optional<std::string>& value) {
        const char* old = std::getenv(name);
        // The old value is copied into a string before the variable is changed, because the
        // pointer from getenv may not stay valid after setenv. An unset variable is saved as
        // nullopt, which is different from one that is set but empty.
        saved_.push_back({name, old ? std::optional<std::string>(old) : std::nullopt});
        if (value)
            setenv(name, value->c_str(), 1);
        else
            unsetenv(name);
    }
    ~ScopedEnv() {
        // Undone in reverse order, so if a name was set twice, the value saved first, which is the
        // one from outside the scope, is restored last and remains.
        for (auto it = saved_.rbegin(); it != saved_.rend(); ++it) {
            if (it->second)
                setenv(it->first.c_str(), it->second->c_str(), 1);
            else
                unsetenv(it->first.c_str());
        }
    }

private:
    std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};
}  // namespace

TEST(DataDirTest, TheOverrideThenXdgDataHomeThenHomeAndTheDirectoryIsCreated) {
    TempDir tmp;
    const std::string root = tmp.path.string();
    struct Case {
        const char* name;
        std::string cli;
        std::optional<std::string> xdg;
        std::optional<std::string> home;
        std::string expected;
    };
    // The three cases that fall back to HOME use different home directories, so a directory
    // created by an earlier case cannot satisfy the check that this one created its own.
    const Case cases[] = {
        {"override wins", root + "/cli/dir", root + "/xdg", root + "/home", root + "/cli/dir"},
        {"XDG_DATA_HOME", "", root + "/xdg", root + "/home", root + "/xdg/vozi"},
        {"empty XDG_DATA_HOME", "", "", root + "/home", root + "/home/.local/share/vozi"},
        {"relative XDG_DATA_HOME is ignored", "", "relative/xdg", root + "/home2",
         root + "/home2/.local/share/vozi"},
        {"no XDG_DATA_HOME", "", std::nullopt, root + "/home3", root + "/home3/.local/share/vozi"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScopedEnv env;
        env.Set("XDG_DATA_HOME", c.xdg);
        env.Set("HOME", c.home);
        LogCapture log;
        EXPECT_EQ(ResolveDataDir(c.cli), c.expected);
        EXPECT_TRUE(fs::is_directory(c.expected));
        EXPECT_TRUE(log.Lines().empty());
    }
    // A relative value must not merely lose to HOME; it must also leave no directory behind in the
    // current working directory.
    EXPECT_FALSE(fs::exists("relative"));
}

TEST(DataDirTest, ADirectoryThatCannotBeCreatedIsReportedAndReturned) {
    TempDir tmp;
    WriteFile(tmp.path / "file", "x");
    const std::string wanted = (tmp.path / "file" / "vozi").string();
    LogCapture log;
    // The path comes back unchanged although it could not be created, with one log line naming it.
    // Opening a store on such a path then falls back to memory, as the store test with a file in
    // place of the parent directory shows.
    EXPECT_EQ(ResolveDataDir(wanted), wanted);
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_TRUE(log.Contains(wanted)) << log.Lines()[0];
}
