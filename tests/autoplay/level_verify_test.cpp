// The verifier in the test suite: the autoplayer finishes every normal level at speed levels 1, 2 and
// 3 and runs every endless world for 400 cells, for every seed, so that a map or physics change that
// makes a level unplayable fails here. The sanitizer build (VOZI_SANITIZED set), some twenty-five
// times slower, plays seed 1 of each instead of the tool's ten, to stay within CI's time. The tests
// go through the tool's runner on one job: ctest already spreads them over the cores, and more
// processes would only crowd the timed window tests beside them.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "autoplay/LevelVerify.h"
#include "autoplay/VerifyJobs.h"

namespace {

using vozi::autoplay::Describe;
using vozi::autoplay::VerifyCasesOf;
using vozi::autoplay::VerifyLine;
using vozi::autoplay::VerifyOne;

int SeedsToPlay() {
    const char* sanitized = std::getenv("VOZI_SANITIZED");
    return sanitized && std::string(sanitized) == "1" ? 1 : vozi::autoplay::kVerifySeeds;
}

class CatalogueTest : public ::testing::TestWithParam<int> {};

TEST_P(CatalogueTest, IsPlayedThroughForEverySeed) {
    const auto cases = VerifyCasesOf(GetParam());
    const std::vector<VerifyLine> lines = vozi::autoplay::VerifyAll(cases, SeedsToPlay(), 1);
    ASSERT_EQ(lines.size(), cases.size());
    for (const VerifyLine& line : lines) EXPECT_TRUE(line.passed()) << Describe(line);
}

INSTANTIATE_TEST_SUITE_P(Levels, CatalogueTest,
                         ::testing::Values(1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 1000, 2000,
                                           3000, 4000),
                         [](const ::testing::TestParamInfo<int>& info) {
                             return (info.param >= 1000 ? "Endless" : "Level") + std::to_string(info.param);
                         });

std::string ReadText(const std::filesystem::path& path) {
    std::string text;
    if (FILE* f = std::fopen(path.string().c_str(), "r")) {
        char buffer[512];
        while (std::fgets(buffer, sizeof buffer, f)) text += buffer;
        std::fclose(f);
    }
    return text;
}

// The tool, when the build has made it: one line per level and speed, exit 0 on a pass, 64 on a
// level number that is not in the catalogue.
TEST(VoziLevelsVerifyTest, ToolPrintsALinePerSpeedAndExitsByTheResult) {
#ifdef VOZI_TOOLS_DIR
    const std::filesystem::path tool = std::filesystem::path(VOZI_TOOLS_DIR) / "vozi-levels" / "vozi-levels";
    if (!std::filesystem::exists(tool)) GTEST_SKIP() << tool << " is not built";
    // A folder of this process's own (other runs of the tests may share the machine's temp folder),
    // removed however the test ends.
    struct TempDir {
        std::filesystem::path path =
            std::filesystem::temp_directory_path() / ("vozi_verify_test_" + std::to_string(getpid()));
        TempDir() { std::filesystem::create_directories(path); }
        ~TempDir() { std::filesystem::remove_all(path); }
    } dir;
    const std::filesystem::path out = dir.path / "one.txt";
    ASSERT_EQ(std::system((tool.string() + " verify 1 --seeds 1 > " + out.string()).c_str()), 0);
    const std::string text = ReadText(out);
    for (int speed = 1; speed <= 3; ++speed)
        EXPECT_NE(text.find("level 1 speed " + std::to_string(speed) + ": pass, 1 seed"), std::string::npos)
            << text;
    // On two jobs the same lines come out, in the same order (the summary's wall time aside).
    const std::filesystem::path out2 = dir.path / "jobs.txt";
    ASSERT_EQ(std::system((tool.string() + " verify 1 --seeds 1 --jobs 2 > " + out2.string()).c_str()), 0);
    const std::string text2 = ReadText(out2);
    EXPECT_EQ(text2.substr(0, text2.rfind(" in ")), text.substr(0, text.rfind(" in ")));
    EXPECT_NE(std::system((tool.string() + " verify 17 > /dev/null 2>&1").c_str()), 0);
    EXPECT_NE(std::system((tool.string() + " verify 1 --jobs 0 > /dev/null 2>&1").c_str()), 0);
    EXPECT_NE(std::system((tool.string() + " verify 1 --seeds 0 > /dev/null 2>&1").c_str()), 0);
#else
    GTEST_SKIP() << "built without the tools directory";
#endif
}

}  // namespace
