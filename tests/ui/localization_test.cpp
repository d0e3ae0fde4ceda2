/*
 * Checks the game's text table and the component that fills labels from it. The table is one
 * shared object, so a test swaps its content through ResetForTests: a string is taken as the table
 * itself, while nullopt makes it read the asset named English from the current asset folder. The
 * first tests feed it small tables or temporary folders and look at values and log lines. The
 * label tests run a frame on an engine and read the text shown. The last ones hold the shipped
 * asset against format rules and lists of keys.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Resources.h"
#include "engine/Ui.h"
#include "ui/LocalizationManager.h"
#include "ui/LocalizationText.h"

using vozi::LocalizationManager;
using vozi::LocalizationText;

namespace {

namespace fs = std::filesystem;

// A platform whose device language is not English.
class JapanesePhone : public engine::IAppPlatform {
public:
    void OpenURL(const std::string&) override {}
    std::string PlatformName() override { return "Android"; }
    // Matches the name of the second file that DeviceLanguageIsIgnored writes, so a table that
    // followed the device would find something to load.
    std::string SystemLanguage() override { return "Japanese"; }
    void MoveToBackground() override {}
};

// Points the asset folder somewhere else for one test and puts it back afterwards.
class AssetRoot {
public:
    // The old folder is read in the initializer, before the body replaces it; read later, the
    // destructor would restore the test's folder instead.
    explicit AssetRoot(const std::string& dir) : saved_(engine::Resources::Root()) {
        engine::Resources::SetRoot(dir);
    }
    ~AssetRoot() { engine::Resources::SetRoot(saved_); }
    // A copy would bring a destructor of its own and set the folder back while the first object
    // still needs the new one.
    AssetRoot(const AssetRoot&) = delete;
    AssetRoot& operator=(const AssetRoot&) = delete;

private:
    std::string saved_;
};

// An empty folder of its own for each test, removed afterwards.
class TempDir {
public:
    // The folder is named after the running test, as in vozi_text_DeviceLanguageIsIgnored, so this
    // works only inside a test: current_test_info is null elsewhere. The name holds nothing more,
    // so two objects alive at once in one test would share a folder. A run that was cut short may
    // have left files behind, hence the removal before the creation.
    TempDir() {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        path_ = fs::temp_directory_path() / (std::string("vozi_text_") + info->name());
        fs::remove_all(path_);
        fs::create_directories(path_);
    }
    // The error_code overload reports a failed removal instead of throwing; an exception that left
    // the destructor would end the whole test program.
    ~TempDir() {
        std::error_code ec;
        fs::remove_all(path_, ec);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    // Binary mode keeps line feeds as written on platforms that would turn them into two
    // characters. The stream is a temporary, so the file is flushed and closed when the statement
    // ends, before a test loads it.
    void Write(const std::string& name, const std::string& text) const {
        std::ofstream(path_ / name, std::ios::binary) << text;
    }
    std::string str() const { return path_.string(); }

private:
    fs::path path_;
};

// Every test builds its own table and leaves none behind, so the next user of the table
// reads the shipped asset as a new run would.
class TextTableTest : public ::testing::Test {
protected:
    // Runs once the locals of the test body are destroyed, so an AssetRoot has already put the
    // folder back when the table is reset.
    void TearDown() override { LocalizationManager::ResetForTests(std::nullopt); }
    static std::string Get(const std::string& key) {
        return LocalizationManager::GetInstance().GetValue(key);
    }
};

// A "^" in a text stands for a line break, so "Two^lines" comes back with a line feed in it.
// Spaces count on both sides of the "=": "spaced = padded " is found under "spaced " and not under
// "spaced".
TEST_F(TextTableTest, LinesAreSplitIntoKeyAndValue) {
    LocalizationManager::ResetForTests(
        "plain=Hello\n"
        "break=Two^lines\n"
        "a=b=c\n"
        "cr=kept\r\n"
        "empty=\n"
        "Case=Upper\n"
        "spaced = padded \n");
    struct Case {
        const char* key;
        const char* expect;
    };
    const Case cases[] = {
        {"plain", "Hello"},
        {"break", "Two\nlines"},
        {"break", "Two\nlines"},  // a lookup leaves the table as it was
        {"a", "b"},               // the value ends at the next "="
        {"cr", "kept\r"},         // nothing is trimmed
        {"empty", ""},
        {"Case", "Upper"},
        {"case", ""},  // keys are matched exactly
        {"spaced ", " padded "},
        {"spaced", ""},
        {"missing", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(Get(c.key), c.expect) << "key \"" << c.key << "\"";
    // GetValue returns "" for an empty text and for an absent key alike, so HasKey is what tells
    // the two apart.
    EXPECT_TRUE(LocalizationManager::GetInstance().HasKey("empty"));
    EXPECT_FALSE(LocalizationManager::GetInstance().HasKey("missing"));
    EXPECT_EQ(LocalizationManager::GetInstance().language, "English");
}

TEST_F(TextTableTest, BrokenLinesAreSkippedWithOneLogLineEachAndTheRestLoads) {
    // Listens before the table is set, because the messages come from reading it.
    engine::LogCapture log;
    LocalizationManager::ResetForTests(
        "good=first\n"                // 1
        "no equals here\n"            // 2
        "=orphan\n"                   // 3
        "good=second\n"               // 4
        "later=3\n"                   // 5
        "\n"                          // 6
        "last=no line feed");         // 7
    EXPECT_EQ(Get("good"), "first");  // a repeated key keeps its first text
    EXPECT_EQ(Get("later"), "3");
    EXPECT_EQ(Get("last"), "no line feed");
    // The line "=orphan" must not get in under an empty key.
    EXPECT_FALSE(LocalizationManager::GetInstance().HasKey(""));

    ASSERT_EQ(log.Lines().size(), 4u);
    EXPECT_NE(log.Lines()[0].find("line 2"), std::string::npos) << log.Lines()[0];
    EXPECT_NE(log.Lines()[1].find("line 3"), std::string::npos) << log.Lines()[1];
    EXPECT_NE(log.Lines()[2].find("line 4"), std::string::npos) << log.Lines()[2];
    EXPECT_NE(log.Lines()[2].find("\"good\""), std::string::npos) << log.Lines()[2];
    EXPECT_NE(log.Lines()[2].find("line 1"), std::string::npos) << log.Lines()[2];
    EXPECT_NE(log.Lines()[3].find("line 6"), std::string::npos) << log.Lines()[3];
}

// Four ways to end up with no usable line at all. Such a table answers a lookup with the key
// itself, unlike a table with at least one good line, where an absent key gives "".
TEST_F(TextTableTest, AnEmptyOrUnreadableTableIsLoggedAndLabelsShowTheirKeys) {
    struct Case {
        const char* name;
        std::function<void(const TempDir&)> make;
    };
    const Case cases[] = {
        {"empty", [](const TempDir& d) { d.Write("English", ""); }},
        {"only broken lines", [](const TempDir& d) { d.Write("English", "no equals\n=orphan\n"); }},
        {"missing", [](const TempDir&) {}},
        {"a directory", [](const TempDir& d) { fs::create_directories(fs::path(d.str()) / "English"); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The folder has the same path in each round. That works because the previous round's
        // object is destroyed at the end of the loop body, before this one is built.
        TempDir dir;
        c.make(dir);
        AssetRoot root(dir.str());
        engine::LogCapture log;
        LocalizationManager::ResetForTests(std::nullopt);
        EXPECT_EQ(Get("tap_to_start"), "tap_to_start");
        // The check can fail with nothing logged at all, so the message must not call back() on an
        // empty list.
        EXPECT_TRUE(log.Contains("labels show their keys"))
            << (log.Lines().empty() ? "" : log.Lines().back());
    }
}

TEST_F(TextTableTest, FinalLineFeedEndsTheLastLineQuietly) {
    engine::LogCapture log;
    LocalizationManager::ResetForTests("a=1\nb=2\n");
    EXPECT_EQ(Get("b"), "2");
    EXPECT_TRUE(log.Lines().empty());
}

// The same fallback with an engine running; here the log has to name the asset that could not be
// read.
TEST_F(TextTableTest, MissingAssetGivesALogLineAndLabelsThatShowTheirKeys) {
    engine::Engine eng;
    TempDir dir;
    AssetRoot root(dir.str());
    engine::LogCapture log;
    LocalizationManager::ResetForTests(std::nullopt);
    EXPECT_EQ(Get("tap_to_start"), "tap_to_start");
    EXPECT_TRUE(log.Contains("English"));
}

TEST_F(TextTableTest, DeviceLanguageIsIgnored) {
    engine::EngineConfig config;
    // The phone goes into the config before the engine is built from it, so the engine has the
    // Japanese device from its start.
    config.services.app = std::make_shared<JapanesePhone>();
    engine::Engine eng(config);
    TempDir dir;
    // Both files are there, so getting "Hello" shows a choice of English and not a fallback for
    // want of a Japanese table.
    dir.Write("English", "greeting=Hello\n");
    dir.Write("Japanese", "greeting=Konnichiwa\n");
    AssetRoot root(dir.str());
    LocalizationManager::ResetForTests(std::nullopt);
    EXPECT_EQ(Get("greeting"), "Hello");
    EXPECT_EQ(LocalizationManager::GetInstance().language, "English");
}

// ---- labels ------------------------------------------------------------------------------------

constexpr const char* kLabelTable =
    "stage=Stage\n"
    "world=World\n"
    "try_next_speed=Try faster\n"
    "has_max_speed=Top speed\n"
    "tap_to_continue=Tap to continue\n"
    "tap_tutorial=Tap to roll^Tap to turn\n";

class LabelTest : public TextTableTest {
protected:
    // Gives this table to tests that build a label by hand; the inherited TearDown drops it again.
    void SetUp() override { LocalizationManager::ResetForTests(std::string(kLabelTable)); }
};

// Builds a label that the scene gave "scene text", runs its Start and returns what it shows, with
// the labels' table as the run's text table.
std::string Fill(engine::Engine& run, const std::string& key, const std::string& special,
                 const std::string& name = "Label") {
    LocalizationManager::ResetForTests(std::string(kLabelTable));
    auto* go = engine::GameObject::Create(name);
    auto* label = go->AddComponent<engine::Text>();
    // A marker that tells a label left alone ("scene text") from one that was emptied ("").
    label->text = "scene text";
    auto* loc = go->AddComponent<LocalizationText>();
    // Key and format have to be in place before the frame below, because the component reads them
    // when it starts.
    loc->key = key;
    loc->specialString = special;
    // Start runs within this first frame; until then the label still shows the scene's text.
    run.Frame(1 / 60.f);
    return label->text;
}

// Four levels make a stage and the fourth shows as X. Level 6 gives (6 - 1) / 4 + 1 = 2 and (6 -
// 1) % 4 + 1 = 2, so "2 - 2"; level 8 gives stage 2 and place 4, so "2 - X". A missing level reads
// as level 1. 1000 and 2000 follow another form: the thousands, then 0, with one space after the
// text instead of two.
TEST_F(LabelTest, LevelNumberFollowsTheText) {
    struct Case {
        std::optional<int> level;
        const char* expect;
    };
    const Case cases[] = {
        {std::nullopt, "Stage  1 - 1"},
        {1, "Stage  1 - 1"},
        {4, "Stage  1 - X"},
        {6, "Stage  2 - 2"},
        {8, "Stage  2 - X"},
        {15, "Stage  4 - 3"},
        {1000, "Stage 1 - 0"},
        {2000, "Stage 2 - 0"},
    };
    for (const auto& c : cases) {
        engine::Engine run;  // a store of its own for each level
        // Nothing is written for nullopt, so the first case meets a store that lacks the key, not
        // one that holds a zero.
        if (c.level) run.store().SetInt("levelNum", *c.level);
        EXPECT_EQ(Fill(run, "stage", "levelNum"), c.expect)
            << "levelNum " << (c.level ? std::to_string(*c.level) : "missing");
    }
}

// The special string picks how a label is filled. The speed label changes its text from speed
// level 3 on, and the continue label shows the tutorial text on level 1 or with no level saved.
// For num_behind the special string is cut at "^" and the second piece is added after a space: "x
// num_behind y^B^C" gives "World B". An absent key empties the label, while an unknown format
// leaves it untouched.
TEST_F(LabelTest, SpecialFormats) {
    struct Case {
        const char* name;
        const char* key;
        const char* special;
        std::optional<int> level;
        std::optional<int> speedLevel;
        const char* expect;
    };
    const Case cases[] = {
        {"plain", "world", "", std::nullopt, std::nullopt, "World"},
        {"plain N", "world", "N", std::nullopt, std::nullopt, "World"},
        {"missing key empties the label", "nowhere", "", std::nullopt, std::nullopt, ""},
        {"speed missing", "try_next_speed", "try_next_speed", std::nullopt, std::nullopt, "Try faster"},
        {"speed 2", "try_next_speed", "try_next_speed", std::nullopt, 2, "Try faster"},
        {"speed 3", "try_next_speed", "try_next_speed", std::nullopt, 3, "Top speed"},
        {"speed 7", "try_next_speed", "try_next_speed", std::nullopt, 7, "Top speed"},
        {"continue, level missing", "tap_to_continue", "tap_to_continue", std::nullopt, std::nullopt,
         "Tap to roll\nTap to turn"},
        {"continue, level 1", "tap_to_continue", "tap_to_continue", 1, std::nullopt,
         "Tap to roll\nTap to turn"},
        {"continue, level 2", "tap_to_continue", "tap_to_continue", 2, std::nullopt, "Tap to continue"},
        {"continue, endless", "tap_to_continue", "tap_to_continue", 1000, std::nullopt, "Tap to continue"},
        {"suffix", "world", "num_behind^3", std::nullopt, std::nullopt, "World 3"},
        {"suffix inside other text", "world", "x num_behind y^B^C", std::nullopt, std::nullopt, "World B"},
        {"suffix without caret", "world", "num_behind", std::nullopt, std::nullopt, "World"},
        {"unknown format keeps the scene text", "world", "Bold", std::nullopt, std::nullopt, "scene text"},
    };
    for (const auto& c : cases) {
        engine::Engine run;
        if (c.level) run.store().SetInt("levelNum", *c.level);
        if (c.speedLevel) run.store().SetInt("voziSpeedLevel", *c.speedLevel);
        EXPECT_EQ(Fill(run, c.key, c.special), c.expect) << c.name;
    }
}

TEST_F(LabelTest, BrokenSceneSettingsAreReportedNotFatal) {
    engine::Engine eng;
    engine::LogCapture log;
    // The suffix is lacking, yet the label still gets its plain text; the log names the object so
    // that it can be found in the scene.
    EXPECT_EQ(Fill(eng, "world", "num_behind", "NoSuffix"), "World");
    EXPECT_TRUE(log.Contains("NoSuffix"));

    // This object has no Text to fill, and the frame must get through all the same. Its name
    // differs from the one above, so the earlier message cannot satisfy the check.
    engine::GameObject::Create("NoText")->AddComponent<LocalizationText>()->key = "world";
    eng.Frame(1 / 60.f);
    EXPECT_TRUE(log.Contains("NoText"));
}

TEST_F(LabelTest, FillsOnlyWhenItStarts) {
    engine::Engine eng;

    auto* go = engine::GameObject::Create("Label");
    auto* label = go->AddComponent<engine::Text>();
    auto* loc = go->AddComponent<LocalizationText>();
    loc->key = "world";
    eng.Frame(1 / 60.f);
    // Stands for game code that writes to the label after its Start; a component that filled it on
    // later frames would overwrite this with "World".
    label->text = "changed by a screen";
    eng.Frame(1 / 60.f);
    EXPECT_EQ(label->text, "changed by a screen");
}

// ---- the shipped table -------------------------------------------------------------------------

// Every key the game code looks up.
const char* const kCodeKeys[] = {
    "speed",
    "has_max_speed",
    "tap_tutorial",
    "tap_to_start",
    "energy_not_enough",
    "highest_score",
    "raffle_intro_title",
    "game_over_title",
    "game_finish_title",
    "has_video",
    "video_is_cold_down",
    "has_interstitial",
    "interstitial_is_cold_down",
    "star_rate_default_title",
    "star_rate_default_desc",
    "star_rate_1_title",
    "star_rate_1_desc",
    "star_rate_4_title",
    "star_rate_5_title",
    "star_rate_5_desc",
    "sure",
    "no",
    "tutorial_1",
    "tutorial_1a",
    "tutorial_2",
    "tutorial_4",
    "tutorial_1000",
    "tutorial_5",
    "tutorial_9",
    "tutorial_13",
    "tip",
    "next_tip",
    "got_it",
    "new_start",
    "unlock_zombies_enough",
    "unlock_zombies_not_enough",
    "stage_unreachable",
    "stage_cant_buy",
    "ok",
    "start",
    "stage_cant_buy_desc",
    "raffle_rest_time",
    "raffle_enter",
    "raffle_reveal_now",
    "raffle_reveal_desc",
    "raffle_entered_num",
    "raffle_processing",
    "raffle_winner_id",
    "raffle_you_are_the_winner",
    "raffle_good_luck_next_time",
    "raffle_confirm_to_enter",
    "raffle_btn_confirm_to_enter",
    "raffle_coin_instead",
    "raffle_not_enough",
    "raffle_btn_not_enough",
    "raffle_please_wait",
    "raffle_btn_please_wait",
    "raffle_dialog_get_reward",
    "raffle_btn_confirm_to_get_reward",
    "raffle_enter_completed",
    "raffle_btn_enter_completed",
    "raffle_your_id",
    "shop_buy_ask",
    "shop_btn_confirm",
    "shop_buy_not_enough",
    "shop_btn_not_enough",
};

// Keys of the labels that scene content carries (docs/text-table.md lists where each goes).
const char* const kLabelKeys[] = {
    "progress_not_saved",
    "stage_label",
    "endless",
    "choose_speed",
    "need_one_star",
    "need_two_stars",
    "energy",
    "tap_to_continue",
    "lives_left",
    "score",
    "speed_bonus",
    "life_bonus",
    "total_score",
    "zombies_earned",
    "ticket_earned",
    "try_again",
    "resume",
    "try_next_speed",
    "next_stage",
    "menu",
    "free_gift",
    "raffle_intro_desc",
    "raffle_intro_btn",
    "get_energy_title",
    "get_energy_desc",
    "close",
    "cancel",
    "hint_get_energy",
    "stage_select_title",
    "world",
    "stage_locked",
    "unlock",
    "need_stars",
    "new_start_desc",
    "stage_unreachable_desc",
    "hint_energy",
    "hint_star",
    "hint_ruzivo",
    "hint_raffle",
    "loading",
    "stars",
    "zombies",
    "raffle_title",
    "raffle_tab_draws",
    "raffle_tab_shop",
    "tickets",
    "coins",
    "raffle_total_prize",
    "raffle_new_user_title",
    "raffle_new_user_prize",
    "raffle_hour_title",
    "raffle_hour_prize",
    "raffle_day_title",
    "raffle_day_prize",
    "shop_title",
};

std::string ShippedText() {
    // Opened in binary so that a carriage return in the asset stays visible to the test. A file
    // that cannot be opened yields an empty string, which the caller checks for.
    std::ifstream in(fs::path(VOZI_SOURCE_ASSETS) / "English", std::ios::binary);
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// Reads the asset without the table's own loader, because the loader skips a bad line and goes on,
// whereas here one bad line has to fail.
TEST(ShippedTextTable, EveryLineIsOneKeyAndOneText) {
    const std::string text = ShippedText();
    ASSERT_FALSE(text.empty());
    EXPECT_EQ(text.find('\r'), std::string::npos) << "line feeds only";
    EXPECT_EQ(text.back(), '\n') << "the last line ends with a line feed";

    std::set<std::string> keys;
    std::istringstream lines(text);
    std::string line;
    int lineNo = 0;
    while (std::getline(lines, line)) {
        ++lineNo;
        const auto eq = line.find('=');
        // Stops the test at once, as the checks below have no meaning without a position for the
        // "=".
        ASSERT_NE(eq, std::string::npos) << "line " << lineNo << ": " << line;
        // The loader ends a text at a second "=", so "a=b=c" would show as "b" and lose the rest.
        EXPECT_EQ(line.find('=', eq + 1), std::string::npos)
            << "line " << lineNo << ": \"=\" inside the text";
        EXPECT_GT(eq, 0u) << "line " << lineNo << ": no key";
        // For "a=" the position is 1 and the size 2, so 2 < 2 fails and the empty text is
        // reported.
        EXPECT_LT(eq + 1, line.size()) << "line " << lineNo << ": no text";
        // insert returns false in second for a key already in the set; the loader would keep the
        // first text and drop this one.
        EXPECT_TRUE(keys.insert(line.substr(0, eq)).second) << "line " << lineNo << ": repeated key";
    }
}

TEST_F(TextTableTest, ShippedTableHoldsEveryKeyWithItsPlaceholders) {
    engine::Engine eng;
    AssetRoot root(VOZI_SOURCE_ASSETS);
    engine::LogCapture log;
    LocalizationManager::ResetForTests(std::nullopt);
    const auto& table = LocalizationManager::GetInstance();
    // The message is evaluated only when the check fails, and then the list has an entry, so
    // front() is valid.
    EXPECT_TRUE(log.Lines().empty()) << log.Lines().front();
    for (const char* key : kCodeKeys) EXPECT_TRUE(table.HasKey(key)) << key;
    for (const char* key : kLabelKeys) EXPECT_TRUE(table.HasKey(key)) << key;

    // Tells which marks a text must carry for the game to replace with values, such as the ticket
    // count for XXX in raffle_intro_title.
    struct Placeholders {
        const char* key;
        bool xxx;
        bool zzz;
    };
    const Placeholders filled[] = {
        {"raffle_intro_title", true, false},     {"stage_cant_buy_desc", true, true},
        {"raffle_entered_num", true, false},     {"raffle_dialog_get_reward", true, false},
        {"raffle_enter_completed", true, false}, {"shop_buy_ask", true, true},
    };
    for (const auto& p : filled) {
        const std::string value = table.GetValue(p.key);
        // Compares both ways: a mark that is expected must be there, and one that is not expected
        // must be absent, since it would stay visible to the player.
        EXPECT_EQ(value.find("XXX") != std::string::npos, p.xxx) << p.key;
        EXPECT_EQ(value.find("ZZZ") != std::string::npos, p.zzz) << p.key;
    }
}

}  // namespace
