#pragma once
// A headless stage-select screen for tests: the real scene builders (stage select and play) in
// an engine with the in-memory store, a fixed clock and recording fakes, driven by presses.
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "content/PlayScene.h"
#include "content/StageSelectScreen.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/KeyValueStore.h"
#include "engine/SceneManager.h"
#include "engine/Ui.h"
#include "fakes/FakeAudio.h"
#include "fakes/FakeServices.h"
#include "stageselect/StageMapScroll.h"
#include "stageselect/StageSelectBtn.h"
#include "stageselect/StageSelectController.h"

namespace scenarios {

class StageWorld {
public:
    static constexpr int64_t kClockStart = 1700000000;  // 2023-11-14 22:13:20
    static constexpr float kFrame = 1.f / 60.f;

    // `saved` is written into the store before the screen starts; analytics is on unless it says
    // otherwise. Unless `introduction` is set, the first-visit introduction counts as done.
    explicit StageWorld(std::map<std::string, int> saved = {},
                        std::map<std::string, std::string> savedText = {}, bool introduction = false) {
        store = std::make_shared<engine::MemoryStore>();
        store->SetInt("isLogEnable", 1);
        if (!introduction) store->SetInt("startNum", -1);
        for (auto& [k, v] : saved) store->SetInt(k, v);
        for (auto& [k, v] : savedText) store->SetString(k, v);
        engine::EngineConfig config;
        config.seed = 5;
        config.store = store;
        config.clockStart = kClockStart;
        config.services = fakes.Set();
        config.services.audio = audio;
        config.services.vibration = vibration;
        config.services.app = app;
        config.services.mediatedAds = ads;
        eng = std::make_unique<engine::Engine>(std::move(config));
        engine::SceneManager::RegisterBuilder(1, vozi::content::BuildStageSelectScene);
        engine::SceneManager::RegisterBuilder(2, vozi::content::BuildPlayScene);
        Load(1);
    }

    void Load(int scene) {
        engine::SceneManager::LoadScene(scene);
        eng->LoadPendingScene();
        eng->Frame(kFrame);
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) eng->Frame(kFrame);
    }
    void Run(double seconds) { eng->RunFor(seconds, kFrame); }

    // A press and release where `name` (a name or a path suffix) shows, one frame each; false
    // when nothing pressable is there.
    bool Click(const std::string& name) {
        Reveal(name);
        engine::Vector2 at;
        if (!engine::UiEvents::ClickSpot(name, at) || !engine::UiEvents::ButtonAt(at)) return false;
        PressAt(at);
        return true;
    }
    // Scrolls the map, as a player would, until the named object shows in the middle of the view.
    void Reveal(const std::string& name) {
        engine::GameObject* g = name.find('/') == std::string::npos ? engine::GameObject::Find(name)
                                                                    : engine::GameObject::FindByPath(name);
        engine::GameObject* view = engine::GameObject::Find("MapView");
        auto* scroll = view ? view->GetComponent<vozi::StageMapScroll>() : nullptr;
        auto* rt = g ? g->GetComponent<engine::RectTransform>() : nullptr;
        if (!scroll || !rt || g->transform()->parent() == nullptr ||
            g->Path().find("/Map/") == std::string::npos)
            return;
        const float y = rt->WorldRect().center().y;
        if (y < 60 || y > 900) scroll->ScrollTo(scroll->y() + (480 - y));
    }
    void PressAt(engine::Vector2 p) {
        engine::InputState& in = eng->input();
        in.pointer = p;
        in.pointerDown = in.pointerHeld = true;
        eng->Frame(kFrame);
        in.pointerHeld = false;
        in.pointerUp = true;
        eng->Frame(kFrame);
    }

    vozi::StageSelectController* C() { return vozi::StageSelectController::instance.get(); }
    vozi::StageSelectBtn* Btn(int level) {
        engine::GameObject* g = engine::GameObject::Find("StageSelectBtn" + std::to_string(level));
        return g ? g->GetComponent<vozi::StageSelectBtn>() : nullptr;
    }
    std::string Status(int level) {
        vozi::StageSelectBtn* b = Btn(level);
        return b ? b->levelStatus() : "<no button>";
    }
    static bool Shown(const engine::Ref<engine::GameObject>& obj) { return obj && obj->activeInHierarchy(); }
    static bool Shown(const std::string& path) {
        engine::GameObject* g = engine::GameObject::FindByPath(path);
        return g && g->activeInHierarchy();
    }
    std::string TextAt(const std::string& path) {
        engine::GameObject* g = engine::GameObject::FindByPath(path);
        auto* t = g ? g->GetComponent<engine::Text>() : nullptr;
        return t ? t->text : "<none>";
    }
    // The dimming pieces that show, by name, in the controller's order.
    std::vector<std::string> DimShown() {
        std::vector<std::string> out;
        vozi::StageSelectController* c = C();
        const std::pair<const char*, engine::Ref<engine::GameObject>*> pieces[] = {
            {"All", &c->DarkBgAll},         {"Energy1", &c->DarkBgEnergy1}, {"Energy2", &c->DarkBgEnergy2},
            {"Star1", &c->DarkBgStar1},     {"Star2", &c->DarkBgStar2},     {"Ruzivo1", &c->DarkBgRuzivo1},
            {"Ruzivo2", &c->DarkBgRuzivo2}, {"Left1", &c->DarkBgLeft1},     {"Left2", &c->DarkBgLeft2},
            {"Right1", &c->DarkBgRight1},   {"Right2", &c->DarkBgRight2}};
        for (auto& [name, ref] : pieces)
            if (Shown(*ref)) out.push_back(name);
        return out;
    }
    std::vector<fakes::SentEvent> Events(const std::string& name) const {
        std::vector<fakes::SentEvent> out;
        for (const auto& e : fakes.analytics->events)
            if (e.name == name) out.push_back(e);
        return out;
    }
    int Int(const std::string& key, int fallback = -12345) { return store->GetInt(key, fallback); }

    fakes::FakeServiceSet fakes;
    std::shared_ptr<fakes::FakeAudio> audio = std::make_shared<fakes::FakeAudio>();
    std::shared_ptr<fakes::FakeVibration> vibration = std::make_shared<fakes::FakeVibration>();
    std::shared_ptr<fakes::FakeApp> app = std::make_shared<fakes::FakeApp>();
    std::shared_ptr<fakes::FakeMediatedAds> ads = std::make_shared<fakes::FakeMediatedAds>();
    std::shared_ptr<engine::MemoryStore> store;
    std::unique_ptr<engine::Engine> eng;
};

}  // namespace scenarios
