#pragma once
// What both headless screens are played in for tests: the real scene builders in an engine with
// the in-memory store (counting the writes of each key), a fixed clock and recording fakes, and
// presses like a player's.
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/KeyValueStore.h"
#include "engine/SceneManager.h"
#include "fakes/FakeAudio.h"
#include "fakes/FakeServices.h"
#include "fakes/Presses.h"

namespace scenarios {

// 2023-11-14 22:13:20 as a saved time stamp.
inline constexpr int64_t kClockStart = 1700000000;
inline constexpr float kFrame = 1.f / 60.f;

// The in-memory store, counting the writes of each key; with `file` set, a front for that store
// (the saved-progress file itself), which then holds every value.
class CountingStore : public engine::MemoryStore {
public:
    int GetInt(const std::string& key, int defaultValue = 0) override {
        return file ? file->GetInt(key, defaultValue) : MemoryStore::GetInt(key, defaultValue);
    }
    void SetInt(const std::string& key, int value) override {
        ++writes[key];
        if (file)
            file->SetInt(key, value);
        else
            MemoryStore::SetInt(key, value);
    }
    std::string GetString(const std::string& key, const std::string& defaultValue = "") override {
        return file ? file->GetString(key, defaultValue) : MemoryStore::GetString(key, defaultValue);
    }
    void SetString(const std::string& key, const std::string& value) override {
        ++writes[key];
        if (file)
            file->SetString(key, value);
        else
            MemoryStore::SetString(key, value);
    }
    bool HasKey(const std::string& key) override {
        return file ? file->HasKey(key) : MemoryStore::HasKey(key);
    }
    void RetryPending() override {
        if (file) file->RetryPending();
    }
    void BeginGroup() override {
        if (file) file->BeginGroup();
    }
    void EndGroup() override {
        if (file) file->EndGroup();
    }
    std::map<std::string, int> writes;
    std::shared_ptr<engine::KeyValueStore> file;
};

class SceneWorld {
public:
    void Frames(int n) {
        for (int i = 0; i < n; ++i) eng->Frame(kFrame);
    }
    void Run(double seconds) { eng->RunFor(seconds, kFrame); }
    // A press and release at a canvas point, one frame each, as a finger does it.
    void PressAt(engine::Vector2 p) { fakes::PressAt(*eng, p, kFrame); }
    // Events sent to analytics under that name.
    std::vector<fakes::SentEvent> Events(const std::string& name) const {
        std::vector<fakes::SentEvent> out;
        for (const auto& e : fakes.analytics->events)
            if (e.name == name) out.push_back(e);
        return out;
    }
    static bool Shown(const engine::Ref<engine::GameObject>& obj) { return obj && obj->activeInHierarchy(); }
    int Int(const std::string& key, int fallback = -12345) { return store->GetInt(key, fallback); }
    std::string Text(const std::string& key) { return store->GetString(key, "<none>"); }

    fakes::FakeServiceSet fakes;
    std::shared_ptr<fakes::FakeAudio> audio = std::make_shared<fakes::FakeAudio>();
    std::shared_ptr<fakes::FakeVibration> vibration = std::make_shared<fakes::FakeVibration>();
    std::shared_ptr<fakes::FakeApp> app = std::make_shared<fakes::FakeApp>();
    std::shared_ptr<fakes::FakeMediatedAds> ads = std::make_shared<fakes::FakeMediatedAds>();
    std::shared_ptr<CountingStore> store = std::make_shared<CountingStore>();
    std::unique_ptr<engine::Engine> eng;

protected:
    // Writes `saved` (after analytics switched on, "isLogEnable" 1, which `saved` may change)
    // into the store, counting no write yet, and makes the engine; `withServices` may put real
    // services in place of the fakes; `file` (the saved-progress file) may stand behind the store.
    void MakeEngine(const std::map<std::string, int>& saved,
                    const std::map<std::string, std::string>& savedText, uint64_t seed,
                    const std::function<void(engine::ServiceSet&)>& withServices = {},
                    std::shared_ptr<engine::KeyValueStore> file = {}) {
        store->file = std::move(file);
        store->SetInt("isLogEnable", 1);
        for (auto& [k, v] : saved) store->SetInt(k, v);
        for (auto& [k, v] : savedText) store->SetString(k, v);
        store->writes.clear();
        engine::EngineConfig config;
        config.seed = seed;
        config.store = store;
        config.clockStart = kClockStart;
        config.services = fakes.Set();
        config.services.audio = audio;
        config.services.vibration = vibration;
        config.services.app = app;
        config.services.mediatedAds = ads;
        if (withServices) withServices(config.services);
        eng = std::make_unique<engine::Engine>(std::move(config));
    }
    // Loads a scene as the front end does before the first frame, and runs that frame.
    void Load(int scene) {
        engine::SceneManager::LoadScene(scene);
        eng->LoadPendingScene();
        eng->Frame(kFrame);
    }
};

}  // namespace scenarios
