#include "play/BackgroundFollow.h"

#include "engine/GameObject.h"
#include "engine/KeyValueStore.h"
#include "engine/Renderer.h"
#include "levels/GameMapSetting.h"
#include "levels/LevelNumber.h"
#include "services/SavedKeys.h"
#include "services/SavedValues.h"

namespace vozi {

void BackgroundFollow::Start() {
    const int world = LevelNumber::World(SavedLevelNum(1));
    const std::string* pictures[] = {&Bg_null, &Bg_red, &Bg_starSky, &Bg_forest, &Bg_jellyfish};
    constexpr int kPictures = static_cast<int>(std::size(pictures));
    // A world without a picture of its own (a level number from a damaged store, a world added
    // later) shows the empty backdrop rather than reading past the list.
    const std::string& picture = world >= 0 && world < kPictures ? *pictures[world] : Bg_null;
    if (auto* renderer = GetComponent<engine::SpriteRenderer>()) renderer->sprite = picture;
    if (engine::GameObject* camera = mainCamera.get())
        offset = transform()->position() - camera->transform()->position();
}

void BackgroundFollow::Update() {
    if (engine::GameObject* camera = mainCamera.get())
        transform()->SetPosition(camera->transform()->position() + offset);
}

}  // namespace vozi
