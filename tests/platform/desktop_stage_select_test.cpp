// The stage-select screen in a real window under a virtual X server: a player enters level 2 with
// the mouse and with the keyboard (xdotool's pointer and keys).
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <thread>

#include "platform/PngFile.h"
#include "platform/PrefsFile.h"

namespace fs = std::filesystem;

namespace {

using vozi::testing::StoredInt;

bool Store(const fs::path& db, const std::string& sql) { return vozi::testing::RunSql(db, sql).empty(); }

struct WindowSession : ::testing::Test {
    fs::path dir;
    int display = -1;
    pid_t xvfb = -1;
    pid_t game = -1;

    void SetUp() override {
        if (std::system("command -v xdotool > /dev/null 2>&1") != 0)
            GTEST_SKIP() << "xdotool is not installed";
        xvfb = vozi::testing::StartXvfb(display);
        if (xvfb < 0) GTEST_SKIP() << "Xvfb is not installed (scripts/install-deps.sh installs it)";
        dir = fs::temp_directory_path() / ("vozi-stage-window-" + std::to_string(getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override {
        if (game > 0) {
            kill(game, SIGTERM);
            waitpid(game, nullptr, 0);
        }
        if (xvfb > 0) {
            kill(xvfb, SIGTERM);
            waitpid(xvfb, nullptr, 0);
        }
        if (!dir.empty()) fs::remove_all(dir);
    }
    std::string Env() const { return "DISPLAY=:" + std::to_string(display) + " "; }
    fs::path Db() const { return dir / "progress.db"; }

    // Progress after level 1: level 2 open and saved as the one to play, the stage select to come
    // back to, the introduction seen.
    void SaveProgress(int levelToPlay = 1) {
        const std::string run = std::string(VOZI_BINARY) + " --headless --data-dir " + dir.string() +
                                " --max-seconds 0.2 > /dev/null 2>&1";
        ASSERT_EQ(std::system(run.c_str()), 0);
        ASSERT_TRUE(Store(Db(),
                          "INSERT OR REPLACE INTO prefs VALUES('lastScene','int',1);"
                          "INSERT OR REPLACE INTO prefs VALUES('startNum','int',-1);"
                          "INSERT OR REPLACE INTO prefs VALUES('levelPassStar1','int',1);"
                          "INSERT OR REPLACE INTO prefs VALUES('levelPassStar2','int',0);"
                          "INSERT OR REPLACE INTO prefs VALUES('levelNum','int'," +
                              std::to_string(levelToPlay) + ");"));
    }
    void StartGame() {
        game = fork();
        if (game == 0) {
            const std::string d = ":" + std::to_string(display);
            setenv("DISPLAY", d.c_str(), 1);
            execl(VOZI_BINARY, VOZI_BINARY, "--data-dir", dir.c_str(), "--size", "360x640", "--max-seconds",
                  "30", static_cast<char*>(nullptr));
            _exit(127);
        }
    }
    // Waits until the stored level is `level` and the play scene has written itself as the last.
    bool EnteredLevel(int level, int seconds) {
        for (int i = 0; i < seconds * 10; ++i) {
            if (StoredInt(Db(), "levelNum") == level && StoredInt(Db(), "lastScene") == 2) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        return false;
    }
};

}  // namespace

TEST_F(WindowSession, AMouseClickOnLevelTwoEntersIt) {
    SaveProgress();
    StartGame();
    // Level 2's button, bottom right of world 1: canvas (570, 170) in a window of half the
    // reference size, y counted from the top.
    const std::string click = Env() + "xdotool search --sync --name '^Vozi$' windowfocus --sync sleep 1.5 " +
                              "mousemove --window %1 285 555 sleep 0.2 click 1 > /dev/null 2>&1";
    ASSERT_EQ(std::system(click.c_str()), 0);
    EXPECT_TRUE(EnteredLevel(2, 15)) << "levelNum " << StoredInt(Db(), "levelNum").value_or(-1);
}

TEST_F(WindowSession, TheEnterKeyEntersTheLevelToPlayNext) {
    SaveProgress(2);
    StartGame();
    // The map opens on level 2's button, which the key presses; the arrow keys scroll the map away
    // and back without changing what the key presses.
    const std::string keys = Env() + "xdotool search --sync --name '^Vozi$' windowfocus --sync sleep 1.5 " +
                             "key Up sleep 0.2 key Down sleep 0.2 key Return > /dev/null 2>&1";
    ASSERT_EQ(std::system(keys.c_str()), 0);
    // On a loaded machine a slow frame can swallow the key: it is pressed again until the level opens.
    const std::string again =
        Env() + "xdotool search --sync --name '^Vozi$' windowfocus --sync key Return > /dev/null 2>&1";
    bool entered = EnteredLevel(2, 4);
    for (int tries = 0; tries < 4 && !entered; ++tries)
        entered = std::system(again.c_str()) == 0 && EnteredLevel(2, 4);
    EXPECT_TRUE(entered) << "lastScene " << StoredInt(Db(), "lastScene").value_or(-1);
}

TEST_F(WindowSession, TheBackKeySendsTheAppToTheBackgroundAndStaysOnTheScreen) {
    SaveProgress(2);
    StartGame();
    const std::string keys = Env() + "xdotool search --sync --name '^Vozi$' windowfocus --sync sleep 1.5 " +
                             "key Escape sleep 1 > /dev/null 2>&1";
    ASSERT_EQ(std::system(keys.c_str()), 0);
    bool moved = false;
    for (int i = 0; i < 50 && !moved; ++i) {
        std::ifstream log(dir / "vozi.log");
        const std::string text((std::istreambuf_iterator<char>(log)), std::istreambuf_iterator<char>());
        moved = text.find("App moved to the background") != std::string::npos;
        if (!moved) std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    EXPECT_TRUE(moved);
    EXPECT_EQ(StoredInt(Db(), "lastScene"), 1);
}
