/*
 * Turns script text into a list of timed commands, one input line at a time, stopping at the first
 * bad line. Each line loses its comment, is split on whitespace, has its time checked and is then
 * matched by command name and argument count; the argument ends up in arg or seconds depending on
 * the command. A failure empties the list, so the caller gets commands or an error and never both.
 * A script with nothing but blanks and comments is valid and gives an empty list.
 */
#include "platform/headless/HeadlessScript.h"

#include <algorithm>
#include <sstream>

#include "engine/Time.h"
#include "platform/StrictNumber.h"

namespace vozi::platform {
namespace {}  // namespace

ScriptParseResult ParseScript(const std::string& text) {
    ScriptParseResult result;
    std::istringstream in(text);
    std::string raw;
    int lineNo = 0;
    while (std::getline(in, raw)) {
        ++lineNo;
        // With no '#', find returns npos and the whole line is kept. The cut comes before the
        // split, so a '#' inside an argument ends it too: "at 1 click A#2" clicks "A".
        std::string line = raw.substr(0, raw.find('#'));
        std::istringstream words(line);
        std::vector<std::string> w;
        for (std::string word; words >> word;) w.push_back(word);
        if (w.empty()) continue;
        auto fail = [&](const std::string& why) {
            result.error = "line " + std::to_string(lineNo) + ": " + why + ": " + raw;
            result.commands.clear();
            return result;
        };
        if (w[0] != "at" || w.size() < 3) return fail("expected 'at TIME COMMAND'");
        ScriptCommand c;
        c.line = lineNo;
        if (!ParseSeconds(w[1], c.at)) return fail("bad time '" + w[1] + "'");
        const std::string& cmd = w[2];
        // At least three words are present here, so the unsigned subtraction cannot wrap. "at 2
        // clock +60" has four words and gives 1.
        size_t argc = w.size() - 3;
        if (cmd == "tap" && argc == 0) {
            c.kind = ScriptCommand::Kind::Tap;
        } else if (cmd == "back" && argc == 0) {
            c.kind = ScriptCommand::Kind::Back;
        } else if (cmd == "quit" && argc == 0) {
            c.kind = ScriptCommand::Kind::Quit;
        } else if (cmd == "click" && argc == 1) {
            c.kind = ScriptCommand::Kind::Click;
            c.arg = w[3];
        } else if (cmd == "dump" && argc == 1) {
            c.kind = ScriptCommand::Kind::Dump;
            c.arg = w[3];
        } else if (cmd == "screenshot" && argc == 1) {
            c.kind = ScriptCommand::Kind::Screenshot;
            c.arg = w[3];
            // The size test keeps size() - 4 from wrapping and also refuses a bare ".png" with no
            // name before it.
            if (c.arg.size() < 5 || c.arg.compare(c.arg.size() - 4, 4, ".png") != 0)
                return fail("a screenshot is a .png file, got '" + c.arg + "'");
        } else if (cmd == "scroll" && argc == 1) {
            // Wheel notches (or arrow-key steps): up positive.
            c.kind = ScriptCommand::Kind::Scroll;
            int64_t notches = 0;
            const std::string& v = w[3];
            // The sign is taken off first and put back at the end, so one limit covers both
            // directions: "-3" is parsed as 3 and stored as -3.
            const bool negative = !v.empty() && v[0] == '-';
            if (!ParseWhole(negative ? v.substr(1) : v, notches) || notches > 100)
                return fail("bad scroll '" + v + "' (want whole notches, -100 to 100)");
            c.seconds = negative ? -notches : notches;
        } else if (cmd == "clock" && argc == 1) {
            const std::string& v = w[3];
            if (!v.empty() && v[0] == '+') {
                c.kind = ScriptCommand::Kind::ClockAdvance;
                if (!ParseClock(v.substr(1), c.seconds))
                    return fail("bad clock advance '" + v + "' (want +SECONDS, at most " +
                                std::to_string(kLatestClock) + ")");
            } else {
                c.kind = ScriptCommand::Kind::ClockSet;
                // The same range as a recording's clock: from 1970 to the end of 9999.
                if (!engine::Clock::Parse(v, c.seconds) || c.seconds < 0 || c.seconds > kLatestClock)
                    return fail("bad date '" + v + "' (want YYYY-MM-DDTHH:MM:SS from 1970 to 9999)");
            }
        } else if (cmd == "tap" || cmd == "back" || cmd == "quit" || cmd == "click" || cmd == "dump" ||
                   cmd == "clock" || cmd == "screenshot" || cmd == "scroll") {
            // Only a known name whose argument count matched no branch above gets here, so "at 1
            // tap now" is reported as a wrong count, not as an unknown command.
            return fail("wrong number of arguments for '" + cmd + "'");
        } else {
            return fail("unknown command '" + cmd + "'");
        }
        result.commands.push_back(c);
    }
    // A plain sort could swap commands that share a time, such as a click and the dump written
    // after it for the same second.
    std::stable_sort(result.commands.begin(), result.commands.end(),
                     [](const ScriptCommand& a, const ScriptCommand& b) { return a.at < b.at; });
    return result;
}

}  // namespace vozi::platform
