#pragma once
// Command-line options of the vozi program.
#include <cstdint>
#include <optional>
#include <string>

namespace vozi::platform {

struct Options {
    bool headless = false;
    bool help = false;
    std::string dataDir;
    uint64_t seed = 0;
    bool seedGiven = false;
    int scene = 0;
    std::string script;
    std::optional<double> maxSeconds;
    std::string logFile;
    int width = 540, height = 960;  // desktop window
    bool fullscreen = false;
    std::string frameStatsFile;  // --frame-stats: frame times and peak memory of a window run, as JSON
    std::string recordFile;      // --record: write seed, scene, clock start and every input by frame
    std::string replayFile;      // --replay: play such a file back
    int64_t clockStart = 0;      // wall clock at the start; 0 = the machine's local time
};

struct OptionsResult {
    Options options;
    std::string error;  // non-empty: bad options
};

OptionsResult ParseOptions(int argc, char** argv);
const char* Usage();

}  // namespace vozi::platform
