#pragma once
// The energy meter's rules, for every screen that shows the meter: at most 9 units, one back every
// 300 seconds counted from a saved stamp (also while the app is closed), a unit spent per attempt.
// Each screen runs the refill tick once a second by its own scheduled method and shows what the
// tick answers; "now" is passed in, so the rules run with any clock.
#include <cstdint>
#include <string>

namespace vozi {

class EnergyMeter {
public:
    static constexpr int kCapacity = 9;
    static constexpr int64_t kRefillSeconds = 300;
    static constexpr float kTickSeconds = 1.f;

    struct Tick {
        enum class Show { Nothing, Full, Countdown };
        Show show = Show::Nothing;  // Nothing: the tick after a reward only clears its flag
        int energy = 0;             // the meter after the tick
        std::string timerText;      // the countdown, for Show::Countdown
    };

    // One tick of the refill timer at `now`: reads the meter and the stamp, grants every whole
    // interval that passed. A missing stamp becomes `now`; `storeMissingStamp` says whether it
    // is also written (the play screen writes it, the stage-select screen only uses it).
    Tick RefillTick(int64_t now, bool storeMissingStamp);

    // Adds `n` units, capped at 9, and makes the next tick skip; returns the new count.
    int Add(int n);

    // Spends one unit for an attempt at `levelNum`: false (nothing written) when the meter is
    // empty. In developer mode nothing is written but an empty meter still refuses.
    static bool Spend(int64_t now, int levelNum);

    // "04:59", "00:09", "10:00" for the seconds to the next unit.
    static std::string CountdownText(int64_t secondsLeft);
    // "7 / 9".
    static std::string CountText(int energy);

    int64_t lastGetEnergyTs = 0;             // the stamp as read (or replaced) by the last tick
    bool EnergyCountShouldSkipOnce = false;  // set by Add: the next tick only clears it
};

}  // namespace vozi
