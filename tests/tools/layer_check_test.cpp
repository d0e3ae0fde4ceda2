// scripts/check-layers.sh on a copy of src/: the tree as it stands keeps to the order, and one
// include, library or link planted against the order makes the check fail and name it.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <string>

namespace fs = std::filesystem;

namespace {

// `exitCode` stays -1 when the script could not be started or did not exit by itself, so -1 never
// passes for a verdict; `output` holds stdout and stderr together.
struct CheckResult {
    int exitCode;
    std::string output;
};

// Each test works on its own copy of src/, so a planted line never touches the real sources or
// another test's tree.
class LayerCheckTree : public ::testing::Test {
protected:
    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        std::string name = std::string(info->name());
        // A parameterized test is named like "FailsAndNamesWhatBreaksTheOrder/SpacedDirective";
        // left in, the slash would make root a nested folder, and TearDown would leave its parent
        // behind.
        for (char& c : name)
            if (c == '/') c = '_';
        root = fs::temp_directory_path() / ("vozi-layers-" + std::to_string(getpid()) + "-" + name);
        // Process ids get reused, and without an overwrite option the copy below throws on a file
        // that already exists, so leftovers go first.
        fs::remove_all(root);
        fs::create_directories(root);
        fs::copy(fs::path(VOZI_SOURCE_DIR) / "src", root / "src", fs::copy_options::recursive);
    }
    void TearDown() override { fs::remove_all(root); }

    // The leading newline puts the planted text on a line of its own even if the file does not end
    // in one. Missing folders are made first because ofstream creates only the file, as for
    // src/newscreen/NewScreen.cpp.
    void Append(const std::string& file, const std::string& line) {
        fs::create_directories((root / file).parent_path());
        std::ofstream(root / file, std::ios::app) << "\n" << line << "\n";
    }

    // Runs the script from the real source tree and hands it the copy's root as its argument.
    CheckResult Check() {
        std::string cmd =
            std::string(VOZI_SOURCE_DIR) + "/scripts/check-layers.sh " + root.string() + " 2>&1";
        CheckResult r{-1, ""};
        FILE* p = popen(cmd.c_str(), "r");
        if (!p) return r;
        char buf[4096];
        size_t n;
        while ((n = fread(buf, 1, sizeof buf, p)) > 0) r.output.append(buf, n);
        // Only after reading to the end of the output: closing the pipe earlier could kill a
        // script that is still writing.
        int status = pclose(p);
        // pclose gives a wait status, not the exit code: a script that exits with 1 typically
        // yields 256, which WEXITSTATUS turns back into 1.
        r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        return r;
    }

    fs::path root;
};

TEST_F(LayerCheckTree, TheTreeAsItStandsKeepsToTheOrder) {
    CheckResult r = Check();
    EXPECT_EQ(r.exitCode, 0) << r.output;
    EXPECT_NE(r.output.find("layers: every include keeps to its layer"), std::string::npos) << r.output;
}

struct Plant {
    const char* name;
    const char* file;  // under the copy's root
    const char* line;  // appended to the file
    const char* said;  // what the check must print
};

// GoogleTest finds this by argument-dependent lookup and shows the row's name instead of the
// struct's raw bytes.
void PrintTo(const Plant& p, std::ostream* os) { *os << p.name; }

class LayerCheckPlant : public LayerCheckTree, public ::testing::WithParamInterface<Plant> {};

TEST_P(LayerCheckPlant, FailsAndNamesWhatBreaksTheOrder) {
    const Plant& p = GetParam();
    Append(p.file, p.line);
    CheckResult r = Check();
    // Exactly 1, not just nonzero: a script the shell cannot find gives 127 and must not count as
    // a violation found.
    EXPECT_EQ(r.exitCode, 1) << r.output;
    EXPECT_NE(r.output.find(p.said), std::string::npos) << r.output;
    EXPECT_EQ(r.output.find("every include keeps to its layer"), std::string::npos) << r.output;
}

// `said` is matched as a substring, so a row can expect just the offending file's path or the
// start of a rule.
const Plant kPlants[] = {
    {"LayerIncludesTheScreenAboveIt", "src/app/Energy.cpp", "#include \"play/GameManager.h\"",
     "src/app/Energy.cpp:"},
    {"ScreenIncludesAnotherScreen", "src/play/GameManager.cpp",
     "#include \"stageselect/StageSelectController.h\"",
     "play may include only: ads app engine levels services ui"},
    {"OtherScreenIncludesThePlayScreen", "src/stageselect/StageSelectController.cpp",
     "#include \"play/ScoreManager.h\"", "stageselect may include only:"},
    {"EngineIncludesGameCode", "src/engine/Log.cpp", "#include \"services/LogManager.h\"",
     "engine may include only: nothing but itself"},
    {"SharedLayerIncludesTheContent", "src/ui/RewardDialog.h", "#include \"content/Widgets.h\"",
     "src/ui/RewardDialog.h:"},
    {"ContentIncludesTheAutoplayer", "src/content/Scenes.cpp", "#include \"autoplay/AutoPlayer.h\"",
     "content may include only:"},
    {"FrontEndIncludesTheAutoplayer", "src/platform/headless/HeadlessLoop.cpp",
     "#include \"autoplay/AutoPlayer.h\"", "src/platform/headless/HeadlessLoop.cpp:"},
    {"SpacedDirective", "src/levels/GameMap.cpp", "  #  include \"ui/LocalizationManager.h\"",
     "levels may include only: engine services"},
    {"FolderOutsideTheOrder", "src/ui/LocalizationText.cpp", "#include \"widgets/Button.h\"",
     "no folder src/widgets/ in the order"},
    {"GameCodeIncludesALibrary", "src/play/VoziController.cpp", "#include <btBulletDynamicsCommon.h>",
     "only engine/ and platform/ may use"},
    {"NewFolderWithoutAPlace", "src/newscreen/NewScreen.cpp", "#include \"engine/Engine.h\"",
     "src/newscreen/ has no place in the order"},
    {"LibraryLinksAScreenAboveIt", "src/CMakeLists.txt", "vozi_layer(ui BELOW vozi_play\n  vozi_engine)",
     "vozi_ui links vozi_play"},
};

// The row's name becomes part of the test's name, so it must be unique and hold only letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(Plants, LayerCheckPlant, ::testing::ValuesIn(kPlants),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
