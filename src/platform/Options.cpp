/*
 * Turns the command line into a filled options record, or a message saying what is wrong with it.
 * One left-to-right pass matches each argument by its exact text, and options that take a value
 * consume the argument after them. A fault met in that pass ends it at once, leaving the options
 * read so far in the result. Checks that depend on several options or on the disk run only after a
 * complete pass.
 */
#include "platform/Options.h"

#include <filesystem>

#include "platform/StrictNumber.h"

namespace vozi::platform {

// The adjacent literals form one string that lives as long as the program, so the caller never
// frees it. ParseOptions does not read this text: a new option needs a line here as well as a
// branch there.
const char* Usage() {
    return "usage: vozi [--headless] [options]\n"
           "  --headless        run the game loop without a window, as fast as the CPU allows\n"
           "  --data-dir DIR    saved progress, events and log (default $XDG_DATA_HOME/vozi or "
           "~/.local/share/vozi)\n"
           "  --seed N          seed of the random generator (default: from the clock)\n"
           "  --scene N         first scene: 0 start-up (default), 1 stage select, 2 play\n"
           "  --script FILE     scripted input: 'at T tap|click NAME|back|clock ...|dump FILE|quit'\n"
           "  --max-seconds S   stop cleanly after S simulated seconds\n"
           "  --log FILE        engine log (default vozi.log in the data directory)\n"
           "  --window WxH      desktop window size (default 540x960; --size is the same)\n"
           "  --fullscreen      start in full screen (F11 toggles, M mutes)\n"
           "  --frame-stats F   write frame times (median, 99th percentile), first-frame time, peak "
           "memory, CPU time and when each press showed on the screen\n"
           "  --record FILE     write the seed and every input with its frame (headless)\n"
           "  --replay FILE     play a recorded run back (headless)\n"
           "  --help            this text\n";
}

// A repeated option overwrites its earlier value: "--seed 1 --seed 2" leaves 2.
OptionsResult ParseOptions(int argc, char** argv) {
    OptionsResult r;
    Options& o = r.options;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        auto value = [&](std::string& out) {
            if (i + 1 >= argc) {
                r.error = "option " + a + " needs a value";
                return false;
            }
            // Advancing i here keeps the loop from reading the value as an option. The target is
            // written before the check below, so it holds the rejected text after a failure.
            out = argv[++i];
            // "--data-dir --seed" is a forgotten value, not a directory named "--seed".
            if (out.rfind("--", 0) == 0) {
                r.error = "option " + a + " needs a value, got '" + out + "'";
                return false;
            }
            return true;
        };
        // An option naming a file: an empty name is no file (and no default either).
        auto file = [&](std::string& out) {
            if (!value(out)) return false;
            // An empty argument gets through value(), which refuses only a missing one or a
            // leading "--".
            if (out.empty()) {
                r.error = a + " needs a file";
                return false;
            }
            return true;
        };
        std::string v;
        if (a == "--headless") {
            o.headless = true;
        } else if (a == "--help" || a == "-h") {
            // Parsing goes on, so a bad option after this one still yields an error.
            o.help = true;
        } else if (a == "--data-dir") {
            if (!value(o.dataDir)) return r;
            if (o.dataDir.empty()) {
                r.error = "--data-dir needs a directory";
                return r;
            }
        } else if (a == "--seed") {
            if (!value(v)) return r;
            uint64_t s = 0;
            if (!ParseWhole(v, s)) {
                r.error = "--seed needs a whole number, got '" + v + "'";
                return r;
            }
            o.seed = s;
            o.seedGiven = true;
        } else if (a == "--scene") {
            if (!value(v)) return r;
            // Compared as text, so "02" is refused and the single digit left converts by
            // subtraction.
            if (v != "0" && v != "1" && v != "2") {
                r.error = "--scene must be 0, 1 or 2, got '" + v + "'";
                return r;
            }
            o.scene = v[0] - '0';
        } else if (a == "--script") {
            if (!file(o.script)) return r;
        } else if (a == "--max-seconds") {
            if (!value(v)) return r;
            double s = 0;
            if (!ParseSeconds(v, s)) {
                r.error = "--max-seconds needs a number of seconds, got '" + v + "'";
                return r;
            }
            o.maxSeconds = s;
        } else if (a == "--record") {
            if (!file(o.recordFile)) return r;
        } else if (a == "--replay") {
            if (!file(o.replayFile)) return r;
        } else if (a == "--log") {
            if (!file(o.logFile)) return r;
        } else if (a == "--frame-stats") {
            if (!file(o.frameStatsFile)) return r;
        } else if (a == "--fullscreen") {
            o.fullscreen = true;
        } else if (a == "--size" || a == "--window") {
            if (!value(v)) return r;
            int w = 0, h = 0;
            const size_t x = v.find('x');
            // The test for a missing "x" must come first, since the substr calls rely on its
            // position. "540x960" has it at 3 and splits into "540" and "960". Both sides may be
            // 64 to 8192 inclusive.
            if (x == std::string::npos || !ParseWhole(v.substr(0, x), w) || !ParseWhole(v.substr(x + 1), h) ||
                w < 64 || h < 64 || w > 8192 || h > 8192) {
                r.error = a + " needs WIDTHxHEIGHT, got '" + v + "'";
                return r;
            }
            o.width = w;
            o.height = h;
        } else {
            // Values are not split off at "=", so "--seed=5" ends here, as does a bare word.
            r.error = "unknown option '" + a + "'";
            return r;
        }
    }
    // Tested after the loop so that the two options may come in either order.
    if (o.headless && !o.frameStatsFile.empty())
        r.error = "--frame-stats needs a window: it measures the frames a window draws";
    // Files the run writes: a named pipe or a directory there would hang or fail the run later.
    for (const std::string* out : {&o.logFile, &o.recordFile, &o.frameStatsFile}) {
        std::error_code ec;
        // The error_code form does not throw. A name that does not exist yet passes, while a link
        // is followed and judged by its target.
        const auto status = std::filesystem::status(*out, ec);
        if (r.error.empty() && !out->empty() && std::filesystem::exists(status) &&
            !std::filesystem::is_regular_file(status))
            r.error = *out + " is not a regular file";
    }
    return r;
}

}  // namespace vozi::platform
