#pragma once
#include "platform/Options.h"

namespace vozi::platform {

// Runs the game without a window at a fixed frame time; returns the process exit code.
int RunHeadless(const Options& options, const char* argv0);

}  // namespace vozi::platform
