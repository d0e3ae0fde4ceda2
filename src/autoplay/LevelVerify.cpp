/*
 * Plays cases through the autoplayer and folds the outcomes into one printable verdict per level
 * and speed. A case is played by VerifySeed once per seed, AddSeed folds each result into a
 * VerifyLine, and Describe turns the finished line into text. The folding depends on what is
 * already in the line, so a line starts out default-made and takes its seeds one after another,
 * counted from 1.
 */
#include "autoplay/LevelVerify.h"

#include <algorithm>
#include <cstdio>
#include <sstream>

#include "levels/LevelNumber.h"

namespace vozi::autoplay {

// An endless world is accepted only by its base number, a multiple of kEndlessStep up to four
// times it; numbers between two multiples are refused.
bool IsVerifiableLevel(int levelNum) {
    return (levelNum >= 1 && levelNum <= LevelNumber::kLastLevel) ||
           (LevelNumber::HasEndlessMaps(levelNum) && levelNum <= 4 * LevelNumber::kEndlessStep &&
            levelNum % LevelNumber::kEndlessStep == 0);
}

std::vector<VerifyCase> VerifyCasesOf(int levelNum) {
    if (!IsVerifiableLevel(levelNum)) return {};
    if (LevelNumber::HasEndlessMaps(levelNum)) return {{levelNum, 1}};
    return {{levelNum, 1}, {levelNum, 2}, {levelNum, 3}};
}

std::vector<VerifyCase> AllVerifyCases() {
    std::vector<VerifyCase> all;
    // A number that is not verifiable yields an empty list and so adds nothing here.
    for (int level = 1; level <= 16; ++level)
        for (const VerifyCase& c : VerifyCasesOf(level)) all.push_back(c);
    for (int world = 1; world <= 4; ++world) all.push_back({world * LevelNumber::kEndlessStep, 1});
    return all;
}

AutoPlayResult VerifySeed(const VerifyCase& which, int seed, bool stepDigest) {
    AutoPlayOptions options;
    options.levelNum = which.levelNum;
    options.speedLevel = which.speedLevel;
    options.seed = static_cast<uint64_t>(seed);
    options.endlessCells = kVerifyEndlessCells;
    options.stepDigest = stepDigest;
    return AutoPlay(options);
}

void AddSeed(VerifyLine& line, int seed, const AutoPlayResult& r) {
    ++line.seeds;
    line.seconds += r.seconds;
    line.longest = std::max(line.longest, r.seconds);
    if (r.runs > 1) ++line.searched;
    line.stepDigests.push_back(r.stepDigest);
    // The count is already raised, so 1 means this is the first seed. It must set both minimums
    // outright, because their starting value of 0 would otherwise stay the lowest.
    if (line.seeds == 1 || r.speedLevel < line.lowestSpeedLevel) line.lowestSpeedLevel = r.speedLevel;
    if (line.seeds == 1 || r.cellsLaid < line.minCells) line.minCells = r.cellsLaid;
    if (r.passed) {
        ++line.passedSeeds;
    } else if (line.failedSeed == 0) {
        // A failedSeed of 0 stands for no failure yet, which is why seeds count from 1. Later
        // failures leave the first one in place.
        line.failedSeed = static_cast<uint64_t>(seed);
        line.failure = r;
    }
}

VerifyLine VerifyOne(const VerifyCase& which, int seeds) {
    VerifyLine line;
    line.which = which;
    for (int seed = 1; seed <= seeds; ++seed) AddSeed(line, seed, VerifySeed(which, seed));
    return line;
}

namespace {
std::string Seeds(int n) { return std::to_string(n) + (n == 1 ? " seed" : " seeds"); }
}  // namespace

std::string Describe(const VerifyLine& line) {
    std::ostringstream out;
    const bool endless = LevelNumber::HasEndlessMaps(line.which.levelNum);
    char seconds[32];
    std::snprintf(seconds, sizeof seconds, "%.1f", line.seconds);
    if (endless)
        out << "endless " << line.which.levelNum << ": ";
    else
        out << "level " << line.which.levelNum << " speed " << line.which.speedLevel << ": ";
    if (line.passed()) {
        out << "pass, " << Seeds(line.seeds);
        if (endless)
            out << ", at least " << line.minCells << " cells, speed level " << line.lowestSpeedLevel
                << " or more";
    } else {
        const AutoPlayResult& f = line.failure;
        out << "FAIL, " << line.passedSeeds << " of " << Seeds(line.seeds) << "; seed " << line.failedSeed
            << ": ";
        // A negative cellIndex leaves the cell out. With 9 of 10 seeds passed the text reads:
        // FAIL, 9 of 10 seeds; seed 4: cell 12 "J", and then what went wrong.
        if (f.cellIndex >= 0) {
            out << "cell " << f.cellIndex << " \"" << f.cellEntry << "\"";
            if (endless && !f.mapName.empty()) out << " of " << f.mapName;
            out << ", ";
        }
        out << f.what;
        if (endless) out << " (" << f.cellsLaid << " cells laid)";
    }
    out << "; " << seconds << " s played";
    if (line.searched) out << ", " << Seeds(line.searched) << " searched";
    return out.str();
}

}  // namespace vozi::autoplay
