#include "engine/DataDir.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "engine/Log.h"

namespace engine {
namespace {
namespace fs = std::filesystem;

std::string Env(const char* name) {
    const char* v = std::getenv(name);
    // An unset variable and one set to nothing both come back empty, so callers treat them alike.
    return v ? std::string(v) : std::string();
}

// $HOME, else the account's home directory; empty when neither is known.
std::string HomeDir() {
    std::string home = Env("HOME");
    if (!home.empty()) return home;
    if (const passwd* pw = getpwuid(getuid()); pw && pw->pw_dir && *pw->pw_dir) return pw->pw_dir;
    return {};
}

std::string ChooseDataDir(const std::string& cliOverride) {
    if (!cliOverride.empty()) return cliOverride;
    // Relative values of XDG_DATA_HOME are to be ignored, as the base directory rules say.
    std::string xdg = Env("XDG_DATA_HOME");
    // With /data the result is /data/vozi; a relative value such as data falls through to the home
    // directory.
    if (!xdg.empty() && fs::path(xdg).is_absolute()) return (fs::path(xdg) / "vozi").string();
    std::string home = HomeDir();
    if (!home.empty()) return (fs::path(home) / ".local" / "share" / "vozi").string();
    Debug::Log(
        "data directory: neither XDG_DATA_HOME nor HOME is set; using vozi-data in the current directory");
    return "vozi-data";
}
}  // namespace

std::string ResolveDataDir(const std::string& cliOverride) {
    std::string dir;
    try {
        dir = ChooseDataDir(cliOverride);
        std::error_code ec;
        fs::create_directories(dir, ec);
        // A path that exists as something other than a directory counts as a failure too, even if
        // create_directories reported no error.
        if (!ec && !fs::is_directory(dir, ec)) ec = std::make_error_code(std::errc::not_a_directory);
        if (ec)
            Debug::Log("data directory " + dir + " cannot be created (" + ec.message() +
                       "); saved progress will be kept in memory only");
    } catch (...) {
        // Still empty means the choice itself threw, so a path is picked here without consulting
        // the environment.
        if (dir.empty()) dir = cliOverride.empty() ? "vozi-data" : cliOverride;
        Debug::Log("data directory " + dir +
                   " cannot be prepared; saved progress will be kept in memory only");
    }
    return dir;
}

std::unique_ptr<DataDirLock> DataDirLock::Acquire(const std::string& dataDir, Outcome& outcome,
                                                  std::string& why) {
    // The directory itself is locked first: it cannot be deleted or replaced under a running copy
    // the way vozi.lock can (a directory in its place, the file removed), so no second copy gets in.
    const int dirFd = ::open(dataDir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirFd >= 0 && flock(dirFd, LOCK_EX | LOCK_NB) != 0) {
        const int err = errno;
        ::close(dirFd);
        outcome = err == EWOULDBLOCK ? Outcome::TakenByOther : Outcome::Unavailable;
        why = err == EWOULDBLOCK ? "another copy of the game is using the data directory " + dataDir
                                 : dataDir + ": " + std::strerror(err);
        return nullptr;
    }
    std::unique_ptr<DataDirLock> held = AcquireFile(dataDir, outcome, why);
    if (held) {
        held->dirFd_ = dirFd;
    } else if (dirFd >= 0 && outcome == Outcome::Unavailable) {
        // vozi.lock cannot be used (a directory or pipe in its place): the directory's lock holds.
        Debug::Log("data directory lock: " + why + "; the directory itself is locked instead");
        outcome = Outcome::Held;
        return std::unique_ptr<DataDirLock>(new DataDirLock(-1, dirFd));
    } else if (dirFd >= 0) {
        ::close(dirFd);
    }
    return held;
}

// vozi.lock, as every earlier version of the game holds it.
std::unique_ptr<DataDirLock> DataDirLock::AcquireFile(const std::string& dataDir, Outcome& outcome,
                                                      std::string& why) {
    const std::string path = (fs::path(dataDir) / "vozi.lock").string();
    // O_NONBLOCK: a named pipe put in its place must not hang the start.
    int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, 0644);
    if (fd < 0) {
        outcome = Outcome::Unavailable;
        why = path + ": " + std::strerror(errno);
        return nullptr;
    }
    struct stat st {};
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        outcome = Outcome::Unavailable;
        why = path + " is not a regular file";
        return nullptr;
    }
    if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
        const int err = errno;
        ::close(fd);
        outcome = err == EWOULDBLOCK ? Outcome::TakenByOther : Outcome::Unavailable;
        why = err == EWOULDBLOCK ? "another copy of the game is using the data directory " + dataDir
                                 : path + ": " + std::strerror(err);
        return nullptr;
    }
    outcome = Outcome::Held;
    return std::unique_ptr<DataDirLock>(new DataDirLock(fd));
}

DataDirLock::~DataDirLock() {
    if (fd_ >= 0) ::close(fd_);
    if (dirFd_ >= 0) ::close(dirFd_);
}

}  // namespace engine
