// How much faster than real time the game runs headless: whole attempts through the real play scene
// at 60 frames per second, reported as simulated seconds per wall second ("x_real_time"). The
// attempts are the autoplayer's (played once before the timing); the timed runs replay its presses,
// so they measure the game alone. One more benchmark times the autoplayer itself, forecasts and
// all, which is what `vozi-levels verify` pays.
#include <benchmark/benchmark.h>

#include <map>
#include <string>

#include "autoplay/AutoPlayer.h"

namespace {

using vozi::autoplay::AutoPlay;
using vozi::autoplay::AutoPlayOptions;
using vozi::autoplay::AutoPlayResult;
using vozi::autoplay::ReplayPresses;

AutoPlayOptions Attempt(int levelNum) {
    AutoPlayOptions o;
    o.levelNum = levelNum;
    o.speedLevel = 1;
    o.seed = 1;
    o.endlessCells = 400;
    return o;
}

// The autoplayer's attempt at a level, played once per process.
const AutoPlayResult& Played(int levelNum) {
    static std::map<int, AutoPlayResult> played;
    auto it = played.find(levelNum);
    if (it == played.end()) it = played.emplace(levelNum, AutoPlay(Attempt(levelNum))).first;
    return it->second;
}

void Report(benchmark::State& state, double simulated, const AutoPlayResult& r) {
    state.counters["x_real_time"] = benchmark::Counter(simulated, benchmark::Counter::kIsRate);
    state.counters["game_s"] = r.seconds;
    state.counters["cells"] = r.cellsLaid;
    if (!r.passed) state.SkipWithError(("the attempt did not pass: " + r.what).c_str());
}

// Level 16 from the start control to the finish (every platform kind), and world 4's endless run
// for 400 cells (every kind, speeding up to level 6 or 7 on the way).
void BM_HeadlessAttempt(benchmark::State& state) {
    const int levelNum = static_cast<int>(state.range(0));
    const AutoPlayResult& played = Played(levelNum);
    double simulated = 0;
    AutoPlayResult r;
    for (auto _ : state) {
        r = ReplayPresses(Attempt(levelNum), played.presses);
        simulated += r.seconds;
    }
    Report(state, simulated, r);
}
BENCHMARK(BM_HeadlessAttempt)
    ->Arg(16)
    ->Arg(4000)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(5);

// The same attempts with the autoplayer deciding every press (and searching, if it must).
void BM_AutoPlayedAttempt(benchmark::State& state) {
    const int levelNum = static_cast<int>(state.range(0));
    double simulated = 0;
    AutoPlayResult r;
    for (auto _ : state) {
        r = AutoPlay(Attempt(levelNum));
        simulated += r.seconds * r.runs;
    }
    Report(state, simulated, r);
}
BENCHMARK(BM_AutoPlayedAttempt)
    ->Arg(16)
    ->Arg(4000)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(3);

}  // namespace
