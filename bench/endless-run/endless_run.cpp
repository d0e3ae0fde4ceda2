// Long endless runs: the autoplayer plays an endless world until the track builder has laid N cells
// and the harness reports the game time, the wall time per game second and the process's peak
// memory. Run it once per length, each in a process of its own (bench/endless-run/run.sh compares
// 400 cells with 40 000).
// Usage: vozi_endless_run [--level 4000] [--cells 400] [--seed 1] [--replay]
//   --replay plays the autoplayer's presses back with no forecast (the game alone); the first,
//   deciding run is then not timed.
#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "autoplay/AutoPlayer.h"

int main(int argc, char** argv) {
    vozi::autoplay::AutoPlayOptions o;
    o.levelNum = 4000;
    o.endlessCells = 400;
    o.maxSeconds = 1e7;
    o.maxRuns = 1;
    bool replay = false;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        auto value = [&]() -> long long {
            if (i + 1 >= argc) {
                std::fprintf(stderr, "%s needs a value\n", a.c_str());
                std::exit(2);
            }
            char* end = nullptr;
            const long long v = std::strtoll(argv[++i], &end, 10);
            if (!end || *end || v <= 0) {
                std::fprintf(stderr, "%s needs a positive whole number\n", a.c_str());
                std::exit(2);
            }
            return v;
        };
        if (a == "--level")
            o.levelNum = static_cast<int>(value());
        else if (a == "--cells")
            o.endlessCells = static_cast<int>(value());
        else if (a == "--seed")
            o.seed = static_cast<uint64_t>(value());
        else if (a == "--replay")
            replay = true;
        else {
            std::fprintf(stderr, "usage: vozi_endless_run [--level L] [--cells N] [--seed S] [--replay]\n");
            return 2;
        }
    }
    vozi::autoplay::AutoPlayResult r;
    std::chrono::duration<double> wall{};
    if (replay) {
        const vozi::autoplay::AutoPlayResult played = vozi::autoplay::AutoPlay(o);
        const auto start = std::chrono::steady_clock::now();
        r = vozi::autoplay::ReplayPresses(o, played.presses);
        wall = std::chrono::steady_clock::now() - start;
    } else {
        const auto start = std::chrono::steady_clock::now();
        r = vozi::autoplay::AutoPlay(o);
        wall = std::chrono::steady_clock::now() - start;
    }
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    std::printf(
        "{\"level\": %d, \"cells\": %d, \"passed\": %s, \"what\": \"%s\", \"game_s\": %.1f, \"wall_s\": "
        "%.3f, "
        "\"ms_per_game_s\": %.4f, \"presses\": %zu, \"peak_rss_mb\": %.2f, \"replay\": %s}\n",
        o.levelNum, r.cellsLaid, r.passed ? "true" : "false", r.what.c_str(), r.seconds, wall.count(),
        r.seconds > 0 ? 1000.0 * wall.count() / r.seconds : 0.0, r.presses.size(),
        static_cast<double>(usage.ru_maxrss) / 1024.0, replay ? "true" : "false");
    return r.passed ? 0 : 1;
}
