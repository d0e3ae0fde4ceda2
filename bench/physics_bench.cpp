// Cost of the physics step on a full track, of the ball's downward ray, and of making and
// ending a platform from its template.
#include <benchmark/benchmark.h>

#include <string>

#include "engine/Engine.h"
#include "engine/Physics.h"
#include "engine/Renderer.h"
#include "engine/Template.h"

using namespace engine;

namespace {

class PlatformProbe : public Behaviour {
public:
    int entered = 0;
    void OnTriggerEnter(Collider*) override { ++entered; }
};

// A platform as the track builder makes them: a box with a kinematic body and a renderer, and a
// trigger child with a behaviour.
GameObject* BuildPlatform() {
    auto* root = GameObject::Create("platform");
    root->tag = "normalPlat";
    root->AddComponent<BoxCollider>()->size = {2, 1, 2};
    auto* rb = root->AddComponent<Rigidbody>();
    rb->isKinematic = true;
    rb->useGravity = false;
    root->AddComponent<MeshRenderer>()->material = Material("Plat");
    auto* trigger = GameObject::Create("trigger", root->transform());
    trigger->transform()->SetLocalPosition({0, 1, 0});
    auto* box = trigger->AddComponent<BoxCollider>();
    box->size = {1.8f, 1, 1.8f};
    box->isTrigger = true;
    trigger->AddComponent<PlatformProbe>();
    return root;
}

// 200 platforms in a row along x and a ball rolling on them.
struct Track {
    Engine engine;
    GameObject* ball = nullptr;
    Rigidbody* rb = nullptr;

    Track() {
        Template::Register("bench.platform", BuildPlatform);
        for (int i = 0; i < 200; ++i) Instantiate("bench.platform", {2.f * i, 0, 0});
        ball = GameObject::Create("ball");
        ball->tag = "Vozi";
        ball->transform()->SetLocalPosition({0, 1, 0});
        ball->AddComponent<SphereCollider>()->radius = 0.5f;
        rb = ball->AddComponent<Rigidbody>();
        engine.RunFor(0.2);
    }
    void Roll() {
        if (ball->transform()->position().x > 390) ball->transform()->SetPosition({0, 1, 0});
        rb->velocity = {7.8f, rb->velocity.y, 0};
    }
};

void BM_PhysicsStep200Platforms(benchmark::State& state) {
    Track track;
    PhysicsWorld& world = track.engine.Ensure<PhysicsWorld>();
    for (auto _ : state) {
        track.Roll();
        world.FixedStep(Engine::kFixedStep);
    }
}
BENCHMARK(BM_PhysicsStep200Platforms);

void BM_BallRay200Platforms(benchmark::State& state) {
    Track track;
    for (auto _ : state) {
        auto hit = Physics::Raycast(track.ball->transform()->position(), Vector3::Down(), 30);
        benchmark::DoNotOptimize(hit);
    }
}
BENCHMARK(BM_BallRay200Platforms);

void BM_InstantiateAndDestroyPlatform(benchmark::State& state) {
    Track track;
    float x = 0;
    for (auto _ : state) {
        GameObject* p = Instantiate("bench.platform", {x, 0, 4});
        Physics::SyncTransforms();  // into the simulation, as the next step would
        Object::Destroy(p);
        track.engine.Frame(0.f);  // the destroy is carried out at the end of the frame
        x += 2;
    }
}
BENCHMARK(BM_InstantiateAndDestroyPlatform);

}  // namespace

namespace {
// For comparison with the above: one engine frame with no physics step, 200 platforms alive.
void BM_FrameWithoutStep200Platforms(benchmark::State& state) {
    Track track;
    for (auto _ : state) track.engine.Frame(0.f);
}
BENCHMARK(BM_FrameWithoutStep200Platforms);
}  // namespace
