/*
 * Builds the report's HTML pages and its CSV text from measured attempts, returning each as a
 * string and leaving any writing to the caller. A level page summarises its attempts into rows,
 * then draws each finished track and lists its presses; the index gathers the same summaries into
 * series, one value per level and speed, and hands them to Chart. The drawing and the press table
 * both match a press to its cell by the laid number. A missing chart value travels as NaN from the
 * index to the chart, which leaves a gap there. Titles and names stay plain text until they enter
 * markup, where Esc is applied.
 */
#include "ReportHtml.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <map>
#include <sstream>

#include "levels/GameMapSetting.h"
#include "levels/LevelNumber.h"

namespace report {

using vozi::autoplay::AttemptMeasure;
using vozi::autoplay::LaidCellInfo;
using vozi::autoplay::MeasuredPress;
using vozi::autoplay::TrackPiece;

namespace {

// Marks a level and speed with no finished attempt. NaN compares unequal even to itself, so test
// for it with std::isnan and not with ==.
constexpr double kNone = std::numeric_limits<double>::quiet_NaN();
// Indexed by speed level minus one, so the three speeds of IndexPage need three entries here.
const char* const kSpeedColours[] = {"#1f77b4", "#2ca02c", "#d62728"};

// Works in one pass over the input, so the ampersands it inserts are not escaped a second time.
// Apostrophes pass unchanged, so an attribute that holds escaped text has to be in double quotes.
std::string Esc(const std::string& text) {
    std::string out;
    for (char c : text) {
        switch (c) {
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            case '&':
                out += "&amp;";
                break;
            case '"':
                out += "&quot;";
                break;
            default:
                out += c;
        }
    }
    return out;
}

// Rounds to a fixed number of decimals: 2.46 gives "2.5". The size passed to snprintf cuts a
// longer number short instead of overrunning the buffer. The decimal point follows the C locale,
// and both SVG and the CSV columns need it to be a point.
std::string F(double v, int decimals = 1) {
    char text[32];
    std::snprintf(text, sizeof text, "%.*f", decimals, v);
    return text;
}

// An unlisted letter still gives a readable word, so a new kind of press shows up as "press" until
// it gets a case.
const char* KindName(char kind) {
    switch (kind) {
        case 't':
            return "turn";
        case 'j':
            return "jump";
        case 'h':
            return "stop";
        case 'l':
            return "leave the stop";
        default:
            return "press";
    }
}

// Window colours, narrowest first: what a designer reads at a glance.
const char* WindowColour(double seconds) {
    // The limits are inclusive. The 1e-9 keeps a window computed as 100 ms in this band when
    // binary rounding leaves it a hair above 0.1.
    if (seconds <= 0.1 + 1e-9) return "#d7191c";
    if (seconds <= 0.2 + 1e-9) return "#fd8d3c";
    // Slightly above a third of a second, so a window of 0.3333 s still counts as the legend's "to
    // 333 ms".
    if (seconds <= 0.334) return "#fecc5c";
    return "#1a9641";
}

// A normal cell has no case and takes the default colour. The 'o' is what Drawing passes for the
// two opening platforms. Legend takes its cell swatches from here too, so a colour changed here
// changes in both places.
const char* CellColour(char kind) {
    switch (kind) {
        case 'B':
            return "#585e6c";
        case 'J':
            return "#ff8c28";
        case 'I':
            return "#ffb060";
        case 'F':
            return "#9664e6";
        case 'S':
            return "#dc3440";
        case 'Q':
            return "#ffcc33";
        case 'o':
            return "#fafafa";
        default:
            return "#d6def0";
    }
}

// Put inside each page by Head, so a page needs no separate stylesheet. The class names tight, l,
// note and sw are written out by the functions below and have to stay the same in both places.
const char* kStyle =
    "<style>body{font:14px/1.4 sans-serif;margin:24px;color:#222;background:#fff}"
    "h1{font-size:22px}h2{font-size:18px;margin-top:28px}table{border-collapse:collapse;margin:8px 0}"
    "td,th{border:1px solid #ccc;padding:2px 6px;text-align:right}th{background:#f0f0f0}"
    "td.l,th.l{text-align:left}tr.tight td{background:#fde0dd}.note{color:#555}"
    "svg{display:block;margin:8px 0}.sw{display:inline-block;width:12px;height:12px;"
    "vertical-align:middle;border:1px solid #555;margin:0 4px 0 10px}</style>";

// Leaves html and body open: the page functions append the closing tags themselves.
std::string Head(const std::string& title) {
    return "<!DOCTYPE html>\n<html lang=\"en\"><head><meta charset=\"utf-8\"><title>" + Esc(title) +
           "</title>" + kStyle + "</head><body>\n";
}

// Endless numbers are split off first and named by their world alone, without a map lookup. The
// result is not escaped yet, so callers pass it through Esc or to Head, which does so.
std::string Title(int levelNum) {
    if (vozi::LevelNumber::HasEndlessMaps(levelNum))
        return "Endless world " + std::to_string(levelNum / vozi::LevelNumber::kEndlessStep);
    std::string name = vozi::GameMapSetting::Get().NameOf(&vozi::GameMapSetting::MapForLevel(levelNum));
    return "Level " + std::to_string(levelNum) + " (world " +
           std::to_string(vozi::LevelNumber::World(levelNum)) + ", " + name + ")";
}

std::string Legend() {
    std::ostringstream o;
    o << "<p>Press windows:";
    // These colours and limits are written out by hand and have to be kept in step with
    // WindowColour.
    for (const auto& [colour, text] :
         {std::pair{"#d7191c", "100 ms or less"}, std::pair{"#fd8d3c", "to 200 ms"},
          std::pair{"#fecc5c", "to 333 ms"}, std::pair{"#1a9641", "wider"}})
        o << "<span class=\"sw\" style=\"background:" << colour << "\"></span>" << text;
    o << "<br>Cells:";
    for (const auto& [kind, text] :
         {std::pair{'N', "normal"}, std::pair{'B', "blank"}, std::pair{'J', "jump"},
          std::pair{'I', "moving jump"}, std::pair{'F', "flying"}, std::pair{'S', "stop"},
          std::pair{'Q', "finish"}})
        o << "<span class=\"sw\" style=\"background:" << CellColour(kind) << "\"></span>" << text;
    o << "; dashed: false platforms; a dashed purple square: the cell a flying platform starts beside; "
         "arrows: the way a jump or stop platform points; green dots zombies, blue diamonds diamonds, "
         "teal rings checkpoints (with their percentage), yellow rings speed triggers. A circled number "
         "marks the tightest presses, 1 the narrowest.</p>\n";
    return o.str();
}

// Any negative cell stands for the platform before cell 0, so -1 gives "first" while 0 gives "0".
std::string CellName(int cell) { return cell < 0 ? std::string("first") : std::to_string(cell); }

// Searches the cells one by one for the laid number. The pointer leads into m.cells, so it is good
// as long as m lives and its cells are unchanged. Zero, a negative number or one that is not found
// gives nullptr, which callers have to test.
const LaidCellInfo* CellOf(const AttemptMeasure& m, int laid) {
    if (laid <= 0) return nullptr;
    for (const auto& c : m.cells)
        if (c.laid == laid) return &c;
    return nullptr;
}

// The track from above, to scale: x to the right, z up.
std::string Drawing(const AttemptMeasure& m) {
    const bool endless = vozi::LevelNumber::HasEndlessMaps(m.levelNum);
    // Pixels per world unit. At 10 a normal cell's square is 19 pixels wide; the endless tracks
    // are drawn at half that size.
    const double scale = endless ? 5 : 10;
    // The starting bounds already hold the two opening platforms, at z 0 and 2 with half a width
    // of 1, so an attempt without cells still gets a proper frame.
    double minX = -1, maxX = 1, minZ = -1, maxZ = 3;
    auto grow = [&](double x, double z, double half) {
        minX = std::min(minX, x - half);
        maxX = std::max(maxX, x + half);
        minZ = std::min(minZ, z - half);
        maxZ = std::max(maxZ, z + half);
    };
    // The finish is ten units wide, the same half size of 5 that is used to draw it below; the two
    // have to change together or the finish could be cut off.
    for (const auto& c : m.cells) grow(c.platform.x, c.platform.z, c.kind == 'Q' ? 5 : 1);
    for (const auto& p : m.pieces) grow(p.at.x, p.at.z, 1);
    const double margin = 2;
    auto X = [&](double x) { return (x - minX + margin) * scale; };
    // SVG counts y downwards, so z is flipped to make the track run up the page. With maxZ 3 and
    // scale 10, z 3 lands at y 20 and z -1 at y 60, in a picture 80 high.
    auto Y = [&](double z) { return (maxZ - z + margin) * scale; };
    const double width = (maxX - minX + 2 * margin) * scale, height = (maxZ - minZ + 2 * margin) * scale;
    std::ostringstream o;
    // The viewBox together with max-width lets the browser shrink a wide drawing to the page while
    // keeping its proportions.
    o << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" << F(width, 0) << "\" height=\"" << F(height, 0)
      << "\" viewBox=\"0 0 " << F(width, 0) << " " << F(height, 0)
      << "\" style=\"max-width:100%;height:auto\" font-family=\"sans-serif\">"
      << "<rect width=\"100%\" height=\"100%\" fill=\"#2b3040\"/>";
    // Takes a centre and half a width in world units. SVG wants the top left corner, which is the
    // smaller x but the larger z. Both extra and title are written as they come, so the caller
    // escapes any text in them.
    auto square = [&](double x, double z, double half, const char* fill, const std::string& extra,
                      const std::string& title = {}) {
        o << "<rect x=\"" << F(X(x - half)) << "\" y=\"" << F(Y(z + half)) << "\" width=\""
          << F(2 * half * scale) << "\" height=\"" << F(2 * half * scale) << "\" fill=\"" << fill << "\" "
          << extra;
        if (title.empty())
            o << "/>";
        else
            o << "><title>" << title << "</title></rect>";
    };
    // SVG paints later elements over earlier ones, so the order of the steps from here on is the
    // stacking order: platforms, cells, pieces, presses, then the rings.
    for (double z : {0.0, 2.0}) square(0, z, 0.95, CellColour('o'), "");
    // False platforms get a pass of their own before the cells, so a real platform in the same
    // place covers them.
    for (const auto& p : m.pieces)
        if (p.what == 'f')
            square(p.at.x, p.at.z, 0.9, CellColour(p.kind),
                   "fill-opacity=\"0.45\" stroke=\"#fff\" stroke-dasharray=\"3 2\"");
    for (const auto& c : m.cells) {
        const double half = c.kind == 'Q' ? 5 : 0.95;
        square(c.platform.x, c.platform.z, half, CellColour(c.kind), "",
               "cell " + std::to_string(c.index) + " " + Esc(c.entry) + " / " + Esc(c.objectEntry) +
                   (endless ? " of " + Esc(c.map) : std::string()));
        // The outline marks the cell's own position when the platform stands elsewhere. Within 0.1
        // units, one pixel at scale 10, it would all but coincide with the platform's square, so
        // it is left out.
        if (c.kind == 'F' &&
            (std::fabs(c.platform.x - c.position.x) > 0.1 || std::fabs(c.platform.z - c.position.z) > 0.1))
            square(c.position.x, c.position.z, 0.9, "none", "stroke=\"#b08cff\" stroke-dasharray=\"3 2\"");
        // The arrow is a shaft of twice r with a two-stroke head, 12 pixels long at scale 10. Axis
        // 'x' points right; any other axis points up the page, towards larger z.
        if (c.kind == 'J' || c.kind == 'I' || c.kind == 'S') {
            const double x = X(c.platform.x), y = Y(c.platform.z), r = 0.6 * scale;
            if (c.axis == 'x')
                o << "<path d=\"M" << F(x - r) << " " << F(y) << "L" << F(x + r) << " " << F(y) << "M"
                  << F(x + r * 0.4) << " " << F(y - r * 0.5) << "L" << F(x + r) << " " << F(y) << "L"
                  << F(x + r * 0.4) << " " << F(y + r * 0.5)
                  << "\" stroke=\"#222\" fill=\"none\" stroke-width=\"1.5\"/>";
            else
                o << "<path d=\"M" << F(x) << " " << F(y + r) << "L" << F(x) << " " << F(y - r) << "M"
                  << F(x - r * 0.5) << " " << F(y - r * 0.4) << "L" << F(x) << " " << F(y - r) << "L"
                  << F(x + r * 0.5) << " " << F(y - r * 0.4)
                  << "\" stroke=\"#222\" fill=\"none\" stroke-width=\"1.5\"/>";
        }
        // Numbering each fifth cell keeps the track readable. The offset of 1.05 units from the
        // centre puts the number just past the platform's edge at 0.95.
        if (!endless && c.index % 5 == 0)
            o << "<text x=\"" << F(X(c.platform.x) + 1.05 * scale) << "\" y=\"" << F(Y(c.platform.z) + 3)
              << "\" font-size=\"9\" fill=\"#aab\">" << c.index << "</text>";
    }
    for (const auto& p : m.pieces) {
        const double x = X(p.at.x), y = Y(p.at.z);
        // Kind 'f' was drawn before the cells and falls through to the default here.
        switch (p.what) {
            case 'z':
                o << "<circle cx=\"" << F(x) << "\" cy=\"" << F(y) << "\" r=\"" << F(0.3 * scale)
                  << "\" fill=\"#68aa50\" stroke=\"#123\"><title>zombie</title></circle>";
                break;
            case 'd':
                // After the top point the small l commands are relative steps: to the right
                // corner, the bottom and the left corner, and z closes the shape.
                o << "<path d=\"M" << F(x) << " " << F(y - 0.35 * scale) << "l" << F(0.3 * scale) << " "
                  << F(0.35 * scale) << "l" << F(-0.3 * scale) << " " << F(0.35 * scale) << "l"
                  << F(-0.3 * scale) << " " << F(-0.35 * scale)
                  << "z\" fill=\"#82e6ff\"><title>diamond</title></path>";
                break;
            case 'c':
                o << "<circle cx=\"" << F(x) << "\" cy=\"" << F(y) << "\" r=\"" << F(0.8 * scale)
                  << "\" fill=\"none\" stroke=\"#28c8dc\" stroke-width=\"2\"><title>checkpoint " << p.percent
                  << " %</title></circle><text x=\"" << F(x + scale) << "\" y=\"" << F(y - scale)
                  << "\" font-size=\"11\" fill=\"#28c8dc\">" << p.percent << "%</text>";
                break;
            case 'v':
                o << "<circle cx=\"" << F(x) << "\" cy=\"" << F(y) << "\" r=\"" << F(0.7 * scale)
                  << "\" fill=\"none\" stroke=\"#fff03c\" stroke-width=\"2\"><title>speed "
                     "trigger</title></circle>";
                break;
            case 'r':
                // Text is placed by its baseline, so the 4 pixels downwards bring the star's
                // middle close to the point.
                o << "<text x=\"" << F(x) << "\" y=\"" << F(y + 4)
                  << "\" font-size=\"14\" text-anchor=\"middle\" "
                  << "fill=\"#fff\">&#9733;</text>";
                break;
            default:
                break;
        }
    }
    // The presses, the tightest ringed and numbered.
    std::vector<const MeasuredPress*> order;
    // Presses without a measurement have no window to rank. The pointers lead into m.presses,
    // which is const here and so stays in place.
    for (const auto& p : m.presses)
        if (p.measured) order.push_back(&p);
    // A stable sort keeps equal windows in the order of the attempt, so the earlier press gets the
    // lower number and the numbering is the same on each run.
    std::stable_sort(order.begin(), order.end(), [](const MeasuredPress* a, const MeasuredPress* b) {
        return a->Seconds() < b->Seconds();
    });
    // Fewer rings when fewer presses were measured: 3 measured presses give 3 rings, not 5.
    const std::size_t ringed = std::min<std::size_t>(endless ? 8 : 5, order.size());
    // Where a press was due: its cell, or the platform before cell 0.
    auto placeOf = [&](const MeasuredPress& p, double& x, double& y) {
        const LaidCellInfo* c = CellOf(m, p.laid);
        // A press that names a real cell which cannot be found has no known place, so it is not
        // drawn. Without a cell number it belongs to the opening platform at x 0, z 2.
        if (!c && p.press.cell >= 0) return false;
        x = X(c ? c->platform.x : 0);
        y = Y(c ? c->platform.z : 2);
        return true;
    };
    for (const auto& p : m.presses) {
        double x = 0, y = 0;
        if (!placeOf(p, x, y)) continue;
        // A 'l' press gets a smaller disc, 3.5 against 5 pixels at scale 10, so it does not fully
        // cover another disc on the same cell.
        const double r = (p.press.kind == 'l' ? 0.35 : 0.5) * scale;
        o << "<circle cx=\"" << F(x) << "\" cy=\"" << F(y) << "\" r=\"" << F(r) << "\" fill=\""
          << (p.measured ? WindowColour(p.Seconds()) : "#999") << "\" stroke=\"#111\"><title>"
          << KindName(p.press.kind) << " at " << F(p.due, 2) << " s, cell " << CellName(p.press.cell)
          << ": window " << (p.measured ? Ms(p.Seconds()) + " ms" : std::string("unknown"))
          << "</title></circle>";
    }
    // Drawn in a second pass so that later discs do not hide the rings. The number is the rank in
    // the sorted list, so a press without a place leaves its number unused. The label's outline in
    // the background colour is painted first, which keeps the text legible over the track.
    for (std::size_t k = 0; k < ringed; ++k) {
        double x = 0, y = 0;
        if (!placeOf(*order[k], x, y)) continue;
        o << "<circle cx=\"" << F(x) << "\" cy=\"" << F(y) << "\" r=\"" << F(1.3 * scale)
          << "\" fill=\"none\" stroke=\"#ff3030\" stroke-width=\"3\"/><text x=\"" << F(x + 1.4 * scale)
          << "\" y=\"" << F(y + 1.4 * scale)
          << "\" font-size=\"12\" font-weight=\"bold\" fill=\"#ffb0b0\" stroke=\"#2b3040\" "
          << "stroke-width=\"3\" paint-order=\"stroke\">" << k + 1 << ": " << Ms(order[k]->Seconds())
          << " ms</text>";
    }
    o << "</svg>\n";
    return o.str();
}

// With link the first cell leads to the level's page; without it the cell names the seed or speed.
// Each leading cell needs its header in the calling page, before kSummaryHead.
std::string SummaryRow(const Summary& s, bool link, bool speedColumn) {
    std::ostringstream o;
    // An unfinished attempt is not marked tight, since its row shows no windows.
    o << "<tr" << (s.passed && s.narrowest <= kTightSeconds + 1e-9 ? " class=\"tight\"" : "")
      << "><td class=\"l\">";
    if (link)
        o << "<a href=\"" << PageName(s.levelNum) << "\">"
          << (s.endless ? "endless " + std::to_string(s.levelNum) : "level " + std::to_string(s.levelNum))
          << "</a>";
    else
        o << (s.endless ? "seed " + std::to_string(s.seed) : "speed " + std::to_string(s.speedLevel));
    o << "</td>";
    if (speedColumn)
        o << "<td>" << (s.endless ? "seed " + std::to_string(s.seed) : std::to_string(s.speedLevel))
          << "</td>";
    // The 7 spans the number columns and has to match both kSummaryHead and the cells written
    // below.
    if (!s.passed) return o.str() + "<td colspan=\"7\" class=\"l\">not finished</td></tr>\n";
    o << "<td>" << F(s.seconds) << "</td><td>" << s.presses << "</td><td>" << F(s.perSecond, 2) << "</td><td>"
      << Ms(s.narrowest) << "</td><td>" << CellName(s.narrowestCell)
      << (s.endless ? " of " + Esc(s.narrowestMap) : "") << "</td><td>" << Ms(s.median) << "</td><td>"
      << s.tight << "</td></tr>\n";
    return o.str();
}

// Seven headers, in the order SummaryRow writes its cells. The pages put their own leading headers
// before them.
const char* kSummaryHead =
    "<th>length (s)</th><th>presses</th><th>presses / s</th><th>narrowest (ms)</th><th>at cell</th>"
    "<th>median (ms)</th><th>presses of 100 ms or less</th>";

// The values go by position, one per chart label, with NaN for a gap. The colour is a borrowed
// pointer, so it has to outlive the series, as the string literals in kSpeedColours do.
struct Series {
    std::string name;
    const char* colour;
    std::vector<double> values;
};

// A chart of one number by level: lines through the levels of a world, one series per speed.
std::string Chart(const std::string& title, const std::string& unit, const std::vector<std::string>& labels,
                  const std::vector<Series>& series, double yMax, bool bars) {
    // Pixels. The margins leave room for the tick numbers, the title and key, and the two lines of
    // labels, and make the whole chart 832 by 290.
    const double left = 56, right = 16, top = 30, bottom = 40, plotW = 760, plotH = 220;
    const double width = left + plotW + right, height = top + plotH + bottom;
    const std::size_t n = labels.size();
    // Each label gets an equal slot: 20 labels give 38 pixels each. Without labels the check
    // avoids a division by zero.
    const double step = n ? plotW / static_cast<double>(n) : plotW;
    auto X = [&](std::size_t k) { return left + step * (static_cast<double>(k) + 0.5); };
    // A value above yMax is held at the top edge, while its tooltip still gives the true number.
    // With yMax 600, 300 lands at y 140, and 600 and 900 both at y 30. yMax has to be above zero.
    auto Y = [&](double v) { return top + plotH - std::min(v, yMax) / yMax * plotH; };
    std::ostringstream o;
    o << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" << F(width, 0) << "\" height=\"" << F(height, 0)
      << "\" viewBox=\"0 0 " << F(width, 0) << " " << F(height, 0)
      << "\" font-family=\"sans-serif\" font-size=\"11\">"
      << "<rect width=\"100%\" height=\"100%\" fill=\"#fff\"/><text x=\"" << left
      << "\" y=\"18\" font-size=\"14\" "
      << "font-weight=\"bold\">" << Esc(title) << "</text>";
    // Picks a round step that keeps the lines few: a yMax of 600 gets steps of 100, so seven lines
    // counting zero, and a yMax of 1 gets steps of 0.2.
    const double tick = yMax <= 1.2   ? 0.2
                        : yMax <= 6   ? 1
                        : yMax <= 120 ? 20
                        : yMax <= 300 ? 50
                        : yMax <= 600 ? 100
                                      : 200;
    // The small allowance keeps the top line when repeated adding of 0.2 drifts a little past
    // yMax.
    for (double v = 0; v <= yMax + 1e-9; v += tick)
        o << "<line x1=\"" << left << "\" x2=\"" << left + plotW << "\" y1=\"" << F(Y(v)) << "\" y2=\""
          << F(Y(v)) << "\" stroke=\"#e4e4e4\"/><text x=\"" << left - 6 << "\" y=\"" << F(Y(v) + 4)
          << "\" text-anchor=\"end\">" << F(v, tick < 1 ? 1 : 0) << "</text>";
    o << "<text x=\"12\" y=\"" << F(top + plotH / 2) << "\" transform=\"rotate(-90 12 " << F(top + plotH / 2)
      << ")\" text-anchor=\"middle\">" << Esc(unit) << "</text>";
    for (std::size_t k = 0; k < n; ++k) {
        o << "<text x=\"" << F(X(k)) << "\" y=\"" << F(top + plotH + 16) << "\" text-anchor=\"middle\">"
          << Esc(labels[k]) << "</text>";
        // Worlds go by position and not by level number: column 4 starts "world 2" and column 16
        // starts "endless". The labels therefore have to list the sixteen normal levels first, in
        // order.
        if (k % 4 == 0)
            o << "<line x1=\"" << F(left + step * k) << "\" x2=\"" << F(left + step * k) << "\" y1=\"" << top
              << "\" y2=\"" << top + plotH << "\" stroke=\"#bbb\"/><text x=\"" << F(left + step * k + 4)
              << "\" y=\"" << F(top + plotH + 32) << "\" fill=\"#666\">"
              << (k < 16 ? "world " + std::to_string(k / 4 + 1) : "endless") << "</text>";
    }
    // The bars of one slot share 80 % of its width: with 20 labels and 3 series each is about 10
    // pixels wide. The max avoids dividing by zero when there are no series.
    const double barW = step * 0.8 / static_cast<double>(std::max<std::size_t>(1, series.size()));
    for (std::size_t s = 0; s < series.size(); ++s) {
        const Series& line = series[s];
        if (bars) {
            for (std::size_t k = 0; k < n && k < line.values.size(); ++k) {
                if (std::isnan(line.values[k])) continue;
                // A tenth of the slot stays free on the left, and series s then stands s bars
                // further on.
                const double x = left + step * k + step * 0.1 + barW * s;
                o << "<rect x=\"" << F(x) << "\" y=\"" << F(Y(line.values[k])) << "\" width=\"" << F(barW)
                  << "\" height=\"" << F(top + plotH - Y(line.values[k])) << "\" fill=\"" << line.colour
                  << "\"><title>" << Esc(labels[k]) << ", " << Esc(line.name) << ": " << F(line.values[k], 2)
                  << "</title></rect>";
            }
        } else {
            // Lines join the levels of one world; each world (and the endless group) stands alone.
            std::string path;
            for (std::size_t k = 0; k < n && k < line.values.size(); ++k) {
                if (std::isnan(line.values[k])) continue;
                // The k % 4 test comes first and rules out k 0 before values[k - 1] is read.
                // Column 5 joins column 4, column 4 starts a new line, and so does a point after a
                // gap.
                const bool join = k % 4 != 0 && k < 16 && !std::isnan(line.values[k - 1]);
                path += (join ? "L" : "M") + F(X(k)) + " " + F(Y(line.values[k]));
            }
            o << "<path d=\"" << path << "\" fill=\"none\" stroke=\"" << line.colour
              << "\" stroke-width=\"2\"/>";
            // A point with gaps on both sides makes no visible line, so each value also gets a
            // dot, which carries the tooltip.
            for (std::size_t k = 0; k < n && k < line.values.size(); ++k)
                if (!std::isnan(line.values[k]))
                    o << "<circle cx=\"" << F(X(k)) << "\" cy=\"" << F(Y(line.values[k]))
                      << "\" r=\"3.5\" fill=\"" << line.colour << "\"><title>" << Esc(labels[k]) << ", "
                      << Esc(line.name) << ": " << F(line.values[k], 2) << "</title></circle>";
        }
        // The key sits in the top margin, one entry each 78 pixels: three series start at x 586,
        // 664 and 742.
        o << "<rect x=\"" << F(left + plotW - 230 + 78 * s) << "\" y=\"8\" width=\"10\" height=\"10\" fill=\""
          << line.colour << "\"/><text x=\"" << F(left + plotW - 216 + 78 * s) << "\" y=\"17\">"
          << Esc(line.name) << "</text>";
    }
    o << "</svg>\n";
    return o.str();
}

}  // namespace

// The index links use this name, so a saved page has to carry it too. Two digits make the files
// sort in level order: 3 gives level-03.html.
std::string PageName(int levelNum) {
    if (vozi::LevelNumber::HasEndlessMaps(levelNum)) return "endless-" + std::to_string(levelNum) + ".html";
    char text[32];
    std::snprintf(text, sizeof text, "level-%02d.html", levelNum);
    return text;
}

// One table sums up the attempts, and a section for each follows in the same order.
std::string LevelPage(const LevelPages& level) {
    const bool endless = vozi::LevelNumber::HasEndlessMaps(level.levelNum);
    std::ostringstream o;
    o << Head(Title(level.levelNum)) << "<p><a href=\"index.html\">&larr; all levels</a></p><h1>"
      << Esc(Title(level.levelNum)) << "</h1>\n";
    o << "<p class=\"note\">Every press the autoplayer needed, moved frame by frame in the real simulation "
         "until the "
         "attempt no longer finishes (the presses after it re-aimed); the window is the span of frames in "
         "which "
         "the press works. &ldquo;In view&rdquo;: how long the press's cell had been on screen (with the "
         "camera's framing) when the press was due. Cell &ldquo;first&rdquo;: the platform before cell 0."
      << (endless ? " Endless worlds: the first " + std::to_string(400) + " cells, one drawing per seed."
                  : "")
      << "</p>\n<table><tr><th class=\"l\">" << (endless ? "seed" : "speed") << "</th>" << kSummaryHead
      << "</tr>\n";
    // Both flags are off: the rows have one leading cell, the seed or speed, to match the single
    // header before kSummaryHead.
    for (const auto& m : level.attempts) o << SummaryRow(Summarise(m), false, false);
    o << "</table>\n" << Legend();
    for (const auto& m : level.attempts) {
        o << "<h2>" << (endless ? "Seed " + std::to_string(m.seed) : "Speed " + std::to_string(m.speedLevel))
          << "</h2>\n";
        // The attempt keeps its row in the table above; here the reason takes the place of the
        // drawing and the press table.
        if (!m.passed) {
            o << "<p>The autoplayer did not finish this attempt: " << Esc(m.what) << "</p>\n";
            continue;
        }
        o << Drawing(m);
        o << "<table><tr><th>#</th><th>time (s)</th><th class=\"l\">press</th><th>cell</th><th "
             "class=\"l\">entry</th>"
             "<th>speed level</th><th>earliest (s)</th><th>latest (s)</th><th>window (ms)</th><th>frames "
             "early / late</th>"
             "<th>in view (s)</th></tr>\n";
        // Counts unmeasured presses as well, so the number is the press's place in the attempt. It
        // is not the rank shown in the drawing.
        int n = 0;
        for (const auto& p : m.presses) {
            ++n;
            const LaidCellInfo* c = CellOf(m, p.laid);
            o << "<tr" << (p.measured && p.Seconds() <= kTightSeconds + 1e-9 ? " class=\"tight\"" : "")
              << "><td>" << n << "</td><td>" << F(p.due, 2) << "</td><td class=\"l\">"
              << KindName(p.press.kind) << "</td><td>" << CellName(p.press.cell) << "</td><td class=\"l\">"
              << (c ? Esc(c->entry) + (endless ? " (" + Esc(c->map) + ")" : "") : "") << "</td><td>"
              << p.speedLevel << "</td>";
            // The frame counts reach out from the due time on both sides and become seconds
            // through kFrameSeconds. An open end makes the time shown a bound, so it gets a sign
            // and the window a plus. The unmeasured case spans the same four columns.
            if (p.measured)
                o << "<td>" << (p.earlyOpen ? "&le; " : "")
                  << F(p.due - p.early * vozi::autoplay::kFrameSeconds, 3) << "</td><td>"
                  << (p.lateOpen ? "&ge; " : "") << F(p.due + p.late * vozi::autoplay::kFrameSeconds, 3)
                  << "</td><td>" << Ms(p.Seconds()) << (p.earlyOpen || p.lateOpen ? "+" : "") << "</td><td>"
                  << p.early << " / " << p.late << "</td>";
            else
                o << "<td colspan=\"4\">not measured</td>";
            // A negative time stands for a cell that had not been on screen when the press was
            // due.
            o << "<td>" << (p.inView < 0 ? std::string("never") : F(p.inView, 2)) << "</td></tr>\n";
        }
        o << "</table>\n";
    }
    o << "</body></html>\n";
    return o.str();
}

// Gathers the summaries into chart series first, because the scales of two charts depend on the
// largest values found, and then writes the charts and the full table.
std::string IndexPage(const std::vector<LevelPages>& levels, const std::string& note) {
    std::ostringstream o;
    o << Head("Vozi level report") << "<h1>Vozi level report</h1>\n<p class=\"note\">" << Esc(note)
      << ". Windows: the span of frames in which a press still leads to a finished attempt (see a level's "
         "page). "
         "Endless worlds: the first 400 cells; the charts show the narrowest over the seeds and the median "
         "of "
         "the seeds' medians.</p>\n";
    // The charts: levels 1..16 then the endless worlds, a series per speed.
    std::vector<std::string> labels;
    // Leads from a level number to its place among the labels, which is also its index in the
    // values of each series.
    std::map<int, std::size_t> column;
    for (const auto& level : levels) {
        column[level.levelNum] = labels.size();
        labels.push_back(vozi::LevelNumber::HasEndlessMaps(level.levelNum)
                             ? "E" + std::to_string(level.levelNum / vozi::LevelNumber::kEndlessStep)
                             : std::to_string(level.levelNum));
    }
    // Each series starts at full length with gaps throughout, so the loop below can write by
    // column, and a level without a finished attempt stays a gap.
    std::vector<Series> narrow, median, length, rate;
    for (int speed = 1; speed <= 3; ++speed) {
        const std::string name = "speed " + std::to_string(speed);
        for (auto* s : {&narrow, &median, &length, &rate})
            s->push_back({name, kSpeedColours[speed - 1], std::vector<double>(labels.size(), kNone)});
    }
    // Starting above zero keeps both scales usable when no attempt finished: the charts then reach
    // 20 seconds and 1 press per second.
    double maxLength = 10, maxRate = 1;
    for (const auto& level : levels) {
        const std::size_t k = column[level.levelNum];
        std::vector<double> medians;
        for (const auto& m : level.attempts) {
            const Summary s = Summarise(m);
            if (!s.passed) continue;
            // Clamped so that a speed level outside 1 to 3 still picks an existing series: 0 goes
            // to the first and 4 to the third.
            const std::size_t speed = static_cast<std::size_t>(std::clamp(m.speedLevel, 1, 3) - 1);
            double& nw = narrow[speed].values[k];
            // The first value has to replace the NaN outright, because std::min(NaN, x) returns
            // the NaN. In milliseconds, like the chart: 0.05 s becomes 50.
            nw = std::isnan(nw) ? s.narrowest * 1000 : std::min(nw, s.narrowest * 1000);
            if (s.endless) {
                medians.push_back(s.median * 1000);
                // Worked out again after each seed, so the value after the last finished one
                // stands. With an even count the upper middle is taken: 10, 20, 30 and 40 give 30.
                std::sort(medians.begin(), medians.end());
                median[speed].values[k] = medians[medians.size() / 2];
            } else {
                median[speed].values[k] = s.median * 1000;
            }
            // Keeps the longest finished attempt, taking 0 in place of the gap the first time.
            length[speed].values[k] =
                std::max(std::isnan(length[speed].values[k]) ? 0 : length[speed].values[k], s.seconds);
            rate[speed].values[k] = s.perSecond;
            maxLength = std::max(maxLength, s.seconds);
            maxRate = std::max(maxRate, s.perSecond);
        }
    }
    o << "<h2>The difficulty curve</h2>\n";
    // The fixed top of 600 ms leaves the narrow windows room on the scale; wider ones sit at the
    // upper edge.
    o << Chart("Narrowest press window", "ms", labels, narrow, 600, false);
    o << Chart("Median press window", "ms", labels, median, 600, false);
    // Rounded up to a multiple of 20, so a longest attempt of 43 s gives a scale to 60.
    o << Chart("Length of a finished attempt", "seconds", labels, length, std::ceil(maxLength / 20) * 20,
               true);
    o << Chart("Presses per second", "presses / s", labels, rate, std::ceil(maxRate), false);
    o << "<h2>The numbers</h2>\n<p>Also as <a href=\"report.csv\">report.csv</a> and "
         "<a href=\"report.json\">report.json</a>. A red row: a press of 100 ms or less.</p>\n"
      << "<table><tr><th class=\"l\">level</th><th>speed</th>" << kSummaryHead << "</tr>\n";
    // Both flags are on: the linked level and the speed or seed fill the two headers written
    // before kSummaryHead.
    for (const auto& level : levels)
        for (const auto& m : level.attempts) o << SummaryRow(Summarise(m), true, true);
    o << "</table>\n</body></html>\n";
    return o.str();
}

// Unfinished attempts get a row too, with 0 under finished. The values have to follow the header's
// order. The cell is written as a plain number here, so the opening platform is -1 and not
// "first".
std::string Csv(const std::vector<LevelPages>& levels) {
    std::ostringstream o;
    o << "level,speed,seed,endless,finished,seconds,presses,presses_per_second,narrowest_ms,narrowest_cell,"
         "narrowest_map,median_ms,presses_100ms_or_less\n";
    for (const auto& level : levels)
        for (const auto& m : level.attempts) {
            const Summary s = Summarise(m);
            o << s.levelNum << "," << s.speedLevel << "," << s.seed << "," << (s.endless ? 1 : 0) << ","
              << (s.passed ? 1 : 0) << "," << F(s.seconds, 2) << "," << s.presses << "," << F(s.perSecond, 3)
              << "," << Ms(s.narrowest) << "," << s.narrowestCell << "," << s.narrowestMap << ","
              << Ms(s.median) << "," << s.tight << "\n";
        }
    return o.str();
}

}  // namespace report
