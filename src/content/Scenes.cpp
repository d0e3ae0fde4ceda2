#include "content/Scenes.h"

#include "app/Init.h"
#include "engine/GameObject.h"
#include "engine/SceneManager.h"

namespace vozi::content {

namespace {
// Scene 0: one object carrying the start-up behaviour.
void BuildStartupScene() {
    auto* go = engine::GameObject::Create("Init");
    go->AddComponent<Init>();
}
}  // namespace

void RegisterScenes() {
    engine::SceneManager::RegisterBuilder(0, BuildStartupScene);
    // The stage-select and play scenes get their content as their screens are built.
    engine::SceneManager::RegisterBuilder(1, [] {});
    engine::SceneManager::RegisterBuilder(2, [] {});
}

}  // namespace vozi::content
