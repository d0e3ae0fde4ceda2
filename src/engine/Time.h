#pragma once
// Game time (frame and fixed delta, time since start) and the wall clock for saved time stamps.
#include <cstdint>
#include <string>

namespace engine {

class Time {
public:
    static float deltaTime();  // the current frame's delta (the fixed step inside FixedUpdate)
    static double time();      // scaled game time since start
    static float timeScale();
    static void SetTimeScale(float scale);
    static int64_t frameCount();
    static constexpr float kFixedStep = 0.02f;
};

// A date and time split into fields; used for saved slots and for the clock's text form.
struct CivilTime {
    int year = 1970, month = 1, day = 1, hour = 0, minute = 0, second = 0;
};

// The wall clock. Now() is the device's local date and time counted as if it were UTC,
// in whole seconds since 1970-01-01 00:00 — the form saved time stamps use.
class Clock {
public:
    static int64_t Now();
    static CivilTime NowCivil() { return ToCivil(Now()); }

    static CivilTime ToCivil(int64_t seconds);
    static int64_t FromCivil(const CivilTime& t);
    // "YYYY-MM-DDTHH:MM:SS" → seconds; false when the text is not such a date.
    static bool Parse(const std::string& text, int64_t& out);
    static std::string Format(int64_t seconds);  // "YYYY-MM-DDTHH:MM:SS"

    // The machine's local time, counted as UTC.
    static int64_t SystemLocalNow();
};

}  // namespace engine
