#include "autoplay/PressWindows.h"

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <optional>

#include "content/TrackTemplates.h"
#include "engine/GameObject.h"
#include "engine/Physics.h"
#include "engine/Renderer.h"
#include "levels/GameMapSetting.h"
#include "levels/MapCell.h"
#include "play/BallRules.h"
#include "play/CheckPointController.h"
#include "play/VoziController.h"

namespace vozi::autoplay {

using namespace vozi::content;
namespace {

using engine::GameObject;
using engine::Vector3;

// The ball counts as where it was in the measured attempt within these.
constexpr float kSamePlace = 2e-3f;
constexpr float kSameSpeed = 2e-2f;
// How far behind the ball (in x + z) the track can no longer matter.
constexpr float kBehind = 6.f;
// Six frames of 1/60 s are five physics steps: the frame clock's pattern repeats.
constexpr int64_t kClockPeriod = 6;
// The furthest a moved attempt is looked for ahead of or behind the measured one.
constexpr int64_t kMaxShiftFrames = 240;
// Cells laid after the fork by which a moved endless run still rolling counts as finished.
constexpr int kEndlessHorizonCells = 40;

bool Measured(char kind) { return kind == 't' || kind == 'j' || kind == 'h' || kind == 'l'; }

uint64_t Mix(uint64_t h, uint64_t v) {
    h ^= v + 0x9E3779B97F4A7C15ull + (h << 6) + (h >> 2);
    return h;
}
uint64_t Bits(float f) {
    uint32_t u = 0;
    std::memcpy(&u, &f, sizeof u);
    return u;
}

char FalseKind(const std::string& templateName) {
    if (templateName == kNormalPlatform) return 'N';
    if (templateName == kBlankPlatform) return 'B';
    if (templateName == kJumpPlatform) return 'J';
    if (templateName == kStopPlatform) return 'S';
    return '?';
}

// The world at the end of a frame, as far as deciding that two attempts are the same from then on.
struct FrameState {
    Vector3 ball, velocity;
    uint64_t world = 0;  // the place of every platform and object not yet behind the ball, bit for bit
    std::size_t presses = 0;
};

// Watches one attempt of the autoplayer: records the track as it is laid and the world after every
// frame; in the measuring pass forks the moved attempts, and in a moved attempt reports how it ended.
class Measurer {
public:
    Measurer(AttemptMeasure& out, int cap) : out_(out), cap_(cap) {}

    // ---- the first pass: the attempt as the autoplayer plays it ----

    void CellLaid(const PlatformSpawner::LaidCell& cell) {
        PlatformSpawner* spawner = Spawner();
        if (!spawner) return;
        if (spawner->CurrentState().platNum <= 1) {  // a new attempt of the search
            out_.cells.clear();
            out_.pieces.clear();
            seen_.clear();
            cellPlatforms_.clear();
            firstUnseen_ = 0;
            frame_ = 0;
        }
        if (!recording_) return;
        LaidCellInfo info;
        info.laid = spawner->CurrentState().platNum;
        info.index = cell.index;
        info.map = GameMapSetting::Get().NameOf(spawner->gameMap);
        info.entry = cell.platformEntry;
        info.objectEntry = cell.objectEntry;
        info.position = cell.position;
        info.platform = cell.platform ? cell.platform->transform()->position() : cell.position;
        info.kind = KindLetter(PlatformKindOf(cell.platformEntry));
        if (cell.platform) {
            info.axis = BallRules::AxisOfPlatform(cell.platform->transform()->rotation())[0];
            cellPlatforms_.push_back(cell.platform);
            seen_.push_back(cell.platform);
        } else {
            cellPlatforms_.push_back({});
        }
        info.laidFrame = frame_ + 1;
        out_.cells.push_back(std::move(info));
        if (!cell.objectEntry.empty() && cell.objectEntry[0] == 'S')
            for (GameObject* trigger : GameObject::FindGameObjectsWithTag("ChangeSpeed")) Note(trigger, 'v');
        if (out_.cells.back().kind == 'Q')
            for (const char* tag : {"Star", "Diamond"})
                for (GameObject* g : GameObject::FindGameObjectsWithTag(tag))
                    Note(g, tag[0] == 'S' ? 'r' : 'd');
        ScanPieces();
    }

    void FirstPass(AttemptWatch& w) {
        if (w.frame == 1) {
            states_.clear();
            states_.push_back({});  // frame 0
            ball_ = nullptr;
            speedLevels_.assign(1, 1);
        }
        frame_ = w.frame;
        states_.push_back(StateNow(w.presses));
        if (w.frame % 30 == 0) ScanPieces();
        // Cells coming into view.
        if (engine::Camera* cam = engine::Camera::main())
            for (std::size_t k = firstUnseen_; k < out_.cells.size() && k < cellPlatforms_.size(); ++k) {
                LaidCellInfo& c = out_.cells[k];
                if (c.inViewFrame >= 0) continue;
                GameObject* p = cellPlatforms_[k].get();
                if (cam->InView(p ? p->transform()->position() : c.platform, 0.f)) c.inViewFrame = w.frame;
            }
        while (firstUnseen_ < out_.cells.size() && out_.cells[firstUnseen_].inViewFrame >= 0) ++firstUnseen_;
        if (VoziController* ball = Ball()) speedLevels_.resize(w.frame + 1, ball->speedLevel);
    }

    // Ready for the measuring pass: the presses of the passing attempt and where to fork them.
    void Plan(const std::vector<RecordedPress>& presses) {
        recording_ = false;
        presses_ = presses;
        for (std::size_t i = 0; i < presses.size(); ++i) {
            if (!Measured(presses[i].kind)) continue;
            MeasuredPress m;
            m.press = presses[i];
            m.due = static_cast<double>(presses[i].frame) * kFrameSeconds;
            const std::size_t f = static_cast<std::size_t>(presses[i].frame);
            m.speedLevel = f < speedLevels_.size() ? speedLevels_[f] : 1;
            // The cell it was for: of the cells laid with its index before the press (an endless run
            // lays many maps), the one nearest the ball.
            const Vector3 ball = f < states_.size() ? states_[f].ball : Vector3{};
            const LaidCellInfo* cell = nullptr;
            float nearest = 1e30f;
            for (const LaidCellInfo& c : out_.cells) {
                if (c.index != presses[i].cell || c.laidFrame > presses[i].frame) continue;
                const float d = std::fabs(c.position.x - ball.x) + std::fabs(c.position.z - ball.z);
                if (d < nearest) {
                    nearest = d;
                    cell = &c;
                }
            }
            if (cell) {
                m.laid = cell->laid;
                if (cell->inViewFrame >= 0 && cell->inViewFrame <= presses[i].frame)
                    m.inView = static_cast<double>(presses[i].frame - cell->inViewFrame) * kFrameSeconds;
                else
                    m.inView = cell->inViewFrame < 0 ? -1 : 0;
            }
            out_.presses.push_back(m);
            targets_.push_back(i);
        }
    }

    // ---- the measuring pass: the same attempt again, forking the moved ones ----

    void SecondPass(AttemptWatch& w) {
        if (child_) return Child(w);
        if (w.frame == 1) ++run_;
        if (run_ != runs_) return;
        while (next_ < targets_.size() && ForkAfter(next_) <= w.frame) {
            if (tokens_ && tokens_->Take() ? Manage(next_, w) : Measure(next_, w))
                return;  // in a moved attempt from here on
            ++next_;
        }
    }

    // A moved attempt whose autoplayer gave up without a last frame to report (it ran out of time):
    // it did not finish.
    void EndIfMoved() {
        if (child_) Tell('x', forkedAt_);
    }

    // Reads what the forks measuring presses found.
    void Collect() {
        for (const Manager& m : managers_) {
            Report r;
            ssize_t got = 0;
            do {
                got = read(m.fd, &r, sizeof r);
            } while (got < 0 && errno == EINTR);
            close(m.fd);
            int status = 0;
            while (waitpid(m.pid, &status, 0) < 0 && errno == EINTR) {
            }
            MeasuredPress& p = out_.presses[m.target];
            if (got != static_cast<ssize_t>(sizeof r)) {
                p.measured = false;
                tokens_->Give();  // it stopped before it could give its core back
                continue;
            }
            p.early = r.early;
            p.late = r.late;
            p.earlyOpen = r.earlyOpen;
            p.lateOpen = r.lateOpen;
            p.measured = r.measured;
            out_.probes += r.probes;
            out_.rejoined += r.rejoined;
            out_.probeFrames += r.frames;
            broken_ = broken_ || r.broken;
        }
        managers_.clear();
    }

    const JobTokens* tokens_ = nullptr;

    int runs_ = 0;         // attempts the search played in the first pass (the last one passed)
    bool broken_ = false;  // a moved attempt could not be started

private:
    PlatformSpawner* Spawner() {
        if (!spawner_) {
            GameObject* holder = GameObject::Find("PlatformSpawner");
            spawner_ = holder ? holder->GetComponent<PlatformSpawner>() : nullptr;
        }
        return spawner_.get();
    }
    VoziController* Ball() {
        if (!ball_) {
            GameObject* ball = GameObject::Find("Vozi");
            ball_ = ball ? ball->GetComponent<VoziController>() : nullptr;
        }
        return ball_.get();
    }

    void Note(GameObject* g, char what) {
        if (!g) return;
        if (std::any_of(seen_.begin(), seen_.end(),
                        [&](const engine::Ref<GameObject>& r) { return r.get() == g; }))
            return;
        seen_.push_back(g);
        TrackPiece p;
        p.what = what;
        p.at = g->transform()->position();
        if (what == 'f') p.kind = FalseKind(g->name);
        if (auto* cp = g->GetComponent<CheckPointController>()) {
            p.what = 'c';
            p.percent = cp->percent;
            p.at = p.at + Vector3{0.7f, 0, 0.73f};  // the checkpoint stands at its cell's corner
        }
        out_.pieces.push_back(p);
    }

    void ScanPieces() {
        PlatformSpawner* spawner = Spawner();
        if (!spawner) return;
        std::erase_if(seen_, [](const engine::Ref<GameObject>& r) { return !r; });
        for (const auto& platform : spawner->Platforms()) Note(platform.get(), 'f');
        for (const auto& object : spawner->Objects()) {
            GameObject* g = object.get();
            if (!g) continue;
            const char what = g->tag == "Ruzivo"    ? 'z'
                              : g->tag == "Diamond" ? 'd'
                              : g->tag == "Star"    ? 'r'
                                                    : 'c';
            if (what == 'c' && !g->GetComponent<CheckPointController>()) continue;
            Note(g, what);
        }
    }

    FrameState StateNow(std::size_t presses) {
        FrameState s;
        s.presses = presses;
        if (VoziController* ball = Ball()) {
            s.ball = ball->transform()->position();
            if (ball->rb) s.velocity = ball->rb->velocity;
        }
        // The track only ever goes towards +x and +z: what lies well behind the ball (a flying
        // platform swings two units either way) can never meet it again.
        const float behind = s.ball.x + s.ball.z - kBehind;
        uint64_t h = 1469598103934665603ull;
        if (PlatformSpawner* spawner = Spawner()) {
            h = Mix(h, static_cast<uint64_t>(spawner->CurrentState().platNum));
            for (const auto* list : {&spawner->Platforms(), &spawner->Objects()})
                for (const auto& g : *list) {
                    if (!g) continue;
                    const Vector3 p = g->transform()->position();
                    if (p.x + p.z < behind) continue;
                    h = Mix(Mix(Mix(h, Bits(p.x)), Bits(p.y)), Bits(p.z));
                }
        }
        s.world = h;
        return s;
    }

    // Whether the moved attempt is back to the measured one: at the same frame, or (the track ahead
    // being laid as the ball gets there, so it is laid later for a later ball) at a frame a whole
    // number of tenths of a second (where the frame clock's steps repeat) earlier or later.
    bool Rejoined(const AttemptWatch& w) {
        const FrameState now = StateNow(w.presses);
        auto near = [](Vector3 a, Vector3 b, float tolerance) {
            return std::fabs(a.x - b.x) <= tolerance && std::fabs(a.y - b.y) <= tolerance &&
                   std::fabs(a.z - b.z) <= tolerance;
        };
        const int64_t f = w.frame;
        for (int64_t shift = 0; shift <= kMaxShiftFrames; shift += kClockPeriod)
            for (int64_t at : {f - shift, f + shift}) {
                if (at < 1 || at >= static_cast<int64_t>(states_.size()) || (shift == 0 && at != f)) continue;
                const FrameState& ref = states_[static_cast<std::size_t>(at)];
                if (near(now.ball, ref.ball, kSamePlace) && near(now.velocity, ref.velocity, kSameSpeed) &&
                    now.world == ref.world && (shift != 0 || now.presses == ref.presses))
                    return true;
            }
        return false;
    }

    // Not before the press before it has gone down: up to then nothing differs.
    int64_t ForkAfter(std::size_t k) const {
        const std::size_t index = targets_[k];
        int64_t after = presses_[index].frame - cap_ - 1;
        if (index > 0) after = std::max(after, presses_[index - 1].frame);
        return std::max<int64_t>(1, after);
    }

    // What a fork measuring one press sends back.
    struct Report {
        int early = 0, late = 0;
        bool earlyOpen = false, lateOpen = false, measured = false, broken = false;
        int probes = 0, rejoined = 0;
        int64_t frames = 0;
    };
    struct Manager {
        pid_t pid;
        int fd;
        std::size_t target;
    };

    // Measures target k in a fork of its own on a spare core (taken by the caller) while this attempt
    // plays on; true in a moved attempt.
    bool Manage(std::size_t k, AttemptWatch& w) {
        int fds[2];
        if (pipe(fds) != 0) {
            tokens_->Give();
            return Measure(k, w);
        }
        const pid_t pid = fork();
        if (pid < 0) {
            close(fds[0]);
            close(fds[1]);
            tokens_->Give();
            return Measure(k, w);
        }
        if (pid > 0) {
            close(fds[1]);
            managers_.push_back({pid, fds[0], k});
            return false;
        }
        close(fds[0]);
        for (const Manager& m : managers_) close(m.fd);
        managers_.clear();
        const int probes = out_.probes, rejoined = out_.rejoined;
        const int64_t frames = out_.probeFrames;
        if (Measure(k, w)) return true;
        const MeasuredPress& p = out_.presses[k];
        Report r;
        r.early = p.early;
        r.late = p.late;
        r.earlyOpen = p.earlyOpen;
        r.lateOpen = p.lateOpen;
        r.measured = p.measured;
        r.broken = broken_;
        r.probes = out_.probes - probes;
        r.rejoined = out_.rejoined - rejoined;
        r.frames = out_.probeFrames - frames;
        ssize_t ignored = write(fds[1], &r, sizeof r);
        (void)ignored;
        tokens_->Give();
        _exit(0);
    }

    // Finds target k's window; true in a moved attempt (which must go back to playing).
    bool Measure(std::size_t k, AttemptWatch& w) {
        const std::size_t index = targets_[k];
        const RecordedPress& p = presses_[index];
        MeasuredPress& m = out_.presses[k];
        // Earlier than the frame after the fork, or than two frames after the press before, it
        // cannot go down.
        int earliest = static_cast<int>(p.frame - (w.frame + 1));
        if (index > 0)
            earliest = std::min<int>(earliest, static_cast<int>(p.frame - presses_[index - 1].frame - 2));
        earliest = std::clamp(earliest, 0, cap_);
        m.measured = true;
        for (int sign : {-1, 1}) {
            const int limit = sign < 0 ? earliest : cap_;
            // Shifts of 1, 2, 4, ... frames until one fails, then halving between the last that
            // worked and it.
            int ok = 0, fail = limit + 1;
            for (int d = 1; d <= limit;) {
                const int r = Probe(index, p, sign * d, w);
                if (r < 0) return true;
                if (r == 0) {
                    fail = d;
                    break;
                }
                ok = d;
                if (d == limit) break;
                d = std::min(limit, d * 2);
            }
            while (fail - ok > 1) {
                const int mid = (ok + fail) / 2;
                const int r = Probe(index, p, sign * mid, w);
                if (r < 0) return true;
                (r ? ok : fail) = mid;
            }
            (sign < 0 ? m.early : m.late) = ok;
            (sign < 0 ? m.earlyOpen : m.lateOpen) = ok == limit;
        }
        return false;
    }

    // Plays the attempt on with press `index` moved by `shift` frames: 1 when it finishes, 0 when
    // not, -1 in the moved attempt itself.
    int Probe(std::size_t index, const RecordedPress& p, int shift, AttemptWatch& w) {
        int fds[2];
        if (pipe(fds) != 0) return Unmeasured(index);
        const pid_t pid = fork();
        if (pid < 0) {
            close(fds[0]);
            close(fds[1]);
            return Unmeasured(index);
        }
        if (pid == 0) {
            close(fds[0]);
            for (const Manager& m : managers_) close(m.fd);
            managers_.clear();
            child_ = true;
            pipe_ = fds[1];
            movedIndex_ = index;
            forkedAt_ = w.frame;
            if (PlatformSpawner* spawner = Spawner(); spawner && spawner->CurrentState().isEndless)
                horizon_ = spawner->CurrentState().platNum + kEndlessHorizonCells;
            w.force = {index, p.frame + shift, p.kind, p.spot};
            w.jumpWhenDown = true;
            return -1;
        }
        close(fds[1]);
        ++out_.probes;
        Answer answer;
        ssize_t got = 0;
        do {
            got = read(fds[0], &answer, sizeof answer);
        } while (got < 0 && errno == EINTR);
        close(fds[0]);
        int status = 0;
        while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
        if (got != static_cast<ssize_t>(sizeof answer)) return Unmeasured(index);  // it died unheard
        out_.probeFrames += answer.frames;
        if (answer.how == 'r') ++out_.rejoined;
        return answer.how == 'x' ? 0 : 1;
    }

    int Unmeasured(std::size_t) {
        broken_ = true;
        return 0;
    }

    // What a moved attempt says as it ends: 'f' finished, 'r' rejoined the measured one, 'h' still
    // rolling at the horizon of an endless run, 'x' failed;
    // and the frames it played.
    struct Answer {
        char how = 'x';
        int64_t frames = 0;
    };

    void Child(AttemptWatch& w) {
        if (w.frame == 1 || w.outcome != 0) Tell(w.outcome == 1 && w.frame != 1 ? 'f' : 'x', w.frame);
        if (w.presses <= movedIndex_) return;
        if (Rejoined(w)) Tell('r', w.frame);
        // An endless run has no finish: one still rolling well past the moved press counts as one
        // that gets to its last cell.
        if (horizon_ > 0)
            if (PlatformSpawner* spawner = Spawner(); spawner && spawner->CurrentState().platNum >= horizon_)
                Tell('h', w.frame);
    }

    [[noreturn]] void Tell(char how, int64_t frame) {
        Answer a;
        a.how = how;
        a.frames = frame - forkedAt_;
        ssize_t ignored = write(pipe_, &a, sizeof a);
        (void)ignored;
        _exit(0);
    }

    AttemptMeasure& out_;
    int cap_;
    bool recording_ = true;
    int64_t frame_ = 0;
    engine::Ref<PlatformSpawner> spawner_;
    engine::Ref<VoziController> ball_;
    std::vector<engine::Ref<GameObject>> seen_;
    std::vector<engine::Ref<GameObject>> cellPlatforms_;
    std::size_t firstUnseen_ = 0;
    std::vector<FrameState> states_;
    std::vector<int> speedLevels_;
    std::vector<RecordedPress> presses_;
    std::vector<std::size_t> targets_;  // indexes of the measured presses
    std::size_t next_ = 0;
    int run_ = 0;
    bool child_ = false;
    int pipe_ = -1;
    std::size_t movedIndex_ = 0;
    int64_t forkedAt_ = 0;
    int horizon_ = 0;
    std::vector<Manager> managers_;
};

}  // namespace

bool JobTokens::Take() const {
    if (readFd < 0) return false;
    char token = 0;
    ssize_t got = 0;
    do {
        got = read(readFd, &token, 1);
    } while (got < 0 && errno == EINTR);
    return got == 1;
}

void JobTokens::Give() const {
    if (writeFd < 0) return;
    const char token = '+';
    while (write(writeFd, &token, 1) < 0 && errno == EINTR) {
    }
}

AttemptMeasure MeasureAttempt(AutoPlayOptions options, int cap, const JobTokens* tokens) {
    AttemptMeasure out;
    out.levelNum = options.levelNum;
    out.speedLevel = options.speedLevel;
    out.seed = options.seed;
    Measurer m(out, cap);
    options.cellLaid = [&](const PlatformSpawner::LaidCell& cell) { m.CellLaid(cell); };
    options.watch = [&](AttemptWatch& w) { m.FirstPass(w); };
    const AutoPlayResult first = AutoPlay(options);
    out.passed = first.passed;
    out.what = first.what;
    out.seconds = first.seconds;
    out.cellsLaid = first.cellsLaid;
    if (!first.passed) return out;

    m.Plan(first.presses);
    m.runs_ = first.runs;
    m.tokens_ = tokens;
    options.cellLaid = nullptr;
    options.watch = [&](AttemptWatch& w) { m.SecondPass(w); };
    const AutoPlayResult again = AutoPlay(options);
    m.EndIfMoved();
    m.Collect();
    if (m.broken_ || !again.passed || again.presses.size() != first.presses.size())
        for (MeasuredPress& p : out.presses) p.measured = false;
    return out;
}

}  // namespace vozi::autoplay
