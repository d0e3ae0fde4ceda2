#pragma once
// The autoplayer's inner parts: the forecast of one leg (the ball and the flying platforms frame
// by frame), the rules that say which press is due, and following a leg with them.
#include <array>
#include <map>
#include <string>
#include <vector>

#include "autoplay/AutoPlayerRoute.h"
#include "play/VoziController.h"

namespace vozi::autoplay::detail {

// ---- the forecast of one leg --------------------------------------------------------------------

// The ball as the forecast moves it: along an axis at its speed, or still.
struct BallSim {
    Vector3 at;
    char axis = 0;  // 'x', 'z', or 0 when still
    float speed = 4.2f;
    int level = 1;
    int airborne = 0;      // physics steps left in the air
    int frame = 0;         // frames since the forecast began
    int lastPress = -100;  // frame of the last press (a finger needs a frame to lift)
    int cur = 0;           // the spot holding the ball
    int next = 0;          // first spot whose action is still to come
};

// What the forecast knows of the next frames: the fixed steps of each frame, the flying platforms'
// positions after each frame and the speed triggers on the way.
struct Forecast {
    std::vector<int> steps;  // entry i: fixed steps of frame i (entry 0 unused)
    struct Flyer {
        std::vector<Vector3> path;  // entry i: position after frame i (0: now)
        int lastSpot = -1;          // the last spot of the route it holds
    };
    std::vector<Flyer> flyers;
    std::vector<Vector3> speedTriggers;
    bool endless = false;
    std::array<float, VoziController::kMaxSpeedLevel + 1> speeds{};
    float gravity = 55.8f;
};

struct LegResult {
    bool ok = false;
    int reached = 0;    // frames the ball was followed
    int failSpot = -1;  // where the ball would be lost
    std::string why;
};

// A press the rules ask for in the coming frame.
struct Press {
    enum class Kind { None, Tap, Stop, End } kind = Kind::None;
    int spot = -1;
};

class Rules {
public:
    Rules(const Route& route, const std::map<int, int>& tweaks) : route_(route), tweaks_(tweaks) {}

    // The press due in the coming frame, which takes `steps` physics steps before the presses act.
    // Spots whose action has passed are skipped (b.next moves on).
    Press Due(BallSim& b, int steps) const {
        if (!b.axis) return {};
        const int n = static_cast<int>(route_.spots.size());
        while (b.next < n) {
            const Spot& s = route_.spots[static_cast<std::size_t>(b.next)];
            const Action a = route_.ActionAt(b.next);
            const char in = route_.In(b.next);
            const float stepLength = b.speed * kStep;
            const float ahead = Along(b.at, in) + static_cast<float>(steps) * stepLength;
            const float centre = Along(s.at, in);
            const bool reached = ahead >= centre - 0.5f * stepLength;
            switch (a.act) {
                case Act::None:
                    if (s.finish && route_.Holds(s, b.at)) return {Press::Kind::End, b.next};
                    if (!reached) return {};
                    ++b.next;
                    continue;
                case Act::Unknown:
                    return reached ? Press{Press::Kind::End, b.next} : Press{};
                case Act::Impossible:
                    return reached ? Press{Press::Kind::End, b.next} : Press{};
                case Act::Tap: {
                    const float shift = static_cast<float>(TapShift(b.next)) * stepLength;
                    if (ahead < centre - 0.5f * stepLength + shift) return {};
                    if (b.frame < b.lastPress + 2) return {};
                    return {Press::Kind::Tap, b.next};
                }
                case Act::Wait:
                    if (!reached || b.frame < b.lastPress + 2) return {};
                    return {Press::Kind::Stop, b.next};
            }
        }
        return {Press::Kind::End, n};
    }

    int Option(int spot) const {
        auto it = tweaks_.find(spot);
        return it == tweaks_.end() ? 0 : it->second;
    }
    int TapShift(int spot) const {
        const int o = Option(spot);
        return o >= 0 && o < static_cast<int>(std::size(kTapShifts)) ? kTapShifts[o] : 0;
    }

private:
    const Route& route_;
    const std::map<int, int>& tweaks_;
};

// Follows the ball over the coming frames, with presses by the rules, until it reaches the next
// stop platform where it may wait, the finish, or the end of the known track; fails where nothing
// would hold the ball, or where a flying platform would lose it before it is across.

// Follows the ball from `b` along the route to `lastFrame` by the forecast, pressing as the rules
// say: ok, or where and why the ball would be lost.
LegResult FollowLeg(BallSim b, const Route& route, const Rules& rules, const Forecast& fc, int lastFrame);

}  // namespace vozi::autoplay::detail
