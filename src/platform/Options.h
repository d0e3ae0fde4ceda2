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
    std::string screenshotDir;
};

struct OptionsResult {
    Options options;
    std::string error;  // non-empty: bad options
};

OptionsResult ParseOptions(int argc, char** argv);
const char* Usage();

}  // namespace vozi::platform
