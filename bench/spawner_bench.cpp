// The cost of laying one cell of track: its platform (made from its template and taken into the
// physics world), its object and its false platforms. One cell is laid per platform the ball
// leaves, so this is what a frame pays now and then.
#include <benchmark/benchmark.h>

#include <string>

#include "content/TrackTemplates.h"
#include "engine/Engine.h"
#include "levels/PlatformSpawner.h"

namespace {

using vozi::PlatformSpawner;

// A started play scene of `levelNum`: the track pieces, the spawner and its first cells.
struct Scene {
    explicit Scene(int levelNum) {
        eng.store().SetInt("levelNum", levelNum);
        vozi::content::RegisterTrackTemplates();
        spawner = vozi::content::BuildTrack();
        eng.Frame(1.f / 60);
    }
    // Clears the laid track (outside the timing) so the scene does not grow without end.
    void StartOver(benchmark::State& state) {
        state.PauseTiming();
        spawner->indexOfRespawnIndex = -1;
        spawner->GameReset();
        eng.Frame(1.f / 60);
        state.ResumeTiming();
    }
    engine::Engine eng;
    PlatformSpawner* spawner = nullptr;
};

constexpr int kCellsPerRound = 200;

// Requests cells of a level as the ball would, start to end, again and again. Level 12 has every
// platform kind of world 3 and all three false-platform groups; world 4's endless run draws from
// every kind.
void BM_SpawnPlatformsOfALevel(benchmark::State& state) {
    const int levelNum = static_cast<int>(state.range(0));
    Scene scene(levelNum);
    const int cells = static_cast<int>(scene.spawner->gameMap->CellCount());
    int laid = 0;
    for (auto _ : state) {
        const auto now = scene.spawner->CurrentState();
        if ((!now.isEndless && now.mapIndex >= cells) || ++laid % kCellsPerRound == 0) scene.StartOver(state);
        scene.spawner->SpawnPlatforms();
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_SpawnPlatformsOfALevel)->Arg(12)->Arg(16)->Arg(4000)->Unit(benchmark::kMicrosecond);

// One cell of a given kind laid over and over: the platform alone, with a zombie (level 13 has a
// zombie on every chance), with two false platforms, a flying platform, a checkpoint.
void BM_SpawnNormalPlatform(benchmark::State& state, const std::string& entry, const std::string& object) {
    Scene scene(13);
    int laid = 0;
    for (auto _ : state) {
        if (++laid % kCellsPerRound == 0) scene.StartOver(state);
        scene.spawner->SpawnNormalPlatform(entry, object, 0);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK_CAPTURE(BM_SpawnNormalPlatform, platform, std::string("N_SXXXXXXXXX"), std::string("XX"))
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_SpawnNormalPlatform, platform_and_zombie, std::string("N_SXXXXXXXXX"), std::string("ZX"))
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_SpawnNormalPlatform, stop_and_two_false_platforms, std::string("S_T(SS)[SS]X"),
                  std::string("XX"))
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_SpawnNormalPlatform, flying_platform, std::string("F_S~UXXXXXXX"), std::string("XX"))
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_SpawnNormalPlatform, checkpoint, std::string("N_SXXXXXXXXX"), std::string("RX"))
    ->Unit(benchmark::kMicrosecond);

// The rebuild after a fall: the old track destroyed and preSpawnLength + 2 cells laid again.
void BM_SpawnAfterAFall(benchmark::State& state) {
    Scene scene(12);
    while (scene.spawner->CurrentState().mapIndex < 40) scene.spawner->SpawnPlatforms();
    for (auto _ : state) {
        scene.spawner->indexOfRespawnIndex = 1;
        benchmark::DoNotOptimize(scene.spawner->GameReset());
        state.PauseTiming();
        scene.eng.Frame(1.f / 60);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_SpawnAfterAFall)->Unit(benchmark::kMicrosecond);

}  // namespace
