#include "play/StarController.h"

#include "engine/GameObject.h"
#include "engine/KeyValueStore.h"
#include "engine/Physics.h"
#include "engine/Services.h"
#include "levels/GameMapSetting.h"
#include "levels/LevelNumber.h"
#include "play/UiManager.h"
#include "services/LogManager.h"
#include "services/SavedKeys.h"
#include "services/SavedValues.h"

namespace vozi {

StarController::StarController() { RegisterMethod("DestroyStar", &StarController::DestroyStar); }

void StarController::Start() {
    levelNum = SavedLevelNum(1);
    starNum = SavedKeys::levelPassStar.Get(levelNum);
    voziSpeedLevel = SavedSpeedLevel(SavedKeys::voziSpeedLevel, 1, LevelNumber::IsEndless(levelNum));
    // A new star is earned only at a speed level above the stars already earned.
    if (starNum >= voziSpeedLevel) {
        DestroyStar();
        return;
    }
    // The face of the star it would be; a count with no next star (3 and more, or a negative one
    // from a damaged store) has no face, and the star is removed.
    const engine::Material* faces[] = {&Speed1, &Speed2, &Speed3};
    if (starNum < 0 || starNum >= kMaxStars) {
        DestroyStar();
        return;
    }
    if (engine::GameObject* surface = StarSurface.get())
        if (auto* renderer = surface->GetComponent<engine::MeshRenderer>())
            renderer->material = *faces[starNum];
}

void StarController::OnTriggerEnter(engine::Collider* other) {
    if (!other || !other->gameObject() || !other->gameObject()->CompareTag("Vozi")) return;
    starNum += 1;
    if (starNum <= kMaxStars) {
        engine::PrefsGroup together;  // the level's star, its next speed and the total as one
        SavedKeys::levelPassStar.Set(levelNum, starNum);
        LogManager::LogEvent("GetStar" + std::to_string(starNum), "StageNum", levelNum);
        if (UiManager* ui = UiManager::instance.get()) ui->SetStarNum();
        // The next attempt at this level starts one speed level higher, up to the third star's.
        if (starNum <= kMaxStars - 1) SavedKeys::lastVoziSpeedLevel.Set(levelNum, starNum + 1);
        if (SavedKeys::starNum.Get() >= 0) AddToSavedCounter(SavedKeys::starNum, 1);
    }
    if (engine::GameObject* body = Star.get())
        if (auto* rb = body->GetComponent<engine::Rigidbody>()) rb->velocity = {10, 10, 0};
    engine::Services::Vibration().Vibrate(80);
    Invoke("DestroyStar", kFlightSeconds);
}

void StarController::DestroyStar() {
    if (engine::GameObject* body = Star.get()) engine::Object::Destroy(body);
    engine::Object::Destroy(gameObject());
}

}  // namespace vozi
