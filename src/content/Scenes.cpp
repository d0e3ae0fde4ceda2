#include "content/Scenes.h"

#include "app/Init.h"
#include "content/PlayScene.h"
#include "content/RunLongManagers.h"
#include "content/StageSelectScreen.h"
#include "engine/GameObject.h"
#include "engine/SceneManager.h"

namespace vozi::content {

using engine::GameObject;

namespace {
// Scene 0: one object carrying the start-up behaviour.
void BuildStartupScene() {
    auto* go = GameObject::Create("Init");
    go->AddComponent<Init>();
    // The ad and sound managers live for the whole run, whichever screen comes first.
    BuildRunLongManagers();
}
}  // namespace

void RegisterScenes() {
    engine::SceneManager::RegisterBuilder(0, BuildStartupScene);
    engine::SceneManager::RegisterBuilder(1, content::BuildStageSelectScene);
    engine::SceneManager::RegisterBuilder(2, content::BuildPlayScene);
}

}  // namespace vozi::content
