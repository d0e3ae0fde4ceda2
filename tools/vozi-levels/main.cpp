// vozi-levels: checks the built-in level maps.
//   vozi-levels lint                 check every map and list of the catalogue; exit 1 naming each failure
//   vozi-levels print LEVEL [--seed N]  lay a level's track and print it from above
//   vozi-levels verify [LEVEL...] [--seeds N] [--jobs N] [--digests]  the autoplayer plays the levels;
//   exit 1 on any failure
//   vozi-levels report [LEVEL...] [--speeds A-B] [--out DIR] [--jobs N] ...  the press windows of every
//   level, as an HTML report with CSV and JSON
#include <cstdint>
#include <cstdlib>
#include <iostream>
#include <string>
#include <vector>

#include "Args.h"
#include "Report.h"
#include "Verify.h"
#include "autoplay/MapLint.h"
#include "autoplay/TrackPrint.h"
#include "content/TrackTemplates.h"
#include "levels/GameMapSetting.h"

namespace {

constexpr int kExitUsage = 64;

int Usage() {
    std::cerr << "usage: vozi-levels lint\n"
                 "       vozi-levels print LEVEL [--seed N]\n"
                 "       vozi-levels verify [LEVEL...] [--seeds N] [--jobs N] [--digests]\n"
                 "       vozi-levels report [LEVEL...] [--speeds A-B] [--out DIR] [--jobs N] [--seed N]\n"
                 "                          [--endless-seeds N]\n";
    return kExitUsage;
}

int Lint() {
    const std::vector<vozi::LintFailure> failures = vozi::LintCatalogue(vozi::GameMapSetting::Get());
    for (const auto& failure : failures) std::cout << vozi::Describe(failure) << "\n";
    const std::size_t maps = vozi::GameMapSetting::Get().AllMaps().size();
    if (failures.empty()) {
        std::cout << "lint: " << maps << " maps, no failures\n";
        return 0;
    }
    std::cout << "lint: " << failures.size() << " failure(s)\n";
    return 1;
}

using vozi::levels_tool::ParseInt;

int Print(const std::vector<std::string>& args) {
    int level = 0;
    int seed = 1;
    if (args.empty() || !ParseInt(args[0], level)) return Usage();
    for (std::size_t i = 1; i < args.size(); ++i) {
        if (args[i] != "--seed" || i + 1 >= args.size() || !ParseInt(args[i + 1], seed) || seed < 0)
            return Usage();
        ++i;
    }
    vozi::content::RegisterTrackTemplates();
    std::cout << vozi::autoplay::PrintTrack(level, static_cast<uint64_t>(seed));
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    if (args.empty()) return Usage();
    if (args[0] == "lint" && args.size() == 1) return Lint();
    if (args[0] == "print") return Print({args.begin() + 1, args.end()});
    if (args[0] == "verify") return VerifyCommand({args.begin() + 1, args.end()});
    if (args[0] == "report") return ReportCommand({args.begin() + 1, args.end()});
    return Usage();
}
