#pragma once
// Analytics events: a static fan-out to the analytics service, one operation per parameter shape.
// Nothing is sent until the service has reported itself ready ("isLogEnable" 1, cached on first
// use for the rest of the run, kept by the running engine), and nothing at all in developer mode.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace vozi {

class LogManager {
public:
    static void LogEvent(const std::string& name);
    static void LogNumEvent(const std::string& name, const std::string& paraName, int paraValue);
    static void LogEvent(const std::string& name, const std::string& paraName, int paraValue);
    static void LogEvent(const std::string& name, const std::string& paraName, int64_t paraValue);
    static void LogEvent(const std::string& name, const std::string& paraName, float paraValue);
    static void LogEvent(const std::string& name, const std::string& paraName, const std::string& paraValue);
    static void LogEvent(const std::string& name, const std::string& paraName, const char* paraValue) {
        LogEvent(name, paraName, std::string(paraValue));
    }
    // One text parameter per entry, in the order the entries were added.
    static void LogEvent(const std::string& name, const std::vector<std::pair<std::string, int>>& dic);

    // The numeric conventions: 12 → "12_", 4.2f → "4.2_".
    static std::string NumberText(int64_t value);
    static std::string NumberText(float value);

private:
    static bool hasInit();
    static bool ShouldSend();
};

}  // namespace vozi
