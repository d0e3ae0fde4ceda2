#pragma once
// A JSON snapshot of the running scene: every active object with its name, tag, world position,
// label text, colour, fill amount, whether its button is interactable, and where it is drawn:
// "screen" [x, y, w, h] in window pixels from the top-left (a widget's rect; a 3D object's
// projected bounds, with everything hanging from it; a bare point for what draws nothing).
#include <string>

namespace vozi::platform {

std::string DumpScene();
bool WriteDump(const std::string& path);  // false (and a log line) when the file cannot be written

}  // namespace vozi::platform
