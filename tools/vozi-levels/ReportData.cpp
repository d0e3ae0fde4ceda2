/*
 * Carries a measured attempt to and from JSON, and boils it down to the figures that the report
 * shows. The two conversions are a pair: a worker process writes with one and its parent reads
 * with the other, so a key changed in one must be changed in both. Summarise works on the attempt
 * once it is back in memory, and ToJson writes that summary under keys of its own, with window
 * widths in milliseconds.
 */
#include "ReportData.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "levels/LevelNumber.h"

namespace vozi::autoplay {

namespace {
// A vector travels as an array of three numbers in the order x, y, z. Reading a shorter array
// throws.
nlohmann::json V(const engine::Vector3& v) { return {v.x, v.y, v.z}; }
engine::Vector3 V(const nlohmann::json& j) {
    return {j.at(0).get<float>(), j.at(1).get<float>(), j.at(2).get<float>()};
}
// A zero character means "none" and is written as an empty string, which the reader below turns
// back into zero. A longer string would give only its first character.
std::string C(char c) { return c ? std::string(1, c) : std::string(); }
char C(const nlohmann::json& j) {
    const std::string s = j.get<std::string>();
    return s.empty() ? 0 : s[0];
}
}  // namespace

// The JSON library finds this function and from_json by their names in the namespace of
// AttemptMeasure, so both must stay in that namespace.
void to_json(nlohmann::json& j, const AttemptMeasure& m) {
    j = {{"level", m.levelNum},         {"speed", m.speedLevel}, {"seed", m.seed},
         {"passed", m.passed},          {"what", m.what},        {"seconds", m.seconds},
         {"cellsLaid", m.cellsLaid},    {"probes", m.probes},    {"rejoined", m.rejoined},
         {"probeFrames", m.probeFrames}};
    auto& cells = j["cells"] = nlohmann::json::array();
    for (const LaidCellInfo& c : m.cells)
        cells.push_back({{"laid", c.laid},
                         {"index", c.index},
                         {"map", c.map},
                         {"entry", c.entry},
                         {"object", c.objectEntry},
                         {"position", V(c.position)},
                         {"platform", V(c.platform)},
                         {"kind", C(c.kind)},
                         {"axis", C(c.axis)},
                         {"laidFrame", c.laidFrame},
                         {"inViewFrame", c.inViewFrame}});
    auto& pieces = j["pieces"] = nlohmann::json::array();
    for (const TrackPiece& p : m.pieces)
        pieces.push_back({{"what", C(p.what)}, {"kind", C(p.kind)}, {"at", V(p.at)}, {"percent", p.percent}});
    // The fields of the inner press are laid flat beside those of its measurement, and from_json
    // puts them back into the inner press.
    auto& presses = j["presses"] = nlohmann::json::array();
    for (const MeasuredPress& p : m.presses)
        presses.push_back({{"frame", p.press.frame},
                           {"kind", C(p.press.kind)},
                           {"spot", p.press.spot},
                           {"cell", p.press.cell},
                           {"due", p.due},
                           {"speedLevel", p.speedLevel},
                           {"laid", p.laid},
                           {"early", p.early},
                           {"late", p.late},
                           {"earlyOpen", p.earlyOpen},
                           {"lateOpen", p.lateOpen},
                           {"measured", p.measured},
                           {"inView", p.inView}});
}

// Cells, pieces and presses are appended, so `m` must start out empty. A missing key or a wrong
// type throws, which RunAll catches and records as a worker that gave no answer.
void from_json(const nlohmann::json& j, AttemptMeasure& m) {
    m.levelNum = j.at("level");
    m.speedLevel = j.at("speed");
    m.seed = j.at("seed");
    m.passed = j.at("passed");
    m.what = j.at("what");
    m.seconds = j.at("seconds");
    m.cellsLaid = j.at("cellsLaid");
    m.probes = j.at("probes");
    // These two may be absent and then count as 0. The typed zero in the second makes the value be
    // read as 64 bits, where a plain 0 would read it as an int.
    m.rejoined = j.value("rejoined", 0);
    m.probeFrames = j.value("probeFrames", int64_t{0});
    for (const auto& c : j.at("cells")) {
        LaidCellInfo info;
        info.laid = c.at("laid");
        info.index = c.at("index");
        info.map = c.at("map");
        info.entry = c.at("entry");
        info.objectEntry = c.at("object");
        info.position = V(c.at("position"));
        info.platform = V(c.at("platform"));
        info.kind = C(c.at("kind"));
        info.axis = C(c.at("axis"));
        info.laidFrame = c.at("laidFrame");
        info.inViewFrame = c.at("inViewFrame");
        m.cells.push_back(std::move(info));
    }
    for (const auto& p : j.at("pieces")) {
        TrackPiece piece;
        piece.what = C(p.at("what"));
        piece.kind = C(p.at("kind"));
        piece.at = V(p.at("at"));
        piece.percent = p.at("percent");
        m.pieces.push_back(piece);
    }
    for (const auto& p : j.at("presses")) {
        MeasuredPress mp;
        mp.press.frame = p.at("frame");
        mp.press.kind = C(p.at("kind"));
        mp.press.spot = p.at("spot");
        mp.press.cell = p.at("cell");
        mp.due = p.at("due");
        mp.speedLevel = p.at("speedLevel");
        mp.laid = p.at("laid");
        mp.early = p.at("early");
        mp.late = p.at("late");
        mp.earlyOpen = p.at("earlyOpen");
        mp.lateOpen = p.at("lateOpen");
        mp.measured = p.at("measured");
        mp.inView = p.at("inView");
        m.presses.push_back(mp);
    }
}

}  // namespace vozi::autoplay

namespace report {

// Rounds to whole milliseconds and adds no unit: 0.0833 gives "83".
std::string Ms(double seconds) {
    char text[32];
    std::snprintf(text, sizeof text, "%.0f", seconds * 1000);
    return text;
}

// Widths, median, narrowest and tight presses come from measured presses only, while the press
// count and the rate include the unmeasured ones. If no press was measured, the narrowest and
// median figures keep their defaults.
Summary Summarise(const vozi::autoplay::AttemptMeasure& m) {
    Summary s;
    s.levelNum = m.levelNum;
    s.speedLevel = m.speedLevel;
    s.seed = m.seed;
    s.endless = vozi::LevelNumber::HasEndlessMaps(m.levelNum);
    s.passed = m.passed;
    s.seconds = m.seconds;
    std::vector<double> widths;
    const vozi::autoplay::MeasuredPress* narrowest = nullptr;
    for (const auto& p : m.presses) {
        if (!p.measured) continue;
        widths.push_back(p.Seconds());
        // The strict comparison keeps the earliest press when several are equally narrow.
        if (!narrowest || p.Seconds() < narrowest->Seconds()) narrowest = &p;
        // The small allowance keeps a window of exactly the limit counted as tight when
        // floating-point arithmetic puts it a hair above.
        if (p.Seconds() <= kTightSeconds + 1e-9) ++s.tight;
    }
    s.presses = static_cast<int>(m.presses.size());
    // An attempt that lasted no time gets a rate of 0 instead of a division by zero.
    s.perSecond = m.seconds > 0 ? s.presses / m.seconds : 0;
    if (!widths.empty()) {
        std::sort(widths.begin(), widths.end());
        const std::size_t n = widths.size();
        // For four widths of 50, 80, 120 and 200 ms this is the mean of the middle two, 100 ms;
        // for three widths it is the second.
        s.median = n % 2 ? widths[n / 2] : (widths[n / 2 - 1] + widths[n / 2]) / 2;
        s.narrowest = narrowest->Seconds();
        s.narrowestCell = narrowest->press.cell;
        // The press is matched to its cell by the `laid` number that both carry, and the map's
        // name is taken from that cell. Without a match the name keeps its default.
        for (const auto& c : m.cells)
            if (c.laid == narrowest->laid) s.narrowestMap = c.map;
    }
    return s;
}

// The widths are multiplied by 1000 but not rounded, unlike the text from Ms, so 0.0833 s is
// written as about 83.3. The attempt's own length stays in seconds.
nlohmann::json ToJson(const Summary& s) {
    return {{"level", s.levelNum},
            {"speed", s.speedLevel},
            {"seed", s.seed},
            {"endless", s.endless},
            {"finished", s.passed},
            {"seconds", s.seconds},
            {"presses", s.presses},
            {"pressesPerSecond", s.perSecond},
            {"narrowestMs", s.narrowest * 1000},
            {"narrowestCell", s.narrowestCell},
            {"narrowestMap", s.narrowestMap},
            {"medianMs", s.median * 1000},
            {"tightPresses", s.tight}};
}

}  // namespace report
