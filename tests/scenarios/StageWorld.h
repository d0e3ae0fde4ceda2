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
#include "scenarios/SceneWorld.h"
#include "stageselect/StageMapScroll.h"
#include "stageselect/StageSelectBtn.h"
#include "stageselect/StageSelectController.h"

namespace scenarios {

class StageWorld : public SceneWorld {
public:
    static constexpr int64_t kClockStart = scenarios::kClockStart;
    static constexpr float kFrame = scenarios::kFrame;

    // `saved` is written into the store before the screen starts; analytics is on unless it says
    // otherwise. Unless `introduction` is set, the first-visit introduction counts as done.
    explicit StageWorld(std::map<std::string, int> saved = {},
                        std::map<std::string, std::string> savedText = {}, bool introduction = false,
                        std::shared_ptr<engine::KeyValueStore> file = {}) {
        if (!introduction) saved.emplace("startNum", -1);
        MakeEngine(saved, savedText, 5, {}, std::move(file));
        engine::SceneManager::RegisterBuilder(1, vozi::content::BuildStageSelectScene);
        engine::SceneManager::RegisterBuilder(2, vozi::content::BuildPlayScene);
        Load(1);
    }
    using SceneWorld::Load;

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

    vozi::StageSelectController* C() { return vozi::StageSelectController::instance.get(); }
    vozi::StageSelectBtn* Btn(int level) {
        engine::GameObject* g = engine::GameObject::Find("StageSelectBtn" + std::to_string(level));
        return g ? g->GetComponent<vozi::StageSelectBtn>() : nullptr;
    }
    std::string Status(int level) {
        vozi::StageSelectBtn* b = Btn(level);
        return b ? b->levelStatus() : "<no button>";
    }
    using SceneWorld::Shown;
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
};

}  // namespace scenarios
