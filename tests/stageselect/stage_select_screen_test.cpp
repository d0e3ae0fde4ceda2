// The stage-select screen played headless through its real scene: level buttons and their unlock
// rules, purchases, the dialogs, the dimming layer, hints, tutorial pages, the introduction, the
// energy meter, the developer tap counter and the road into a level and back.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <set>

#include "ads/MediatedAdsManager.h"
#include "engine/Time.h"
#include "platform/InputTranslator.h"
#include "play/GameManager.h"
#include "play/UiManager.h"
#include "scenarios/StageWorld.h"
#include "stageselect/RoadController.h"

namespace {

using scenarios::StageWorld;
using Dims = std::vector<std::string>;

// An event's parameter as sent: whole numbers go as text with a trailing "_" ("4_").
std::string Param(const fakes::SentEvent& e, const std::string& name) {
    // Takes the first parameter of that name, so with a repeated name the later ones go unseen. A
    // number is rendered by std::to_string with no underscore; the trailing "_" that the tests
    // expect is part of the text that was sent.
    for (const auto& p : e.params)
        if (p.name == name) return p.isNumber ? std::to_string(p.number) : p.text;
    return "<none>";
}

// ---- level buttons -----------------------------------------------------------------------------

struct StatusCase {
    // Also the source of the test's name, so it needs to be unique among the cases and hold
    // letters, digits and spaces only; spaces are turned into underscores below.
    const char* what;
    // Handed to the StageWorld constructor, so the values are stored before the buttons take their
    // status. A key left out differs from a key stored as 0: a stored levelPassStar of 0 marks an
    // open level without stars.
    std::map<std::string, int> saved;
    // Levels that a case leaves out are simply not checked, so a change to their status passes
    // unnoticed. Ids of 1000, 2000, 3000 and 4000 are the endless levels of worlds 1 to 4.
    std::map<int, std::string> expected;  // level -> status
};

// Holds no state; each case builds its own StageWorld in the test body, so one case's progress
// can't reach the next.
class LevelStatusTest : public testing::TestWithParam<StatusCase> {};

// The loop uses EXPECT with the level in the message, so one run reports each wrong level of a
// case instead of stopping at the first.
TEST_P(LevelStatusTest, EachButtonTakesTheStatusOfItsLevel) {
    StageWorld w(GetParam().saved);
    for (const auto& [level, status] : GetParam().expected)
        EXPECT_EQ(w.Status(level), status) << "level " << level;
}

// Two rules show here. Ordinary levels open when their own levelPassStar key is stored, even as 0:
// level 5 is LOCKED at seven stars and ENABLE at fourteen because that case stores levelPassStar5.
// Levels 4, 8, 12 and the endless ones go by the star total in steps of 7: 7 stars make 4 and 1000
// buyable, 14 add 8 and 2000, while 12 and 3000 still refuse. In the last case levelPassStar4
// alone opens level 4, and 1000 beside it stays closed.
INSTANTIATE_TEST_SUITE_P(
    Progress, LevelStatusTest,
    testing::Values(StatusCase{"empty",
                               {},
                               {{1, "ENABLE"},
                                {2, "LOCKED"},
                                {3, "LOCKED"},
                                {4, "CAN_NOT_BUY"},
                                {1000, "CAN_NOT_BUY"},
                                {5, "LOCKED"},
                                {8, "CAN_NOT_BUY"},
                                {2000, "CAN_NOT_BUY"},
                                {13, "LOCKED"},
                                {4000, "CAN_NOT_BUY"}}},
                    StatusCase{
                        "seven stars",
                        {{"starNum", 7}, {"levelPassStar1", 3}, {"levelPassStar2", 3}, {"levelPassStar3", 1}},
                        {{2, "ENABLE"},
                         {3, "ENABLE"},
                         {4, "CAN_BUY"},
                         {1000, "CAN_BUY"},
                         {5, "LOCKED"},
                         {8, "CAN_NOT_BUY"}}},
                    StatusCase{"fourteen stars",
                               {{"starNum", 14}, {"levelPassStar5", 0}},
                               {{4, "CAN_BUY"},
                                {1000, "CAN_BUY"},
                                {5, "ENABLE"},
                                {8, "CAN_BUY"},
                                {2000, "CAN_BUY"},
                                {12, "CAN_NOT_BUY"},
                                {3000, "CAN_NOT_BUY"}}},
                    StatusCase{"developer",
                               {{"isDeveloper", 1}},
                               {{1, "ENABLE"},
                                {2, "ENABLE"},
                                {4, "ENABLE"},
                                {1000, "ENABLE"},
                                {16, "ENABLE"},
                                {4000, "ENABLE"}}},
                    StatusCase{"bought", {{"levelPassStar4", 0}}, {{4, "ENABLE"}, {1000, "CAN_NOT_BUY"}}}),
    [](const testing::TestParamInfo<StatusCase>& i) {
        // GoogleTest accepts only letters, digits and underscores in a parameterised test's name,
        // so "seven stars" becomes "seven_stars". A dash or a dot in a case's text would pass
        // through unchanged and be rejected.
        std::string n = i.param.what;
        for (char& ch : n)
            if (ch == ' ') ch = '_';
        return n;
    });

// Starts from a store without progress and checks one button of each look, then the counters. The
// buttons are found by path, so renaming an object in the scene breaks these checks.
TEST(StageSelectButtonsTest, EmptyProgressDressesTheButtons) {
    StageWorld w;
    // The screen records its own scene number on loading; the play scene writes 2 under the same
    // key, as the road test at the end shows.
    EXPECT_EQ(w.Int("lastScene"), 1);
    EXPECT_EQ(w.TextAt("StageSelectBtn1/TitleTxt"), "1 - 1");
    EXPECT_FALSE(w.Shown("StageSelectBtn1/LockIcon"));
    // Locked: the lock and the grey cover, no title.
    EXPECT_TRUE(w.Shown("StageSelectBtn2/LockIcon"));
    EXPECT_TRUE(w.Shown("StageSelectBtn2/AnnounceBg"));
    EXPECT_FALSE(w.Shown("StageSelectBtn2/UnlockDescView"));
    EXPECT_EQ(w.TextAt("StageSelectBtn2/TitleTxt"), "");
    // Not buyable yet: the price and the requirement, no lock.
    EXPECT_FALSE(w.Shown("StageSelectBtn4/LockIcon"));
    EXPECT_TRUE(w.Shown("StageSelectBtn4/NeedStarLvlView"));
    EXPECT_EQ(w.TextAt("StageSelectBtn4/UnlockDescView/UnlockRuzivosNumTxt"), "x 20");
    // The requirement grows by 7 stars a world, so world 1 asks for 7 and world 4 for 4 * 7 = 28.
    // The price rises by 10 a world: 20 here, 30 in world 2 and 40 in world 3.
    EXPECT_EQ(w.TextAt("StageSelectBtn4/NeedStarLvlView/NeesStarsLvlNumTxt"), "lv. 7");
    EXPECT_EQ(w.TextAt("World2/StageSelectBtn2000/UnlockDescView/UnlockRuzivosNumTxt"), "x 30");
    EXPECT_EQ(w.TextAt("World4/StageSelectBtn4000/NeedStarLvlView/NeesStarsLvlNumTxt"), "lv. 28");
    // Eyes by world; endless levels purple.
    EXPECT_EQ(w.Btn(1)->EyeColor->sprite, "eye_blue");
    EXPECT_EQ(w.Btn(6)->EyeColor->sprite, "eye_green");
    EXPECT_EQ(w.Btn(10)->EyeColor->sprite, "eye_red");
    EXPECT_EQ(w.Btn(14)->EyeColor->sprite, "eye_yellow");
    // Level 3000 stands in world 3, whose ordinary level 10 has a red eye above, so the endless
    // colour has to win over the world's.
    EXPECT_EQ(w.Btn(3000)->EyeColor->sprite, "eye_purple");
    EXPECT_TRUE(w.Shown("StageSelectBtn1000/EndlessView"));
    EXPECT_FALSE(w.Shown("StageSelectBtn3/EndlessView"));
    // The counters.
    EXPECT_EQ(w.C()->EnergyNumTxt->text, "9 / 9");
    // A full meter has nothing to wait for, so the countdown is empty, not "00:00" or "05:00".
    EXPECT_EQ(w.C()->EnergyTimerTxt->text, "");
    EXPECT_EQ(w.C()->StarsNumTxt->text, "lv. 0");
    EXPECT_EQ(w.C()->RuzivosNumTxt->text, "0");
}

TEST(StageSelectButtonsTest, TitlesStarsAndRequirementColours) {
    // The star total is stored apart from the stars of each level: the levels here add up to 6
    // while starNum says 7. It is starNum that decides whether 1000 can be bought.
    StageWorld w({{"starNum", 7}, {"levelPassStar1", 2}, {"levelPassStar2", 3}, {"levelPassStar4", 1}});
    EXPECT_EQ(w.TextAt("StageSelectBtn4/TitleTxt"), "1 - X");
    EXPECT_EQ(w.TextAt("StageSelectBtn1000/TitleTxt"), "1 - 0");  // buyable: the title stays
    EXPECT_EQ(w.TextAt("StageSelectBtn2000/TitleTxt"), "");       // below the requirement: emptied
    // Indexed by star position, not by the number earned: the first star has its own colour,
    // whether the level has one star or three.
    const engine::Color earned[] = {engine::Color::Bytes(255, 229, 30, 238),
                                    engine::Color::Bytes(251, 153, 0, 238),
                                    engine::Color::Bytes(255, 75, 0, 238)};
    vozi::StageSelectBtn* two = w.Btn(2);
    vozi::StageSelectBtn* one = w.Btn(1);
    const engine::Ref<engine::GameObject> stars2[] = {two->Star1, two->Star2, two->Star3};
    const engine::Ref<engine::GameObject> stars1[] = {one->Star1, one->Star2, one->Star3};
    // Level 2 has all three stars, so each must show both its colour and the shadow offset of an
    // earned star.
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(stars2[i]->GetComponent<engine::Text>()->color, earned[i]) << "star " << i + 1;
        EXPECT_EQ(stars2[i]->GetComponent<engine::Shadow>()->effectDistance, (engine::Vector2{0, -2}));
    }
    // Level 1 has two stars, which puts the edge between index 1, coloured, and index 2, not
    // coloured.
    EXPECT_EQ(stars1[1]->GetComponent<engine::Text>()->color, earned[1]);
    EXPECT_NE(stars1[2]->GetComponent<engine::Text>()->color, earned[2]);  // the third not earned
    EXPECT_EQ(w.Btn(1000)->NeesStarsLvlNumTxt->color,
              engine::Color::Bytes(128, 128, 128, 255));                     // CAN_BUY: grey
    // Level 8 needs 14 stars and the store has 7, so its requirement stays white to stand out,
    // while the requirement already met on 1000 turns grey.
    EXPECT_EQ(w.Btn(8)->NeesStarsLvlNumTxt->color, engine::Color::White());  // CAN_NOT_BUY
}

// One stored best score and the look it must give; the two crowns exclude each other in the cases
// below.
struct CrownCase {
    int best;
    bool crown1, crown2;
    // Shrinks once the score needs a sixth digit, so that the longer number still has room.
    int fontSize;
};
class EndlessCrownTest : public testing::TestWithParam<CrownCase> {};

// Only the high score is stored, so level 2000 is itself not yet buyable; the crown and the score
// are set all the same.
TEST_P(EndlessCrownTest, BestScoreChoosesTheCrownAndTheFontSize) {
    const CrownCase c = GetParam();
    StageWorld w({{"highScore2000", c.best}});
    vozi::StageSelectBtn* b = w.Btn(2000);
    EXPECT_EQ(StageWorld::Shown(b->EndlessCrownImg1), c.crown1);
    EXPECT_EQ(StageWorld::Shown(b->EndlessCrownImg2), c.crown2);
    EXPECT_EQ(b->EndlessHighScoreTxt->fontSize, c.fontSize);
    EXPECT_EQ(b->EndlessHighScoreTxt->text, std::to_string(c.best));
}

// The values sit on both sides of each threshold: 9999 and 10000 for the change of crown, 99999
// and 100000 for the change from size 32 to 29. A comparison that is off by one fails on exactly
// one of a pair.
INSTANTIATE_TEST_SUITE_P(Scores, EndlessCrownTest,
                         testing::Values(CrownCase{0, true, false, 32}, CrownCase{9999, true, false, 32},
                                         CrownCase{10000, false, true, 32}, CrownCase{99999, false, true, 32},
                                         CrownCase{100000, false, true, 29}));

// LevelLeadTo takes the world first and the road segment second, and gives the level whose state
// lights that segment. Segment 5 of world 2 gives 9, the first level past that world's own.
TEST(StageSelectButtonsTest, RoadSegmentsLightTowardsOpenLevels) {
    EXPECT_EQ(vozi::RoadController::LevelLeadTo(1, 1), 1);
    EXPECT_EQ(vozi::RoadController::LevelLeadTo(2, 5), 9);
    EXPECT_EQ(vozi::RoadController::LevelLeadTo(3, 3), 10);
    EXPECT_EQ(vozi::RoadController::LevelLeadTo(3, 4), 11);
    // A segment that the world doesn't have gives 0, which is no level's number.
    EXPECT_EQ(vozi::RoadController::LevelLeadTo(1, 7), 0);
    // Level 9 is open with its key stored as 0, and level 2 with one star. Having passed level 2
    // does not light the road to level 3, because no levelPassStar3 is stored.
    StageWorld w({{"levelPassStar9", 0}, {"levelPassStar2", 1}});
    // Looks the segment up by its full path, since names such as Road1 are used in more than one
    // world and a bare name would be ambiguous.
    auto colour = [&](const std::string& path) {
        return engine::GameObject::FindByPath(path)->GetComponent<engine::Image>()->color;
    };
    EXPECT_EQ(colour("World1/Road1"), vozi::RoadController::kLit);  // level 1: always
    EXPECT_EQ(colour("World1/Road2"), vozi::RoadController::kLit);
    EXPECT_EQ(colour("World1/Road3"), vozi::RoadController::kLit);  // level 2 open
    EXPECT_EQ(colour("World1/Road4"), vozi::RoadController::kDim);  // level 3 closed
    EXPECT_EQ(colour("World2/Road5"), vozi::RoadController::kLit);  // towards level 9
    EXPECT_EQ(colour("World2/Road1"), vozi::RoadController::kDim);  // level 5 closed
}

// ---- buying a level ----------------------------------------------------------------------------

TEST(StageSelectPurchaseTest, SevenStarsAndTwentyOneZombiesBuyTheFourthLevel) {
    // Just one zombie above the price of 20, the smallest balance that brings the offer; the next
    // test covers exactly 20.
    StageWorld w({{"starNum", 7}, {"zombiesNum", 21}});
    vozi::StageSelectController* c = w.C();
    ASSERT_TRUE(w.Click("StageSelectBtn4"));
    EXPECT_TRUE(StageWorld::Shown(c->DialogMsg));
    EXPECT_EQ(c->DialogMsgKey, "unlock_zombies_enough");
    EXPECT_EQ(c->MsgTitleTxt->text, "Unlock this stage?");
    EXPECT_EQ(c->MsgContentRuzivoCostTxt->text, "- 20");
    EXPECT_TRUE(StageWorld::Shown(c->DialogMsgCancelBtn));
    EXPECT_TRUE(StageWorld::Shown(c->DialogMsgRuzivoCostView));
    EXPECT_FALSE(StageWorld::Shown(c->DialogMsgLevelCantBuyView));
    EXPECT_EQ(w.TextAt("DialogMsgConfirmBtn/Txt"), "OK");
    // The names ending in 2 are the dimmed pieces over each area and those ending in 1 their lit
    // counterparts. A dialog lights no area, so each piece here ends in 2 beside the common "All".
    EXPECT_EQ(w.DimShown(), (Dims{"All", "Energy2", "Star2", "Ruzivo2", "Left2", "Right2"}));
    ASSERT_EQ(w.Events("SelectStage_EnoughZ").size(), 1u);
    EXPECT_EQ(Param(w.Events("SelectStage_EnoughZ")[0], "stageNum"), "4_");

    ASSERT_TRUE(w.Click("DialogMsgConfirmBtn"));
    // The price is taken on confirmation: 21 - 20 leaves 1, in the store and on the counter alike.
    EXPECT_EQ(w.Int("zombiesNum"), 1);
    EXPECT_EQ(c->RuzivosNumTxt->text, "1");
    // The purchase stores 0 stars instead of leaving the key out, and that stored 0 is what makes
    // the status ENABLE.
    EXPECT_EQ(w.Int("levelPassStar4"), 0);
    EXPECT_EQ(w.Status(4), "ENABLE");
    EXPECT_FALSE(w.Shown("StageSelectBtn4/UnlockDescView"));
    EXPECT_FALSE(StageWorld::Shown(c->DialogMsg));
    EXPECT_TRUE(w.DimShown().empty());
    ASSERT_EQ(w.Events("UnlockStage").size(), 1u);
    EXPECT_EQ(Param(w.Events("UnlockStage")[0], "StageNum"), "4_");
    // Open at once, without stars: a press enters it.
    ASSERT_TRUE(w.Click("StageSelectBtn4"));
    // The scene changes about a second after the press, between 0.9 and 1.1 seconds as the road
    // test measures, so a shorter run would still find the map.
    w.Run(1.1);
    EXPECT_EQ(w.Int("levelNum"), 4);
    EXPECT_EQ(w.eng->activeScene(), 2);
}

// The offer asks for more than the price, not for as much: 20 zombies against a price of 20 get
// the refusal, 21 get the offer.
TEST(StageSelectPurchaseTest, ExactlyThePriceIsNotEnoughForTheOffer) {
    StageWorld w({{"starNum", 7}, {"zombiesNum", 20}});
    vozi::StageSelectController* c = w.C();
    ASSERT_TRUE(w.Click("StageSelectBtn1000"));
    EXPECT_EQ(c->DialogMsgKey, "unlock_zombies_not_enough");
    EXPECT_EQ(c->MsgTitleTxt->text, "Not enough zombies");
    EXPECT_EQ(c->MsgContentRuzivoCostTxt->text, "- 20");
    EXPECT_FALSE(StageWorld::Shown(c->DialogMsgCancelBtn));
    EXPECT_EQ(w.Events("SelectStage_NotEnoughZ").size(), 1u);
    // The same confirm control that pays in the offer only closes the dialog here; the balance and
    // the status must come through untouched.
    ASSERT_TRUE(w.Click("DialogMsgConfirmBtn"));
    EXPECT_EQ(w.Int("zombiesNum"), 20);
    EXPECT_EQ(w.Status(1000), "CAN_BUY");
    EXPECT_FALSE(StageWorld::Shown(c->DialogMsg));
}

// The balance is looked at twice, once to choose the dialog and again on confirmation. Paying on
// the strength of the first look would take 20 from 19 and leave a negative balance.
TEST(StageSelectPurchaseTest, ABalanceThatDroppedBeforeTheConfirmationPaysNothing) {
    StageWorld w({{"starNum", 7}, {"zombiesNum", 21}});
    vozi::StageSelectController* c = w.C();
    ASSERT_TRUE(w.Click("StageSelectBtn4"));
    // Writes to the store behind the open dialog, which was shown for 21 zombies.
    w.store->SetInt("zombiesNum", 19);
    ASSERT_TRUE(w.Click("DialogMsgConfirmBtn"));
    EXPECT_EQ(w.Int("zombiesNum"), 19);
    // What is read back differs from 0, the value a finished purchase stores, so this tells "not
    // bought" apart from "bought, no stars yet".
    EXPECT_EQ(w.Int("levelPassStar4"), -12345);
    EXPECT_EQ(w.Status(4), "CAN_BUY");
    // A refused payment still closes the dialog and lifts the dimming, so the player isn't left on
    // an offer that can't go through.
    EXPECT_FALSE(StageWorld::Shown(c->DialogMsg));
    EXPECT_TRUE(w.DimShown().empty());
    EXPECT_TRUE(w.Events("UnlockStage").empty());
}

// The balance of 50 would easily cover the price, so only the cancel control can be the reason
// that nothing is paid.
TEST(StageSelectPurchaseTest, CancellingTheOfferPaysNothing) {
    StageWorld w({{"starNum", 7}, {"zombiesNum", 50}});
    ASSERT_TRUE(w.Click("StageSelectBtn4"));
    ASSERT_TRUE(w.Click("DialogMsgCancelBtn"));
    EXPECT_EQ(w.Int("zombiesNum"), 50);
    EXPECT_EQ(w.Status(4), "CAN_BUY");
    EXPECT_FALSE(StageWorld::Shown(w.C()->DialogMsg));
}

TEST(StageSelectPurchaseTest, FourteenStarsPriceWorldTwoAtThirtyAndExplainWorldThree) {
    // Fourteen stars put both world 1 and world 2 on sale, and 31 zombies are one more than the
    // world 2 price of 30.
    StageWorld w({{"starNum", 14}, {"zombiesNum", 31}});
    vozi::StageSelectController* c = w.C();
    EXPECT_EQ(w.TextAt("StageSelectBtn8/UnlockDescView/UnlockRuzivosNumTxt"), "x 30");
    EXPECT_EQ(w.TextAt("StageSelectBtn4/UnlockDescView/UnlockRuzivosNumTxt"), "x 20");
    ASSERT_TRUE(w.Click("World2/StageSelectBtn2000"));
    EXPECT_EQ(c->DialogMsgKey, "unlock_zombies_enough");
    EXPECT_EQ(c->MsgContentRuzivoCostTxt->text, "- 30");
    ASSERT_TRUE(w.Click("DialogMsgConfirmBtn"));
    EXPECT_EQ(w.Int("zombiesNum"), 1);
    EXPECT_EQ(w.Int("levelPassStar2000"), 0);

    // This press needs the first dialog to be closed by the confirmation above; while a dialog is
    // open the dimming covers the map and would take the press.
    ASSERT_TRUE(w.Click("StageSelectBtn12"));
    EXPECT_EQ(c->DialogMsgKey, "stage_cant_buy");
    EXPECT_EQ(c->MsgTitleTxt->text, "More stars needed");
    EXPECT_TRUE(StageWorld::Shown(c->DialogMsgLevelCantBuyView));
    EXPECT_FALSE(StageWorld::Shown(c->DialogMsgRuzivoCostView));
    EXPECT_EQ(c->ExampleStarTxt->text, "lv. 21");
    EXPECT_EQ(c->ExampleRuzivoTxt->text, "x 40");
    // Both numbers are filled into the text: world 3 needs 3 * 7 = 21 stars and then costs 40.
    // They must agree with the two example labels above.
    EXPECT_EQ(c->CantBuyDesc->text, "Earn 21 stars in total,\nthen unlock it for 40 zombies.");
    EXPECT_EQ(w.Events("SelectStage_NotEnoughLvl").size(), 1u);
}

TEST(StageSelectPurchaseTest, ALockedLevelExplainsItself) {
    StageWorld w;
    vozi::StageSelectController* c = w.C();
    // Presses the lock, a child of the button, so the press has to find its way up to the button
    // that handles it.
    ASSERT_TRUE(w.Click("StageSelectBtn3/LockIcon"));
    EXPECT_EQ(c->DialogMsgKey, "stage_unreachable");
    EXPECT_TRUE(StageWorld::Shown(c->DialogMsgLevelUnreachableView));
    EXPECT_FALSE(StageWorld::Shown(c->DialogMsgCancelBtn));
    EXPECT_EQ(w.Events("SelectStage_Unreachable").size(), 1u);
    // Compares the whole list of calls, so a second vibration would fail here as well as a wrong
    // length.
    EXPECT_EQ(w.vibration->calls, std::vector<int>{60});
    // A press on the dimmed map closes the dialog too.
    w.PressAt({360, 100});
    EXPECT_FALSE(StageWorld::Shown(c->DialogMsg));
    EXPECT_NE(w.eng->activeScene(), 2);
}

TEST(StageSelectPurchaseTest, TheMessageDialogsControlsStandCentred) {
    StageWorld w({{"zombiesNum", 50}});
    vozi::StageSelectController* c = w.C();
    // One dialog after another without closing, as a dialog may follow another.
    const std::pair<const char*, bool> dialogs[] = {
        {"unlock_zombies_enough", true}, {"stage_unreachable", false},
        {"unlock_zombies_enough", true}, {"new_start", false},
        {"stage_cant_buy", false},       {"unlock_zombies_not_enough", false}};
    for (const auto& [key, cancel] : dialogs) {
        SCOPED_TRACE(key);
        // Called directly, without a press on a level, because only the placing of the controls is
        // of interest here and not what they do.
        c->DialogMsgShow(key, cancel);
        w.Frames(1);
        // The dialog's own centre is the reference, not the screen's, so the check holds wherever
        // the dialog stands.
        const float middle = c->DialogMsg->GetComponent<engine::RectTransform>()->WorldRect().center().x;
        const engine::Rect confirm =
            c->DialogMsgConfirmBtn->GetComponent<engine::RectTransform>()->WorldRect();
        // ASSERT and not EXPECT, since the two kinds of dialog are measured differently below.
        ASSERT_EQ(StageWorld::Shown(c->DialogMsgCancelBtn), cancel);
        if (!cancel) {
            EXPECT_NEAR(confirm.center().x, middle, 0.5f) << "a lone confirm control stands in the middle";
            continue;
        }
        const engine::Rect back = c->DialogMsgCancelBtn->GetComponent<engine::RectTransform>()->WorldRect();
        // The pair counts as centred when the midpoint between the two centres lies on the
        // dialog's middle; neither control has to be there itself.
        EXPECT_NEAR((back.center().x + confirm.center().x) / 2, middle, 0.5f);
        EXPECT_LT(back.x + back.width, confirm.x) << "cancel on the left, apart from confirm";
    }
}

// ---- dimming, hints and tutorial pages ---------------------------------------------------------

TEST(StageSelectOverlaysTest, TheDimmingLayerLightsOneAreaPerType) {
    StageWorld w;
    vozi::StageSelectController* c = w.C();
    // The rows are applied one after another to the same controller, so their order is part of the
    // test. "SOMETHING" is no known type and must leave the layer as the row before set it; that
    // is why it repeats the raffle's areas. Moving it means changing its expected list.
    const std::pair<const char*, Dims> table[] = {
        {"DIALOG", {"All", "Energy2", "Star2", "Ruzivo2", "Left2", "Right2"}},
        {"ENERGY", {"All", "Energy1", "Star2", "Ruzivo2", "Left2", "Right2"}},
        {"STAR", {"All", "Energy2", "Star1", "Ruzivo2", "Left2", "Right2"}},
        {"RUZIVO", {"All", "Energy2", "Star2", "Ruzivo1", "Left2", "Right2"}},
        {"RAFFLE", {"All", "Energy2", "Star2", "Ruzivo2", "Left1", "Right2"}},
        {"SOMETHING", {"All", "Energy2", "Star2", "Ruzivo2", "Left1", "Right2"}},  // unchanged
        {"NORMAL", {}},
    };
    for (const auto& [type, shown] : table) {
        c->SetDarkBg(type);
        EXPECT_EQ(w.DimShown(), shown) << type;
    }
}

// The counters act as switches: the first press opens the hint, the next closes it. Only opening
// sends an event, which is why the count is still 1 after the second press.
TEST(StageSelectOverlaysTest, ACounterOpensItsHintAndASecondPressClosesIt) {
    StageWorld w;
    vozi::StageSelectController* c = w.C();
    ASSERT_TRUE(w.Click("StarView"));
    EXPECT_TRUE(StageWorld::Shown(c->HintStar));
    EXPECT_EQ(w.DimShown(), (Dims{"All", "Energy2", "Star1", "Ruzivo2", "Left2", "Right2"}));
    ASSERT_EQ(w.Events("ShowHint").size(), 1u);
    EXPECT_EQ(w.Events("ShowHint")[0].params[0].text, "STAR");
    ASSERT_TRUE(w.Click("StarView"));  // lit, so the press reaches the counter
    EXPECT_FALSE(StageWorld::Shown(c->HintStar));
    EXPECT_TRUE(w.DimShown().empty());
    EXPECT_EQ(w.Events("ShowHint").size(), 1u);
    // Another counter's hint replaces the first.
    ASSERT_TRUE(w.Click("RuzivoView"));
    // Not every hint replaces the one before: the raffle's leaves the zombie hint standing and
    // only moves the lit area to its own side.
    c->ShowHint("RAFFLE", true);
    EXPECT_TRUE(StageWorld::Shown(c->HintRaffle));
    EXPECT_TRUE(StageWorld::Shown(c->HintRuzivo));  // the raffle's hint leaves it
    EXPECT_EQ(w.DimShown(), (Dims{"All", "Energy2", "Star2", "Ruzivo2", "Left1", "Right2"}));
    c->ShowHint("ENERGY", true);
    // The energy hint, by contrast, clears both hints left open above.
    EXPECT_FALSE(StageWorld::Shown(c->HintRuzivo));
    EXPECT_FALSE(StageWorld::Shown(c->HintRaffle));
}

// The "+" beside the meter shows the get-energy hint: its text fits the meter, it lies over no
// control (measured on the screen), and a press anywhere outside it closes it with the dimming.
TEST(StageSelectOverlaysTest, TheGetEnergyHintFitsTheMeterCoversNoControlAndClosesWithTheRest) {
    // Strict comparisons, so rectangles that only share an edge don't count as overlapping: with
    // one ending at x = 10 and the next starting at x = 10, 10 < 10 is false.
    const auto overlap = [](const engine::Rect& a, const engine::Rect& b) {
        return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
    };
    // The two edges of the meter and one value just below full. Only 0 gives the "Out of energy"
    // text; a full meter of 9 still gets the question.
    const struct {
        int energy;
        const char* text;
    } cases[] = {
        {0, "Out of energy!\nTap here to get more."},
        {8, "Need more energy?\nTap here to get more."},
        {9, "Need more energy?\nTap here to get more."},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.energy);
        for (const char* press : {"map", "RaffleBtn"}) {
            SCOPED_TRACE(press);
            // A new world for each energy value and each way of closing, so that a hint left open
            // in one round can't influence the next.
            StageWorld w({{"energyNum", k.energy}});
            vozi::StageSelectController* c = w.C();
            ASSERT_TRUE(w.Click("EnergyPlusBtn"));
            ASSERT_TRUE(StageWorld::Shown(c->HintGetEnergy));
            EXPECT_EQ(c->HintGetEnergyTxt->text, k.text);
            const engine::Rect bubble = c->HintGetEnergy->GetComponent<engine::RectTransform>()->WorldRect();
            // Measured while the bubble is open, from the rectangles on the screen, so moving
            // either the bubble or a control in the scene can make this fail.
            for (const char* control :
                 {"RaffleBtn", "EnergyView", "EnergyPlusBtn", "StarView", "RuzivoView"}) {
                const engine::Rect r =
                    engine::GameObject::Find(control)->GetComponent<engine::RectTransform>()->WorldRect();
                EXPECT_FALSE(overlap(bubble, r)) << control;
            }
            // Wrapped in std::string because == between two char pointers would compare addresses,
            // not the letters.
            if (std::string(press) == "map") {
                w.PressAt({360, 100});
            } else {
                ASSERT_TRUE(w.Click("RaffleBtn"));
            }
            EXPECT_FALSE(StageWorld::Shown(c->HintGetEnergy));
            // Closing the get-energy hint by a press elsewhere must not open the dialog that the
            // hint leads to.
            EXPECT_FALSE(StageWorld::Shown(c->DialogReward));
            EXPECT_TRUE(w.DimShown().empty());
        }
    }
}

// At zero energy a press on the meter skips the usual hint and goes straight to the dialog that
// offers more.
TEST(StageSelectOverlaysTest, AnEmptyMeterOpensTheGetEnergyDialog) {
    StageWorld w({{"energyNum", 0}});
    vozi::StageSelectController* c = w.C();
    EXPECT_EQ(c->EnergyNumTxt->text, "0 / 9");
    // One whole interval of five minutes, the time to the next unit of energy.
    EXPECT_EQ(c->EnergyTimerTxt->text, "05:00");
    ASSERT_TRUE(w.Click("EnergyView"));
    EXPECT_FALSE(StageWorld::Shown(c->HintEnergy));
    EXPECT_TRUE(StageWorld::Shown(c->DialogReward));
    EXPECT_EQ(w.DimShown(), (Dims{"All", "Energy2", "Star2", "Ruzivo2", "Left2", "Right2"}));
    ASSERT_EQ(w.Events("DialogRewardShow").size(), 1u);
    EXPECT_EQ(Param(w.Events("DialogRewardShow")[0], "energyNum"), "0_");
    EXPECT_EQ(c->GetEnergyVideoBtnTxt->text, "Watch a video\nFull energy");
    // The colour of the label depends on whether a rewarded video is ready; this is the one for no
    // video, and the next test expects another for a ready one.
    EXPECT_EQ(c->GetEnergyVideoBtnTxt->color, engine::Color::Bytes(114, 30, 229, 255));
    // No interstitial: its button leaves the dialog open.
    ASSERT_TRUE(w.Click("GetEnergyInterstitialBtn"));
    EXPECT_TRUE(StageWorld::Shown(c->DialogReward));
    // No ad at all: the video button fills the meter itself.
    ASSERT_TRUE(w.Click("GetEnergyVideoBtn"));
    EXPECT_FALSE(StageWorld::Shown(c->DialogReward));
    // The meter is filled to 9, not raised by one. The event still goes out and reports with "0_"
    // that no video was there.
    EXPECT_EQ(w.Int("energyNum"), 9);
    EXPECT_EQ(c->EnergyNumTxt->text, "9 / 9");
    ASSERT_EQ(w.Events("ClickGetVideo").size(), 1u);
    EXPECT_EQ(Param(w.Events("ClickGetVideo")[0], "hasRewardVideo"), "0_");
}

TEST(StageSelectOverlaysTest, ARewardedVideoFillsTheMeterThroughTheAdManager) {
    StageWorld w({{"energyNum", 3}});
    // Set before the dialog is shown, as the label's colour checked below is chosen for a ready
    // video.
    w.ads->videoReady = true;
    w.C()->DialogRewardShow();
    EXPECT_EQ(w.C()->GetEnergyVideoBtnTxt->color, engine::Color::Bytes(0, 83, 212, 255));
    ASSERT_TRUE(w.Click("GetEnergyVideoBtn"));
    EXPECT_EQ(w.Int("energyNum"), 3);  // nothing until the reward
    // Calling an empty std::function throws std::bad_function_call, so a handler that was never
    // installed is reported here instead. ASSERT leaves the test before the call.
    ASSERT_TRUE(w.ads->events.onRewardedVideoReceivedReward);
    w.ads->events.onRewardedVideoReceivedReward(vozi::MediatedAdsManager::RewardedVideoUnitId(), "energy", 1);
    // Lets frames pass after the ad callback before looking at the meter; the test doesn't ask for
    // the energy to arrive within the callback itself.
    w.Frames(2);
    EXPECT_EQ(w.Int("energyNum"), 9);
    EXPECT_EQ(w.C()->EnergyNumTxt->text, "9 / 9");
}

TEST(StageSelectOverlaysTest, TheEnergyTimerGrantsWholeIntervalsAndCountsDown) {
    // Seventeen minutes are 1020 seconds: three whole intervals of 300 with 120 left over. The
    // energy goes from 5 to 8, and the rest is dropped, so the countdown starts at 05:00 and not
    // at 03:00.
    const int64_t seventeenMinutesAgo = StageWorld::kClockStart - 17 * 60;
    // The time stamp goes into the second map, since it is stored as text and not as an int.
    StageWorld w({{"energyNum", 5}}, {{"lastGetEnergyTs", std::to_string(seventeenMinutesAgo)}});
    EXPECT_EQ(w.Int("energyNum"), 8);
    EXPECT_EQ(w.C()->EnergyNumTxt->text, "8 / 9");
    EXPECT_EQ(w.C()->EnergyTimerTxt->text, "05:00");
    w.Run(1.0);
    EXPECT_EQ(w.C()->EnergyTimerTxt->text, "04:59");
    // Moves the clock by one whole interval without playing its frames; the run that follows gives
    // the screen time to notice. The ninth unit fills the meter, so the countdown disappears.
    w.eng->AdvanceClock(300);
    w.Run(1.0);
    EXPECT_EQ(w.Int("energyNum"), 9);
    EXPECT_EQ(w.C()->EnergyTimerTxt->text, "");
}

TEST(StageSelectOverlaysTest, AWorldIconPagesThroughItsTutorials) {
    StageWorld w;
    vozi::StageSelectController* c = w.C();
    // Title and button label of each page, in the order they must appear. The label tells whether
    // another page follows: "Next" on the first four, "Got it" on the last.
    const std::pair<const char*, const char*> pages[] = {{"Tip 1 - 1", "Next"},
                                                         {"Tip 1 - 1a", "Next"},
                                                         {"Tip 1 - 2", "Next"},
                                                         {"Tip 1 - X", "Next"},
                                                         {"Tip 1 - 0", "Got it"}};
    ASSERT_TRUE(w.Click("World1/WorldIcon"));
    ASSERT_EQ(w.Events("ClickWorldIcon").size(), 1u);
    EXPECT_EQ(Param(w.Events("ClickWorldIcon")[0], "groupNum"), "1_");
    for (size_t i = 0; i < std::size(pages); ++i) {
        // The icon opens the first page; each later one is reached through the same button that
        // finally closes the view.
        if (i > 0) {
            ASSERT_TRUE(w.Click("TutorialCloseBtn"));
        }
        EXPECT_TRUE(StageWorld::Shown(c->TutorialView));
        EXPECT_EQ(c->TutorialTitle->text, pages[i].first);
        EXPECT_EQ(c->TutorialClose->text, pages[i].second);
        EXPECT_EQ(w.DimShown(), (Dims{"All", "Energy2", "Star2", "Ruzivo2", "Left2", "Right2"}));
    }
    EXPECT_EQ(c->TutorialTxt->text, "Endless: the ball speeds up.\nOne fall ends the run!");
    ASSERT_TRUE(w.Click("TutorialCloseBtn"));
    EXPECT_FALSE(StageWorld::Shown(c->TutorialView));
    EXPECT_TRUE(w.DimShown().empty());

    // World 3 has a single page here, so its first page already carries "Got it". It also shows
    // that the paging starts anew after world 1 was read to its end.
    ASSERT_TRUE(w.Click("World3/WorldIcon"));
    EXPECT_EQ(c->TutorialTitle->text, "Tip 3 - 1");
    EXPECT_EQ(c->TutorialTxt->text, "Tap on a stop platform to stop.\nTap again to go on.");
    EXPECT_EQ(c->TutorialClose->text, "Got it");
}

// ---- the first visit ---------------------------------------------------------------------------

TEST(StageSelectIntroductionTest, WelcomeThenTheFourHintsInTurnSavedOnlyAtTheEnd) {
    // Two empty stores and the flag that lets the introduction run; the other tests leave the flag
    // out unless they need the welcome.
    StageWorld w({}, {}, /*introduction=*/true);
    vozi::StageSelectController* c = w.C();
    EXPECT_TRUE(StageWorld::Shown(c->DialogMsg));
    EXPECT_EQ(c->MsgTitleTxt->text, "Welcome!");
    EXPECT_FALSE(StageWorld::Shown(c->DialogMsgCancelBtn));
    EXPECT_TRUE(StageWorld::Shown(c->DialogMsgRuzivoWelcomeView));
    EXPECT_EQ(w.TextAt("DialogMsgConfirmBtn/Txt"), "Let's go!");
    ASSERT_TRUE(w.Click("DialogMsgConfirmBtn"));
    EXPECT_FALSE(StageWorld::Shown(c->DialogMsg));
    // Pairs the dimming piece that must be lit with the address of the controller's hint field, so
    // the loop reads the field when its step comes up.
    const std::pair<const char*, engine::Ref<engine::GameObject>*> steps[] = {{"Energy1", &c->HintEnergy},
                                                                              {"Star1", &c->HintStar},
                                                                              {"Ruzivo1", &c->HintRuzivo},
                                                                              {"Left1", &c->HintRaffle}};
    for (const auto& [lit, hint] : steps) {
        EXPECT_TRUE(StageWorld::Shown(*hint)) << lit;
        const Dims dims = w.DimShown();
        EXPECT_NE(std::find(dims.begin(), dims.end(), lit), dims.end()) << lit;
        // The end mark -1 is stored as soon as the fourth hint appears, before it is closed;
        // during the first three the store still reads 0. Leaving on the last hint therefore
        // counts as finished.
        EXPECT_EQ(w.Int("startNum", 0), std::string(lit) == "Left1" ? -1 : 0) << lit;
        ASSERT_TRUE(w.Click((*hint)->name));  // a press on the bubble closes it
    }
    EXPECT_TRUE(w.DimShown().empty());
    // The controller's own step counter has run on to 5 while the store holds -1; the two must not
    // be mistaken for each other.
    EXPECT_EQ(w.C()->startNumValue(), 5);
    // Finished for good.
    w.Load(1);
    EXPECT_FALSE(StageWorld::Shown(w.C()->DialogMsg));
}

TEST(StageSelectIntroductionTest, BrokenOffItStartsAgainWithTheWelcome) {
    StageWorld w({}, {}, /*introduction=*/true);
    ASSERT_TRUE(w.Click("DialogMsgConfirmBtn"));
    EXPECT_TRUE(StageWorld::Shown(w.C()->HintEnergy));
    // Reloads while the first hint is open. No step in between was stored, so the introduction
    // can't resume there and begins with the welcome.
    w.Load(1);
    EXPECT_EQ(w.Int("startNum", 0), 0);
    EXPECT_TRUE(StageWorld::Shown(w.C()->DialogMsg));
    EXPECT_EQ(w.C()->DialogMsgKey, "new_start");
    // A press on the dimmed map during the introduction goes on with it.
    w.PressAt({360, 100});
    EXPECT_TRUE(StageWorld::Shown(w.C()->HintEnergy));
}

// AddStar changes the shown total, 3 + 4 = 7, but leaves the store at 3. Without a later call of
// saveStarNum the added stars are lost with the screen.
TEST(StageSelectCountersTest, AddedStarsShowAtOnceAndAreKeptOnlyWhenSaved) {
    StageWorld w({{"starNum", 3}});
    w.C()->AddStar(4);
    EXPECT_EQ(w.C()->StarsNumTxt->text, "lv. 7");
    EXPECT_EQ(w.Int("starNum"), 3);
    w.C()->saveStarNum();
    EXPECT_EQ(w.Int("starNum"), 7);
}

// ---- the developer tap counter -----------------------------------------------------------------

TEST(StageSelectSecretTest, EachTriggerFiresOnTheMultiplesOfItsNumber) {
    using C = vozi::StageSelectController;
    // A set drops duplicates, so a size of 4 proves that the four numbers differ. Two equal ones
    // would fire two triggers on the same tap.
    const std::set<int> numbers{C::kSecretEmptyEnergy, C::kSecretFillEnergy, C::kSecretRaffleSlots,
                                C::kSecretDeveloper};
    ASSERT_EQ(numbers.size(), 4u);
    for (int n : numbers) EXPECT_TRUE(n >= 10 && n <= 99) << n;

    // The referrer text is stored because the developer trigger shows it on the video button.
    StageWorld w({{"zombiesNum", 5}}, {{"RefererString", "store"}});
    C* c = w.C();
    // Taps until the counter reaches the given number. The counter only climbs here, so the
    // targets below have to be in rising order: a target already passed would cause no tap and
    // check nothing. A failed ASSERT leaves the lambda, not the test.
    auto tapTo = [&](int secret) {
        while (c->secretNumValue() < secret) {
            ASSERT_TRUE(w.Click("VersionMark"));
        }
    };
    tapTo(C::kSecretEmptyEnergy);
    EXPECT_EQ(w.Int("energyNum"), 0);
    tapTo(C::kSecretFillEnergy);
    EXPECT_EQ(w.Int("energyNum"), 9);
    // This trigger also gives 32 zombies, 5 + 32 = 37, and the counter must follow the store.
    EXPECT_EQ(w.Int("zombiesNum"), 37);
    EXPECT_EQ(c->RuzivosNumTxt->text, "37");
    tapTo(C::kSecretRaffleSlots);
    EXPECT_EQ(w.store->GetString("lastAttendTimeStr_day", ""), "2019-10-17");
    EXPECT_EQ(w.store->GetString("lastAttendTimeStr_hour", ""), "2019-10-17:14");
    EXPECT_EQ(c->GetEnergyVideoBtnTxt->text, "test");
    // Twice the first number fires the first trigger again: the meter filled in between is empty
    // once more.
    tapTo(C::kSecretEmptyEnergy * 2);
    EXPECT_EQ(w.Int("energyNum"), 0);
    tapTo(C::kSecretDeveloper);
    EXPECT_EQ(w.Int("isDeveloper"), 1);
    // The number after the referrer is the value before the switch: it says 0 while the store now
    // holds 1, and "store 1" when the second round sets the store back to 0.
    EXPECT_EQ(c->GetEnergyVideoBtnTxt->text, "store 0");
    tapTo(C::kSecretDeveloper * 2);
    EXPECT_EQ(w.Int("isDeveloper"), 0);
    EXPECT_EQ(c->GetEnergyVideoBtnTxt->text, "store 1");
    // Developer mode changes at the next run only: the buttons of this run keep their status.
    EXPECT_EQ(w.Status(2), "LOCKED");
}

// ---- scrolling the map -------------------------------------------------------------------------

TEST(StageSelectScrollTest, ADragScrollsTheMapAndClicksNothingTheWheelStepsAndBothStopAtTheEnds) {
    StageWorld w;
    engine::GameObject* view = engine::GameObject::Find("MapView");
    auto* scroll = view->GetComponent<vozi::StageMapScroll>();
    EXPECT_EQ(scroll->y(), 0.f) << "level 1 sits at the bottom: the map starts at its foot";
    engine::Vector2 at;
    ASSERT_TRUE(engine::UiEvents::ClickSpot("StageSelectBtn1", at));
    // Down on the level button, a slow drag downwards, up again: the map follows the finger and
    // shows what lies above; nothing opens.
    engine::InputState& in = w.eng->input();
    // Plays a whole gesture: one frame for pressing down, one for each step of the move and one
    // for letting go. More steps make a slower drag; a dy of -300 in 10 steps moves 30 a frame.
    auto drag = [&](engine::Vector2 from, float dy, int steps) {
        in.pointer = from;
        in.pointerDown = in.pointerHeld = true;
        w.Frames(1);
        for (int i = 1; i <= steps; ++i) {
            in.pointer = {from.x, from.y + dy * static_cast<float>(i) / static_cast<float>(steps)};
            w.Frames(1);
        }
        in.pointerHeld = false;
        in.pointerUp = true;
        w.Frames(1);
    };
    drag(at, -300, 10);
    EXPECT_FLOAT_EQ(scroll->y(), -300.f);
    // From -300 a drag of 400 would reach 100; the map stops at 0.
    drag({360, 300}, 400, 2);
    EXPECT_FLOAT_EQ(scroll->y(), 0.f) << "the map's foot is its lower end";
    // The whole distance in a single frame, so a fast flick must count as a drag and cover its
    // full length just as the slow one did.
    drag({360, 700}, -400, 1);
    EXPECT_FLOAT_EQ(scroll->y(), -400.f);
    EXPECT_TRUE(w.Events("SelectStage").empty());
    // Waits longer than a level needs to open after a press, so a click wrongly taken from a drag
    // would have changed the scene by now.
    w.Run(1.2);
    EXPECT_EQ(w.eng->activeScene(), 1);

    in.scroll = 1;  // the wheel up: higher worlds come down into view
    w.Frames(1);
    // One step of the wheel moves the map by 160: -400 - 160 = -560, and two steps back give -560
    // + 320 = -240.
    EXPECT_FLOAT_EQ(scroll->y(), -560.f);
    in.scroll = -2;
    w.Frames(1);
    EXPECT_FLOAT_EQ(scroll->y(), -240.f);
    // A hundred steps would go far past the top end; the position must be exactly minY.
    in.scroll = 100;
    w.Frames(1);
    EXPECT_FLOAT_EQ(scroll->y(), scroll->minY);
    // World 4's endless level is in view at the top end, under the counters' bar no more.
    const engine::Rect top = w.Btn(4000)->GetComponent<engine::RectTransform>()->WorldRect();
    EXPECT_LT(top.y + top.height, 960.f);
    // While an overlay dims the screen the map stands still.
    w.C()->SetDarkBg("DIALOG");
    // Without the dimming, three steps down would move the map by 480, so an unchanged position
    // shows that the wheel was ignored.
    in.scroll = -3;
    w.Frames(1);
    EXPECT_FLOAT_EQ(scroll->y(), scroll->minY);
}

// Level 10 lies well above the foot of the map, so it is only in view if the screen scrolled to
// the stored level by itself. The bounds ask for it to be fully inside the middle part of the
// screen, not merely touching it.
TEST(StageSelectScrollTest, TheMapOpensOnTheSavedLevel) {
    StageWorld w({{"levelNum", 10}, {"levelPassStar10", 0}});
    const engine::Rect r = w.Btn(10)->GetComponent<engine::RectTransform>()->WorldRect();
    EXPECT_GT(r.y, 200.f);
    EXPECT_LT(r.y + r.height, 900.f);
}

TEST(StageSelectScrollTest, AKeyPressPressesTheOpenOverlayElseTheNextLevel) {
    StageWorld w({{"levelNum", 2}, {"levelPassStar1", 1}, {"levelPassStar2", 0}}, {}, /*introduction=*/true);
    // EXPECT is used because ASSERT needs a function returning void. If the name isn't found, the
    // failure is reported and the default position comes back.
    auto spotOf = [](const std::string& name) {
        engine::Vector2 at;
        EXPECT_TRUE(engine::UiEvents::ClickSpot(name, at)) << name;
        return at;
    };
    using vozi::platform::InputTranslator;
    // KeySpot gives the place that a key press is turned into. Pressing there must be the same as
    // pressing the control by hand, so it is compared with that control's click spot.
    EXPECT_EQ(InputTranslator::KeySpot(), spotOf("DialogMsgConfirmBtn"));  // the welcome first
    w.PressAt(InputTranslator::KeySpot());
    EXPECT_EQ(InputTranslator::KeySpot(), spotOf("HintEnergy"));
    // KeySpot is asked again before each press, since each closed hint brings up the next one in
    // another place.
    for (int i = 0; i < 4; ++i) w.PressAt(InputTranslator::KeySpot());  // the four hints
    EXPECT_EQ(w.Int("startNum"), -1);
    // With no overlay left, the key goes to the level stored as levelNum, which is open here.
    EXPECT_EQ(InputTranslator::KeySpot(), spotOf("StageSelectBtn2"));
    w.PressAt(InputTranslator::KeySpot());
    w.Run(1.1);
    EXPECT_EQ(w.eng->activeScene(), 2);
    EXPECT_EQ(w.Int("levelNum"), 2);
}

TEST(StageSelectScrollTest, ADamagedStoreOpensOnLevelOneAndKeepsTheBalanceInRange) {
    // Level 250 has no button, so the map has to fall back to level 1. The balance is 7 below the
    // largest int.
    StageWorld w({{"levelNum", 250}, {"zombiesNum", 2147483640}});
    auto* scroll = engine::GameObject::Find("MapView")->GetComponent<vozi::StageMapScroll>();
    EXPECT_EQ(scroll->y(), 0.f);
    // The fallback must also hold for the key press: the button of level 1 carries the mark of the
    // next level.
    EXPECT_EQ(w.Btn(1)->GetComponent<engine::Button>()->mainControl, vozi::StageSelectBtn::kNextLevelControl);
    // A negative cost adds zombies. 2147483640 + 32 goes 25 beyond the int range, so the sum has
    // to stop at 2147483647; plain int addition would overflow, which C++ leaves undefined.
    w.C()->CostRuzivos(-32);  // the developer trigger's gift
    EXPECT_EQ(w.Int("zombiesNum"), 2147483647);
}

// ---- back key and the road of an attempt --------------------------------------------------------

TEST(StageSelectRoadTest, TheBackKeySendsTheAppToTheBackgroundAndStays) {
    StageWorld w;
    w.eng->input().backDown = true;
    w.Frames(1);
    EXPECT_EQ(w.app->movedToBackground, 1);
    EXPECT_EQ(w.eng->activeScene(), 1);
}

// Whatever is open, the back key only moves the app to the background. The player must find the
// overlay, the dimming and the map position as they were on coming back.
TEST(StageSelectRoadTest, TheBackKeyLeavesEveryOverlayAsItIsOnEveryPlatform) {
    struct Case {
        const char* what;
        std::function<void(StageWorld&)> open;
        // Gives nullptr for the bare map, where there is no overlay to check; the tests for null
        // below belong to that case.
        std::function<engine::GameObject*(vozi::StageSelectController&)> overlay;
    };
    const Case cases[] = {
        {"the map", [](StageWorld&) {}, [](vozi::StageSelectController&) { return nullptr; }},
        {"the message dialog", [](StageWorld& w) { w.Click("StageSelectBtn3/LockIcon"); },
         [](vozi::StageSelectController& c) { return c.DialogMsg.get(); }},
        {"the get-energy dialog", [](StageWorld& w) { w.C()->DialogRewardShow(); },
         [](vozi::StageSelectController& c) { return c.DialogReward.get(); }},
        {"a hint", [](StageWorld& w) { w.Click("StarView"); },
         [](vozi::StageSelectController& c) { return c.HintStar.get(); }},
        {"a tutorial page", [](StageWorld& w) { w.Click("World1/WorldIcon"); },
         [](vozi::StageSelectController& c) { return c.TutorialView.get(); }},
        {"the raffle screen", [](StageWorld& w) { w.Click("RaffleBtn"); },
         [](vozi::StageSelectController& c) { return c.RaffleViewCover.get(); }},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        StageWorld w;
        k.open(w);
        w.Frames(1);
        engine::GameObject* overlay = k.overlay(*w.C());
        if (overlay) {
            // Makes sure that the overlay really opened; otherwise the later checks would compare
            // an untouched map with itself.
            ASSERT_TRUE(overlay->activeInHierarchy());
        }
        // The dimming and the map position are recorded after opening, as the state that each
        // press of the back key has to preserve.
        const Dims dims = w.DimShown();
        const float mapAt = engine::GameObject::Find("MapView")->GetComponent<vozi::StageMapScroll>()->y();
        // The three platforms share one world, so the count of moves to the background goes on
        // from one to the next: 1, 2, 3.
        int sent = 0;
        for (const char* platform : {"Android", "Desktop", "Web"}) {
            w.app->platform = platform;
            w.eng->input().backDown = true;
            w.Frames(2);
            EXPECT_EQ(w.app->movedToBackground, ++sent) << platform;
            EXPECT_EQ(w.eng->activeScene(), 1);
            // A scene load might be asked for without having happened yet; checking the active
            // scene alone would miss it.
            EXPECT_EQ(w.eng->pendingScene(), -1) << "no scene load was asked for";
            if (overlay) {
                EXPECT_TRUE(overlay->activeInHierarchy()) << platform;
            }
            EXPECT_EQ(w.DimShown(), dims) << platform;
            EXPECT_EQ(engine::GameObject::Find("MapView")->GetComponent<vozi::StageMapScroll>()->y(), mapAt);
        }
    }
}

TEST(StageSelectRoadTest, ALevelButtonLeadsIntoThePlaySceneAndItsBackControlLeadsBack) {
    StageWorld w({{"levelPassStar1", 1}, {"levelPassStar2", 0}, {"notShowRaffle", 1}});
    // Stored as 1 above and already 0 here: the screen uses the mark up while loading.
    EXPECT_EQ(w.Int("notShowRaffle"), 0);
    ASSERT_TRUE(w.Click("World1/StageSelectBtn2"));
    ASSERT_EQ(w.Events("SelectStage").size(), 1u);
    EXPECT_EQ(Param(w.Events("SelectStage")[0], "stageNum"), "2_");
    // The two runs enclose the moment of the change: still the map after 0.9 seconds, the play
    // scene after 1.1. Both sounds must have been played before it.
    w.Run(0.9);
    EXPECT_EQ(w.eng->activeScene(), 1);
    EXPECT_EQ(w.audio->PlayedFiles().size(), 2u) << "the eye's and the blink's sounds";
    w.Run(0.2);
    EXPECT_EQ(w.eng->activeScene(), 2);
    EXPECT_EQ(w.Int("levelNum"), 2);
    EXPECT_EQ(w.Int("lastScene"), 2);
    // The next line goes through this pointer, so a missing manager has to end the test here.
    ASSERT_NE(vozi::GameManager::instance.get(), nullptr);
    EXPECT_EQ(vozi::GameManager::instance->levelNum, 2);
    // The play screen's back control, without an attempt, returns here.
    w.Frames(2);
    // A tutorial may lie over the play screen and would keep the press from the back control, so
    // it is closed first, if it is there at all.
    if (vozi::UiManager* ui = vozi::UiManager::instance.get(); ui && StageWorld::Shown(ui->TutorialCover))
        ui->HideTutorial();
    ASSERT_TRUE(w.Click("backBtn"));
    w.Frames(2);
    EXPECT_EQ(w.eng->activeScene(), 1);
    EXPECT_EQ(w.Int("lastScene"), 1);
    EXPECT_EQ(w.Int("notShowRaffle"), 0);  // written 1 by the way back, cleared by this screen
    // Level 2 was left without an attempt; its stored 0 stars still keep it open after the return.
    EXPECT_EQ(w.Status(2), "ENABLE");
}

}  // namespace
