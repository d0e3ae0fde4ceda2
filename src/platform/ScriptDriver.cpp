/*
 * Loads a script and plays its commands into the engine, frame by frame. LoadRunScript wraps
 * LoadScript for the front ends, and the parsed commands go to a ScriptDriver. BeforeFrame belongs
 * ahead of the engine's step, because it edits the input state which that step sees;
 * TakeScreenshotRequests is for after drawing. A position that only moves forward makes each
 * command run at most once.
 */
#include "platform/ScriptDriver.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/Log.h"
#include "engine/Ui.h"
#include "platform/InputTranslator.h"
#include "platform/headless/SceneDump.h"

namespace vozi::platform {

namespace fs = std::filesystem;

bool LoadRunScript(const std::string& path, ScriptParseResult& out) {
    // Cleared first, so a run without a script gets an empty command list, which the desktop loop
    // treats as unscripted.
    out = {};
    if (path.empty()) return true;
    out = LoadScript(path);
    if (out.ok()) return true;
    std::fprintf(stderr, "vozi: %s\n", out.error.c_str());
    return false;
}

ScriptParseResult LoadScript(const std::string& path) {
    ScriptParseResult r;
    std::error_code ec;
    // Opening a pipe could block, so the type is tested first. A missing file passes this test and
    // fails at the open below.
    if (fs::exists(path, ec) && !fs::is_regular_file(path, ec)) {
        r.error = "script " + path + " is not a regular file";
        return r;
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        r.error = "cannot read script " + path;
        return r;
    }
    std::stringstream ss;
    ss << in.rdbuf();
    r = ParseScript(ss.str());
    if (!r.ok()) r.error = path + ": " + r.error;
    return r;
}

bool ScriptDriver::BeforeFrame(engine::Engine& eng) {
    engine::InputState& in = eng.input();
    // A press lasts one frame: a tap on frame 10 sets down and held, and frame 11 turns that into
    // up. This comes before the new commands so that a tap due now is not released at once.
    if (releasePending_) {
        in.pointerHeld = false;
        in.pointerUp = true;
        releasePending_ = false;
    }
    // The small margin absorbs rounding in summed frame times: a command at 1.0 still runs when
    // the loop time is 0.9999999999. The loop stops at the first command not yet due, so list
    // order is kept.
    while (next_ < commands_.size() && commands_[next_].at <= eng.loopTime() + 1e-9) {
        const ScriptCommand& c = commands_[next_++];
        switch (c.kind) {
            case ScriptCommand::Kind::Tap:
                in.pointer = InputTranslator::FreeSpot();  // a plain screen press
                in.pointerDown = in.pointerHeld = true;
                releasePending_ = true;
                break;
            case ScriptCommand::Kind::Click:
                // The name is looked up when the command runs, so the button must be active by
                // then; a miss is logged and the script goes on.
                if (engine::Vector2 at; engine::UiEvents::ClickSpot(c.arg, at)) {
                    in.pointer = at;
                    in.pointerDown = in.pointerHeld = true;
                    releasePending_ = true;
                } else {
                    engine::Debug::Log("script line " + std::to_string(c.line) + ": no active button named " +
                                       c.arg);
                }
                break;
            case ScriptCommand::Kind::Back:
                in.backDown = true;
                break;
            case ScriptCommand::Kind::Scroll:
                // Added, not set, so it joins any wheel movement already in this frame's input.
                in.scroll += static_cast<float>(c.seconds);
                break;
            case ScriptCommand::Kind::ClockSet:
                eng.SetClock(c.seconds);
                break;
            case ScriptCommand::Kind::ClockAdvance:
                eng.AdvanceClock(c.seconds);
                break;
            case ScriptCommand::Kind::Dump:
                WriteDump(c.arg);
                break;
            case ScriptCommand::Kind::Screenshot:
                // The callback is only tested here, as the sign that pictures can be taken; the
                // path waits in the queue until the frame is drawn.
                if (screenshot_)
                    screenshots_.push_back(c.arg);
                else
                    engine::Debug::Log("script line " + std::to_string(c.line) +
                                       ": screenshot needs a window; skipped");
                break;
            case ScriptCommand::Kind::Quit:
                // Commands after quit stay unrun, and the desktop loop ends before stepping or
                // drawing this frame.
                return false;
        }
    }
    return true;
}

std::vector<std::string> ScriptDriver::TakeScreenshotRequests() {
    std::vector<std::string> out;
    // The swap empties the queue, so each request is handed out once.
    out.swap(screenshots_);
    return out;
}

}  // namespace vozi::platform
