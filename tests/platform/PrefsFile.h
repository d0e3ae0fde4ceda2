#pragma once
// The saved-progress file read and written straight from tests, as the sqlite3 shell would, also
// while a game that holds it runs.
#include <sqlite3.h>

#include <filesystem>
#include <optional>
#include <string>

namespace vozi::testing {

// An int row of the prefs table, or nothing.
inline std::optional<long long> StoredInt(const std::filesystem::path& db, const std::string& key) {
    sqlite3* h = nullptr;
    std::optional<long long> out;
    if (sqlite3_open_v2(db.c_str(), &h, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_busy_timeout(h, 200);  // a running game may be writing
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(h, "SELECT value FROM prefs WHERE key = ? AND type = 'int'", -1, &st,
                               nullptr) == SQLITE_OK) {
            sqlite3_bind_text(st, 1, key.c_str(), -1, SQLITE_TRANSIENT);
            if (sqlite3_step(st) == SQLITE_ROW) out = sqlite3_column_int64(st, 0);
        }
        sqlite3_finalize(st);
    }
    sqlite3_close(h);
    return out;
}

// Runs SQL on the file; empty when it worked, else SQLite's message.
inline std::string RunSql(const std::filesystem::path& db, const std::string& sql) {
    sqlite3* h = nullptr;
    std::string error;
    if (sqlite3_open(db.c_str(), &h) != SQLITE_OK)
        error = "cannot open " + db.string();
    else if (sqlite3_exec(h, sql.c_str(), nullptr, nullptr, nullptr) != SQLITE_OK)
        error = sqlite3_errmsg(h);
    sqlite3_close(h);
    return error;
}

}  // namespace vozi::testing
