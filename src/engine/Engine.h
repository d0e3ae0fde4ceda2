#pragma once
// The running engine: owns the objects, the clock, the generator, the store and the services, and
// runs one frame in a fixed order:
//   1. main-thread work posted by other threads;
//   2. pending Awake/OnEnable, then Start for behaviours that have not started;
//   3. fixed steps of 0.02 s: FixedUpdate, then each subsystem's step (physics, trigger messages);
//   4. UI events (button releases), then Update, then the routines (resumed once per frame);
//   5. due scheduled calls (Invoke / InvokeRepeating), in due-time order;
//   6. LateUpdate;
//   7. late work: destroys that came due, then a pending scene load;
//   8. the front end renders (desktop only).
#include <cstdint>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "engine/Behaviour.h"
#include "engine/GameObject.h"
#include "engine/Input.h"
#include "engine/KeyValueStore.h"
#include "engine/MotionInterpolation.h"
#include "engine/Random.h"
#include "engine/SceneManager.h"
#include "engine/Services.h"

namespace engine {

// A part of the engine that runs inside the fixed step and hears of destroyed objects (physics).
class Subsystem {
public:
    virtual ~Subsystem() = default;
    virtual void FixedStep(float /*dt*/) {}
    virtual void BeforeUpdate() {}  // after the fixed steps, before Update (UI events)
    virtual void OnComponentRemoved(Component* /*c*/) {}
    virtual void OnSceneUnloaded() {}
};

// Work handed to the main thread by other threads; drained at the start of each frame.
class MainThreadQueue {
public:
    void Post(std::function<void()> fn) {
        std::lock_guard<std::mutex> lock(mutex_);
        work_.push_back(std::move(fn));
    }
    std::vector<std::function<void()>> Take() {
        std::lock_guard<std::mutex> lock(mutex_);
        std::vector<std::function<void()>> out;
        out.swap(work_);
        return out;
    }

private:
    std::mutex mutex_;
    std::vector<std::function<void()>> work_;
};

struct EngineConfig {
    uint64_t seed = 1;
    std::shared_ptr<KeyValueStore> store;  // a MemoryStore when empty
    ServiceSet services;
    int64_t clockStart = 0;      // simulated wall clock start; 0 = the machine's local time
    bool simulatedClock = true;  // false: the clock follows the machine's local time
};

class Engine {
public:
    explicit Engine(EngineConfig config = {});
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    // The running engine; with none running it says so on stderr and aborts (HasCurrent asks first).
    static Engine& Current();
    static bool HasCurrent();

    // Runs one frame of `dt` seconds of real time.
    void Frame(float dt);
    // Runs frames of `dt` until `seconds` have passed on the loop's clock (tests).
    void RunFor(double seconds, float dt = 1.f / 60.f);
    // Runs pending Awake calls now (after building objects outside a frame, in tests).
    void FlushAwake();
    // Pauses or resumes the app: OnApplicationPause on every behaviour.
    void SetApplicationPaused(bool paused);
    // Holds the game for a reason ("focus", "ad", ...) or lets it go. While any hold is on, the app
    // has heard the pause: frames run posted work, button presses and the behaviours marked
    // `updateWhilePaused` (a full-screen ad), but game time, physics, Update and scheduled calls
    // stand still. The first hold pauses the app, the last release resumes it.
    void SetPaused(const std::string& reason, bool on);
    bool paused() const { return !pauseReasons_.empty(); }
    // Carries out a pending scene load at once (used by the front end before the first frame).
    void LoadPendingScene();

    // Thread-safe: runs `fn` on the main thread at the start of the next frame.
    void Post(std::function<void()> fn);
    // The queue behind Post, for work that may outlive this engine (a reply of a web request): a
    // holder of a weak reference posts only while the engine lives.
    std::shared_ptr<MainThreadQueue> mainThreadQueue() { return posted_; }

    InputState& input() { return input_; }
    // The drawing surface in pixels, as the front end last reported it (the reference canvas's
    // 720 x 1280 until then). The 3D view fills all of it; the canvas is fitted inside, so a
    // screen of another shape shows more of the 3D view around it (above and below on a taller
    // screen, at the sides on a wider one).
    void SetScreenSize(int width, int height);
    int screenWidth() const { return screenWidth_; }
    int screenHeight() const { return screenHeight_; }
    float screenAspect() const {
        return static_cast<float>(screenWidth_) / static_cast<float>(screenHeight_);
    }
    // How far a screen taller than the canvas reaches past it above and below (canvas units, each
    // side less what the screen itself keeps clear), when the front end anchors the interface to
    // the screen's top and bottom edges instead of centring the canvas: the widgets right under a
    // canvas then move towards the edge they stand nearer to (RectTransform::WorldRect). 0 and 0,
    // a centred canvas, unless a front end sets it.
    void SetCanvasReach(float top, float bottom);
    float canvasReachTop() const { return canvasReachTop_; }
    float canvasReachBottom() const { return canvasReachBottom_; }
    // Drawn poses between physics steps (off unless a front end that draws turns it on).
    MotionInterpolation& interpolation() { return interpolation_; }
    KeyValueStore& store() { return *store_; }
    std::shared_ptr<KeyValueStore> storePtr() { return store_; }
    ServiceSet& services() { return services_; }
    RandomGenerator& random() { return random_; }

    // Clock
    // True the first time this run that `what` is asked about (one log line per run for a problem
    // that every reader of a value would otherwise report).
    bool FirstTime(const std::string& what) { return firstTimes_.insert(what).second; }

    int64_t ClockNow() const;
    void SetClock(int64_t seconds);
    void AdvanceClock(int64_t seconds);

    // Time
    float deltaTime() const { return inFixed_ ? kFixedStep : deltaTime_; }
    double time() const { return time_; }
    // The loop's own clock: every frame's time, paused or not (scripts and run limits go by it).
    double loopTime() const { return unscaledTime_; }
    float timeScale() const { return timeScale_; }
    void SetTimeScale(float s) { timeScale_ = s < 0 ? 0 : s; }
    int64_t frameCount() const { return frameCount_; }
    static constexpr float kFixedStep = 0.02f;

    // Objects
    GameObject* CreateObject(const std::string& name, Transform* parent);
    const std::vector<std::unique_ptr<GameObject>>& objects() const { return objects_; }
    void MarkDestroy(GameObject* obj, float delay);
    void MarkDestroy(Component* comp, float delay);
    void QueueAwake(Component* c);
    void NotifyActivation(GameObject* obj, bool nowActive);

    // Scenes
    void RegisterSceneBuilder(int index, SceneManager::Builder b);
    void RequestSceneLoad(int index) { pendingScene_ = index; }
    int activeScene() const { return activeScene_; }
    int pendingScene() const { return pendingScene_; }

    // Routines: a step resumed once per frame, after Update, until it returns true or its
    // behaviour ends.
    void StartRoutine(Behaviour* b, std::function<bool()> step);
    void StopRoutines(const Behaviour* b);
    size_t RoutineCount(const Behaviour* b) const;

    // Scheduler
    void Schedule(Behaviour* b, const std::string& method, double delay, double period);
    void Cancel(Behaviour* b, const std::string& method);  // empty method: all
    bool IsScheduled(const Behaviour* b, const std::string& method) const;

    // Subsystems (physics, UI events); owned by the engine.
    void AddSubsystem(std::unique_ptr<Subsystem> s);
    template <class T>
    T* GetSubsystem() {
        // Subsystems only come (until the engine ends), so the first match found stays the first.
        static const size_t slot = NextSubsystemSlot();
        if (slot < subsystemBySlot_.size() && subsystemBySlot_[slot])
            return static_cast<T*>(subsystemBySlot_[slot]);
        for (auto& s : subsystems_)
            if (auto* t = dynamic_cast<T*>(s.get())) {
                if (slot >= subsystemBySlot_.size()) subsystemBySlot_.resize(slot + 1, nullptr);
                subsystemBySlot_[slot] = t;
                return t;
            }
        return nullptr;
    }
    // State that lasts for one run of the game (values read once and kept, counters): one slot per
    // type, made on first use and ended with the engine, so a new engine starts clean.
    template <class T>
    T& RunState() {
        return runSlots_.Get<T>();
    }
    // The running engine's slot of T, or, outside any engine (tools, table tests), the slot of a
    // standing engine-less run.
    template <class T>
    static T& CurrentRunState() {
        return HasCurrent() ? Current().RunState<T>() : NoEngineRun().Get<T>();
    }

    // Finds or creates a subsystem of type T.
    template <class T>
    T& Ensure() {
        if (T* t = GetSubsystem<T>()) return *t;
        auto owned = std::make_unique<T>();
        T* raw = owned.get();
        AddSubsystem(std::move(owned));
        return *raw;
    }

private:
    struct Scheduled {
        Ref<Behaviour> target;
        const Behaviour* key;
        std::string method;
        double due;
        double period;  // < 0: once
        uint64_t seq;
    };
    struct PendingDestroy {
        Ref<GameObject> obj;
        Ref<Component> comp;
        double due;
        uint64_t seq;
    };

    void RunStarts();
    void RunScheduled();
    void RunLateWork();
    void DestroyDue();
    void DestroyNow(GameObject* obj);
    void RemoveComponentNow(Component* c);
    void CarryOutSceneLoad(int index);
    void DrainPosted();
    void PausedFrame(float dt);
    template <class Fn>
    void ForEachBehaviour(Fn fn);

    std::vector<std::unique_ptr<GameObject>> objects_;
    std::vector<Behaviour*> behaviourScratch_;
    std::vector<Behaviour*> behaviourList_;  // every behaviour of live objects, in creation order
    bool behaviourListDirty_ = true;
    // The behaviours of behaviourList_ not yet started when it was last looked at, in its order:
    // all a start pass has to walk.
    std::vector<Behaviour*> unstartedList_;
    std::vector<Behaviour*> startScratch_;
    void RefreshBehaviourList();
    std::vector<Ref<Component>> pendingAwake_;
    std::vector<Scheduled> scheduled_;
    std::vector<PendingDestroy> destroys_;
    double earliestDestroy_ = std::numeric_limits<double>::infinity();  // of destroys_, or infinity
    std::vector<std::unique_ptr<Subsystem>> subsystems_;
    std::vector<void*> subsystemBySlot_;  // GetSubsystem's answers, by a number given to each type
    static size_t NextSubsystemSlot();
    static size_t NextRunStateSlot();
    class RunSlots {
    public:
        template <class T>
        T& Get() {
            static const size_t slot = NextRunStateSlot();
            if (slot >= slots_.size()) slots_.resize(slot + 1);
            if (!slots_[slot]) slots_[slot] = std::make_shared<T>();
            return *static_cast<T*>(slots_[slot].get());
        }

    private:
        std::vector<std::shared_ptr<void>> slots_;  // by a number given to each type
    };
    // Run state used while no engine exists, kept apart from every engine's.
    static RunSlots& NoEngineRun();
    RunSlots runSlots_;
    std::map<int, SceneManager::Builder> builders_;
    std::shared_ptr<KeyValueStore> store_;
    std::set<std::string> firstTimes_;
    ServiceSet services_;
    RandomGenerator random_;
    InputState input_;
    int screenWidth_ = 720, screenHeight_ = 1280;
    float canvasReachTop_ = 0, canvasReachBottom_ = 0;
    MotionInterpolation interpolation_;
    std::shared_ptr<MainThreadQueue> posted_ = std::make_shared<MainThreadQueue>();
    std::vector<std::string> pauseReasons_;
    struct RunningRoutine {
        Ref<Behaviour> owner;
        const Behaviour* key;
        std::function<bool()> step;
        uint64_t seq;
    };
    std::vector<RunningRoutine> routines_;
    void RunRoutines();

    double time_ = 0;
    float deltaTime_ = 0;
    float timeScale_ = 1;
    double fixedAccumulator_ = 0;
    bool inFixed_ = false;
    int64_t frameCount_ = 0;
    int64_t clockBase_ = 0;     // wall clock seconds at clockBaseTime_
    double clockBaseTime_ = 0;  // unscaled run time when the clock was last set
    double unscaledTime_ = 0;
    bool simulatedClock_ = true;
    uint64_t nextSeq_ = 1;
    uint64_t nextObjectId_ = 1;
    int activeScene_ = -1;
    int pendingScene_ = -1;
    Engine* previous_ = nullptr;
};

}  // namespace engine
