/*
 * Saves a run's input as text and feeds it back into a later run. ReplayRecorder writes the
 * opening lines and then, before each frame, a line for each input it finds; LoadReplay turns such
 * lines into events; ReplayPlayer puts the events that are due into the engine's input state.
 * Recorder and player both go by the engine's frame count, so their BeforeFrame calls belong at
 * the same point of the loop, before the frame reads its input.
 */
#include "platform/headless/Replay.h"

#include <filesystem>
#include <iomanip>
#include <sstream>

#include "platform/StrictNumber.h"

namespace vozi::platform {

// Fields are filled in as lines are read and events are appended, so pass a fresh Replay. After a
// false return it may be partly filled.
bool LoadReplay(const std::string& path, Replay& out, std::string& error) {
    std::error_code ec;
    // Opening a named pipe could block until something writes to it, so whatever exists but is no
    // regular file is refused first. A missing file passes this test and fails at the open below.
    if (std::filesystem::exists(path, ec) && !std::filesystem::is_regular_file(path, ec)) {
        error = "replay " + path + " is not a regular file";
        return false;
    }
    std::ifstream in(path);
    if (!in) {
        error = "cannot read replay " + path;
        return false;
    }
    std::string line;
    int lineNo = 0;
    // The next word of the line, and nothing after the last one.
    auto next = [](std::istringstream& w, std::string& out) { return static_cast<bool>(w >> out); };
    auto fail = [&](const std::string& why) {
        error = path + ": line " + std::to_string(lineNo) + ": " + why;
        return false;
    };
    bool header = false, haveSeed = false, haveClock = false;
    int64_t lastFrame = -1;
    while (std::getline(in, line)) {
        ++lineNo;
        // Skipped lines still count in lineNo, so an error names the line an editor would show.
        // Comments may also come before the header.
        if (line.empty() || line[0] == '#') continue;
        std::istringstream w(line);
        std::string word;
        w >> word;
        if (!header) {
            int version = 0;
            if (word != "vozi-replay" || !(w >> version) || version != 1)
                return fail("not a vozi replay (version 1)");
            header = true;
        } else if (word == "seed") {
            std::string v;
            if (!next(w, v) || !ParseWhole(v, out.seed)) return fail("bad seed");
            haveSeed = true;
        } else if (word == "scene") {
            if (!(w >> out.scene) || out.scene < 0 || out.scene > 2) return fail("bad scene");
        } else if (word == "clock") {
            std::string v;
            if (!next(w, v) || !ParseClock(v, out.clockStart)) return fail("bad clock");
            haveClock = true;
        } else if (word == "frame") {
            ReplayEvent e;
            std::string kind;
            // Frames may repeat but not go back: after 120, another 120 is accepted and 119 fails.
            // ReplayPlayer walks the list once from the front and relies on this order.
            if (!(w >> e.frame >> kind) || e.frame < lastFrame) return fail("bad frame");
            if (kind == "down" || kind == "up" || kind == "move") {
                e.kind = kind == "down" ? ReplayEvent::Kind::Down
                         : kind == "up" ? ReplayEvent::Kind::Up
                                        : ReplayEvent::Kind::Move;
                if (!(w >> e.x >> e.y)) return fail("bad pointer position");
            } else if (kind == "scroll") {
                e.kind = ReplayEvent::Kind::Scroll;
                if (!(w >> e.scroll)) return fail("bad scroll");
            } else if (kind == "back") {
                e.kind = ReplayEvent::Kind::Back;
            } else if (kind == "clock") {
                e.kind = ReplayEvent::Kind::Clock;
                std::string v;
                if (!next(w, v) || !ParseClock(v, e.clock)) return fail("bad clock value");
            } else {
                return fail("unknown input '" + kind + "'");
            }
            lastFrame = e.frame;
            out.events.push_back(e);
        } else {
            return fail("unknown line");
        }
    }
    // The scene line is optional; without it out.scene keeps the value it came in with, 0 in a
    // fresh Replay.
    if (!header || !haveSeed || !haveClock) {
        error = path + ": missing header, seed or clock";
        return false;
    }
    return true;
}

bool ReplayRecorder::Open(const std::string& path, uint64_t seed, int scene, int64_t clockStart) {
    out_.open(path, std::ios::trunc);
    if (!out_) return false;
    // Set only after the file has opened, so Failed() reports a recording that broke off, not one
    // that never began.
    open_ = true;
    // Nine significant digits bring a float back to exactly the same value; the default six could
    // shift a pointer position on replay.
    out_ << std::setprecision(9);
    out_ << "vozi-replay 1\nseed " << seed << "\nscene " << scene << "\nclock " << clockStart << "\n";
    out_.flush();
    return static_cast<bool>(out_);
}

void ReplayRecorder::BeforeFrame(engine::Engine& eng, int64_t clockBefore) {
    if (!out_) return;
    const engine::InputState& in = eng.input();
    int64_t f = eng.frameCount();
    if (eng.ClockNow() != clockBefore) out_ << "frame " << f << " clock " << eng.ClockNow() << "\n";
    // A down line already carries the position, so a move is written only for a held pointer that
    // has changed place. Moves with nothing held are not recorded. Down goes before up, so a press
    // and release within one frame replay in that order and leave the pointer released.
    if (in.pointerDown)
        out_ << "frame " << f << " down " << in.pointer.x << " " << in.pointer.y << "\n";
    else if (in.pointerHeld && !(in.pointer == lastPointer_))
        out_ << "frame " << f << " move " << in.pointer.x << " " << in.pointer.y << "\n";
    // Updated even when no line was written, so the next comparison is with the previous frame's
    // position.
    lastPointer_ = in.pointer;
    if (in.scroll != 0) out_ << "frame " << f << " scroll " << in.scroll << "\n";
    if (in.pointerUp) out_ << "frame " << f << " up " << in.pointer.x << " " << in.pointer.y << "\n";
    if (in.backDown) out_ << "frame " << f << " back\n";
    out_.flush();  // a killed run still leaves what it played
}

void ReplayPlayer::BeforeFrame(engine::Engine& eng) {
    engine::InputState& in = eng.input();
    // Using <= also delivers an event whose frame has already passed; with == it would stay at the
    // front and block the ones behind it.
    while (next_ < replay_.events.size() && replay_.events[next_].frame <= eng.frameCount()) {
        const ReplayEvent& e = replay_.events[next_++];
        switch (e.kind) {
            case ReplayEvent::Kind::Down:
                in.pointer = {e.x, e.y};
                // Held stays set until an Up event clears it here, which is why a Move needs to
                // change only the position.
                in.pointerDown = in.pointerHeld = true;
                break;
            case ReplayEvent::Kind::Up:
                in.pointer = {e.x, e.y};
                in.pointerUp = true;
                in.pointerHeld = false;
                break;
            case ReplayEvent::Kind::Move:
                in.pointer = {e.x, e.y};
                break;
            case ReplayEvent::Kind::Scroll:
                // Scrolls add up within a frame: events of 2 and -1 contribute 1.
                in.scroll += e.scroll;
                break;
            case ReplayEvent::Kind::Back:
                in.backDown = true;
                break;
            case ReplayEvent::Kind::Clock:
                eng.SetClock(e.clock);
                break;
        }
    }
}

}  // namespace vozi::platform
