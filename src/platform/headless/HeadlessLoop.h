#pragma once
#include <functional>
#include <memory>
#include <string>

#include "platform/Options.h"

namespace vozi::platform {

// Draws the current frame of a headless run into a PNG file (a front end with a renderer makes one).
class FrameShooter {
public:
    virtual ~FrameShooter() = default;
    virtual bool Shoot(const std::string& path) = 0;
};

// Makes the shooter at the first screenshot of a run; null, with `why` set, when none can be made.
using ShooterFactory = std::function<std::unique_ptr<FrameShooter>(int width, int height, std::string& why)>;

// Runs the game without a window at a fixed frame time; returns the process exit code. Without a
// factory, or when it makes nothing, screenshot commands are logged and skipped.
int RunHeadless(const Options& options, const char* argv0, const ShooterFactory& makeShooter = {});

}  // namespace vozi::platform
