#include "content/Scenes.h"

#include "engine/SceneManager.h"

namespace vozi::content {

void RegisterScenes() {
    engine::SceneManager::RegisterBuilder(0, [] {});
    engine::SceneManager::RegisterBuilder(1, [] {});
    engine::SceneManager::RegisterBuilder(2, [] {});
}

}  // namespace vozi::content
