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

#include "autoplay/AutoPlayerForecast.h"
#include "autoplay/AutoPlayerRules.h"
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
#include "levels/GameMapSetting.h"
#include "levels/MapCell.h"
#include "levels/PlatformSpawner.h"
#include "play/BallRules.h"
#include "play/CameraFollow.h"
#include "play/FlyPlatform.h"
#include "play/GameManager.h"
#include "play/ScoreManager.h"
#include "play/VoziController.h"
#include "services/SavedKeys.h"

namespace vozi::autoplay {

// The scene the autoplayer plays: templates and builders of the play scene.
using namespace vozi::content;
using namespace detail;
namespace {

using engine::GameObject;
using engine::Vector3;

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
            if (options_.onFrame) options_.onFrame();
            if (options_.watch) {
                watch_.frame = frame_;
                watch_.presses = presses_.size();
                watch_.outcome = outcome_ ? (outcome_->result.passed ? 1 : -1) : 0;
                watch_.seconds = eng_->time();
                options_.watch(watch_);
            }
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
        spawner->mapOverride = options_.map;
        ball_ = ball->GetComponent<VoziController>();
        route_.AddStart(spawner->mPlatformStart.get(), spawner->mNormalPlat.get());
        spawner->onCellLaid = [this](const PlatformSpawner::LaidCell& cell) { OnCellLaid(cell); };
    }

    PlatformSpawner* Spawner() const { return spawner_.get(); }
    VoziController* Ball() const { return ball_.get(); }

    void OnCellLaid(const PlatformSpawner::LaidCell& cell) {
        PlatformSpawner* spawner = Spawner();
        const std::string name = spawner ? GameMapSetting::Get().NameOf(spawner->gameMap) : std::string();
        if (options_.cellLaid) options_.cellLaid(cell);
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

    void PressAt(engine::Vector2 at, const char* why, char kind = 0, int spot = -1) {
        engine::InputState& in = eng_->input();
        in.pointer = at;
        in.pointerDown = in.pointerHeld = true;
        pressFrame_ = frame_ + 1;
        const int cell = spot >= 0 && !route_.spots.empty()
                             ? route_.spots[static_cast<std::size_t>(CellSpot(spot))].cell
                             : -1;
        presses_.push_back({pressFrame_, at.x, at.y, kind, spot, cell});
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
            PressAt({p.x, p.y}, "recorded", p.kind, p.spot);
        }
    }

    void BeforeFrame() {
        if (Lift()) return;
        VoziController* ball = Ball();
        FrameClock next = clock_;
        const int steps = next.Advance();
        if (watch_.force.frame >= 0 && presses_.size() == watch_.force.index && MovedPress(steps)) return;

        if (!ball->gameStart) {
            StartControl(next.time());
            return;
        }
        if (waitingAt_ >= 0) {
            if (frame_ + 1 >= releaseFrame_ && CanPress()) {
                PressAt(FreePoint(), "leave the stop platform", 'l', waitingAt_);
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
            const bool jump = route_.Effective(press.spot).first == Mode::Jump;
            if (jump && watch_.jumpWhenDown && ball->isJumping) return;
            PressAt(FreePoint(), jump ? "jump" : "turn", jump ? 'j' : 't', press.spot);
            next_ = press.spot + 1;
            if (s.flying) decisions_.push_back({press.spot, static_cast<int>(std::size(kTapShifts))});
        } else if (press.kind == Press::Kind::Stop) {
            const std::optional<int> release = PlanAt(press.spot, b, steps);
            next_ = press.spot + 1;
            if (release) {
                PressAt(FreePoint(), "stop", 'h', press.spot);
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

    // A press the watcher moved: nothing goes down before its frame; in its frame it does what it did
    // where it was recorded. Returns true when the bot has nothing more to do in the coming frame.
    bool MovedPress(int steps) {
        const autoplay::ForcedPress& f = watch_.force;
        if (frame_ + 1 < f.frame) return true;
        if (frame_ + 1 > f.frame || !CanPress()) {
            Fail("the moved press could not go down in its frame", cur_);
            return true;
        }
        switch (f.kind) {
            case 't':
            case 'j':
                PressAt(FreePoint(), f.kind == 'j' ? "jump (moved)" : "turn (moved)", f.kind, f.spot);
                next_ = f.spot + 1;
                return true;
            case 'h': {
                const std::optional<int> release = PlanAt(f.spot, RealBall(), steps);
                next_ = f.spot + 1;
                PressAt(FreePoint(), "stop (moved)", 'h', f.spot);
                waitingAt_ = f.spot;
                releaseFrame_ = frame_ + (release ? *release : 3);
                return true;
            }
            case 'l':
                PressAt(FreePoint(), "leave the stop platform (moved)", 'l', f.spot);
                waitingAt_ = -1;
                return true;
            default:
                return false;  // the start control is pressed by its own rules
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
                PressAt(at, "tap away what covers the start control", 'c');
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
            PressAt(startAt_, "the start control", 's', 0);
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
    AttemptWatch watch_;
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
