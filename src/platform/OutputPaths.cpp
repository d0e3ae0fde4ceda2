/*
 * Guards the game's own files from being overwritten by a run's outputs, and opens output files
 * without blocking. CheckOutputs passes the option paths and then the script's dump and screenshot
 * paths to OwnFileProblem, which compares first by resolved name and then by file identity. An
 * empty string means "no objection" all the way up. OpenRegularForWriting makes no such check
 * itself and empties what it opens, so a path has to be checked before it gets there.
 */
#include "platform/OutputPaths.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>

namespace vozi::platform {

namespace fs = std::filesystem;

namespace {

// The data directory's own files; progress.db.corrupt-* are kept for inspection as well.
const char* const kOwnFiles[] = {"progress.db",  "progress.db-wal", "progress.db-shm", "progress.db-journal",
                                 "events.jsonl", "settings.json",   "vozi.lock",       "vozi.log"};
constexpr const char* kMovedAsidePrefix = "progress.db.corrupt-";

// The log exemption covers one name only: with isLog set, "vozi.log" passes but "settings.json" is
// still refused.
bool IsOwnName(const std::string& name, bool isLog) {
    if (name.rfind(kMovedAsidePrefix, 0) == 0) return true;
    for (const char* own : kOwnFiles)
        if (name == own) return !(isLog && name == "vozi.log");
    return false;
}

// The path with every existing part's links and dots resolved.
fs::path Resolved(const std::string& path) {
    std::error_code ec;
    fs::path p = fs::weakly_canonical(fs::absolute(path, ec), ec);
    // If resolving fails, the path is only tidied as text, so links in it are not followed.
    return ec ? fs::path(path).lexically_normal() : p;
}

// Inode numbers repeat across file systems, so the device must match too.
bool SameFile(const struct stat& a, const struct stat& b) {
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

}  // namespace

std::string OwnFileProblem(const std::string& path, const std::string& dataDir, bool isLog) {
    if (path.empty() || dataDir.empty()) return {};
    const fs::path target = Resolved(path);
    const fs::path dir = Resolved(dataDir);
    // Comparing names also catches a file not made yet: with data directory /d,
    // "/d/x/../settings.json" resolves to /d/settings.json and is refused.
    if (target.parent_path() == dir && IsOwnName(target.filename().string(), isLog))
        return path + " is the game's own " + target.filename().string() + " in the data directory " +
               dataDir;
    // A hard link (or a bind mount) reaches the same file under another name.
    struct stat st {};
    if (stat(path.c_str(), &st) != 0) return {};
    std::error_code ec;
    // With the error code, a data directory that cannot be opened gives an empty walk instead of
    // an exception.
    for (const auto& entry : fs::directory_iterator(dir, ec)) {
        const std::string name = entry.path().filename().string();
        struct stat own {};
        if (IsOwnName(name, isLog) && stat(entry.path().c_str(), &own) == 0 && SameFile(st, own))
            return path + " is the game's own " + name + " in the data directory " + dataDir;
    }
    return {};
}

int OpenRegularForWriting(const std::string& path, std::string& why) {
    // O_TRUNC is left out because the file's type is not known yet. O_NONBLOCK makes a pipe
    // without a reader fail here instead of waiting.
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_NONBLOCK | O_CLOEXEC | O_NOCTTY, 0644);
    if (fd < 0) {
        why = std::strerror(errno);
        return -1;
    }
    struct stat st {};
    // Testing the descriptor, not the path, checks the very file that was opened; a pipe that has
    // a reader is caught here.
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        close(fd);
        why = "not a regular file";
        return -1;
    }
    // Emptied only once it proves a regular file; writes then wait as usual.
    if (ftruncate(fd, 0) != 0 || fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK) != 0) {
        // The reason is taken before close, which may change errno.
        why = std::strerror(errno);
        close(fd);
        return -1;
    }
    // The caller now owns the descriptor and must close it.
    return fd;
}

std::string CheckOutputs(const Options& options, const std::vector<ScriptCommand>& script,
                         const std::string& dataDir) {
    struct Output {
        const char* what;
        const std::string* path;
        bool isLog;
    };
    const Output outputs[] = {{"--record", &options.recordFile, false},
                              {"--log", &options.logFile, true},
                              {"--frame-stats", &options.frameStatsFile, false}};
    for (const Output& o : outputs)
        if (std::string why = OwnFileProblem(*o.path, dataDir, o.isLog); !why.empty())
            return std::string(o.what) + " refused: " + why;
    for (const ScriptCommand& c : script) {
        if (c.kind != ScriptCommand::Kind::Dump && c.kind != ScriptCommand::Kind::Screenshot) continue;
        const std::string at = "script line " + std::to_string(c.line) + ": " +
                               (c.kind == ScriptCommand::Kind::Dump ? "dump" : "screenshot");
        // isLog stays false here, so a script may not write to the data directory's vozi.log even
        // though --log may.
        if (std::string why = OwnFileProblem(c.arg, dataDir); !why.empty()) return at + " refused: " + why;
        // A named pipe would hang the run at the write, a directory or device is no picture or dump.
        std::error_code ec;
        const auto status = fs::status(c.arg, ec);
        // A path that does not exist yet passes, since the write would create it.
        if (fs::exists(status) && !fs::is_regular_file(status))
            return at + ": " + c.arg + " is not a regular file";
    }
    return {};
}

}  // namespace vozi::platform
