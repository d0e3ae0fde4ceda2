/*
 * Keeps the energy count and the refill stamp in saved values and works out refills from the time
 * between stamp and now, so no timer has to run meanwhile. Spending shares only those saved values
 * with the ticks. Adding also sets a flag in the object, so the skip happens only on ticks of that
 * same object.
 */
#include "app/Energy.h"

#include <algorithm>

#include "engine/Math.h"
#include "services/CommonUsage.h"
#include "services/LogManager.h"
#include "services/SavedKeys.h"
#include "services/SavedValues.h"

namespace vozi {

EnergyMeter::Tick EnergyMeter::RefillTick(int64_t now, bool storeMissingStamp) {
    Tick tick;
    tick.energy = SavedEnergy();
    // A stamp later than now (the clock was set back) stays: nothing is granted until the clock
    // passes it by a whole interval, and the countdown shows the longer wait meanwhile.
    lastGetEnergyTs = SavedStamp(SavedKeys::lastGetEnergyTs.name);
    if (lastGetEnergyTs == 0) {
        lastGetEnergyTs = now;
        if (storeMissingStamp) SavedKeys::lastGetEnergyTs.Set(now);
    }
    // Nothing is lost by skipping: the saved stamp stays as it was, so intervals already due are
    // granted by a later tick.
    if (EnergyCountShouldSkipOnce) {
        EnergyCountShouldSkipOnce = false;
        return tick;
    }
    if (tick.energy >= kCapacity) {
        tick.show = Tick::Show::Full;
        return tick;
    }
    if (now >= lastGetEnergyTs + kRefillSeconds) {
        // Whole intervals only: the next unit comes a full interval after this tick.
        const int64_t k = (now - lastGetEnergyTs) / kRefillSeconds;
        // With 6 units and 700 seconds gone, k is 2 and the meter becomes 8. Clamping comes before
        // the narrowing to int, so a very old stamp cannot overflow it.
        tick.energy = static_cast<int>(std::clamp<int64_t>(tick.energy + k, 0, kCapacity));
        SavedKeys::energyNum.Set(tick.energy);
        lastGetEnergyTs = now;
        SavedKeys::lastGetEnergyTs.Set(now);
        if (tick.energy == kCapacity) {
            tick.show = Tick::Show::Full;
            return tick;
        }
    }
    tick.show = Tick::Show::Countdown;
    tick.timerText = CountdownText(lastGetEnergyTs + kRefillSeconds - now);
    return tick;
}

int EnergyMeter::Add(int n) {
    EnergyCountShouldSkipOnce = true;
    const int energy = std::clamp(engine::SaturatingAdd(SavedEnergy(), n), 0, kCapacity);
    SavedKeys::energyNum.Set(energy);
    return energy;
}

bool EnergyMeter::Spend(int64_t now, int levelNum) {
    const int energy = SavedEnergy();
    if (energy < 1) return false;
    if (!CommonUsage::isDeveloper()) {
        SavedKeys::energyNum.Set(energy - 1);
        // Ticks at full capacity leave the saved stamp alone, so the first unit spent restarts it;
        // otherwise an old stamp would refund that unit at once.
        if (energy == 1)
            LogManager::LogEvent("OutOfEnergy", "StageNum", levelNum);
        else if (energy == kCapacity)
            SavedKeys::lastGetEnergyTs.Set(now);
    }
    return true;
}

std::string EnergyMeter::CountdownText(int64_t secondsLeft) {
    const int64_t m = secondsLeft / 60;
    const int64_t s = secondsLeft % 60;
    // Under 600 seconds the minutes have one digit and get a leading zero: 245 gives "04:05".
    const std::string minutes = (secondsLeft < 600 ? "0" : "") + std::to_string(m);
    const std::string seconds = (s <= 9 ? "0" : "") + std::to_string(s);
    return minutes + ":" + seconds;
}

std::string EnergyMeter::CountText(int energy) {
    return std::to_string(energy) + " / " + std::to_string(kCapacity);
}

}  // namespace vozi
