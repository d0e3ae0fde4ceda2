#pragma once
// vozi-levels report [LEVEL...] [--speeds A-B] [--out DIR] [--jobs N] [--seed N] [--endless-seeds N]:
// measures every press window of the levels named (all of them when none is), on every core unless
// told otherwise, and writes a self-contained HTML report (index.html and one page per level, inline
// SVG, nothing to fetch), report.csv and report.json into DIR. Exit 0 when every attempt was
// finished and measured, 1 otherwise, 64 on bad arguments.
#include <string>
#include <vector>

int ReportCommand(const std::vector<std::string>& args);
