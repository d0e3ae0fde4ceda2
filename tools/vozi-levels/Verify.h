#pragma once
// vozi-levels verify [LEVEL...] [--seeds N] [--jobs N]: the autoplayer plays the levels (all of them
// when none is named), on every core unless told otherwise, and prints one line per level and
// speed; exit 0 when every one passed, 1 otherwise, 64 on bad arguments.
#include <string>
#include <vector>

int VerifyCommand(const std::vector<std::string>& args);
