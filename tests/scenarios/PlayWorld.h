#pragma once
// A headless play scene for tests: the real scene builder in an engine with the in-memory store,
// a fixed clock and recording fakes, driven by presses like a player's.
#include <cmath>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "content/PlayScene.h"
#include "engine/Engine.h"
#include "engine/KeyValueStore.h"
#include "engine/Physics.h"
#include "engine/Renderer.h"
#include "engine/SceneManager.h"
#include "engine/Ui.h"
#include "fakes/FakeAudio.h"
#include "fakes/FakeServices.h"
#include "levels/PlatformSpawner.h"
#include "play/CameraFollow.h"
#include "play/GameManager.h"
#include "play/ScoreManager.h"
#include "play/StarRateCover.h"
#include "play/UiManager.h"
#include "play/VoziController.h"
#include "scenarios/SceneWorld.h"

namespace scenarios {

// What happens to the layers a play screen may open with (the rating prompt, a level tutorial,
// the raffle introduction): closed through their own controls' operations, as a player closes them
// before starting, or left as shown.
enum class Overlays { Dismissed, AsShown };

class PlayWorld : public SceneWorld {
public:
    // `saved` is written into the store before the scene starts (ints; strings via savedText).
    // Analytics is switched on ("isLogEnable" 1) unless `saved` says otherwise. `withServices` may
    // put real services in place of the fakes.
    explicit PlayWorld(std::map<std::string, int> saved = {},
                       std::map<std::string, std::string> savedText = {}, uint64_t seed = 7,
                       Overlays overlays = Overlays::Dismissed,
                       const std::function<void(engine::ServiceSet&)>& withServices = {},
                       std::shared_ptr<engine::KeyValueStore> file = {}) {
        MakeEngine(saved, savedText, seed, withServices, std::move(file));
        engine::SceneManager::RegisterBuilder(1, [] {});
        engine::SceneManager::RegisterBuilder(2, vozi::content::BuildPlayScene);
        Load(2);
        if (overlays == Overlays::Dismissed) DismissOverlays();
    }

    // Closes the opening layers without a press (a press would also count as the first touch).
    void DismissOverlays() {
        vozi::UiManager* ui = Ui();
        if (!ui) return;
        if (Shown(ui->StarRateCover))
            if (auto* rate = ui->StarRateCover->GetComponent<vozi::StarRateCover>()) rate->HideView();
        if (Shown(ui->TutorialCover)) ui->HideTutorial();
        if (Shown(ui->RaffleIntroCover)) ui->HideRaffleIntroView();
    }

    // Runs frames until `done` holds or `seconds` have passed; whether it held.
    bool RunUntil(const std::function<bool()>& done, double seconds) {
        const double end = eng->loopTime() + seconds;
        while (eng->loopTime() < end) {
            if (done()) return true;
            eng->Frame(kFrame);
        }
        return done();
    }

    // A press and release on the named button, one frame each, as a finger does it; false when
    // the button is not there or something else lies on top of it.
    bool Click(const std::string& button) {
        engine::Button* b = engine::UiEvents::FindButton(button);
        if (!b) return false;
        const engine::Vector2 at = b->GetComponent<engine::RectTransform>()->WorldRect().center();
        if (engine::UiEvents::ButtonAt(at) != b) return false;
        PressAt(at);
        return true;
    }
    // A press where no button is: only the ball hears it.
    void Tap() {
        for (engine::Vector2 p :
             {engine::Vector2{360, 400}, engine::Vector2{60, 60}, engine::Vector2{660, 1220}})
            if (!engine::UiEvents::ButtonAt(p)) return PressAt(p);
        PressAt({360, 400});
    }

    // Steers the ball along a track of normal platforms: a tap at the middle of each cell where the
    // track turns. Runs until `done` or `seconds`; the turn numbered `skipAtTurn` (from 0) is left
    // untapped, so the ball rolls off there.
    bool Drive(const std::function<bool()>& done, double seconds, int skipAtTurn = -1) {
        const double end = eng->time() + seconds;
        int turns = 0;
        engine::Ref<engine::GameObject> lastTurned;
        while (eng->time() < end) {
            if (done()) return true;
            if (auto turn = TurnDue(); turn && !(lastTurned == turn->get())) {
                lastTurned = *turn;
                if (turns++ != skipAtTurn) {
                    Tap();
                    continue;
                }
            }
            eng->Frame(kFrame);
        }
        return done();
    }

    // The platform under the ball when the ball has reached its middle and the track goes on
    // crosswise from it.
    std::optional<engine::Ref<engine::GameObject>> TurnDue() {
        vozi::VoziController* v = Ball();
        if (!v || !v->gameStart || v->voziDie) return std::nullopt;
        const engine::Vector3 pos = v->transform()->position();
        auto hit = engine::Physics::Raycast(pos, engine::Vector3::Down(), 30.f);
        if (!hit) return std::nullopt;
        const engine::Vector3 c = hit->transform->position();
        const engine::Vector3 vel = v->rb->velocity;
        const bool alongX = vel.x > vel.z;
        const float past = alongX ? pos.x - c.x : pos.z - c.z;
        if (past < -0.05f) return std::nullopt;
        const engine::Vector3 ahead = c + (alongX ? engine::Vector3{2, 0, 0} : engine::Vector3{0, 0, 2});
        const engine::Vector3 side = c + (alongX ? engine::Vector3{0, 0, 2} : engine::Vector3{2, 0, 0});
        if (PlatformAt(ahead) || !PlatformAt(side)) return std::nullopt;
        return engine::Ref<engine::GameObject>(hit->gameObject);
    }
    bool PlatformAt(engine::Vector3 p) {
        return engine::Physics::Raycast({p.x, 3.f, p.z}, engine::Vector3::Down(), 5.f).has_value();
    }

    vozi::VoziController* Ball() {
        engine::GameObject* g = engine::GameObject::Find("Vozi");
        return g ? g->GetComponent<vozi::VoziController>() : nullptr;
    }
    vozi::GameManager* Game() { return vozi::GameManager::instance.get(); }
    vozi::ScoreManager* Score() { return vozi::ScoreManager::instance.get(); }
    vozi::UiManager* Ui() { return vozi::UiManager::instance.get(); }
    vozi::PlatformSpawner* Spawner() { return vozi::PlatformSpawner::instance.get(); }
};

}  // namespace scenarios
