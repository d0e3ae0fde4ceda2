#pragma once
// A JSON snapshot of the running scene: every active object with its name, tag, world position,
// label text, colour, fill amount and whether its button is interactable.
#include <string>

namespace vozi::platform {

std::string DumpScene();
bool WriteDump(const std::string& path);  // false (and a log line) when the file cannot be written

}  // namespace vozi::platform
