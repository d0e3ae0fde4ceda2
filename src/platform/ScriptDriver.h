#pragma once
// Feeds a script's commands into the engine as their times come, for both front ends.
#include <functional>
#include <string>

#include "engine/Engine.h"
#include "platform/headless/HeadlessScript.h"

namespace vozi::platform {

// Reads and parses a script file; on failure `error` says why (file or line).
ScriptParseResult LoadScript(const std::string& path);

// A run's --script: nothing when `path` is empty, else the file's commands into `out`. A file that
// cannot be read or parsed is said on stderr and refused (false: the front end exits with code 2).
bool LoadRunScript(const std::string& path, ScriptParseResult& out);

class ScriptDriver {
public:
    using ScreenshotFn = std::function<void(const std::string& path)>;
    explicit ScriptDriver(std::vector<ScriptCommand> commands, ScreenshotFn screenshot = {})
        : commands_(std::move(commands)), screenshot_(std::move(screenshot)) {}
    // Applies every command due at the engine's current time; false once "quit" has come.
    bool BeforeFrame(engine::Engine& eng);
    // Screenshots are taken after the frame is drawn; the front end asks for the due ones here.
    std::vector<std::string> TakeScreenshotRequests();

private:
    std::vector<ScriptCommand> commands_;
    ScreenshotFn screenshot_;
    size_t next_ = 0;
    bool releasePending_ = false;
    std::vector<std::string> screenshots_;
};

}  // namespace vozi::platform
