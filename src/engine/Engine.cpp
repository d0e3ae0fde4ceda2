#include "engine/Engine.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <limits>

#include "engine/Log.h"
#include "engine/Time.h"
#include "engine/Ui.h"

namespace engine {
namespace {
Engine* gCurrent = nullptr;
}

Engine::Engine(EngineConfig config)
    : store_(config.store ? config.store : std::make_shared<MemoryStore>()),
      services_(std::move(config.services)),
      random_(config.seed),
      simulatedClock_(config.simulatedClock) {
    clockBase_ = config.clockStart != 0 ? config.clockStart : Clock::SystemLocalNow();
    previous_ = gCurrent;
    gCurrent = this;
    AddSubsystem(std::make_unique<UiEvents>());
}

Engine::~Engine() {
    // Services go first: a background check still running finishes while the engine lives.
    services_ = ServiceSet{};
    // End every object so that OnDestroy runs and handles read as destroyed.
    for (auto& o : objects_) o->pendingDestroy_ = true;
    while (!objects_.empty()) {
        GameObject* root = nullptr;
        for (auto& o : objects_)
            if (!o->transform()->parent()) {
                root = o.get();
                break;
            }
        if (!root) root = objects_.front().get();
        DestroyNow(root);
    }
    subsystemBySlot_.clear();
    subsystems_.clear();
    if (gCurrent == this) gCurrent = previous_;
}

Engine& Engine::Current() {
    if (!gCurrent) {
        // Game code runs inside a frame or a scene builder of a running engine; anything else is a
        // fault in the caller, said plainly rather than as a null dereference.
        std::fputs("engine: Engine::Current() called with no engine running\n", stderr);
        std::abort();
    }
    return *gCurrent;
}
bool Engine::HasCurrent() { return gCurrent != nullptr; }

// ---- clock ----------------------------------------------------------------------------------

int64_t Engine::ClockNow() const {
    if (!simulatedClock_) return Clock::SystemLocalNow();
    return clockBase_ + static_cast<int64_t>(unscaledTime_ - clockBaseTime_);
}
void Engine::SetScreenSize(int width, int height) {
    // A minimised window reports nothing to draw on: the last real size stands.
    if (width <= 0 || height <= 0) return;
    screenWidth_ = width;
    screenHeight_ = height;
}

void Engine::SetCanvasReach(float top, float bottom) {
    canvasReachTop_ = std::max(0.f, top);
    canvasReachBottom_ = std::max(0.f, bottom);
}

void Engine::SetClock(int64_t seconds) {
    simulatedClock_ = true;
    clockBase_ = seconds;
    clockBaseTime_ = unscaledTime_;
}
void Engine::AdvanceClock(int64_t seconds) {
    int64_t to = 0;
    // Saturates rather than wrapping: the front ends refuse such jumps, this is the last guard.
    if (__builtin_add_overflow(ClockNow(), seconds, &to))
        to = seconds > 0 ? std::numeric_limits<int64_t>::max() : std::numeric_limits<int64_t>::min();
    SetClock(to);
}

// ---- objects --------------------------------------------------------------------------------

GameObject* Engine::CreateObject(const std::string& name, Transform* parent) {
    auto obj = std::unique_ptr<GameObject>(new GameObject());
    obj->name = name;
    obj->id_ = nextObjectId_++;
    GameObject* raw = obj.get();
    objects_.push_back(std::move(obj));
    if (parent) raw->transform()->SetParent(parent, false);
    return raw;
}

void Engine::QueueAwake(Component* c) {
    pendingAwake_.push_back(Ref<Component>(c));
    behaviourListDirty_ = true;
}

void Engine::FlushAwake() {
    // Awake (then OnEnable) for components whose object is active. Components of inactive objects
    // are dropped from the queue: activating their object queues them again. Awake may create
    // further objects, so loop until nothing new is waiting.
    for (int guard = 0; guard < 64 && !pendingAwake_.empty(); ++guard) {
        std::vector<Ref<Component>> batch;
        batch.swap(pendingAwake_);
        for (auto& ref : batch) {
            Component* c = ref.get();
            if (!c || c->pendingRemoval_) continue;
            auto* b = static_cast<Behaviour*>(c);  // only behaviours are queued
            if (b->gameObject()->pendingDestroy_ || !b->gameObject()->activeInHierarchy()) continue;
            if (!b->awoken_) {
                b->awoken_ = true;
                b->Awake();
            }
            if (ref.get() && b->enabled && !b->enabledSeen_ && b->gameObject()->activeInHierarchy()) {
                b->enabledSeen_ = true;
                b->OnEnable();
            }
        }
    }
}

void Engine::NotifyActivation(GameObject* obj, bool nowActive) {
    // Walk the subtree whose effective activity changed.
    std::vector<GameObject*> stack{obj};
    while (!stack.empty()) {
        GameObject* g = stack.back();
        stack.pop_back();
        for (auto& c : g->components_) {
            auto* b = dynamic_cast<Behaviour*>(c.get());
            if (!b || c->pendingRemoval_) continue;
            if (nowActive) {
                if (!b->awoken_ || !b->enabledSeen_) QueueAwake(b);
            } else if (b->enabledSeen_) {
                b->enabledSeen_ = false;
                b->OnDisable();
            }
        }
        for (auto* child : g->transform()->children())
            if (child->gameObject()->activeSelf()) stack.push_back(child->gameObject());
    }
    if (nowActive) FlushAwake();
}

void Engine::MarkDestroy(GameObject* obj, float delay) {
    if (!obj) return;
    destroys_.push_back({Ref<GameObject>(obj), Ref<Component>(), time_ + std::max(0.f, delay), nextSeq_++});
    earliestDestroy_ = std::min(earliestDestroy_, destroys_.back().due);
}
void Engine::MarkDestroy(Component* comp, float delay) {
    if (!comp) return;
    destroys_.push_back({Ref<GameObject>(), Ref<Component>(comp), time_ + std::max(0.f, delay), nextSeq_++});
    earliestDestroy_ = std::min(earliestDestroy_, destroys_.back().due);
}

void Engine::RemoveComponentNow(Component* c) {
    if (auto* b = dynamic_cast<Behaviour*>(c)) {
        if (b->awoken_) {
            if (b->enabledSeen_) {
                b->enabledSeen_ = false;
                b->OnDisable();
            }
            b->OnDestroy();
        }
        Cancel(b, "");
        StopRoutines(b);
    }
    c->OnRemoved();
    for (auto& s : subsystems_) s->OnComponentRemoved(c);
}

void Engine::DestroyNow(GameObject* obj) {
    behaviourListDirty_ = true;
    // Children first, then the object itself.
    while (!obj->transform()->children().empty())
        DestroyNow(obj->transform()->children().back()->gameObject());
    obj->pendingDestroy_ = true;
    for (auto& c : obj->components_) RemoveComponentNow(c.get());
    obj->transform()->SetParent(nullptr, true);
    auto it = std::find_if(objects_.begin(), objects_.end(), [&](auto& p) { return p.get() == obj; });
    if (it != objects_.end()) {
        std::unique_ptr<GameObject> dying = std::move(*it);
        objects_.erase(it);
        dying->destroyed_ = true;
        dying.reset();  // life tokens end here: every handle reads null
    }
}

// ---- scheduler ------------------------------------------------------------------------------

void Engine::Schedule(Behaviour* b, const std::string& method, double delay, double period) {
    if (!b) return;
    if (!b->HasMethod(method)) {
        Debug::Log("Trying to Invoke method: " + b->TypeName() + "." + method + " couldn't be called.");
        return;
    }
    scheduled_.push_back({Ref<Behaviour>(b), b, method, time_ + std::max(0.0, delay), period, nextSeq_++});
}

void Engine::Cancel(Behaviour* b, const std::string& method) {
    std::erase_if(scheduled_,
                  [&](const Scheduled& s) { return s.key == b && (method.empty() || s.method == method); });
}

bool Engine::IsScheduled(const Behaviour* b, const std::string& method) const {
    return std::any_of(scheduled_.begin(), scheduled_.end(), [&](const Scheduled& s) {
        return s.key == b && s.target.get() && (method.empty() || s.method == method);
    });
}

void Engine::RunScheduled() {
    // Calls that come due during this phase (a zero delay set by a call) wait for the next frame.
    std::vector<uint64_t> due;
    std::vector<Scheduled> snapshot;
    for (auto& s : scheduled_)
        if (s.due <= time_ + 1e-6) snapshot.push_back(s);
    std::sort(snapshot.begin(), snapshot.end(), [](const Scheduled& a, const Scheduled& b) {
        return a.due != b.due ? a.due < b.due : a.seq < b.seq;
    });
    for (auto& s : snapshot) {
        // Still scheduled? (an earlier call may have cancelled it)
        auto it = std::find_if(scheduled_.begin(), scheduled_.end(),
                               [&](const Scheduled& x) { return x.seq == s.seq; });
        if (it == scheduled_.end()) continue;
        Behaviour* target = it->target.get();
        if (!target || target->gameObject()->pendingDestroy_) {
            scheduled_.erase(it);
            continue;
        }
        if (it->period >= 0) {
            it->due += std::max(it->period, 1e-4);
        } else {
            scheduled_.erase(it);
        }
        target->CallMethod(s.method);
        FlushAwake();
    }
    std::erase_if(scheduled_, [](const Scheduled& s) { return !s.target.get(); });
}

// ---- frame ----------------------------------------------------------------------------------

template <class Fn>
void Engine::ForEachBehaviour(Fn fn) {
    // Objects are only deleted in the late work, so raw pointers of a snapshot stay valid through
    // a phase; objects made during the phase wait for the next one. The flat list is rebuilt only
    // when objects or behaviours came or went.
    if (behaviourListDirty_) RefreshBehaviourList();
    // The scratch buffer is borrowed, so a hook that runs a phase of its own gets a fresh one.
    std::vector<Behaviour*> snapshot;
    snapshot.swap(behaviourScratch_);
    snapshot.assign(behaviourList_.begin(), behaviourList_.end());
    for (Behaviour* b : snapshot) {
        if (b->pendingRemoval_ || b->gameObject()->pendingDestroy_) continue;
        if (b->awoken_ && b->isActiveAndEnabled()) fn(b);
    }
    snapshot.clear();
    if (behaviourScratch_.capacity() < snapshot.capacity()) behaviourScratch_.swap(snapshot);
}

void Engine::RefreshBehaviourList() {
    behaviourList_.clear();
    unstartedList_.clear();
    for (auto& o : objects_) {
        if (o->pendingDestroy_) continue;
        for (Behaviour* b : o->behaviours_) {
            behaviourList_.push_back(b);
            if (!b->started_) unstartedList_.push_back(b);
        }
    }
    behaviourListDirty_ = false;
}

void Engine::RunStarts() {
    // A behaviour never goes back to not started, so the ones still to start are among those not
    // started when the list was made; walked in the same order, as a walk of every behaviour would.
    if (behaviourListDirty_) RefreshBehaviourList();
    std::vector<Behaviour*> snapshot;
    snapshot.swap(startScratch_);
    snapshot.assign(unstartedList_.begin(), unstartedList_.end());
    for (Behaviour* b : snapshot) {
        if (b->pendingRemoval_ || b->gameObject()->pendingDestroy_) continue;
        if (b->awoken_ && b->isActiveAndEnabled() && !b->started_) {
            b->started_ = true;
            b->Start();
        }
    }
    snapshot.clear();
    if (startScratch_.capacity() < snapshot.capacity()) startScratch_.swap(snapshot);
    // Objects are deleted only in the late work, so every pointer of the list is still good here.
    if (!behaviourListDirty_) std::erase_if(unstartedList_, [](const Behaviour* b) { return b->started_; });
    FlushAwake();
}

void Engine::DrainPosted() {
    for (auto& fn : posted_->Take()) fn();
}

void Engine::Post(std::function<void()> fn) { posted_->Post(std::move(fn)); }

// ---- routines -------------------------------------------------------------------------------

void Engine::StartRoutine(Behaviour* b, std::function<bool()> step) {
    if (!b || !step) return;
    // The first step runs at once, as far as its first wait; only an unfinished routine is kept.
    if (step()) return;
    routines_.push_back({Ref<Behaviour>(b), b, std::move(step), nextSeq_++});
}

void Engine::StopRoutines(const Behaviour* b) {
    std::erase_if(routines_, [&](const RunningRoutine& r) { return r.key == b; });
}

size_t Engine::RoutineCount(const Behaviour* b) const {
    return static_cast<size_t>(
        std::count_if(routines_.begin(), routines_.end(),
                      [&](const RunningRoutine& r) { return r.key == b && r.owner.get(); }));
}

void Engine::RunRoutines() {
    // Routines started during this phase wait for the next frame; a step may stop others.
    std::vector<uint64_t> order;
    for (auto& r : routines_) order.push_back(r.seq);
    for (uint64_t seq : order) {
        auto it = std::find_if(routines_.begin(), routines_.end(),
                               [&](const RunningRoutine& r) { return r.seq == seq; });
        if (it == routines_.end()) continue;
        Behaviour* owner = it->owner.get();
        if (!owner || owner->gameObject()->pendingDestroy_) {
            routines_.erase(it);
            continue;
        }
        if (!owner->isActiveAndEnabled()) continue;  // resumed again once its object is active
        // Taken out while it runs (it may start or stop routines), put back with its state.
        std::function<bool()> step = std::move(it->step);
        const bool finished = step();
        FlushAwake();
        auto back = std::find_if(routines_.begin(), routines_.end(),
                                 [&](const RunningRoutine& r) { return r.seq == seq; });
        if (back == routines_.end()) continue;  // stopped by its own step
        if (finished) {
            routines_.erase(back);
        } else {
            back->step = std::move(step);
        }
    }
    std::erase_if(routines_, [](const RunningRoutine& r) { return !r.owner.get(); });
}

void Engine::PausedFrame(float dt) {
    deltaTime_ = dt;
    unscaledTime_ += dt;
    DrainPosted();
    FlushAwake();
    ForEachBehaviour([](Behaviour* b) {
        if (b->updateWhilePaused && !b->started_) {
            b->started_ = true;
            b->Start();
        }
    });
    FlushAwake();
    // Only presses are heard: the world under the pause does not change, so nothing else needs a look.
    if (auto* ui = GetSubsystem<UiEvents>()) ui->BeforeUpdate();
    FlushAwake();
    ForEachBehaviour([](Behaviour* b) {
        if (b->updateWhilePaused && b->started_) b->Update();
    });
    FlushAwake();
    RunLateWork();
    input_.EndFrame();
    ++frameCount_;
}

void Engine::Frame(float dt) {
    Engine* saved = gCurrent;
    gCurrent = this;
    if (paused()) {
        PausedFrame(dt);
        gCurrent = saved ? saved : this;
        return;
    }
    deltaTime_ = dt * timeScale_;
    time_ += deltaTime_;
    unscaledTime_ += dt;

    DrainPosted();
    FlushAwake();
    RunStarts();

    fixedAccumulator_ += deltaTime_;
    while (fixedAccumulator_ >= kFixedStep - 1e-6) {
        fixedAccumulator_ -= kFixedStep;
        if (interpolation_.enabled()) interpolation_.BeforeStep(objects_);
        inFixed_ = true;
        ForEachBehaviour([](Behaviour* b) {
            if (b->started_) b->FixedUpdate();
        });
        for (auto& s : subsystems_) s->FixedStep(kFixedStep);
        inFixed_ = false;
        if (interpolation_.enabled()) interpolation_.AfterStep();
        FlushAwake();
    }
    interpolation_.SetFraction(static_cast<float>(fixedAccumulator_ / kFixedStep));

    for (auto& s : subsystems_) s->BeforeUpdate();
    FlushAwake();
    ForEachBehaviour([](Behaviour* b) {
        if (b->started_) b->Update();
    });
    FlushAwake();
    RunRoutines();
    RunScheduled();
    ForEachBehaviour([](Behaviour* b) {
        if (b->started_) b->LateUpdate();
    });
    FlushAwake();
    RunLateWork();
    // A write that met a lock held by another program is tried again once per frame.
    if (store_) store_->RetryPending();
    input_.EndFrame();
    ++frameCount_;
    gCurrent = saved ? saved : this;
}

void Engine::RunFor(double seconds, float dt) {
    // By the loop's clock, so that a paused game still lets the time run out.
    double end = unscaledTime_ + seconds - 1e-9;
    while (unscaledTime_ < end) Frame(dt);
}

void Engine::RunLateWork() {
    // Most frames nothing is due: the list is left as it is (an entry whose object went meanwhile
    // does nothing when its time comes).
    if (earliestDestroy_ <= time_ + 1e-6) DestroyDue();
    if (pendingScene_ >= 0) LoadPendingScene();
}

void Engine::DestroyDue() {
    std::vector<PendingDestroy> due;
    for (auto& d : destroys_)
        if (d.due <= time_ + 1e-6) due.push_back(d);
    std::erase_if(destroys_, [&](const PendingDestroy& d) { return d.due <= time_ + 1e-6; });
    std::sort(due.begin(), due.end(), [](auto& a, auto& b) { return a.seq < b.seq; });
    for (auto& d : due) {
        if (GameObject* g = d.obj.get()) {
            DestroyNow(g);
        } else if (Component* c = d.comp.get()) {
            GameObject* owner = c->gameObject();
            if (c->pendingRemoval_) continue;
            c->pendingRemoval_ = true;
            RemoveComponentNow(c);
            std::erase(owner->behaviours_, c);
            behaviourListDirty_ = true;
            auto& comps = owner->components_;
            auto it = std::find_if(comps.begin(), comps.end(), [&](auto& p) { return p.get() == c; });
            if (it != comps.end()) comps.erase(it);
        }
    }
    std::erase_if(destroys_, [](const PendingDestroy& d) { return !d.obj.get() && !d.comp.get(); });
    earliestDestroy_ = std::numeric_limits<double>::infinity();
    for (const auto& d : destroys_) earliestDestroy_ = std::min(earliestDestroy_, d.due);
}

void Engine::LoadPendingScene() {
    int index = pendingScene_;
    pendingScene_ = -1;
    if (index >= 0) CarryOutSceneLoad(index);
}

void Engine::CarryOutSceneLoad(int index) {
    // End every object of the old scene except those marked to survive loads (and their children).
    std::vector<Ref<GameObject>> victims;
    for (auto& o : objects_) {
        if (o->transform()->parent()) continue;
        if (!o->dontDestroyOnLoad_) victims.emplace_back(o.get());
    }
    for (auto& v : victims) {
        if (GameObject* g = v.get()) g->pendingDestroy_ = true;
    }
    behaviourListDirty_ = true;
    for (auto& v : victims)
        if (GameObject* g = v.get()) DestroyNow(g);
    std::erase_if(destroys_, [](const PendingDestroy& d) { return !d.obj.get() && !d.comp.get(); });
    for (auto& s : subsystems_) s->OnSceneUnloaded();
    activeScene_ = index;
    auto it = builders_.find(index);
    if (it == builders_.end()) {
        Debug::Log("Scene " + std::to_string(index) + " has no builder; loaded an empty scene");
    } else if (it->second) {
        it->second();
    }
    FlushAwake();
}

void Engine::RegisterSceneBuilder(int index, SceneManager::Builder b) { builders_[index] = std::move(b); }

void Engine::AddSubsystem(std::unique_ptr<Subsystem> s) { subsystems_.push_back(std::move(s)); }

size_t Engine::NextSubsystemSlot() {
    static size_t next = 0;
    return next++;
}

void Engine::SetPaused(const std::string& reason, bool on) {
    const bool was = paused();
    auto it = std::find(pauseReasons_.begin(), pauseReasons_.end(), reason);
    if (on && it == pauseReasons_.end()) pauseReasons_.push_back(reason);
    if (!on && it != pauseReasons_.end()) pauseReasons_.erase(it);
    if (was != paused()) SetApplicationPaused(paused());
}

size_t Engine::NextRunStateSlot() {
    static std::atomic<size_t> next{0};
    return next++;
}

Engine::RunSlots& Engine::NoEngineRun() {
    static RunSlots slots;
    return slots;
}

void Engine::SetApplicationPaused(bool paused) {
    Engine* saved = gCurrent;
    gCurrent = this;
    ForEachBehaviour([&](Behaviour* b) { b->OnApplicationPause(paused); });
    FlushAwake();
    gCurrent = saved ? saved : this;
}

// ---- static facades ---------------------------------------------------------------------------

float Time::deltaTime() { return Engine::Current().deltaTime(); }
double Time::time() { return Engine::Current().time(); }
float Time::timeScale() { return Engine::Current().timeScale(); }
void Time::SetTimeScale(float scale) { Engine::Current().SetTimeScale(scale); }
int64_t Time::frameCount() { return Engine::Current().frameCount(); }

int64_t Clock::Now() { return Engine::HasCurrent() ? Engine::Current().ClockNow() : SystemLocalNow(); }

int Random::Range(int min, int maxExclusive) { return Engine::Current().random().Range(min, maxExclusive); }
float Random::Range(float min, float max) { return Engine::Current().random().Range(min, max); }
float Random::value() { return Engine::Current().random().Range(0.f, 1.f); }

bool Input::GetMouseButtonDown(int button) { return button == 0 && Engine::Current().input().pointerDown; }
bool Input::GetMouseButtonUp(int button) { return button == 0 && Engine::Current().input().pointerUp; }
Vector2 Input::mousePosition() { return Engine::Current().input().pointer; }
bool Input::GetKeyDown(KeyCode key) { return key == KeyCode::Escape && Engine::Current().input().backDown; }

void SceneManager::RegisterBuilder(int index, Builder builder) {
    Engine::Current().RegisterSceneBuilder(index, std::move(builder));
}
void SceneManager::LoadScene(int index) { Engine::Current().RequestSceneLoad(index); }
int SceneManager::ActiveSceneIndex() { return Engine::Current().activeScene(); }
int SceneManager::PendingSceneIndex() { return Engine::Current().pendingScene(); }

int Prefs::GetInt(const std::string& key, int d) { return Engine::Current().store().GetInt(key, d); }
void Prefs::SetInt(const std::string& key, int v) { Engine::Current().store().SetInt(key, v); }
std::string Prefs::GetString(const std::string& key, const std::string& d) {
    return Engine::Current().store().GetString(key, d);
}
void Prefs::SetString(const std::string& key, const std::string& v) {
    Engine::Current().store().SetString(key, v);
}
bool Prefs::HasKey(const std::string& key) { return Engine::Current().store().HasKey(key); }
bool Prefs::WillBeSaved() { return Engine::Current().store().NotSavedReason().empty(); }
PrefsGroup::PrefsGroup() : store_(&Engine::Current().store()) { store_->BeginGroup(); }
PrefsGroup::~PrefsGroup() { store_->EndGroup(); }

void Object::Destroy(GameObject* obj, float delay) {
    if (obj) Engine::Current().MarkDestroy(obj, delay);
}
void Object::Destroy(Component* comp, float delay) {
    if (comp) Engine::Current().MarkDestroy(comp, delay);
}
void Object::DontDestroyOnLoad(GameObject* obj) {
    if (!obj) return;
    // Only a root object can survive; its children go with it.
    GameObject* root = obj;
    while (root->transform()->parent()) root = root->transform()->parent()->gameObject();
    root->dontDestroyOnLoad_ = true;
}

}  // namespace engine
