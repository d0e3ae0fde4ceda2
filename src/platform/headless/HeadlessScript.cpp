#include "platform/headless/HeadlessScript.h"

#include <algorithm>
#include <cmath>
#include <cerrno>
#include <cstdlib>
#include <sstream>

#include "engine/Time.h"

namespace vozi::platform {
namespace {
bool ParseNumber(const std::string& s, double& out) {
    if (s.empty()) return false;
    char* end = nullptr;
    out = std::strtod(s.c_str(), &end);
    return end == s.c_str() + s.size() && std::isfinite(out);
}
bool ParseInteger(const std::string& s, int64_t& out) {
    if (s.empty()) return false;
    char* end = nullptr;
    errno = 0;
    long long v = std::strtoll(s.c_str(), &end, 10);
    if (errno != 0 || end != s.c_str() + s.size()) return false;
    out = v;
    return true;
}
}  // namespace

ScriptParseResult ParseScript(const std::string& text) {
    ScriptParseResult result;
    std::istringstream in(text);
    std::string raw;
    int lineNo = 0;
    while (std::getline(in, raw)) {
        ++lineNo;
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
        if (!ParseNumber(w[1], c.at) || c.at < 0) return fail("bad time '" + w[1] + "'");
        const std::string& cmd = w[2];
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
        } else if (cmd == "clock" && argc == 1) {
            const std::string& v = w[3];
            if (!v.empty() && v[0] == '+') {
                c.kind = ScriptCommand::Kind::ClockAdvance;
                if (!ParseInteger(v.substr(1), c.seconds) || c.seconds < 0)
                    return fail("bad clock advance '" + v + "'");
            } else {
                c.kind = ScriptCommand::Kind::ClockSet;
                if (!engine::Clock::Parse(v, c.seconds)) return fail("bad date '" + v + "' (want YYYY-MM-DDTHH:MM:SS)");
            }
        } else if (cmd == "tap" || cmd == "back" || cmd == "quit" || cmd == "click" || cmd == "dump" ||
                   cmd == "clock" || cmd == "screenshot") {
            return fail("wrong number of arguments for '" + cmd + "'");
        } else {
            return fail("unknown command '" + cmd + "'");
        }
        result.commands.push_back(c);
    }
    std::stable_sort(result.commands.begin(), result.commands.end(),
                     [](const ScriptCommand& a, const ScriptCommand& b) { return a.at < b.at; });
    return result;
}

}  // namespace vozi::platform
