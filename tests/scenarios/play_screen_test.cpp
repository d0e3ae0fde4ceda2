// What a player sees on the play screen: attempts driven like a player drives them, then a
// headless script of presses and dumps read back as the JSON snapshots the tools see.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <sstream>

#include "platform/ScriptDriver.h"
#include "platform/headless/HeadlessScript.h"
#include "scenarios/PlayWorld.h"
#include "ui/LocalizationManager.h"

namespace {

namespace fs = std::filesystem;
using scenarios::PlayWorld;

// Expected captions are fetched by key from the localization singleton, so the tests pin which key
// the screen shows and not how it is worded.
std::string Text(const std::string& key) { return vozi::LocalizationManager::GetInstance().GetValue(key); }

// One dump: the active objects by name (the first of a name wins, as a script's click finds it).
class Snapshot {
public:
    // Keeps its own copy of the document and indexes it by name once, so later lookups do not scan
    // the object list.
    explicit Snapshot(const nlohmann::json& doc) : doc_(doc) {
        // The count check is what makes the first of two equal names win; a plain assignment would
        // leave the last one.
        for (const auto& o : doc_["objects"])
            if (!byName_.count(o["name"])) byName_[o["name"]] = o;
    }
    bool Has(const std::string& name) const { return byName_.count(name) != 0; }
    // Goes through at(), as do X and Alpha, so an absent name throws std::out_of_range and ends
    // the test. Ask Has first where absence is a possible outcome.
    const nlohmann::json& operator[](const std::string& name) const { return byName_.at(name); }
    // Tells two cases apart in a failed comparison: "<absent>" for an object that is not in the
    // dump, and an empty string for one that is there without a text.
    std::string TextOf(const std::string& name) const {
        return Has(name) ? byName_.at(name).value("text", "") : "<absent>";
    }
    float X(const std::string& name) const { return byName_.at(name)["position"][0]; }
    // The fourth colour component on a scale of 0 to 1, so a byte value of 64 reads as 64/255,
    // about 0.251.
    float Alpha(const std::string& name) const { return byName_.at(name)["color"][3]; }
    int scene() const { return doc_["scene"]; }

private:
    nlohmann::json doc_;
    std::map<std::string, nlohmann::json> byName_;
};

// The play scene driven by a script whose times count from the moment it is run.
class ScriptedPlay : public PlayWorld {
public:
    using PlayWorld::PlayWorld;
    // A test that never ran a script has no folder, which remove_all accepts without an error.
    ~ScriptedPlay() { fs::remove_all(dir_); }

    // Runs the script to its last command; "dump NAME" writes NAME under a scratch directory.
    void Script(const std::string& text) {
        // An existing folder is fine here, so one test may call Script several times and still
        // read the earlier dumps.
        fs::create_directories(dir_);
        std::string body;
        std::istringstream lines(text);
        for (std::string line; std::getline(lines, line);) {
            // The pattern is six characters long with both its spaces. In "at 0 dump ready.json"
            // it is found at 4, so the file name starts at 10 and gets the scratch folder put in
            // front.
            const auto at = line.find(" dump ");
            if (at != std::string::npos)
                line = line.substr(0, at) + " dump " + (dir_ / line.substr(at + 6)).string();
            // getline drops the line break, so it is put back for the parser.
            body += line + "\n";
        }
        vozi::platform::ScriptParseResult parsed = vozi::platform::ParseScript(body);
        // A fatal assertion needs a function returning void and leaves only Script, not the
        // calling test. After a parse error the test goes on and its Dump calls report the missing
        // files.
        ASSERT_TRUE(parsed.ok()) << parsed.error;
        // The script counts from zero while the engine clock has been running since the world was
        // made. With the clock at 12, "at 0.5" becomes 12.5.
        const double start = eng->time();
        // Starting from the current time keeps the loop below bounded for a script without
        // commands: it then runs just a few frames.
        double last = start;
        // Taken by reference so the shift lands in the parsed commands themselves. It has to be
        // done before the driver is given them.
        for (auto& c : parsed.commands) {
            c.at += start;
            last = std::max(last, c.at);
        }
        vozi::platform::ScriptDriver driver(parsed.commands);
        // Runs two frame lengths beyond the latest command, so that one also comes due and is
        // acted on. Taking the maximum means the commands need not be in order of time.
        while (eng->time() <= last + 2 * scenarios::kFrame) {
            driver.BeforeFrame(*eng);
            eng->Frame(scenarios::kFrame);
        }
    }
    // Reads what an earlier Script call wrote, so it must come after it. A missing file is a
    // non-fatal failure and yields a snapshot without objects, on which Has is false and TextOf
    // gives "<absent>".
    Snapshot Dump(const std::string& name) const {
        std::ifstream in(dir_ / name);
        EXPECT_TRUE(in) << name << " was not written";
        return Snapshot(in ? nlohmann::json::parse(in)
                           : nlohmann::json{{"objects", nlohmann::json::array()}, {"scene", -1}});
    }

    // Starts an attempt and lets the ball fall until the game is over, continuing after each
    // respawn; with `afterCheckpoint` it steers until the first checkpoint and only then falls.
    bool PlayToGameOver(bool afterCheckpoint) {
        if (!Click("startBtn")) return false;
        // The turn that was last tapped for. TurnDue may name the same turn on several passes, and
        // a second tap for it would steer the ball again.
        engine::Ref<engine::GameObject> lastTurned;
        // The limit is in engine time. If it runs out, the last line finds no game-over panel and
        // the result is false.
        const double end = eng->time() + 90;
        while (eng->time() < end && !Shown(Ui()->gameFinishPanel)) {
            // Handled before any steering: while the continue panel is up there is no attempt to
            // steer, and without the click the loop would wait here until its limit.
            if (Shown(Ui()->continuePanel)) {
                Run(0.5);
                Click("continuePanel");
                continue;
            }
            // The index stays negative until a checkpoint has been reached. From then on steer is
            // false, no more taps are made and the ball falls.
            const bool steer = afterCheckpoint && Spawner()->indexOfRespawnIndex < 0;
            // The test of turn must stand before turn->get(), since TurnDue can come back with
            // nothing. The tap is made once for each new turn.
            if (auto turn = TurnDue(); steer && turn && !(lastTurned == turn->get())) {
                lastTurned = *turn;
                Tap();
                continue;
            }
            eng->Frame(scenarios::kFrame);
        }
        return Shown(Ui()->gameFinishPanel);
    }
    // Starts an attempt and steers to the finish; returns at the frame the presentation begins.
    bool PlayToFinish() {
        if (!Click("startBtn")) return false;
        // The show state is negative until the presentation begins, so Drive stops at the first
        // value of zero or more. Script times used afterwards therefore count from the finish.
        return Drive([&] { return Ui()->gameFinishShowState() >= 0; }, 120);
    }

private:
    // A parameterised test's name carries "/N": one folder per case, not a folder inside another
    // that the clean-up would leave behind.
    static std::string FolderName() {
        // GoogleTest has a current test only while one is running, so a ScriptedPlay must be
        // created inside a test and not as a global or static object.
        std::string name = testing::UnitTest::GetInstance()->current_test_info()->name();
        std::replace(name.begin(), name.end(), '/', '_');
        // The process id keeps test programs running side by side apart, and the test name keeps
        // tests apart. Two ScriptedPlay objects alive in one test would share the folder, and the
        // first one destroyed would delete it for both.
        return "vozi-play-screen-" + std::to_string(::getpid()) + "-" + name;
    }
    // The inherited constructors still run this initializer, so the path is fixed as soon as the
    // world is built; the folder itself appears with the first Script call.
    fs::path dir_ = fs::temp_directory_path() / FolderName();
};

// ---- the start panel ----------------------------------------------------------------------------

struct ReadyCase {
    int level;
    int energy;
    const char* startKey;
    bool tapHint;
};

class ReadyScreenTest : public testing::TestWithParam<ReadyCase> {};

TEST_P(ReadyScreenTest, TheStartTextAndTheTapHintFollowTheLevelAndTheMeter) {
    const ReadyCase& c = GetParam();
    ScriptedPlay w({{"levelNum", c.level}, {"energyNum", c.energy}});
    // The first dump is taken before the tap and the second 0.1 s after it, so the two differ by
    // the effect of that one touch.
    w.Script("at 0 dump ready.json\nat 0.2 tap\nat 0.3 dump touched.json\n");
    Snapshot ready = w.Dump("ready.json");
    EXPECT_EQ(ready.TextOf("startBtnTxt"), Text(c.startKey));
    EXPECT_EQ(ready.Has("tapIcon"), c.tapHint);
    EXPECT_EQ(ready.TextOf("EnergyNumTxt"), std::to_string(c.energy) + " / 9");
    for (const char* shown :
         {"startPanel", "startBtn", "RaffleBtn", "EnergyView", "voziChoosePanel", "nowSpeed"})
        EXPECT_TRUE(ready.Has(shown)) << shown;
    for (const char* hidden :
         {"nowStatusPanel", "VoziProgressView", "nowLifeView", "gameFinishPanel", "continuePanel"})
        EXPECT_FALSE(ready.Has(hidden)) << hidden;
    EXPECT_FALSE(w.Dump("touched.json").Has("tapIcon")) << "the first touch hides the tap hint";
}

// The meter decides the text before the level does: with no energy both levels show the same
// caption. The tap hint goes by the level alone, so level 1 keeps it even at zero energy.
INSTANTIATE_TEST_SUITE_P(Cases, ReadyScreenTest,
                         testing::Values(ReadyCase{1, 9, "tap_tutorial", true},
                                         ReadyCase{1, 0, "energy_not_enough", true},
                                         ReadyCase{2, 9, "tap_to_start", false},
                                         ReadyCase{2, 0, "energy_not_enough", false}));

struct FlameCase {
    int level;
    // Flames 1 to lit are fully opaque and the rest are dimmed to 64/255. For level 5 with one lit
    // flame, FireImg1 has alpha 1 and the other three about 0.251.
    int lit;
};

class DifficultyFlamesTest : public testing::TestWithParam<FlameCase> {};

TEST_P(DifficultyFlamesTest, TheStartPanelLightsTheLevelsFlames) {
    ScriptedPlay w({{"levelNum", GetParam().level}});
    w.Script("at 0 dump flames.json\n");
    Snapshot s = w.Dump("flames.json");
    for (int i = 1; i <= 4; ++i)
        EXPECT_NEAR(s.Alpha("FireImg" + std::to_string(i)), i <= GetParam().lit ? 1.f : 64.f / 255.f, 1e-4)
            << "flame " << i;
}

// The number of flames does not rise with the level number: level 4 has four, level 5 has one, and
// levels 7 and 1000 have three each.
INSTANTIATE_TEST_SUITE_P(Levels, DifficultyFlamesTest,
                         testing::Values(FlameCase{4, 4}, FlameCase{5, 1}, FlameCase{1000, 3},
                                         FlameCase{7, 3}));

// ---- game over ----------------------------------------------------------------------------------

TEST(GameOverScreenTest, BeforeTheFirstCheckpointOnlyTryAgainIsOfferedAndRunsByItselfAfterItsCountdown) {
    ScriptedPlay w({{"levelNum", 2}});
    ASSERT_TRUE(w.PlayToGameOver(false));
    // The dumps at 5.55 and 5.8 stand on either side of the moment the countdown runs out. If its
    // length changes, both times have to move with it.
    w.Script("at 0 dump over.json\nat 5.55 dump waiting.json\nat 5.8 dump next.json\n");
    Snapshot over = w.Dump("over.json");
    EXPECT_EQ(over.TextOf("gameFinishTitle"), Text("game_over_title"));
    EXPECT_TRUE(over.Has("tryAgainBtn"));
    EXPECT_NEAR(over.X("tryAgainBtn"), 0, 1e-3) << "alone, try-again stands in the middle";
    EXPECT_TRUE(over.Has("tryAgainCountDownView"));
    for (const char* hidden : {"resumeBtn", "resumeCountDownView", "tryFasterBtn", "nextStageBtn",
                               "fireworksPanel", "gameFinishLifeBonusScoreBg", "gameFinishTicketView",
                               "RaffleBtn2", "nowStatusPanel", "nowSpeed", "nowLifeView", "VoziProgressView"})
        EXPECT_FALSE(over.Has(hidden)) << hidden;
    EXPECT_TRUE(over["backBtn"]["interactable"]);
    // Compared as a difference so that the panel's own position drops out: the view sits 42 units
    // below the panel.
    EXPECT_NEAR(over["gameFinishRuzivosView"]["position"][1].get<float>() -
                    over["gameFinishPanel"]["position"][1].get<float>(),
                -42, 1e-3);

    Snapshot waiting = w.Dump("waiting.json");
    EXPECT_TRUE(waiting.Has("gameFinishPanel")) << "the countdown is still running";
    Snapshot next = w.Dump("next.json");
    EXPECT_FALSE(next.Has("gameFinishPanel")) << "try-again reloaded the stage";
    EXPECT_TRUE(next.Has("startPanel"));
    EXPECT_EQ(w.Events("TryAgain").size(), 1u);
}

TEST(GameOverScreenTest, AfterACheckpointResumeIsOfferedAndAPressStopsTheCountdown) {
    ScriptedPlay w({{"levelNum", 2}, {"energyNum", 1}});  // the start spends the last unit
    ASSERT_TRUE(w.PlayToGameOver(true));
    // The press at 1 s comes while the countdown is running. The dump at 8 s lies well past 5.8 s,
    // by which time an unstopped countdown has acted in the neighbouring tests.
    w.Script("at 0 dump over.json\nat 1 click resumeBtn\nat 1.2 dump hint.json\nat 8 dump later.json\n");
    Snapshot over = w.Dump("over.json");
    EXPECT_TRUE(over.Has("resumeBtn") && over.Has("resumeCountDownView") && over.Has("tryAgainBtn"));
    // Only one control carries a countdown at a time; with resume on offer it is that one.
    EXPECT_FALSE(over.Has("tryAgainCountDownView"));
    // With two controls try-again moves from the middle to -70, so the next check puts resume to
    // the right of 30.
    EXPECT_NEAR(over.X("tryAgainBtn"), -70, 1e-3);
    EXPECT_GT(over.X("resumeBtn"), over.X("tryAgainBtn") + 100);
    Snapshot hint = w.Dump("hint.json");
    EXPECT_TRUE(hint.Has("HintGetEnergy")) << "no energy to resume with";
    EXPECT_FALSE(hint.Has("resumeCountDownView"));
    Snapshot later = w.Dump("later.json");
    EXPECT_TRUE(later.Has("gameFinishPanel")) << "a pressed control stops the automatic action";
    // Together with the empty event list this shows that neither a stage reload nor a try-again
    // took place behind the panel.
    EXPECT_EQ(w.eng->activeScene(), 2);
    EXPECT_TRUE(w.Events("TryAgain").empty());
}

TEST(GameOverScreenTest, AfterACheckpointTheCountdownResumesByItself) {
    ScriptedPlay w({{"levelNum", 2}, {"energyNum", 5}});
    ASSERT_TRUE(w.PlayToGameOver(true));
    w.Script("at 5.55 dump waiting.json\nat 5.8 dump resumed.json\n");
    EXPECT_TRUE(w.Dump("waiting.json").Has("gameFinishPanel"));
    Snapshot resumed = w.Dump("resumed.json");
    EXPECT_FALSE(resumed.Has("gameFinishPanel"));
    EXPECT_TRUE(resumed.Has("nowStatusPanel"));
    EXPECT_EQ(w.Int("energyNum"), 3);  // one for the start, one for the continue
}

// ---- the back key ---------------------------------------------------------------------------------

// On a phone the back key sends the app to the background from whatever the play screen shows;
// on a desktop or in a browser it does nothing. Either way the screen stays exactly as it was.
TEST(PlayBackKeyTest, EveryPanelAndDialogStaysAsItWasAndOnlyAPhoneGoesToTheBackground) {
    // One state of the screen: the saved values to start from and a function that plays up to it,
    // returning false if it was not reached. Each entry of saved needs a levelNum, because the
    // loop below reads it with at().
    struct Case {
        const char* what;
        std::map<std::string, int> saved;
        std::function<bool(ScriptedPlay&)> reach;
    };
    const Case cases[] = {
        {"the start panel", {{"levelNum", 2}}, [](ScriptedPlay&) { return true; }},
        {"the level's tutorial",
         {{"levelNum", 5}},
         [](ScriptedPlay& w) { return w.Shown(w.Ui()->TutorialCover); }},
        {"the get-energy dialog",
         {{"levelNum", 2}},
         [](ScriptedPlay& w) {
             // The dialog is opened by a direct call, without the clicks that would lead a player
             // to it.
             w.Ui()->DialogRewardCoverShow();
             return w.Shown(w.Ui()->DialogRewardCover);
         }},
        {"the raffle screen",
         {{"levelNum", 2}},
         [](ScriptedPlay& w) { return w.Click("RaffleBtn") && w.Shown(w.Ui()->RaffleViewCover); }},
        {"a rolling ball",
         {{"levelNum", 2}},
         [](ScriptedPlay& w) {
             if (!w.Click("startBtn")) return false;
             w.Run(0.3);
             return w.Shown(w.Ui()->nowStatusPanel);
         }},
        {"the continue panel",
         {{"levelNum", 2}},
         [](ScriptedPlay& w) {
             return w.Click("startBtn") && w.RunUntil([&] { return w.Shown(w.Ui()->continuePanel); }, 30);
         }},
        {"the game-over panel", {{"levelNum", 2}}, [](ScriptedPlay& w) { return w.PlayToGameOver(false); }},
        {"the finish presentation",
         {{"levelNum", 1}},
         [](ScriptedPlay& w) {
             // Waits beyond the start of the presentation until the next-stage countdown is on
             // show, so the back key is also tried against a running countdown.
             return w.PlayToFinish() &&
                    w.RunUntil([&] { return w.Shown(w.Ui()->nextStageCountDownView); }, 10);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Only the level 5 case wants its tutorial on screen. The others have the overlays
        // dismissed, since an overlay left up would change the state they set out to reach.
        ScriptedPlay w(
            c.saved, {}, 7,
            c.saved.at("levelNum") == 5 ? scenarios::Overlays::AsShown : scenarios::Overlays::Dismissed);
        ASSERT_TRUE(c.reach(w));
        vozi::UiManager* ui = w.Ui();
        const engine::Ref<engine::GameObject> panels[] = {ui->startPanel,
                                                          ui->nowStatusPanel,
                                                          ui->continuePanel,
                                                          ui->gameFinishPanel,
                                                          ui->TutorialCover,
                                                          ui->DialogRewardCover,
                                                          ui->RaffleViewCover,
                                                          ui->HintGetEnergy,
                                                          ui->tryAgainCountDownView,
                                                          ui->nextStageCountDownView};
        // Gives one flag per panel in the order of the array, so a single comparison covers them
        // all and the index of a difference names the panel.
        auto shown = [&] {
            std::vector<bool> out;
            for (const auto& p : panels) out.push_back(w.Shown(p));
            return out;
        };
        const std::vector<bool> before = shown();
        // Empty when no countdown is set, in which case the check at the end of the loop is left
        // out.
        const std::string countdown = w.Game()->actionCountDownName();
        // The expected running total of moves to the background. Android comes last, so Desktop
        // and Web must both leave it at 0 before it becomes 1.
        int sent = 0;
        for (const char* platform : {"Desktop", "Web", "Android"}) {
            w.app->platform = platform;
            // The key is set again for each platform, followed by one frame in which it can be
            // handled.
            w.eng->input().backDown = true;
            w.Frames(1);
            if (std::string(platform) == "Android") ++sent;
            EXPECT_EQ(w.app->movedToBackground, sent) << platform;
            EXPECT_EQ(shown(), before) << platform;
            EXPECT_EQ(w.eng->activeScene(), 2) << platform;
            // The active scene alone would not show a load that has been asked for but not yet
            // carried out, so the pending one is checked too.
            EXPECT_EQ(w.eng->pendingScene(), -1) << platform << ": no scene load was asked for";
            if (!countdown.empty()) {
                EXPECT_TRUE(w.eng->IsScheduled(w.Game(), countdown)) << platform << ": the countdown runs on";
            }
        }
    }
}

// ---- level finish -------------------------------------------------------------------------------

// What each moment of the presentation shows, from the finish on.
const std::vector<std::pair<std::string, std::vector<std::string>>> kSteps = {
    {"step1", {"gameFinishScoreBg", "gameFinishBonusScoreBg", "gameFinishLifeBonusScoreBg"}},
    {"step2", {"gameFinishTotalScoreBg", "gameFinishHighScoreBg"}},
    {"step3", {"gameFinishRuzivosView", "gameFinishTicketView", "RaffleBtn2"}},
    {"step4", {"nextStageBtn", "nextStageCountDownView", "backBtn"}},
};

// The objects of step `upTo` and before are shown, the later ones not.
void ExpectSteps(const Snapshot& s, size_t upTo, const std::string& when) {
    // With upTo at 2, the objects of step1 and step2 must be there and those of step3 and step4
    // must not; with 0, none may be.
    for (size_t i = 0; i < kSteps.size(); ++i)
        for (const auto& name : kSteps[i].second)
            if (name != "backBtn") {
                // The back button is left out of the presence check; the finish test looks at its
                // interactable flag after the last step instead.
                EXPECT_EQ(s.Has(name), i < upTo) << name << " at " << when;
            }
}

TEST(FinishScreenTest, TheStepsCome04SecondsApartAndTheNextLevelLoadsAfter726Seconds) {
    ScriptedPlay w({{"levelNum", 2}});
    ASSERT_TRUE(w.PlayToFinish());
    // Read before the script runs, because by the script's end the next level has loaded and this
    // attempt's score can no longer be relied on.
    const int zombies = w.Score()->zombies;
    // Steps fall at 0.4, 0.8, 1.2 and 1.6 s and each dump is taken 0.1 s away from the nearest
    // one. The last two dumps enclose the load at 7.26 s.
    w.Script(
        "at 0.3 dump t0.json\nat 0.5 dump t1.json\nat 0.9 dump t2.json\nat 1.3 dump t3.json\nat 1.7 dump "
        "t4.json\n"
        "at 7.15 dump waiting.json\nat 7.4 dump next.json\n");
    const char* dumps[] = {"t0.json", "t1.json", "t2.json", "t3.json", "t4.json"};
    // The index of a dump is also the number of steps shown by then: t0 comes before the first
    // step and t4 after the fourth.
    for (size_t i = 0; i < 5; ++i) ExpectSteps(w.Dump(dumps[i]), i, dumps[i]);
    Snapshot t0 = w.Dump("t0.json");
    EXPECT_EQ(t0.TextOf("gameFinishTitle"), Text("game_finish_title"));
    EXPECT_TRUE(t0.Has("fireworksPanel"));
    EXPECT_FALSE(t0.Has("tryAgainBtn") || t0.Has("resumeBtn") || t0.Has("tryFasterBtn"));
    Snapshot t4 = w.Dump("t4.json");
    EXPECT_NEAR(t4.X("nextStageBtn"), 0, 1e-3) << "the next-stage control is centred";
    EXPECT_TRUE(t4["backBtn"]["interactable"]);
    // A one-digit count gets a second space to keep the width: 7 gives "x  7" and 12 gives "x 12".
    EXPECT_EQ(t4.TextOf("gameFinishRuzivosNum"), (zombies > 9 ? "x " : "x  ") + std::to_string(zombies));

    EXPECT_TRUE(w.Dump("waiting.json").Has("gameFinishPanel"));
    Snapshot next = w.Dump("next.json");
    EXPECT_FALSE(next.Has("gameFinishPanel"));
    EXPECT_TRUE(next.Has("startPanel"));
    EXPECT_EQ(next.TextOf("stageLabel").find("3") != std::string::npos, true) << next.TextOf("stageLabel");
}

TEST(FinishScreenTest, FourSkipsShowEveryStepAndStartTheCountdown) {
    ScriptedPlay w({{"levelNum", 2}});
    ASSERT_TRUE(w.PlayToFinish());
    // Every click comes before 0.4 s, when the first step would appear by itself, so what all.json
    // shows is owed to the skips. Without them the panel is still up at 7.15 s; here it must be
    // gone by 6.05 s.
    w.Script(
        "at 0.05 click gameFinishPanel\nat 0.1 click gameFinishPanel\nat 0.15 click gameFinishPanel\n"
        "at 0.2 click gameFinishPanel\nat 0.25 click gameFinishPanel\nat 0.3 dump all.json\n"
        "at 5.75 dump waiting.json\nat 6.05 dump next.json\n");
    ExpectSteps(w.Dump("all.json"), 4, "all.json");
    EXPECT_TRUE(w.Dump("waiting.json").Has("gameFinishPanel"));
    EXPECT_FALSE(w.Dump("next.json").Has("gameFinishPanel")) << "the countdown started with the fourth skip";
}

TEST(FinishScreenTest, TheFirstStarOfLevelTwoOpensLevelThreeTheMomentItIsTaken) {
    ScriptedPlay w({{"levelNum", 2}});
    ASSERT_TRUE(w.Click("startBtn"));
    bool sawStar = false;
    ASSERT_TRUE(w.Drive(
        [&] {
            // The flag limits the check to the first frame in which the star is seen. Level 3 must
            // already be 0 then, and the default of -1 tells a level that was never opened from
            // one opened without stars.
            if (w.Int("levelPassStar2", 0) > 0 && !sawStar) {
                sawStar = true;
                EXPECT_EQ(w.Int("levelPassStar3", -1), 0) << "level 3 opens in the same frame";
            }
            return w.Ui()->gameFinishShowState() >= 0;
        },
        120));
    // Guards against a run in which the star never came and the check inside the loop was never
    // made.
    EXPECT_TRUE(sawStar) << "level 2 at speed 1 should earn its first star";
}

}  // namespace
