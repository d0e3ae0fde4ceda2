#pragma once
// Saved progress on the device: an SQLite file "progress.db" in the data directory.
//
//   CREATE TABLE prefs(key TEXT PRIMARY KEY,
//                      type TEXT NOT NULL CHECK (type IN ('int','string')),
//                      value NOT NULL);
//
// Integers are stored as INTEGER, strings as TEXT. Every write is its own committed transaction in a
// write-ahead log, so a killed process keeps every write that returned. A read of a key stored with
// the other type returns the default. The store keeps no copy of the table: values written with the
// sqlite3 shell while the game runs are seen by the next read.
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
    // Opens (or creates) progress.db in `dataDir`, creating the directory when missing. A corrupt or
    // unreadable file is moved aside as progress.db.corrupt-<UTC stamp> (with its -wal and -shm files)
    // and an empty store is started; a directory that cannot be written, or a file that is read-only
    // or locked by another program, gives a MemoryStore. Each of these says so in one log line.
    // Never throws.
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

private:
    struct Statements;
    // A value whose write failed: kept for the rest of the run and written again after the next
    // successful write.
    struct Pending {
        bool isString = false;
        int i = 0;
        std::string s;
    };

    SqliteStore(sqlite3* db, std::unique_ptr<Statements> statements, std::string path);
    bool Write(const std::string& key, const Pending& value);  // one committed upsert
    void Store(const std::string& key, Pending value);
    void RetryPending();
    void ReportReadFailure(const std::string& key);
    // Looks `key` up with the select statement; true when a row of `type` is there to read.
    bool SelectRow(sqlite3_stmt* st, const std::string& key, const char* type);

    std::mutex mutex_;
    sqlite3* db_;
    std::unique_ptr<Statements> stmts_;
    std::string path_;
    std::map<std::string, Pending> pending_;
    bool writeFailing_ = false;  // one log line per run of failing writes
    bool readFailing_ = false;
};

// The same factory as SqliteStore::OpenStore, for the front end.
std::shared_ptr<KeyValueStore> OpenStore(const std::string& dataDir);

}  // namespace engine
