// The level tutorials of the play screen: which level shows which, and how often.
#include <gtest/gtest.h>

#include "engine/Animator.h"
#include "engine/Time.h"
#include "scenarios/PlayWorld.h"
#include "ui/LocalizationManager.h"

namespace {

using scenarios::kClockStart;
using scenarios::Overlays;
using scenarios::PlayWorld;

// id does two jobs: it says whether a tutorial is expected, and it is the suffix of the animator
// state, of the text key and of the timestamp key. Level 1 with a star expects "Tutorial1a",
// "tutorial_1a" and "lastTutorialTs1a".
struct TutorialCase {
    int level;
    int stars;
    int64_t shownAgo;  // seconds since this level's tutorial last showed; -1 never
    const char* id;    // the tutorial shown, "" none
};

class TutorialTest : public testing::TestWithParam<TutorialCase> {};

TEST_P(TutorialTest, ALevelShowsItsTutorialAtMostEvery4800Seconds) {
    const TutorialCase& c = GetParam();
    // Stars add one fixed suffix whatever their number, so level 1 with 1 or 2 stars gives "1a".
    // This id is built even for levels without a tutorial, unlike c.id, which is then empty.
    const std::string id = std::to_string(c.level) + (c.stars ? "a" : "");
    std::map<std::string, std::string> text;
    if (c.shownAgo >= 0) text["lastTutorialTs" + id] = std::to_string(kClockStart - c.shownAgo);
    PlayWorld w({{"levelNum", c.level}, {"levelPassStar" + std::to_string(c.level), c.stars}}, text, 7,
                Overlays::AsShown);
    vozi::UiManager* ui = w.Ui();
    ASSERT_EQ(w.Shown(ui->TutorialCover), *c.id != 0);
    if (!*c.id) {
        // A level that shows nothing must leave the timestamp alone: {1, 1, 100} still reads
        // kClockStart - 100. Rewriting it on a skipped showing would keep pushing the next one
        // back.
        EXPECT_EQ(w.Text("lastTutorialTs" + id),
                  c.shownAgo >= 0 ? std::to_string(kClockStart - c.shownAgo) : "<none>");
        return;
    }
    EXPECT_EQ(ui->TutorialImg->GetComponent<engine::Animator>()->currentState(),
              std::string("Tutorial") + c.id);
    EXPECT_EQ(ui->TutorialTxt->text,
              vozi::LocalizationManager::GetInstance().GetValue(std::string("tutorial_") + c.id));
    EXPECT_EQ(w.Text(std::string("lastTutorialTs") + c.id), std::to_string(kClockStart));
    ASSERT_TRUE(w.Click("TutorialCover"));
    EXPECT_FALSE(w.Shown(ui->TutorialCover));
}

// The pair 4800 and 4801 for level 2 pins the bound as strict: exactly 4800 seconds is still too
// soon.
INSTANTIATE_TEST_SUITE_P(Levels, TutorialTest,
                         testing::Values(TutorialCase{1, 0, -1, "1"},
                                         TutorialCase{1, 0, 10, "1"},  // level 1 without a star: every time
                                         TutorialCase{1, 1, -1, "1a"}, TutorialCase{1, 1, 100, ""},
                                         TutorialCase{1, 2, 4801, "1a"}, TutorialCase{2, 0, -1, "2"},
                                         TutorialCase{2, 0, 4800, ""}, TutorialCase{2, 0, 4801, "2"},
                                         TutorialCase{2, 1, -1, ""}, TutorialCase{3, 0, -1, ""},
                                         TutorialCase{4, 0, -1, "4"}, TutorialCase{5, 0, -1, "5"},
                                         TutorialCase{6, 0, -1, ""}, TutorialCase{9, 0, -1, "9"},
                                         TutorialCase{13, 0, -1, "13"}, TutorialCase{1000, 0, -1, "1000"},
                                         TutorialCase{2000, 0, -1, ""}),
                         [](const testing::TestParamInfo<TutorialCase>& info) {
                             // gtest accepts only letters, digits and underscores in these names,
                             // and each must be unique, so -1 is spelled "never". The first case
                             // becomes level1_stars0_agonever.
                             const TutorialCase& c = info.param;
                             return "level" + std::to_string(c.level) + "_stars" + std::to_string(c.stars) +
                                    "_ago" +
                                    (c.shownAgo < 0 ? std::string("never") : std::to_string(c.shownAgo));
                         });

TEST(TutorialTest, EveryTutorialHasAPictureAndAText) {
    PlayWorld w({{"levelNum", 2}});
    auto* animator = w.Ui()->TutorialImg->GetComponent<engine::Animator>();
    // These are the non-empty ids of the table above; a tutorial added there belongs here too.
    for (const char* id : {"1", "1a", "2", "4", "1000", "5", "9", "13"}) {
        EXPECT_TRUE(animator->HasState(std::string("Tutorial") + id)) << id;
        EXPECT_FALSE(vozi::LocalizationManager::GetInstance().GetValue(std::string("tutorial_") + id).empty())
            << id;
    }
}

}  // namespace
