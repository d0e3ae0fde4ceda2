#include "autoplay/AutoPlayer.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <deque>
#include <iterator>
#include <map>
#include <memory>
#include <optional>
#include <ostream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "app/GameManager.h"
#include "app/ScoreManager.h"
#include "autoplay/AutoPlayerForecast.h"
#include "content/PlayScene.h"
#include "content/TrackTemplates.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/KeyValueStore.h"
#include "engine/Log.h"
#include "engine/Physics.h"
#include "engine/Renderer.h"
#include "engine/SceneManager.h"
#include "engine/Ui.h"
#include "gameplay/BallRules.h"
#include "gameplay/CameraFollow.h"
#include "gameplay/FlyPlatform.h"
#include "gameplay/VoziController.h"
#include "levels/GameMapSetting.h"
#include "levels/MapCell.h"
#include "levels/PlatformSpawner.h"
#include "services/SavedKeys.h"

namespace vozi::autoplay {

// The scene the autoplayer plays: templates and builders of the play scene.
using namespace vozi::content;
namespace {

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

char AxisOf(Vector3 d) {
    if (std::fabs(d.x - 2) < 0.01f && std::fabs(d.z) < 0.01f) return 'x';
    if (std::fabs(d.z - 2) < 0.01f && std::fabs(d.x) < 0.01f) return 'z';
    return 0;
}
float Along(Vector3 v, char axis) { return axis == 'x' ? v.x : v.z; }
Vector3 Unit(char axis) {
    return axis == 'x' ? Vector3{1, 0, 0} : axis == 'z' ? Vector3{0, 0, 1} : Vector3{};
}
float Chebyshev(Vector3 a, Vector3 b) { return std::max(std::fabs(a.x - b.x), std::fabs(a.z - b.z)); }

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

Mode ModeOfTag(const std::string& tag) {
    const std::string mode = BallRules::ModeOfPlatformTag(tag);
    if (mode == "normal") return Mode::Normal;
    if (mode == "jump") return Mode::Jump;
    if (mode == "stop") return Mode::Stop;
    return Mode::Keep;
}

FlyPlatform* Flight(GameObject* platform) {
    if (!platform) return nullptr;
    FlyPlatform* fly = platform->GetComponent<FlyPlatform>();
    return fly && !fly->disableMove ? fly : nullptr;
}

// Whether a flying platform's way (home, and one offset to either side) passes over `at`.
bool FlightPasses(GameObject* platform, Vector3 at) {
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
LegResult FollowLeg(BallSim b, const Route& route, const Rules& rules, const Forecast& fc, int lastFrame) {
    LegResult result;
    const int framesKnown = static_cast<int>(fc.steps.size()) - 1;
    lastFrame = std::min(lastFrame, framesKnown);
    std::vector<char> touched(fc.flyers.size(), 0);
    std::vector<float> lastGap(fc.flyers.size(), 1e9f);
    std::vector<char> triggerTaken(fc.speedTriggers.size(), 0);
    for (std::size_t t = 0; t < fc.speedTriggers.size(); ++t)
        if (Chebyshev(fc.speedTriggers[t], b.at) < 1.3f) triggerTaken[t] = 1;
    const int firstSpot = std::max(0, b.cur - 1);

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
                if (touched[f] && gap >= kTouch - 0.1f && gap > lastGap[f] + 1e-5f) {
                    result.failSpot = b.cur;
                    result.why = "the flying platform would leave the ball before it is across";
                    result.reached = i;
                    return result;
                }
                lastGap[f] = gap;
            }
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

// ---- one attempt --------------------------------------------------------------------------------

struct Decision {
    int spot = 0;
    int options = 1;
};

struct RunOutcome {
    AutoPlayResult result;
    int failSpot = -1;
    std::vector<Decision> decisions;
};

// A flying platform of the route, and the last spot of the route it holds.
struct FlyerWatch {
    FlightWatch watch;
    int lastSpot = -1;
};

class Attempt {
public:
    // With `replay` set the presses are those, and nothing is forecast.
    Attempt(const AutoPlayOptions& options, const std::map<int, int>& tweaks,
            const std::vector<RecordedPress>* replay = nullptr)
        : options_(options), tweaks_(tweaks), rules_(route_, tweaks_), replay_(replay) {
        if (replay_) presses_.reserve(replay_->size());  // a replay presses as often as its recording
    }

    RunOutcome Play() {
        // The game's own log lines go where the log is set to go (nowhere in the tools); none is kept
        // here, since an endless run writes one at every platform laid.
        SetUp();
        while (!outcome_) {
            if (eng_->time() > options_.maxSeconds) {
                Fail("still playing after " + std::to_string(static_cast<int>(options_.maxSeconds)) + " s",
                     cur_);
                break;
            }
            if (replay_)
                BeforeReplayFrame();
            else
                BeforeFrame();
            eng_->Frame(kFrame);
            clock_.Advance();
            ++frame_;
            AfterFrame();
        }
        RunOutcome out = std::move(*outcome_);
        out.result.seconds = eng_->time();
        out.result.presses = std::move(presses_);
        if (PlatformSpawner* spawner = Spawner()) out.result.cellsLaid = spawner->CurrentState().platNum;
        if (VoziController* ball = Ball()) out.result.speedLevel = ball->speedLevel;
        out.result.speedTriggers = speedTriggers_;
        if (options_.stepDigest)
            if (auto* physics = eng_->GetSubsystem<engine::PhysicsWorld>())
                out.result.stepDigest = physics->StepDigest();
        out.decisions = std::move(decisions_);
        spawner_ = nullptr;
        ball_ = nullptr;
        eng_.reset();
        return out;
    }

private:
    // ---- the scene ----

    void SetUp() {
        auto store = std::make_shared<engine::MemoryStore>();
        store->SetInt(SavedKeys::levelNum.name, options_.levelNum);
        store->SetInt(SavedKeys::lastVoziSpeedLevel.For(options_.levelNum), options_.speedLevel);
        engine::EngineConfig config;
        config.seed = options_.seed;
        config.store = store;
        config.clockStart = kClockStart;
        eng_ = std::make_unique<engine::Engine>(std::move(config));
        if (options_.stepDigest) eng_->Ensure<engine::PhysicsWorld>().KeepStepDigest(true);
        engine::SceneManager::RegisterBuilder(1, [] {});
        engine::SceneManager::RegisterBuilder(2, BuildPlayScene);
        engine::SceneManager::LoadScene(2);
        eng_->LoadPendingScene();

        GameObject* holder = GameObject::Find("PlatformSpawner");
        PlatformSpawner* spawner = holder ? holder->GetComponent<PlatformSpawner>() : nullptr;
        GameObject* ball = GameObject::Find("Vozi");
        if (!spawner || !ball || !ball->GetComponent<VoziController>()) {
            Fail("the play scene has no track builder or no ball", -1);
            return;
        }
        spawner_ = spawner;
        ball_ = ball->GetComponent<VoziController>();
        route_.AddStart(spawner->mPlatformStart.get(), spawner->mNormalPlat.get());
        spawner->onCellLaid = [this](const PlatformSpawner::LaidCell& cell) { OnCellLaid(cell); };
    }

    PlatformSpawner* Spawner() const { return spawner_.get(); }
    VoziController* Ball() const { return ball_.get(); }

    void OnCellLaid(const PlatformSpawner::LaidCell& cell) {
        PlatformSpawner* spawner = Spawner();
        const std::string name = spawner ? GameMapSetting::Get().NameOf(spawner->gameMap) : std::string();
        const std::size_t before = route_.spots.size();
        const std::vector<engine::Ref<GameObject>> none;
        route_.AddCell(cell, name, spawner ? spawner->Platforms() : none);  // no copy of the list
        for (std::size_t k = before; k < route_.spots.size(); ++k) {
            const Spot& s = route_.spots[k];
            if (!s.flying || !s.platform) continue;
            auto it = std::find_if(watches_.begin(), watches_.end(), [&](const FlyerWatch& w) {
                return w.watch.platform() == s.platform.get();
            });
            if (it == watches_.end())
                watches_.push_back({FlightWatch(s.platform.get()), static_cast<int>(k)});
            else
                it->lastSpot = static_cast<int>(k);
        }
        // Platforms that have gone are of no more use.
        std::erase_if(watches_, [](const FlyerWatch& w) { return !w.watch.platform(); });
    }

    // ---- presses ----

    engine::Vector2 FreePoint() const {
        for (engine::Vector2 p :
             {engine::Vector2{360, 400}, engine::Vector2{60, 60}, engine::Vector2{660, 1220},
              engine::Vector2{360, 200}, engine::Vector2{100, 700}})
            if (!engine::UiEvents::ButtonAt(p)) return p;
        return {360, 400};
    }

    void PressAt(engine::Vector2 at, const char* why) {
        engine::InputState& in = eng_->input();
        in.pointer = at;
        in.pointerDown = in.pointerHeld = true;
        pressFrame_ = frame_ + 1;
        presses_.push_back({pressFrame_, at.x, at.y});
        if (options_.trace) {
            const Vector3 p = Ball()->transform()->position();
            *options_.trace << "frame " << pressFrame_ << " (" << eng_->time() + kFrame << " s): press, "
                            << why << "; ball at (" << p.x << ", " << p.y << ", " << p.z << ") on "
                            << Where(cur_) << "\n";
        }
    }

    bool CanPress() const { return frame_ + 1 >= pressFrame_ + 2; }

    // The finger pressed in the last frame lifts in this one; false when there was none.
    bool Lift() {
        if (pressFrame_ != frame_) return false;
        engine::InputState& in = eng_->input();
        in.pointerHeld = false;
        in.pointerUp = true;
        return true;
    }

    void BeforeReplayFrame() {
        if (Lift()) return;
        while (nextReplay_ < replay_->size() && (*replay_)[nextReplay_].frame < frame_ + 1) ++nextReplay_;
        if (nextReplay_ < replay_->size() && (*replay_)[nextReplay_].frame == frame_ + 1) {
            const RecordedPress& p = (*replay_)[nextReplay_++];
            PressAt({p.x, p.y}, "recorded");
        }
    }

    void BeforeFrame() {
        if (Lift()) return;
        VoziController* ball = Ball();
        FrameClock next = clock_;
        const int steps = next.Advance();

        if (!ball->gameStart) {
            StartControl(next.time());
            return;
        }
        if (waitingAt_ >= 0) {
            if (frame_ + 1 >= releaseFrame_ && CanPress()) {
                PressAt(FreePoint(), "leave the stop platform");
                waitingAt_ = -1;
            }
            return;
        }
        BallSim b = RealBall();
        BallSim probe = b;
        probe.frame = 1;  // the coming frame
        const Press press = rules_.Due(probe, steps);
        next_ = b.next = probe.next;
        if (press.kind == Press::Kind::Tap) {
            const Spot& s = route_.spots[static_cast<std::size_t>(press.spot)];
            PressAt(FreePoint(), route_.Effective(press.spot).first == Mode::Jump ? "jump" : "turn");
            next_ = press.spot + 1;
            if (s.flying) decisions_.push_back({press.spot, static_cast<int>(std::size(kTapShifts))});
        } else if (press.kind == Press::Kind::Stop) {
            const std::optional<int> release = PlanAt(press.spot, b, steps);
            next_ = press.spot + 1;
            if (release) {
                PressAt(FreePoint(), "stop");
                waitingAt_ = press.spot;
                releaseFrame_ = frame_ + *release;
            }
        } else if (press.kind == Press::Kind::End && press.spot < static_cast<int>(route_.spots.size())) {
            const Action a = route_.ActionAt(press.spot);
            if (a.act == Act::Impossible && impossible_.empty()) {
                impossible_ = "cannot go on: " + a.why;
                impossibleSpot_ = press.spot;
                next_ = press.spot + 1;
            }
        }
    }

    // The start control, pressed like a finger does (a cover over it is tapped away first), at the
    // moment the forecast picks for leaving the start.
    void StartControl(double nextTime) {
        if (startFrame_ < 0) {
            if (nextTime < kEarliestStart) return;
            engine::Button* start = engine::UiEvents::FindButton("startBtn");
            if (!start) {
                Fail("the play screen shows no start control", 0);
                return;
            }
            const engine::Vector2 at = start->GetComponent<engine::RectTransform>()->WorldRect().center();
            if (engine::Button* top = engine::UiEvents::ButtonAt(at); top && top != start) {
                if (++coversClosed_ > 5) {
                    Fail("something lies over the start control", 0);
                    return;
                }
                PressAt(at, "tap away what covers the start control");
                return;
            }
            BallSim b = RealBall();
            b.axis = 0;
            const std::optional<int> release = PlanAt(0, b, 0);
            startFrame_ = frame_ + (release ? *release - 1 : 1);
            startAt_ = at;
        }
        if (frame_ + 1 >= startFrame_ && CanPress()) {
            if (startPresses_++ > 3) {
                Fail("the start control does not start the attempt", 0);
                return;
            }
            PressAt(startAt_, "the start control");
            next_ = 1;                 // the start is behind the ball once it rolls
            startFrame_ = frame_ + 3;  // pressed again if the attempt did not start
        }
    }

    BallSim RealBall() const {
        VoziController* ball = Ball();
        BallSim b;
        b.at = ball->transform()->position();
        const Vector3 v = ball->rb ? ball->rb->velocity : Vector3{};
        if (v.z + 0.1f < v.x && v.x > 0.1f)
            b.axis = 'x';
        else if (v.x + 0.1f < v.z && v.z > 0.1f)
            b.axis = 'z';
        b.speed = ball->speed;
        b.level = ball->speedLevel;
        if (b.at.y > 1.02f || v.y > 0.5f) {  // in the air: lands when its centre is back at 1
            const float g = std::fabs(engine::Physics::gravity().y);
            const float up = b.at.y - 1.f;
            const float t = (v.y + std::sqrt(std::max(0.f, v.y * v.y + 2 * g * up))) / g;
            b.airborne = static_cast<int>(std::floor(t / kStep));
        }
        b.at.y = 0;
        b.frame = 0;
        b.lastPress = static_cast<int>(pressFrame_ - frame_);
        b.cur = cur_;
        b.next = next_;
        return b;
    }

    // ---- the forecast at a stop platform ----

    Forecast MakeForecast(int fromSpot, int frames) const {
        Forecast fc;
        FrameClock c = clock_;
        fc.steps.assign(static_cast<std::size_t>(frames) + 1, 0);
        for (int i = 1; i <= frames; ++i) fc.steps[static_cast<std::size_t>(i)] = c.Advance();
        for (const FlyerWatch& w : watches_) {
            if (w.lastSpot <= fromSpot) continue;
            const std::optional<FlightMirror> mirror = w.watch.Mirror();
            if (!mirror || !mirror->known()) continue;  // a phase it has yet to draw: nothing to go by
            Forecast::Flyer flyer;
            flyer.path = FlightPath(*mirror, clock_, frames);
            for (Vector3& p : flyer.path) p.y = 0;
            flyer.lastSpot = w.lastSpot;
            fc.flyers.push_back(std::move(flyer));
        }
        for (GameObject* trigger : GameObject::FindGameObjectsWithTag("ChangeSpeed")) {
            Vector3 p = trigger->transform()->position();
            p.y = 0;
            fc.speedTriggers.push_back(p);
        }
        GameManager* game = GameManager::instance.get();
        fc.endless = game && game->isEndlessMode;
        fc.speeds = Ball()->speedLevelToSpeed;
        fc.gravity = std::fabs(engine::Physics::gravity().y);
        return fc;
    }

    // At a stop platform (or the start): whether to roll on, or when to leave. Returns the frame
    // (counted from now, 1 = the coming frame) of the press that sends the ball on, or nothing to
    // roll through. The choices are kept for the search.
    std::optional<int> PlanAt(int spot, const BallSim& arriving, int steps) {
        const Action a = route_.ActionAt(spot);
        const Forecast fc = MakeForecast(spot, kMaxWaitFrames + kMaxLegFrames + kTimeSlack + 2);
        struct Option {
            bool roll;
            int release;
        };
        std::vector<Option> options;
        const bool atStart = spot == 0;
        LegResult firstFailure;

        if (!a.mustStop && !atStart) {
            BallSim b = arriving;
            b.next = spot + 1;
            const LegResult r = FollowLeg(b, route_, rules_, fc, kMaxLegFrames);
            if (r.ok) options.push_back({true, 0});
        }
        // Held on the spot: stopped by a press in frame 1 (or standing at the start).
        BallSim still = arriving;
        if (!atStart) still.at += Unit(still.axis) * (static_cast<float>(steps) * still.speed * kStep);
        still.axis = 0;
        still.next = spot + 1;
        const int firstRelease =
            atStart ? std::max(1, static_cast<int>(std::ceil((kEarliestStart - clock_.time()) / kFrame))) + 1
                    : 3;

        // Windows of safe moments to leave; each gives three choices (well inside it, early in it,
        // late in it), since where in a window the ball leaves also decides how the flying
        // platforms laid meanwhile line up with the ones laid before.
        int runStart = -1;
        int windows = 0;
        for (int r = firstRelease; r <= kMaxWaitFrames && windows < kWindowsKept; ++r) {
            BallSim b = still;
            b.frame = r;
            b.lastPress = r;
            b.axis = a.go ? a.go : 'z';
            const LegResult leg = FollowLeg(b, route_, rules_, fc, r + kMaxLegFrames);
            if (!leg.ok && firstFailure.failSpot < 0) firstFailure = leg;
            if (leg.ok && runStart < 0) runStart = r;
            if (runStart >= 0 && (!leg.ok || r == kMaxWaitFrames)) {
                const int runEnd = leg.ok ? r : r - 1;
                const int length = runEnd - runStart;
                for (int release : {runStart + std::min(length / 2, kWindowLead), runStart + length / 4,
                                    runEnd - length / 4}) {
                    const bool seen = std::any_of(options.begin(), options.end(), [&](const Option& o) {
                        return !o.roll && o.release == release;
                    });
                    if (!seen) options.push_back({false, release});
                }
                ++windows;
                runStart = -1;
            }
        }
        decisions_.push_back({spot, static_cast<int>(std::max<std::size_t>(1, options.size()))});
        if (options.empty()) {
            // Nothing the forecast knows of gets across: leave at once and see.
            noWay_ = {spot, firstFailure.failSpot >= 0 ? firstFailure.failSpot : spot + 1, firstFailure.why};
            Trace(spot,
                  "no safe moment to leave (" + firstFailure.why + " at " + Where(noWay_.failSpot) + ")");
            return firstRelease;
        }
        noWay_ = {};
        const int choice = std::clamp(rules_.Option(spot), 0, static_cast<int>(options.size()) - 1);
        const Option& o = options[static_cast<std::size_t>(choice)];
        std::ostringstream note;
        note << (o.roll ? "roll on" : "leave in " + std::to_string(o.release) + " frames") << " (choice "
             << choice + 1 << " of " << options.size() << ")";
        Trace(spot, note.str());
        if (o.roll) return std::nullopt;
        return o.release;
    }

    void Trace(int spot, const std::string& text) const {
        if (options_.trace)
            *options_.trace << "frame " << frame_ << ": at " << Where(spot) << ": " << text << "\n";
    }

    // ---- after a frame ----

    void AfterFrame() {
        // The flights are watched for the forecasts of the bot's own presses; a replay needs none.
        if (!replay_)
            for (FlyerWatch& w : watches_) w.watch.Observe(eng_->time());
        VoziController* ball = Ball();
        if (!ball) {
            Fail("the ball has gone", cur_);
            return;
        }
        const Vector3 at = ball->transform()->position();
        if (at.y > 0.6f) cur_ = route_.SpotAt(at, cur_);
        // Nothing looks back further than a spot or two behind the ball or the next action (a
        // replay follows only the ball).
        const int behind = (replay_ ? cur_ : std::min(cur_, next_)) - kSpotsKeptBehind;
        if (behind > static_cast<int>(route_.spots.first()) + kSpotsKeptBehind)
            route_.LetGoBefore(static_cast<std::size_t>(behind));
        if (ball->gameStart && ball->speedLevel > lastLevel_) speedTriggers_ += ball->speedLevel - lastLevel_;
        lastLevel_ = ball->speedLevel;

        ScoreManager* score = ScoreManager::instance.get();
        if ((ball->gameStart && score && score->lifeNum < 3) || at.y < -1.f) {
            Fell();
            return;
        }
        if (engine::Camera* cam = engine::Camera::main())
            if (CameraFollow* follow = cam->GetComponent<CameraFollow>(); follow && follow->gameFinish) {
                Pass("finished");
                return;
            }
        GameManager* game = GameManager::instance.get();
        PlatformSpawner* spawner = Spawner();
        if (game && game->isEndlessMode && spawner &&
            spawner->CurrentState().platNum >= options_.endlessCells)
            Pass("reached " + std::to_string(spawner->CurrentState().platNum) + " cells");
    }

    void Pass(const std::string& what) {
        RunOutcome o;
        o.result.passed = true;
        o.result.what = what;
        outcome_ = std::move(o);
    }

    void Fell() {
        if (!impossible_.empty()) return Fail(impossible_, impossibleSpot_);
        if (noWay_.stop >= 0)
            return Fail("fell: no moment to leave " + Where(noWay_.stop) + " gets the ball across (" +
                            noWay_.why +
                            (route_.spots[static_cast<std::size_t>(noWay_.failSpot)].cell < 0
                                 ? " at the corner before it)"
                                 : " here)"),
                        noWay_.failSpot);
        const Spot& here = route_.spots[static_cast<std::size_t>(cur_)];
        const Spot& ahead = route_.spots[static_cast<std::size_t>(
            std::min<int>(cur_ + 1, static_cast<int>(route_.spots.size()) - 1))];
        if (here.flying || ahead.flying)
            return Fail("fell off by a flying platform", here.flying ? cur_ : cur_ + 1);
        Fail("fell off the track", cur_);
    }

    // The cell of a spot: the middle of a diagonal step counts as the cell it leads to.
    int CellSpot(int spot) const {
        const int last = static_cast<int>(route_.spots.size()) - 1;
        spot = std::clamp(spot, 0, std::max(last, 0));
        while (spot >= 2 && spot < last && route_.spots[static_cast<std::size_t>(spot)].cell < 0) ++spot;
        return spot;
    }

    std::string Where(int spot) const {
        if (route_.spots.empty()) return "the start";
        const Spot& s = route_.spots[static_cast<std::size_t>(CellSpot(spot))];
        if (s.cell < 0) return CellSpot(spot) == 0 ? "the start platform" : "the first platform";
        std::string kind = "cell";
        if (s.mode == Mode::Stop && !s.flying) kind = "the stop platform at cell";
        return kind + " " + std::to_string(s.cell) + " (" + s.entry + ")";
    }

    void Fail(const std::string& what, int spot) {
        RunOutcome o;
        o.result.passed = false;
        o.result.what = what;
        o.failSpot = std::max(spot, 0);
        if (!route_.spots.empty() && spot >= 0) {
            const Spot& s = route_.spots[static_cast<std::size_t>(CellSpot(spot))];
            o.result.cellIndex = s.cell;
            o.result.cellEntry = s.entry;
            o.result.mapName = s.map;
        }
        outcome_ = std::move(o);
    }

    struct NoWay {
        int stop = -1;      // the stop platform whose forecast found no safe moment
        int failSpot = -1;  // where its forecast lost the ball
        std::string why;
    };

    AutoPlayOptions options_;
    const std::map<int, int>& tweaks_;
    Route route_;
    Rules rules_;
    const std::vector<RecordedPress>* replay_;
    std::size_t nextReplay_ = 0;
    std::unique_ptr<engine::Engine> eng_;
    engine::Ref<PlatformSpawner> spawner_;
    engine::Ref<VoziController> ball_;
    FrameClock clock_;
    int64_t frame_ = 0;          // frames run
    int64_t pressFrame_ = -100;  // frame in which the last press went down
    std::vector<RecordedPress> presses_;
    int cur_ = 0;         // the spot holding the ball
    int next_ = 0;        // first spot whose action is still to come
    int waitingAt_ = -1;  // the stop platform the ball waits on
    int64_t releaseFrame_ = 0;
    int64_t startFrame_ = -1;
    int startPresses_ = 0;
    int coversClosed_ = 0;
    engine::Vector2 startAt_;
    int lastLevel_ = 0;
    int speedTriggers_ = 0;
    std::string impossible_;
    int impossibleSpot_ = -1;
    NoWay noWay_;
    std::vector<FlyerWatch> watches_;
    std::vector<Decision> decisions_;
    std::optional<RunOutcome> outcome_;
};

}  // namespace

AutoPlayResult AutoPlay(const AutoPlayOptions& options) {
    std::map<int, int> tweaks;  // route spot -> the choice taken there, when not the first
    RunOutcome best;
    bool haveBest = false;
    int runs = 0;
    uint64_t digest = 0;
    for (int run = 1; run <= std::max(1, options.maxRuns); ++run) {
        if (options.trace && run > 1) *options.trace << "-- attempt " << run << "\n";
        RunOutcome o = Attempt(options, tweaks).Play();
        runs = run;
        digest = digest * 0x9E3779B97F4A7C15ull + o.result.stepDigest;
        const bool passed = o.result.passed;
        // The decisions at or before the failure, latest first (the attempt is kept by moving it).
        std::vector<Decision> window;
        for (auto it = o.decisions.rbegin(); it != o.decisions.rend() && window.size() < kSearchWindow; ++it)
            if (it->spot <= o.failSpot) window.push_back(*it);
        if (passed || !haveBest || o.failSpot > best.failSpot) {
            best = std::move(o);
            haveBest = true;
        }
        if (passed) break;

        // Move the latest decision that has another choice on to it (forgetting the choices after
        // it), as an odometer does.
        bool moved = false;
        for (const Decision& d : window) {
            const int chosen = tweaks.count(d.spot) ? tweaks[d.spot] : 0;
            if (chosen + 1 < d.options) {
                tweaks[d.spot] = chosen + 1;
                for (auto it = tweaks.upper_bound(d.spot); it != tweaks.end();) it = tweaks.erase(it);
                moved = true;
                break;
            }
            tweaks.erase(d.spot);
        }
        if (!moved) break;
    }
    best.result.runs = runs;
    best.result.stepDigest = digest;
    return std::move(best.result);
}

AutoPlayResult ReplayPresses(const AutoPlayOptions& options, const std::vector<RecordedPress>& presses) {
    const std::map<int, int> none;
    AutoPlayResult result = Attempt(options, none, &presses).Play().result;
    result.runs = 1;
    return result;
}

}  // namespace vozi::autoplay
