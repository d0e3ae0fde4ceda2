#pragma once
#include "platform/Options.h"

namespace vozi::platform {

// Runs the game in an SDL2 window with OpenGL; returns the process exit code.
int RunDesktop(const Options& options, const char* argv0);

}  // namespace vozi::platform
