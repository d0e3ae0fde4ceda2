/*
 * Runs the verify command: turns the arguments into a list of cases, has VerifyAll play them, and
 * prints a line for each result as it is reported, then a total. The callback adds up the failures
 * and the time played, and the failures decide the exit code.
 */
#include "Verify.h"

#include <chrono>
#include <cstdio>
#include <iostream>
#include <stdexcept>
#include <string>

#include "Args.h"
#include "autoplay/LevelVerify.h"
#include "autoplay/VerifyJobs.h"

namespace {

// Kept apart from 1, so a script can tell a wrong command line from a failed level.
constexpr int kExitUsage = 64;

using vozi::levels_tool::ParseInt;

// Returns the exit code, so the parser can print the help and stop in one statement.
int Usage() {
    std::cerr << "usage: vozi-levels verify [LEVEL...] [--seeds N] [--jobs N] [--digests]\n"
                 "  LEVEL: 1..16 (played at speed levels 1, 2 and 3) or 1000, 2000, 3000, 4000 (endless,\n"
                 "  played until "
              << vozi::autoplay::kVerifyEndlessCells
              << " cells are laid); all of them when none is given.\n"
                 "  --seeds N: seeds 1..N for every level (default "
              << vozi::autoplay::kVerifySeeds
              << ").\n"
                 "  --jobs N: play on N cores at once (default: every core, here "
              << vozi::autoplay::DefaultVerifyJobs()
              << ");\n"
                 "  the output is the same as with one job.\n"
                 "  --digests: after each line, one line per seed with the hash of every physics step\n"
                 "  of its attempts (every body's pose and speeds, every collider's place, the trigger\n"
                 "  overlaps), to check that a change left the simulation bit for bit the same.\n";
    return kExitUsage;
}

}  // namespace

int VerifyCommand(const std::vector<std::string>& args) {
    int seeds = vozi::autoplay::kVerifySeeds;
    int jobs = vozi::autoplay::DefaultVerifyJobs();
    bool digests = false;
    std::vector<vozi::autoplay::VerifyCase> cases;
    for (std::size_t i = 0; i < args.size(); ++i) {
        int value = 0;
        if (args[i] == "--seeds") {
            // The bounds check has to come before args[i + 1] is read. A missing, unreadable or
            // zero count ends in the usage text.
            if (i + 1 >= args.size() || !ParseInt(args[i + 1], seeds) || seeds < 1) return Usage();
            ++i;
        } else if (args[i] == "--jobs") {
            if (i + 1 >= args.size() || !ParseInt(args[i + 1], jobs) || jobs < 1) return Usage();
            ++i;
        } else if (args[i] == "--digests") {
            digests = true;
        } else if (ParseInt(args[i], value) && vozi::autoplay::IsVerifiableLevel(value)) {
            // Cases are added in the order given, and a level named twice is added twice.
            for (const auto& c : vozi::autoplay::VerifyCasesOf(value)) cases.push_back(c);
        } else {
            return Usage();
        }
    }
    // Also reached when the arguments held nothing but options.
    if (cases.empty()) cases = vozi::autoplay::AllVerifyCases();

    const auto start = std::chrono::steady_clock::now();
    int failed = 0;
    double played = 0;
    vozi::autoplay::VerifyAll(
        cases, seeds, jobs,
        [&](const vozi::autoplay::VerifyLine& line) {
            std::cout << vozi::autoplay::Describe(line) << std::endl;
            // The digests test in the condition skips the loop when they were not asked for. Index
            // 0 is printed as seed 1.
            for (std::size_t s = 0; digests && s < line.stepDigests.size(); ++s) {
                char text[64];
                std::snprintf(text, sizeof text, "  seed %zu: steps %016llx", s + 1,
                              static_cast<unsigned long long>(line.stepDigests[s]));
                std::cout << text << std::endl;
            }
            // These totals are changed without a lock, so the callback has to be called by one
            // thread at a time.
            played += line.seconds;
            if (!line.passed()) ++failed;
        },
        digests);
    // The time that really passed; played adds up the seconds of the reported lines, so the two
    // can differ widely.
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    char summary[160];
    std::snprintf(summary, sizeof summary,
                  "verify: %zu level and speed lines, %d failed; %.0f s played in %.1f s", cases.size(),
                  failed, played, wall);
    std::cout << summary << std::endl;
    return failed ? 1 : 0;
}
