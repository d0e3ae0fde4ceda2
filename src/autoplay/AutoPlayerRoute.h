#pragma once
// The autoplayer's inner parts (src/autoplay only): its constants, the geometry of the track, and
// the route, the spots of the ball's way with what a press does on each.
#include <algorithm>
#include <cmath>
#include <deque>
#include <map>
#include <string>
#include <vector>

#include "autoplay/AutoPlayerForecast.h"
#include "content/TrackTemplates.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "levels/MapCell.h"
#include "levels/PlatformSpawner.h"
#include "play/BallRules.h"
#include "play/FlyPlatform.h"

namespace vozi::autoplay::detail {

using content::kFinishHalfSize;  // the finish platform's size, from the scene
using engine::GameObject;
using engine::Vector3;

constexpr float kFrame = 1.f / 60.f;
constexpr int64_t kClockStart = 1700000000;  // the saved clock at the start of every attempt
constexpr float kStep = engine::Engine::kFixedStep;

// A flying platform must hold the ball this many frames either side of the moment the forecast
// gives: the ball's and the platform's timing are only known to a frame or two.
constexpr int kTimeSlack = 3;
// Centre distance (along either axis) at which the ball's sphere meets a platform's trigger box.
constexpr float kTouch = 1.5f;
// The longest wait on a stop platform the forecast looks at: two flight cycles.
constexpr int kMaxWaitFrames = 660;
// How far the forecast follows the ball after it leaves a stop platform.
constexpr int kMaxLegFrames = 900;
// The first moment the bot presses the start control (the ball's hop has settled by then).
constexpr double kEarliestStart = 0.5;
// How far into a window of safe moments the ball leaves a stop platform, at most.
constexpr int kWindowLead = 20;
// Windows of safe moments a stop platform's forecast keeps as choices.
constexpr int kWindowsKept = 3;
// Presses the search may move a turn on a flying platform by, in physics steps.
constexpr int kTapShifts[] = {0, -1, 1};
// Decisions before a failure that the search reconsiders.
constexpr std::size_t kSearchWindow = 4;
// Spots of the route kept behind the ball: the forecast looks back one, the rules none; the route
// lets go of them in batches of this many.
constexpr int kSpotsKeptBehind = 256;

inline char AxisOf(Vector3 d) {
    if (std::fabs(d.x - 2) < 0.01f && std::fabs(d.z) < 0.01f) return 'x';
    if (std::fabs(d.z - 2) < 0.01f && std::fabs(d.x) < 0.01f) return 'z';
    return 0;
}
inline float Along(Vector3 v, char axis) { return axis == 'x' ? v.x : v.z; }
inline Vector3 Unit(char axis) {
    return axis == 'x' ? Vector3{1, 0, 0} : axis == 'z' ? Vector3{0, 0, 1} : Vector3{};
}
inline float Chebyshev(Vector3 a, Vector3 b) { return std::max(std::fabs(a.x - b.x), std::fabs(a.z - b.z)); }

// ---- the route --------------------------------------------------------------------------------

// How a press acts on the platform: the ball's mode there. Blank platforms carry none of the four
// tags, so the ball keeps the mode it had.
enum class Mode { Normal, Jump, Stop, Keep };

// One spot of the ball's way: a cell, or the middle of a diagonal step (reached on a flying
// platform).
struct Spot {
    Vector3 at;         // centre, y = 0
    int cell = -1;      // map cell index; -1 for the start pieces and the middle of a diagonal
    std::string entry;  // the cell's platform entry
    std::string map;
    engine::Ref<GameObject> platform;  // the platform that holds the ball here (flying or not)
    bool flying = false;               // held by a flying or moving jump platform
    bool finish = false;
    Mode mode = Mode::Keep;
    char axis = 'z';  // a jump or stop platform's direction
    char out = 0;     // direction to the next spot; 0 while it is not known
};

enum class Act { None, Tap, Wait, Impossible, Unknown };
struct Action {
    Act act = Act::None;
    bool mustStop = false;  // a stop platform where the track turns
    char go = 0;            // the direction a press sends the ball
    std::string why;        // for Impossible
};

inline Mode ModeOfTag(const std::string& tag) {
    const std::string mode = BallRules::ModeOfPlatformTag(tag);
    if (mode == "normal") return Mode::Normal;
    if (mode == "jump") return Mode::Jump;
    if (mode == "stop") return Mode::Stop;
    return Mode::Keep;
}

inline FlyPlatform* Flight(GameObject* platform) {
    if (!platform) return nullptr;
    FlyPlatform* fly = platform->GetComponent<FlyPlatform>();
    return fly && !fly->disableMove ? fly : nullptr;
}

// Whether a flying platform's way (home, and one offset to either side) passes over `at`.
inline bool FlightPasses(GameObject* platform, Vector3 at) {
    FlyPlatform* fly = Flight(platform);
    if (!fly) return false;
    const bool started = fly->isMovingStart || !(fly->pos == Vector3::Zero());
    const Vector3 home = started ? fly->pos : platform->transform()->position();
    for (float k : {-1.f, 0.f, 1.f})
        if (Chebyshev(home + fly->Offset() * k, at) < 0.01f) return true;
    return false;
}

// The spots of the route by their index from the start. Those far behind the ball are let go (an
// endless run would otherwise keep every cell it ever laid, and a handle on its platform); the
// indexes of the others stay as they were.
class SpotList {
public:
    const Spot& operator[](std::size_t k) const { return kept_[k - first_]; }
    Spot& operator[](std::size_t k) { return kept_[k - first_]; }
    std::size_t size() const { return first_ + kept_.size(); }
    bool empty() const { return size() == 0; }
    Spot& front() { return kept_.front(); }
    Spot& back() { return kept_.back(); }
    const Spot& back() const { return kept_.back(); }
    void push_back(Spot s) { kept_.push_back(std::move(s)); }
    std::size_t first() const { return first_; }  // the first spot still kept
    // Lets go of the first spot kept.
    Spot PopFront() {
        Spot s = std::move(kept_.front());
        kept_.pop_front();
        ++first_;
        return s;
    }

private:
    std::deque<Spot> kept_;
    std::size_t first_ = 0;
};

class Route {
public:
    SpotList spots;

    void AddStart(GameObject* startPiece, GameObject* firstPiece) {
        spots.push_back(MakeSpot({0, 0, 0}, startPiece));
        spots.push_back(MakeSpot({0, 0, 2}, firstPiece));
        spots.front().out = 'z';
    }

    void AddCell(const PlatformSpawner::LaidCell& cell, const std::string& mapName,
                 const std::vector<engine::Ref<GameObject>>& laid) {
        Spot s = MakeSpot(cell.position, cell.platform);
        s.cell = cell.index;
        s.entry = cell.platformEntry;
        s.map = mapName;
        s.finish = PlatformKindOf(cell.platformEntry) == PlatformKind::Finish;
        if (s.finish) {
            s.mode = Mode::Keep;
            s.flying = false;
        }
        if (spots.empty()) {
            spots.push_back(std::move(s));
            return;
        }
        const Vector3 d = s.at - spots.back().at;
        if (char a = AxisOf(d)) {
            spots.back().out = a;
        } else if (std::fabs(d.x - 2) < 0.01f && std::fabs(d.z - 2) < 0.01f) {
            Spot mid = Middle(spots.back(), s, laid);
            spots.back().out = AxisOf(mid.at - spots.back().at);
            mid.out = AxisOf(s.at - mid.at);
            spots.push_back(std::move(mid));
        } else {
            // A gap or a step the ball cannot make: the forecast will find nothing under the ball.
            spots.back().out = std::fabs(d.x) > std::fabs(d.z) ? 'x' : 'z';
        }
        spots.push_back(std::move(s));
    }

    char In(int k) const { return k <= 0 ? 'z' : spots[static_cast<std::size_t>(k - 1)].out; }

    // The mode the ball has on spot k, and the direction of the last jump or stop platform.
    std::pair<Mode, char> Effective(int k) const {
        for (int i = k; i >= static_cast<int>(spots.first()); --i) {
            const Spot& s = spots[static_cast<std::size_t>(i)];
            if (s.mode != Mode::Keep) return {s.mode, s.axis};
        }
        return behind_;
    }

    // Lets go of the spots before `k`, remembering the mode the ball would carry past them.
    void LetGoBefore(std::size_t k) {
        while (spots.first() < k && spots.size() > spots.first() + 1) {
            const Spot s = spots.PopFront();
            if (s.mode != Mode::Keep) behind_ = {s.mode, s.axis};
        }
    }

    Action ActionAt(int k) const {
        const Spot& s = spots[static_cast<std::size_t>(k)];
        if (s.finish) return {};
        if (k == 0) return {Act::Wait, true, 'z', {}};  // the ball waits for the start control
        if (!s.out) return {Act::Unknown, false, 0, {}};
        const char in = In(k);
        const bool turn = in != s.out;
        const auto [mode, axis] = Effective(k);
        switch (mode) {
            case Mode::Normal:
            case Mode::Keep:
                return turn ? Action{Act::Tap, false, s.out, {}} : Action{};
            case Mode::Jump:
                if (!turn) return {};
                if (axis == s.out) return {Act::Tap, false, s.out, {}};
                return {Act::Impossible, false, 0,
                        std::string("the track turns onto ") + s.out +
                            " but the jump platform points along " + axis};
            case Mode::Stop:
                if (axis == s.out) return {Act::Wait, turn, s.out, {}};
                if (!turn) return {};
                return {Act::Impossible, false, 0,
                        std::string("the track turns onto ") + s.out +
                            " but the stop platform sends the ball along " + axis};
        }
        return {};
    }

    // The spot holding the ball at `at`, looking from `from` a few spots on (the highest wins).
    int SpotAt(Vector3 at, int from) const {
        int found = from;
        const int last = std::min(static_cast<int>(spots.size()) - 1, from + 3);
        for (int k = std::max(from, 0); k <= last; ++k)
            if (Holds(spots[static_cast<std::size_t>(k)], at)) found = k;
        return found;
    }

    static bool Holds(const Spot& s, Vector3 at) {
        if (s.finish) {
            const float reach = 2 * kFinishHalfSize - 1;
            return at.x >= s.at.x - 1.001f && at.x <= s.at.x + reach + 0.001f && at.z >= s.at.z - 1.001f &&
                   at.z <= s.at.z + reach + 0.001f;
        }
        return Chebyshev(s.at, at) <= 1.001f;
    }

private:
    std::pair<Mode, char> behind_{Mode::Normal, 'z'};  // the mode from the spots let go
    static Spot MakeSpot(Vector3 at, GameObject* platform) {
        Spot s;
        s.at = {at.x, 0, at.z};
        s.platform = platform;
        if (platform) {
            s.mode = ModeOfTag(platform->tag);
            s.axis = BallRules::AxisOfPlatform(platform->transform()->rotation())[0];
            s.flying = Flight(platform) != nullptr;
        }
        return s;
    }

    // The middle of a diagonal step: the corner a flying platform of either cell passes over (or
    // that a platform stands on).
    static Spot Middle(const Spot& from, const Spot& to, const std::vector<engine::Ref<GameObject>>& laid) {
        const Vector3 corners[] = {from.at + Vector3{2, 0, 0}, from.at + Vector3{0, 0, 2}};
        for (const Vector3& c : corners)
            for (const Spot* s : {&from, &to})
                if (s->flying && FlightPasses(s->platform.get(), c)) {
                    Spot mid = MakeSpot(c, s->platform.get());
                    mid.flying = true;
                    mid.entry = to.entry;
                    mid.map = to.map;
                    return mid;
                }
        for (const Vector3& c : corners)
            for (const auto& p : laid)
                if (p && !Flight(p.get()) && Chebyshev(p->transform()->position(), c) < 0.01f)
                    return MakeSpot(c, p.get());
        Spot mid = MakeSpot(corners[0], nullptr);
        mid.entry = to.entry;
        mid.map = to.map;
        return mid;
    }
};

}  // namespace vozi::autoplay::detail
