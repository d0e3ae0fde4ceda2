#include "engine/SqliteStore.h"

#include <sqlite3.h>
#include <stdlib.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <chrono>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <limits>
#include <system_error>
#include <utility>

#include "engine/Log.h"

namespace engine {
namespace {
namespace fs = std::filesystem;

constexpr const char* kFileName = "progress.db";
constexpr const char* kCreateTable =
    "CREATE TABLE IF NOT EXISTS prefs(key TEXT PRIMARY KEY, "
    "type TEXT NOT NULL CHECK (type IN ('int','string')), value NOT NULL)";
// At start-up a lock held by another program is waited for up to a second; while the game runs a
// write waits at most a few milliseconds and otherwise stays pending for the next frame.
constexpr int kStartupBusyTimeoutMs = 1000;
constexpr int kRunningBusyTimeoutMs = 5;
constexpr const char* kLogLimits[] = {"PRAGMA wal_autocheckpoint=32", "PRAGMA journal_size_limit=131072"};

// Why a database could not be opened, and what to do about it.
enum class Failure {
    None,
    Damaged,     // proven damage: not a database, corrupt pages, failed check, wrong schema: move it aside
    Unwritable,  // anything else (cannot open, read-only, locked, out of file handles, disk full, I/O
                 // error): leave the file alone and run in memory
};

struct Attempt {
    sqlite3* db = nullptr;
    Failure failure = Failure::None;
    std::string reason;
};

// Only what SQLite itself proves damaged goes aside; a file that merely cannot be opened now (few file
// handles left, a -wal that is a directory, no permission) is the player's progress all the same.
Failure Classify(int rc) {
    switch (rc & 0xff) {
        case SQLITE_NOTADB:
        case SQLITE_CORRUPT:
        case SQLITE_FORMAT:
            return Failure::Damaged;
        default:
            return Failure::Unwritable;
    }
}

// A read-only connection cannot roll back a journal left by a program killed mid-transaction, nor
// rebuild a missing -shm; these need one read-write open.
bool NeedsRecovery(int rc) {
    return rc == SQLITE_READONLY_ROLLBACK || rc == SQLITE_READONLY_RECOVERY || rc == SQLITE_READONLY_CANTINIT;
}

std::string ErrorText(sqlite3* db, int rc) {
    const char* msg = db ? sqlite3_errmsg(db) : nullptr;
    return msg && *msg ? msg : sqlite3_errstr(rc);
}

bool ColumnIs(sqlite3_stmt* st, int column, const char* text) {
    auto v = reinterpret_cast<const char*>(sqlite3_column_text(st, column));
    return v && std::strcmp(v, text) == 0;
}

bool EqualsNoCase(const char* a, const char* b) {
    if (!a || !b) return a == b;
    return sqlite3_stricmp(a, b) == 0;
}

// Runs one statement to completion; the first row's first column goes to `firstValue`.
int Run(sqlite3* db, const char* sql, std::string* firstValue = nullptr) {
    sqlite3_stmt* st = nullptr;
    int rc = sqlite3_prepare_v2(db, sql, -1, &st, nullptr);
    if (rc != SQLITE_OK) return rc;
    bool first = true;
    while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
        if (first && firstValue) {
            const unsigned char* t = sqlite3_column_text(st, 0);
            *firstValue = t ? reinterpret_cast<const char*>(t) : "";
        }
        first = false;
    }
    sqlite3_finalize(st);
    return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

// The prefs table must have the columns of kCreateTable: key TEXT primary key, type TEXT NOT NULL,
// value NOT NULL. Extra tables, indexes or triggers are left alone.
bool SchemaMatches(sqlite3* db, std::string& reason) {
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db, "PRAGMA table_info(prefs)", -1, &st, nullptr) != SQLITE_OK) {
        reason = "cannot read the table layout: " + ErrorText(db, SQLITE_ERROR);
        return false;
    }
    struct Column {
        const char* name;
        const char* type;
        bool notNull;
        bool primaryKey;
    };
    const Column expected[] = {
        {"key", "TEXT", false, true}, {"type", "TEXT", true, false}, {"value", "", true, false}};
    int n = 0;
    bool ok = true;
    while (sqlite3_step(st) == SQLITE_ROW) {
        if (n >= 3) {
            ok = false;
            break;
        }
        const Column& c = expected[n++];
        auto name = reinterpret_cast<const char*>(sqlite3_column_text(st, 1));
        auto type = reinterpret_cast<const char*>(sqlite3_column_text(st, 2));
        bool notNull = sqlite3_column_int(st, 3) != 0;
        bool pk = sqlite3_column_int(st, 5) == 1;
        if (!EqualsNoCase(name, c.name) || !EqualsNoCase(type ? type : "", c.type) || pk != c.primaryKey ||
            (c.notNull && !notNull))
            ok = false;
    }
    sqlite3_finalize(st);
    if (!ok || n != 3) {
        reason = "the prefs table has the wrong layout";
        return false;
    }
    return true;
}

// Reads an existing file without writing to it: a read-only connection never checkpoints or deletes
// the -wal, so a damaged file goes aside with its -wal as they were.
Attempt CheckExisting(const std::string& path, int* firstRc = nullptr) {
    Attempt a;
    sqlite3* db = nullptr;
    auto done = [&](int rc, const std::string& reason) {
        if (rc != SQLITE_OK) {
            a.failure = Classify(rc);
            a.reason = reason;
        }
        sqlite3_close_v2(db);
        return a;
    };
    int rc = sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
    if (rc != SQLITE_OK) return done(rc, ErrorText(db, rc));
    sqlite3_extended_result_codes(db, 1);
    sqlite3_busy_timeout(db, kStartupBusyTimeoutMs);
    if ((rc = Run(db, "SELECT count(*) FROM sqlite_master")) != SQLITE_OK) {
        if (firstRc) *firstRc = rc;
        return done(rc, ErrorText(db, rc));
    }
    std::string check;
    if ((rc = Run(db, "PRAGMA quick_check", &check)) != SQLITE_OK) return done(rc, ErrorText(db, rc));
    if (check != "ok") return done(SQLITE_CORRUPT, "integrity check failed: " + check);
    std::string tables;
    if ((rc = Run(db, "SELECT count(*) FROM sqlite_master WHERE name = 'prefs'", &tables)) != SQLITE_OK)
        return done(rc, ErrorText(db, rc));
    std::string reason;
    if (tables != "0" && !SchemaMatches(db, reason)) return done(SQLITE_CORRUPT, reason);
    return done(SQLITE_OK, {});
}

// Lets SQLite roll back a hot journal (or rebuild the -shm) the way any read-write open would, without
// folding the -wal into the file on close: a file found damaged afterwards still goes aside whole.
int Recover(const std::string& path) {
    sqlite3* db = nullptr;
    int rc = sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr);
    if (rc == SQLITE_OK) {
        sqlite3_extended_result_codes(db, 1);
        sqlite3_busy_timeout(db, kStartupBusyTimeoutMs);
        sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
        rc = Run(db, "SELECT count(*) FROM sqlite_master");
    }
    sqlite3_close_v2(db);
    return rc;
}

Attempt OpenDatabase(const std::string& path) {
    std::error_code ec;
    if (fs::exists(fs::symlink_status(path, ec))) {
        int firstRc = SQLITE_OK;
        Attempt check = CheckExisting(path, &firstRc);
        if (check.failure != Failure::None && NeedsRecovery(firstRc)) {
            int rc = Recover(path);
            if (rc == SQLITE_OK)
                Debug::Log("Saved progress in " + path +
                           ": SQLite finished the interrupted transaction of an "
                           "earlier run");
            check = CheckExisting(path);
        }
        if (check.failure != Failure::None) return check;
    }
    Attempt a;
    auto fail = [&](int rc, const std::string& reason) {
        a.failure = Classify(rc);
        a.reason = reason;
        sqlite3_close_v2(a.db);
        a.db = nullptr;
        return a;
    };
    int rc = sqlite3_open_v2(path.c_str(), &a.db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (rc != SQLITE_OK) return fail(rc, ErrorText(a.db, rc));
    sqlite3_extended_result_codes(a.db, 1);
    sqlite3_busy_timeout(a.db, kStartupBusyTimeoutMs);
    if (sqlite3_db_readonly(a.db, "main") == 1) return fail(SQLITE_READONLY, "the file is read-only");
    std::string mode;
    if ((rc = Run(a.db, "PRAGMA journal_mode=WAL", &mode)) != SQLITE_OK) return fail(rc, ErrorText(a.db, rc));
    if (!EqualsNoCase(mode.c_str(), "wal"))
        return fail(SQLITE_READONLY, "cannot keep a write-ahead log here (journal mode " + mode + ")");
    // In WAL mode NORMAL keeps every committed write across a killed process; only a power cut can
    // lose the last writes, and it never damages the file.
    if ((rc = Run(a.db, "PRAGMA synchronous=NORMAL")) != SQLITE_OK) return fail(rc, ErrorText(a.db, rc));
    // The log is folded into the file every few dozen pages and cut back to a small size afterwards,
    // so on a nearly full disk it never grows to fill the space itself (the default lets it reach
    // 4 MB, a hundred times the file).
    for (const char* limit : kLogLimits)
        if ((rc = Run(a.db, limit)) != SQLITE_OK) return fail(rc, ErrorText(a.db, rc));
    if ((rc = Run(a.db, kCreateTable)) != SQLITE_OK) return fail(rc, ErrorText(a.db, rc));
    sqlite3_busy_timeout(a.db, kRunningBusyTimeoutMs);
    return a;
}

// Creates and removes a file in `dir`; the reason when that cannot be done.
bool DirectoryWritable(const std::string& dir, std::string& reason) {
    std::error_code ec;
    fs::create_directories(dir, ec);
    if (!ec && !fs::is_directory(dir, ec)) ec = std::make_error_code(std::errc::not_a_directory);
    if (ec) {
        reason = ec.message();
        return false;
    }
    std::string probe = (fs::path(dir) / ".progress-write-test-XXXXXX").string();
    int fd = mkstemp(probe.data());
    if (fd < 0) {
        reason = std::strerror(errno);
        return false;
    }
    close(fd);
    unlink(probe.c_str());
    return true;
}

std::string UtcStamp() {
    std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    std::tm tm{};
    gmtime_r(&now, &tm);
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y%m%dT%H%M%S", &tm);
    return buf;
}

// Renames progress.db and its -wal/-shm files to progress.db.corrupt-<stamp>[-wal|-shm]; the new
// file name, or empty (and `reason`) when the main file could not be moved.
std::string MoveAside(const std::string& path, std::string& reason) {
    std::error_code ec;
    std::string base = path + ".corrupt-" + UtcStamp();
    std::string target = base;
    for (int n = 1;
         fs::exists(fs::symlink_status(target, ec)) || fs::exists(fs::symlink_status(target + "-wal", ec));
         ++n)
        target = base + "-" + std::to_string(n);
    fs::rename(path, target, ec);
    if (ec) {
        reason = ec.message();
        return {};
    }
    for (const char* suffix : {"-wal", "-shm"}) {
        if (fs::exists(fs::symlink_status(path + suffix, ec))) {
            fs::rename(path + suffix, target + suffix, ec);
            // A stale -wal or -shm that cannot be moved must not be picked up by the new file.
            if (ec) fs::remove(path + suffix, ec);
        }
    }
    return fs::path(target).filename().string();
}

std::shared_ptr<KeyValueStore> InMemory(const std::string& why) {
    Debug::Log(why + "; progress is kept in memory only and is lost when the game ends");
    return std::make_shared<MemoryStore>(why);
}

// progress.db and its companions must be regular files (or missing): a named pipe would hang the
// open, a directory or device is nobody's saved progress. Empty when all is well.
std::string NotRegular(const std::string& path) {
    for (const char* suffix : {"", "-wal", "-shm", "-journal"}) {
        std::error_code ec;
        const std::string p = path + suffix;
        fs::file_status st = fs::status(p, ec);
        if (ec && ec != std::errc::no_such_file_or_directory) {
            if (fs::exists(fs::symlink_status(p, ec))) return p + " cannot be examined";
            continue;
        }
        if (fs::exists(st) && !fs::is_regular_file(st)) return p + " is not a regular file";
    }
    return {};
}

// SQLite opens a -wal or -shm it may not write (another owner's, mode 0444) for reading only and
// then fails every write of the run; such a file is found before the open. Empty when all is well.
std::string NotWritable(const std::string& path) {
    for (const char* suffix : {"-wal", "-shm"}) {
        const std::string p = path + suffix;
        if (access(p.c_str(), F_OK) == 0 && access(p.c_str(), W_OK) != 0)
            return p + " cannot be written (" + std::strerror(errno) + ")";
    }
    return {};
}

// A whole decimal number in int range, as a tester may type it in the sqlite3 shell with quotes.
bool ParseInt(const char* text, int length, int& out) {
    if (!text || length <= 0) return false;
    auto [end, ec] = std::from_chars(text, text + length, out);
    return ec == std::errc() && end == text + length;
}

struct StatementReset {
    sqlite3_stmt* st;
    ~StatementReset() {
        sqlite3_reset(st);
        sqlite3_clear_bindings(st);
    }
};

void BindText(sqlite3_stmt* st, int index, const std::string& text) {
    // The statement is reset before the string goes away, so it need not be copied.
    sqlite3_bind_text64(st, index, text.data(), text.size(), SQLITE_STATIC, SQLITE_UTF8);
}
}  // namespace

struct SqliteStore::Statements {
    sqlite3_stmt* select = nullptr;
    sqlite3_stmt* upsert = nullptr;
    sqlite3_stmt* has = nullptr;
    ~Statements() {
        sqlite3_finalize(select);
        sqlite3_finalize(upsert);
        sqlite3_finalize(has);
    }
};

std::shared_ptr<KeyValueStore> SqliteStore::OpenStore(const std::string& dataDir) {
    try {
        if (dataDir.empty()) return InMemory("Saved progress: no data directory");
        const std::string path = (fs::path(dataDir) / kFileName).string();
        std::string reason;
        if (!DirectoryWritable(dataDir, reason))
            return InMemory("Saved progress: the data directory " + dataDir + " cannot be written (" +
                            reason + ")");

        if (std::string odd = NotRegular(path); !odd.empty())
            return InMemory("Saved progress: " + odd + ", so it is left alone");
        if (std::string locked = NotWritable(path); !locked.empty())
            return InMemory("Saved progress in " + path + " cannot be used (" + locked + ")");

        Attempt a = OpenDatabase(path);
        std::string movedNote;
        if (a.failure == Failure::Damaged) {
            std::string moveReason;
            std::string moved = MoveAside(path, moveReason);
            if (moved.empty())
                return InMemory("Saved progress in " + path + " cannot be read (" + a.reason +
                                ") and cannot be moved aside (" + moveReason + ")");
            movedNote = "Saved progress in " + path + " could not be read (" + a.reason +
                        "); moved it aside as " + moved + " and started with empty progress";
            a = OpenDatabase(path);
            if (a.failure != Failure::None)
                return InMemory(movedNote + ", but a new file cannot be made either (" + a.reason + ")");
        }
        if (a.failure == Failure::Unwritable)
            return InMemory("Saved progress in " + path + " cannot be used (" + a.reason + ")");

        auto stmts = std::make_unique<Statements>();
        const char* sql[] = {
            "SELECT type, value FROM prefs WHERE key = ?1",
            "INSERT INTO prefs(key, type, value) VALUES(?1, ?2, ?3) "
            "ON CONFLICT(key) DO UPDATE SET type = excluded.type, value = excluded.value",
            "SELECT 1 FROM prefs WHERE key = ?1",
        };
        sqlite3_stmt** slots[] = {&stmts->select, &stmts->upsert, &stmts->has};
        for (int i = 0; i < 3; ++i) {
            int rc = sqlite3_prepare_v3(a.db, sql[i], -1, SQLITE_PREPARE_PERSISTENT, slots[i], nullptr);
            if (rc != SQLITE_OK) {
                std::string why = ErrorText(a.db, rc);
                stmts.reset();
                sqlite3_close_v2(a.db);
                return InMemory("Saved progress in " + path + " cannot be used (" + why + ")");
            }
        }
        if (!movedNote.empty()) Debug::Log(movedNote);
        return std::shared_ptr<KeyValueStore>(new SqliteStore(a.db, std::move(stmts), path));
    } catch (const std::exception& e) {
        return InMemory(std::string("Saved progress cannot be opened (") + e.what() + ")");
    } catch (...) {
        return InMemory("Saved progress cannot be opened");
    }
}

std::shared_ptr<KeyValueStore> OpenStore(const std::string& dataDir) {
    return SqliteStore::OpenStore(dataDir);
}

SqliteStore::SqliteStore(sqlite3* db, std::unique_ptr<Statements> statements, std::string path)
    : db_(db), stmts_(std::move(statements)), path_(std::move(path)) {}

SqliteStore::~SqliteStore() {
    // A last try for values still pending (the lock may be gone by now).
    if (!pending_.empty()) {
        lockedThisFrame_ = false;
        sqlite3_busy_timeout(db_, kStartupBusyTimeoutMs);
        if (!Flush())
            Debug::Log("Saved progress: " + std::to_string(pending_.size()) +
                       " values could not be written to " + path_ + " before the game ended");
    }
    stmts_.reset();
    sqlite3_close_v2(db_);
}

bool SqliteStore::SelectRow(sqlite3_stmt* st, const std::string& key, const char* type) {
    BindText(st, 1, key);
    int rc = sqlite3_step(st);
    if (rc == SQLITE_DONE) return false;
    if (rc != SQLITE_ROW) {
        ReportReadFailure(key);
        return false;
    }
    readFailing_ = false;
    return ColumnIs(st, 0, type);
}

int SqliteStore::GetInt(const std::string& key, int defaultValue) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (auto it = pending_.find(key); it != pending_.end())
        return it->second.isString ? defaultValue : it->second.i;
    sqlite3_stmt* st = stmts_->select;
    StatementReset reset{st};
    if (!SelectRow(st, key, "int")) return defaultValue;
    switch (sqlite3_column_type(st, 1)) {
        case SQLITE_INTEGER: {
            sqlite3_int64 v = sqlite3_column_int64(st, 1);
            if (v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max())
                return defaultValue;
            return static_cast<int>(v);
        }
        case SQLITE_TEXT: {
            int parsed = 0;
            auto text = reinterpret_cast<const char*>(sqlite3_column_text(st, 1));
            return ParseInt(text, sqlite3_column_bytes(st, 1), parsed) ? parsed : defaultValue;
        }
        default:
            return defaultValue;
    }
}

std::string SqliteStore::GetString(const std::string& key, const std::string& defaultValue) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (auto it = pending_.find(key); it != pending_.end())
        return it->second.isString ? it->second.s : defaultValue;
    sqlite3_stmt* st = stmts_->select;
    StatementReset reset{st};
    if (!SelectRow(st, key, "string")) return defaultValue;
    // Numbers typed without quotes in the shell read as their text.
    auto text = reinterpret_cast<const char*>(sqlite3_column_text(st, 1));
    return text ? std::string(text, static_cast<size_t>(sqlite3_column_bytes(st, 1))) : defaultValue;
}

bool SqliteStore::HasKey(const std::string& key) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (pending_.count(key)) return true;
    sqlite3_stmt* st = stmts_->has;
    StatementReset reset{st};
    BindText(st, 1, key);
    int rc = sqlite3_step(st);
    if (rc != SQLITE_ROW && rc != SQLITE_DONE) ReportReadFailure(key);
    return rc == SQLITE_ROW;
}

void SqliteStore::SetInt(const std::string& key, int value) {
    std::lock_guard<std::mutex> lock(mutex_);
    Store(key, Pending{false, value, {}});
}

void SqliteStore::SetString(const std::string& key, const std::string& value) {
    std::lock_guard<std::mutex> lock(mutex_);
    Store(key, Pending{true, 0, value});
}

bool SqliteStore::Write(const std::string& key, const Pending& value) {
    sqlite3_stmt* st = stmts_->upsert;
    StatementReset reset{st};
    BindText(st, 1, key);
    sqlite3_bind_text(st, 2, value.isString ? "string" : "int", -1, SQLITE_STATIC);
    if (value.isString)
        BindText(st, 3, value.s);
    else
        sqlite3_bind_int(st, 3, value.i);
    return sqlite3_step(st) == SQLITE_DONE;
}

void SqliteStore::Store(const std::string& key, Pending value) {
    pending_[key] = std::move(value);
    // A group's writes wait for its end; after a lock turned a write away, the rest of the frame's
    // writes wait for the next frame's retry instead of each waiting for the lock again.
    if (groupDepth_ > 0 || lockedThisFrame_) return;
    FlushOrReport(key);
}

void SqliteStore::FlushOrReport(const std::string& key) {
    if (!Flush() && !writeFailing_) {
        Debug::Log("Saved progress: cannot write \"" + key + "\" to " + path_ + " (" + sqlite3_errmsg(db_) +
                   "); this and later unsaved values are kept in memory and written as soon as the file "
                   "takes them");
        writeFailing_ = true;
    }
}

void SqliteStore::BeginGroup() {
    std::lock_guard<std::mutex> lock(mutex_);
    ++groupDepth_;
}

void SqliteStore::EndGroup() {
    std::lock_guard<std::mutex> lock(mutex_);
    if (groupDepth_ == 0 || --groupDepth_ > 0 || lockedThisFrame_ || pending_.empty()) return;
    FlushOrReport(pending_.begin()->first);
}

// Everything pending goes in as one transaction, so the file never holds a later value without the
// earlier ones, whatever order they were made in.
bool SqliteStore::Flush() {
    if (pending_.empty()) return true;
    bool ok = true;
    if (pending_.size() == 1) {
        ok = Write(pending_.begin()->first, pending_.begin()->second);
    } else {
        ok = Run(db_, "BEGIN IMMEDIATE") == SQLITE_OK;
        for (auto it = pending_.begin(); ok && it != pending_.end(); ++it) ok = Write(it->first, it->second);
        if (ok) ok = Run(db_, "COMMIT") == SQLITE_OK;
        if (!ok && !sqlite3_get_autocommit(db_)) Run(db_, "ROLLBACK");
    }
    if (!ok) {
        const int code = sqlite3_errcode(db_) & 0xff;
        lockedThisFrame_ = code == SQLITE_BUSY || code == SQLITE_LOCKED;
        // A full disk: the log folded into the file and emptied gives its space back for the next try.
        if (code == SQLITE_FULL && !checkpointing_) {
            checkpointing_ = true;
            Run(db_, "PRAGMA wal_checkpoint(TRUNCATE)");
            ok = Flush();
            checkpointing_ = false;
            if (ok) return true;
        }
        return false;
    }
    pending_.clear();
    if (writeFailing_)
        Debug::Log("Saved progress: writing to " + path_ +
                   " works again; the values kept in memory are saved");
    writeFailing_ = false;
    return true;
}

void SqliteStore::RetryPending() {
    std::lock_guard<std::mutex> lock(mutex_);
    lockedThisFrame_ = false;
    // A group still open (it spans frames only by mistake) is not cut in two.
    if (groupDepth_ > 0) return;
    Flush();
}

void SqliteStore::ReportReadFailure(const std::string& key) {
    if (!readFailing_)
        Debug::Log("Saved progress: cannot read \"" + key + "\" from " + path_ + " (" + sqlite3_errmsg(db_) +
                   "); using the default");
    readFailing_ = true;
}

}  // namespace engine
