#pragma once
// Saved progress on the device: an SQLite file "progress.db" in the data directory.
//
//   CREATE TABLE prefs(key TEXT PRIMARY KEY,
//                      type TEXT NOT NULL CHECK (type IN ('int','string')),
//                      value NOT NULL);
//
// Integers are stored as INTEGER, strings as TEXT. Every write (or group of writes, BeginGroup) is its
// own committed transaction in a write-ahead log, so a killed process keeps every write that returned. A
// write never waits more than a few milliseconds for a lock held by another program: it stays pending and is
// retried each frame. A read of a key stored with the other type returns the default. The store keeps no copy
// of the table: values written with the sqlite3 shell while the game runs are seen by the next read.
#include <map>
#include <memory>
#include <mutex>
#include <string>

#include "engine/KeyValueStore.h"

struct sqlite3;
struct sqlite3_stmt;

namespace engine {

class SqliteStore : public KeyValueStore {
public:
    // Opens (or creates) progress.db in `dataDir`, creating the directory when missing. A journal left
    // by a program killed mid-transaction is rolled back first. A file that SQLite proves damaged (not
    // a database, corrupt, failing its check, a prefs table of another layout) is moved aside as
    // progress.db.corrupt-<UTC stamp> (with its -wal and -shm files) and an empty store is started.
    // Any other failure (a directory that cannot be written, a file that is read-only, not a regular
    // file, locked by another program or cannot be opened now) leaves the file untouched and gives a
    // MemoryStore whose NotSavedReason says why. Each of these says so in one log line. Never throws.
    static std::shared_ptr<KeyValueStore> OpenStore(const std::string& dataDir);

    ~SqliteStore() override;
    SqliteStore(const SqliteStore&) = delete;
    SqliteStore& operator=(const SqliteStore&) = delete;

    int GetInt(const std::string& key, int defaultValue = 0) override;
    void SetInt(const std::string& key, int value) override;
    std::string GetString(const std::string& key, const std::string& defaultValue = "") override;
    void SetString(const std::string& key, const std::string& value) override;
    bool HasKey(const std::string& key) override;
    std::string Describe() const override { return path_; }
    void RetryPending() override;
    void BeginGroup() override;
    void EndGroup() override;

private:
    struct Statements;
    // A value not yet in the file (its write met a lock or an error): read back from here and written
    // with the next write or frame that finds the file willing.
    struct Pending {
        bool isString = false;
        int i = 0;
        std::string s;
    };

    SqliteStore(sqlite3* db, std::unique_ptr<Statements> statements, std::string path);
    bool Write(const std::string& key, const Pending& value);  // one committed upsert
    void Store(const std::string& key, Pending value);
    bool Flush();  // writes every pending value; false (all kept pending) when the file refuses
    void FlushOrReport(const std::string& key);  // Flush, with one log line when a run of failures starts
    void ReportReadFailure(const std::string& key);
    // Looks `key` up with the select statement; true when a row of `type` is there to read.
    bool SelectRow(sqlite3_stmt* st, const std::string& key, const char* type);

    std::mutex mutex_;
    sqlite3* db_;
    std::unique_ptr<Statements> stmts_;
    std::string path_;
    std::map<std::string, Pending> pending_;
    bool writeFailing_ = false;     // one log line per run of failing writes
    bool lockedThisFrame_ = false;  // a lock turned a write away; the next try is the next frame's
    bool readFailing_ = false;
    bool checkpointing_ = false;  // a full disk's checkpoint is being tried
    int groupDepth_ = 0;          // open groups: their writes wait in pending_ for the outermost end
};

// The same factory as SqliteStore::OpenStore, for the front end.
std::shared_ptr<KeyValueStore> OpenStore(const std::string& dataDir);

}  // namespace engine
