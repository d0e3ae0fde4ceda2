#pragma once
// A small world for the track objects: an engine with the in-memory store, recording analytics and
// vibration, the game's gravity, and a stand-in ball (a body with a sphere tagged "Vozi") that the
// tests move by hand or hand to the trigger hooks.
#include <functional>
#include <memory>
#include <string>

#include "content/TrackTemplates.h"
#include "engine/Engine.h"
#include "engine/KeyValueStore.h"
#include "engine/Physics.h"
#include "engine/Template.h"
#include "fakes/FakeAudio.h"
#include "fakes/FakeServices.h"
#include "play/ScoreManager.h"

namespace tracktest {

inline constexpr float kFrame = 1.f / 60.f;
inline constexpr float kGravity = 55.8f;  // the play scene's

class TrackWorld {
public:
    explicit TrackWorld(uint64_t seed = 1) {
        store->SetInt("isLogEnable", 1);
        engine::EngineConfig config;
        config.seed = seed;
        config.store = store;
        config.services = fakes.Set();
        config.services.vibration = vibration;
        eng = std::make_unique<engine::Engine>(std::move(config));
        engine::Physics::SetGravity({0, -kGravity, 0});
    }

    void Frames(int n) {
        for (int i = 0; i < n; ++i) eng->Frame(kFrame);
    }
    void Run(double seconds) { eng->RunFor(seconds, kFrame); }
    // Runs frames until `done` holds or `seconds` have passed; whether it held.
    bool RunUntil(const std::function<bool()>& done, double seconds) {
        const double end = eng->time() + seconds;
        while (eng->time() < end) {
            if (done()) return true;
            eng->Frame(kFrame);
        }
        return done();
    }
    // One frame in which the primary pointer goes down.
    void Press() {
        eng->input().pointerDown = eng->input().pointerHeld = true;
        eng->Frame(kFrame);
        eng->input().pointerHeld = false;
    }

    engine::GameObject* Lay(const char* name, engine::Vector3 at,
                            engine::Quaternion rotation = engine::Quaternion::Identity()) {
        return engine::Instantiate(vozi::content::TrackTemplate(name), at, rotation);
    }

    // The stand-in ball: a kinematic body moved by the tests, with the ball's sphere and tag.
    engine::Collider* Ball(engine::Vector3 at = {0, 1, 0}) {
        if (!ball) {
            engine::GameObject* g = engine::GameObject::Create("Vozi");
            g->tag = "Vozi";
            auto* rb = g->AddComponent<engine::Rigidbody>();
            rb->isKinematic = true;
            ball = g->AddComponent<engine::SphereCollider>();
            ball->radius = 0.5f;
        }
        ball->transform()->SetPosition(at);
        return ball;
    }
    // A collider that is not the ball.
    engine::Collider* Other(const std::string& tag) {
        engine::GameObject* g = engine::GameObject::Create(tag);
        g->tag = tag;
        g->transform()->SetPosition({-50, -50, -50});
        auto* box = g->AddComponent<engine::BoxCollider>();
        box->isTrigger = true;
        return box;
    }
    vozi::ScoreManager* Score() {
        if (!score) {
            score = engine::GameObject::Create("ScoreManager")->AddComponent<vozi::ScoreManager>();
            eng->FlushAwake();
        }
        return score;
    }

    std::shared_ptr<engine::MemoryStore> store = std::make_shared<engine::MemoryStore>();
    fakes::FakeServiceSet fakes;
    std::shared_ptr<fakes::FakeVibration> vibration = std::make_shared<fakes::FakeVibration>();
    std::unique_ptr<engine::Engine> eng;
    engine::SphereCollider* ball = nullptr;
    vozi::ScoreManager* score = nullptr;
};

}  // namespace tracktest
