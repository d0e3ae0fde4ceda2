#include "content/Scenes.h"

#include "app/Init.h"
#include "content/PlayScene.h"
#include "content/PlayScreen.h"
#include "engine/GameObject.h"
#include "engine/SceneManager.h"
#include "engine/Ui.h"
#include "ui/LocalizationText.h"

namespace vozi::content {

using engine::Color;
using engine::GameObject;
using engine::Vector2;

namespace {
// Scene 0: one object carrying the start-up behaviour.
void BuildStartupScene() {
    auto* go = GameObject::Create("Init");
    go->AddComponent<Init>();
    // The ad and sound managers live for the whole run, whichever screen comes first.
    BuildRunLongManagers();
}

GameObject* Label(const std::string& name, engine::Transform* parent, Vector2 pos, Vector2 size, int fontSize,
                  const std::string& key, const std::string& special, Color color) {
    GameObject* g = GameObject::Create(name, parent);
    auto* rt = g->AddComponent<engine::RectTransform>();
    rt->sizeDelta = size;
    g->transform()->SetLocalPosition({pos.x, pos.y, 0});
    auto* t = g->AddComponent<engine::Text>();
    t->fontSize = fontSize;
    t->color = color;
    auto* l = g->AddComponent<LocalizationText>();
    l->key = key;
    l->specialString = special;
    return g;
}

// The screens' canvas: portrait reference units, origin bottom-left.
GameObject* MakeCanvas(const std::string& name) {
    GameObject* c = GameObject::Create(name);
    c->AddComponent<engine::Canvas>();
    return c;
}

void BuildStageSelectScene() {
    BuildRunLongManagers();
    GameObject* canvas = MakeCanvas("Canvas");
    Label("title", canvas->transform(), {0, 520}, {680, 90}, 56, "stage_select_title", "", Color::White());
}
}  // namespace

void RegisterScenes() {
    engine::SceneManager::RegisterBuilder(0, BuildStartupScene);
    engine::SceneManager::RegisterBuilder(1, BuildStageSelectScene);
    engine::SceneManager::RegisterBuilder(2, content::BuildPlayScene);
}

}  // namespace vozi::content
