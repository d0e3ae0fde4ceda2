#pragma once
// The report's pages: the index (the difficulty curve as charts, and the table of the same numbers)
// and one page per level (the track drawn from above with every press and its window, and the
// table of the windows). Plain HTML with inline SVG and CSS: nothing to run, nothing to fetch.
#include <string>
#include <vector>

#include "ReportData.h"

namespace report {

// The measured attempts of one level number: each speed (normal levels) or each seed (endless).
struct LevelPages {
    int levelNum = 0;
    std::vector<vozi::autoplay::AttemptMeasure> attempts;
};

std::string PageName(int levelNum);
std::string LevelPage(const LevelPages& level);
std::string IndexPage(const std::vector<LevelPages>& levels, const std::string& note);
std::string Csv(const std::vector<LevelPages>& levels);

}  // namespace report
