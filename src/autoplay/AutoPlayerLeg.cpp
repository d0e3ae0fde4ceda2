// Following one leg of the route by the forecast, as the rules press (autoplay/AutoPlayerRules.h).
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "autoplay/AutoPlayerRules.h"

namespace vozi::autoplay::detail {

// Simulates the ball from the frame after b.frame up to lastFrame, or to the end of the forecast
// if that comes sooner. Each frame asks the rules for a press, runs the physics steps, then
// applies a tap and any new speed, so both act from the next frame on. It ends well at a Stop or
// End press or when the frames run out, and fails at the first step where the ball is lost.
LegResult FollowLeg(BallSim b, const Route& route, const Rules& rules, const Forecast& fc, int lastFrame) {
    LegResult result;
    const int framesKnown = static_cast<int>(fc.steps.size()) - 1;
    lastFrame = std::min(lastFrame, framesKnown);
    std::vector<char> touched(fc.flyers.size(), 0);
    // The huge first gap keeps the first measurement from looking like a platform moving away.
    std::vector<float> lastGap(fc.flyers.size(), 1e9f);
    std::vector<char> triggerTaken(fc.speedTriggers.size(), 0);
    // A trigger the ball already stands in at the start counts as taken, so that it does not raise
    // the speed again.
    for (std::size_t t = 0; t < fc.speedTriggers.size(); ++t)
        if (Chebyshev(fc.speedTriggers[t], b.at) < 1.3f) triggerTaken[t] = 1;
    const int firstSpot = std::max(0, b.cur - 1);

    // The platform must be within 1 of the point on both axes through the whole slack: frame 100
    // needs 97 to 103. Frames outside the path use its nearest end, so frame 1 checks 0 to 4.
    auto heldByFlyer = [&](std::size_t f, Vector3 at, int frame) {
        const auto& path = fc.flyers[f].path;
        const int last = static_cast<int>(path.size()) - 1;
        for (int k = frame - kTimeSlack; k <= frame + kTimeSlack; ++k) {
            const Vector3 p = path[static_cast<std::size_t>(std::clamp(k, 0, last))];
            if (Chebyshev(p, at) > 1.f) return false;
        }
        return true;
    };
    auto held = [&](Vector3 at, int frame) {
        const int n = static_cast<int>(route.spots.size());
        for (int k = firstSpot; k < n; ++k) {
            const Spot& s = route.spots[static_cast<std::size_t>(k)];
            if (!s.flying && s.platform && Route::Holds(s, at)) return true;
        }
        for (std::size_t f = 0; f < fc.flyers.size(); ++f)
            if (heldByFlyer(f, at, frame)) return true;
        return false;
    };

    for (int i = b.frame + 1; i <= lastFrame; ++i) {
        b.frame = i;
        const int steps = fc.steps[static_cast<std::size_t>(i)];
        const Press press = rules.Due(b, steps);
        if (press.kind == Press::Kind::End || press.kind == Press::Kind::Stop) {
            // The press may name a spot past the end of the route; the default action then counts
            // as a good end.
            const Action a =
                press.spot < static_cast<int>(route.spots.size()) ? route.ActionAt(press.spot) : Action{};
            if (a.act == Act::Impossible) {
                result.failSpot = press.spot;
                result.why = a.why;
                result.reached = i;
                return result;
            }
            result.ok = true;
            result.reached = i;
            return result;
        }
        float newSpeed = b.speed;
        int newLevel = b.level;
        for (int s = 0; s < steps; ++s) {
            b.at += Unit(b.axis) * (b.speed * kStep);
            b.cur = route.SpotAt(b.at, b.cur);
            for (std::size_t t = 0; t < fc.speedTriggers.size(); ++t) {
                if (triggerTaken[t] || Chebyshev(fc.speedTriggers[t], b.at) >= 1.3f) continue;
                triggerTaken[t] = 1;
                // The level rises only in endless play and stops at 9: level 8 still goes up, 9
                // does not. The index is capped separately to stay within the speed table.
                if (fc.endless && newLevel <= 8) {
                    ++newLevel;
                    newSpeed = fc.speeds[static_cast<std::size_t>(
                        std::min(newLevel, VoziController::kMaxSpeedLevel))];
                }
            }
            // The physics step sees the flying platforms where the last frame's Update left them.
            const int seen = i - 1;
            for (std::size_t f = 0; f < fc.flyers.size(); ++f) {
                if (b.cur > fc.flyers[f].lastSpot) continue;  // the ball is across it
                const float gap = Chebyshev(fc.flyers[f].path[static_cast<std::size_t>(seen)], b.at);
                if (gap < kTouch + 0.1f) touched[f] = 1;
                // Fails once a touched platform draws away near the edge of contact. Gaps of 1.55,
                // 1.2 and 1.42 touch at the first and fail at the third, being over 1.4 and
                // growing; the tiny margin ignores rounding. This runs before the airborne check,
                // so it applies during jumps too.
                if (touched[f] && gap >= kTouch - 0.1f && gap > lastGap[f] + 1e-5f) {
                    result.failSpot = b.cur;
                    result.why = "the flying platform would leave the ball before it is across";
                    result.reached = i;
                    return result;
                }
                lastGap[f] = gap;
            }
            // Counted in physics steps, not frames; support is not needed until the count has run
            // out.
            if (b.airborne > 0) {
                --b.airborne;
                continue;
            }
            if (!held(b.at, seen)) {
                result.failSpot = b.cur;
                result.why = "nothing would hold the ball";
                result.reached = i;
                return result;
            }
        }
        if (press.kind == Press::Kind::Tap) {
            const Action a = route.ActionAt(press.spot);
            const auto [mode, axis] = route.Effective(press.spot);
            b.axis = a.go;
            if (mode == Mode::Jump) {
                const float vy = VoziController::JumpUpSpeed(newSpeed);
                // Time up and down again is 2 * vy / gravity: 6 and 20 give 0.6 s, turned into
                // whole steps. Rounding down makes the support check resume no later than the
                // landing.
                b.airborne = static_cast<int>(std::floor(2.f * vy / fc.gravity / kStep));
            }
            b.lastPress = i;
            b.next = press.spot + 1;
        }
        b.speed = newSpeed;
        b.level = newLevel;
    }
    result.ok = true;  // followed as far as the forecast reaches
    result.reached = lastFrame;
    return result;
}

}  // namespace vozi::autoplay::detail
