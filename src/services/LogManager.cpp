/*
 * Passes analytics events to the engine's service, provided the run's gate is open. Each overload
 * asks ShouldSend first, so a blocked event costs no parameter building. Numbers travel as text
 * with a trailing underscore, except in LogNumEvent, which sends a true number. The gate's state
 * belongs to the running engine.
 */
#include "services/LogManager.h"

#include <charconv>
#include <cstdio>
#include <cstdlib>

#include "engine/Engine.h"
#include "engine/KeyValueStore.h"
#include "engine/Services.h"
#include "services/CommonUsage.h"
#include "services/SavedKeys.h"

namespace vozi {

using engine::EventParameter;

namespace {
struct AnalyticsGate {
    int hasInitNum = -1;  // -1 until first needed, then the cached "isLogEnable"
    // Set once "isLogEnable" has been read: a cached -1 (still undecided) must stay for the run
    // rather than be read again at the next event.
    bool hasReadLogEnable = false;
};
}  // namespace

// Reads the key at most once per run, so a stored value that turns to 1 after the first event
// takes effect only in the next run.
bool LogManager::hasInit() {
    AnalyticsGate& gate = engine::Engine::CurrentRunState<AnalyticsGate>();
    if (gate.hasInitNum == -1 && !gate.hasReadLogEnable) {
        gate.hasInitNum = SavedKeys::isLogEnable.Get();
        gate.hasReadLogEnable = true;
    }
    return gate.hasInitNum == 1;
}

// The order matters: developer mode is not queried, and so not cached from here, until the gate is
// open.
bool LogManager::ShouldSend() { return hasInit() && !CommonUsage::isDeveloper(); }

std::string LogManager::NumberText(int64_t value) { return std::to_string(value) + "_"; }

std::string LogManager::NumberText(float value) {
    // The shortest text that reads back as the same float: 4.2 → "4.2", 1 → "1".
    char buf[64];
#ifdef __EMSCRIPTEN__
    // The web build's C++ library has no floating-point to_chars: the fewest digits that read back.
    for (int digits = 1; digits <= 9; ++digits) {
        // Nine significant digits are enough to restore any float, so the loop needs no more; 4.2
        // already stops at two digits.
        std::snprintf(buf, sizeof buf, "%.*g", digits, static_cast<double>(value));
        if (std::strtof(buf, nullptr) == value) break;
    }
    return std::string(buf) + "_";
#else
    auto res = std::to_chars(buf, buf + sizeof buf, value);
    // to_chars writes no terminating zero, so the end pointer it returns must bound the string.
    return std::string(buf, res.ptr) + "_";
#endif
}

void LogManager::LogEvent(const std::string& name) {
    if (!ShouldSend()) return;
    engine::Services::Analytics().LogEvent(name, {});
}

void LogManager::LogNumEvent(const std::string& name, const std::string& paraName, int paraValue) {
    if (!ShouldSend()) return;
    engine::Services::Analytics().LogEvent(name, {EventParameter::Number(paraName, paraValue)});
}

void LogManager::LogEvent(const std::string& name, const std::string& paraName, int paraValue) {
    if (!ShouldSend()) return;
    // The cast picks the integer overload; a plain int would convert equally well to int64_t or
    // float, and the call would be ambiguous.
    engine::Services::Analytics().LogEvent(name,
                                           {EventParameter::Text(paraName, NumberText(int64_t{paraValue}))});
}

void LogManager::LogEvent(const std::string& name, const std::string& paraName, int64_t paraValue) {
    if (!ShouldSend()) return;
    engine::Services::Analytics().LogEvent(name, {EventParameter::Text(paraName, NumberText(paraValue))});
}

void LogManager::LogEvent(const std::string& name, const std::string& paraName, float paraValue) {
    if (!ShouldSend()) return;
    engine::Services::Analytics().LogEvent(name, {EventParameter::Text(paraName, NumberText(paraValue))});
}

void LogManager::LogEvent(const std::string& name, const std::string& paraName,
                          const std::string& paraValue) {
    if (!ShouldSend()) return;
    engine::Services::Analytics().LogEvent(name, {EventParameter::Text(paraName, paraValue)});
}

// Keeps the vector's order and does not merge repeated names: two entries with one key become two
// parameters.
void LogManager::LogEvent(const std::string& name, const std::vector<std::pair<std::string, int>>& dic) {
    if (!ShouldSend()) return;
    std::vector<EventParameter> params;
    params.reserve(dic.size());
    for (const auto& [key, value] : dic)
        params.push_back(EventParameter::Text(key, NumberText(int64_t{value})));
    engine::Services::Analytics().LogEvent(name, params);
}

}  // namespace vozi
