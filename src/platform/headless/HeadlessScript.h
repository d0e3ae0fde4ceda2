#pragma once
// Scripts for both front ends: one command per line, "#" comments, times in simulated seconds.
//   at T tap | at T click NAME | at T back | at T clock YYYY-MM-DDTHH:MM:SS | at T clock +SECONDS
//   at T dump FILE | at T screenshot FILE.png | at T scroll NOTCHES | at T quit
// NAME is an object's name or a suffix of its path ("World2/StageSelectBtn2000"): a press lands
// in the middle of the first active match. NOTCHES turn the wheel (up positive).
// A screenshot is the frame as drawn after that frame's update: in the window, or in a headless run
// drawn without a window (EGL, Mesa's software renderer will do) at the --window size; where no such
// context can be made the headless run logs one line and goes on without pictures.
#include <cstdint>
#include <string>
#include <vector>

namespace vozi::platform {

struct ScriptCommand {
    enum class Kind { Tap, Click, Back, ClockSet, ClockAdvance, Dump, Screenshot, Scroll, Quit };
    double at = 0;
    Kind kind = Kind::Tap;
    std::string arg;      // button name or dump file
    int64_t seconds = 0;  // clock value or advance; wheel notches
    int line = 0;
};

struct ScriptParseResult {
    std::vector<ScriptCommand> commands;  // sorted by time, ties in file order
    std::string error;                    // "line N: ..." when the script is bad
    bool ok() const { return error.empty(); }
};

ScriptParseResult ParseScript(const std::string& text);

}  // namespace vozi::platform
