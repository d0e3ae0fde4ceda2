#pragma once
// The report's numbers: one measured attempt per level, speed and seed, its summary, and their JSON
// form (what the worker processes send back, and report.json).
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "autoplay/PressWindows.h"

namespace vozi::autoplay {

void to_json(nlohmann::json& j, const AttemptMeasure& m);
void from_json(const nlohmann::json& j, AttemptMeasure& m);

}  // namespace vozi::autoplay

namespace report {

// One line of the index: the windows of one level at one speed (or one endless seed).
struct Summary {
    int levelNum = 0;
    int speedLevel = 0;
    unsigned long long seed = 0;
    bool endless = false;
    bool passed = false;
    double seconds = 0;  // the attempt's length
    int presses = 0;     // presses measured
    double perSecond = 0;
    double narrowest = 0;  // seconds
    int narrowestCell = -1;
    std::string narrowestMap;
    double median = 0;  // seconds
    int tight = 0;      // presses of 100 ms or less
};

Summary Summarise(const vozi::autoplay::AttemptMeasure& m);
nlohmann::json ToJson(const Summary& s);

// Window sizes a designer reads at a glance.
inline constexpr double kTightSeconds = 0.1;
std::string Ms(double seconds);

}  // namespace report
