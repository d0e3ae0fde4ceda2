#include "content/Scenes.h"

#include "app/Init.h"
#include "content/PlayScene.h"
#include "content/RunLongManagers.h"
#include "content/Widgets.h"
#include "engine/GameObject.h"
#include "engine/SceneManager.h"

namespace vozi::content {

using engine::Color;
using engine::GameObject;

namespace {
// Scene 0: one object carrying the start-up behaviour.
void BuildStartupScene() {
    auto* go = GameObject::Create("Init");
    go->AddComponent<Init>();
    // The ad and sound managers live for the whole run, whichever screen comes first.
    BuildRunLongManagers();
}

void BuildStageSelectScene() {
    BuildRunLongManagers();
    GameObject* canvas = Canvas("Canvas");
    TableLabel("title", canvas->transform(), {0, 520}, {680, 90}, 56, Color::White(), "stage_select_title");
}
}  // namespace

void RegisterScenes() {
    engine::SceneManager::RegisterBuilder(0, BuildStartupScene);
    engine::SceneManager::RegisterBuilder(1, BuildStageSelectScene);
    engine::SceneManager::RegisterBuilder(2, content::BuildPlayScene);
}

}  // namespace vozi::content
