#pragma once
// events.jsonl in the data directory: one JSON line per event, from every local service.
#include <mutex>
#include <string>
#include <vector>

#include "engine/Services.h"

namespace vozi::platform {

class EventLog {
public:
    explicit EventLog(std::string path) : path_(std::move(path)) {}
    // Appends {"log": log, "name": name, "params": {...in order}, "time": wall time}; false when
    // the file cannot be written.
    bool Append(const std::string& log, const std::string& name,
                const std::vector<engine::EventParameter>& params);
    // Whether the file can be opened for appending.
    bool Writable();
    const std::string& path() const { return path_; }

private:
    bool RegularFile() const;
    std::mutex mutex_;
    std::string path_;
    bool warned_ = false;
};

}  // namespace vozi::platform
