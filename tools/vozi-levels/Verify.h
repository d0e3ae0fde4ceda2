#pragma once
// vozi-levels verify [LEVEL...] [--seeds N] [--jobs N] [--digests]: the autoplayer plays the levels
// (all of them when none is named), on every core unless told otherwise, and prints one line per
// level and speed (with --digests, then one line per seed with its physics step digest); exit 0
// when every one passed, 1 otherwise, 64 on bad arguments.
#include <string>
#include <vector>

int VerifyCommand(const std::vector<std::string>& args);
