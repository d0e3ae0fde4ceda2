#pragma once
// Where the game keeps its saved progress, events and log.
#include <memory>
#include <string>

namespace engine {

// The data directory: `cliOverride` (the --data-dir value) when not empty, else $XDG_DATA_HOME/vozi
// (an absolute $XDG_DATA_HOME only), else $HOME/.local/share/vozi. The directory is created with its
// parents when missing; when that fails one log line says so and the path is returned all the same
// (the store then runs in memory). Never throws.
std::string ResolveDataDir(const std::string& cliOverride);

// One copy of the game per data directory: exclusive locks on the directory itself and on
// "vozi.lock" in it, held until the object goes away (or the process ends, however it ends).
class DataDirLock {
public:
    enum class Outcome {
        Held,          // this process has the directory
        TakenByOther,  // another process holds the lock: do not start
        Unavailable,   // no lock file can be made (the directory is unusable; progress stays in memory)
    };
    static std::unique_ptr<DataDirLock> Acquire(const std::string& dataDir, Outcome& outcome,
                                                std::string& why);
    ~DataDirLock();
    DataDirLock(const DataDirLock&) = delete;
    DataDirLock& operator=(const DataDirLock&) = delete;

private:
    explicit DataDirLock(int fd, int dirFd = -1) : fd_(fd), dirFd_(dirFd) {}
    static std::unique_ptr<DataDirLock> AcquireFile(const std::string& dataDir, Outcome& outcome,
                                                    std::string& why);
    int fd_;     // vozi.lock, or -1 when it cannot be used
    int dirFd_;  // the directory, or -1 when it cannot be opened
};

}  // namespace engine
