// The raffle overlay on the stage-select screen: opened by its raffle button, it closes the
// screen's pop-ups, keeps the screen's zombie count in step, and reveals through its own client.
#include <gtest/gtest.h>

#include "engine/Settings.h"
#include "engine/Time.h"
#include "fakes/ScopedSettings.h"
#include "raffle/HttpManager.h"
#include "raffle/RaffleDialogCover.h"
#include "raffle/RaffleView.h"
#include "scenarios/StageWorld.h"
#include "stageselect/StageSelectController.h"

namespace {

using scenarios::StageWorld;

size_t Sent(StageWorld& w, const std::string& name) {
    size_t n = 0;
    for (const auto& e : w.fakes.analytics->events) n += e.name == name;
    return n;
}

vozi::RaffleView* View(StageWorld& w) {
    return w.C() && w.C()->RaffleView ? w.C()->RaffleView->GetComponent<vozi::RaffleView>() : nullptr;
}

TEST(RaffleOnStageSelect, TheButtonOpensTheRaffleOverThePopUpsWithTheScreensCounts) {
    StageWorld w(
        {{"ticketsNum", 0}, {"zombiesNum", 90}, {"WinnerId_newUser", 1234567}, {"MyRaffleId", 1234567}});
    vozi::RaffleView* view = View(w);
    ASSERT_TRUE(view);
    EXPECT_FALSE(StageWorld::Shown(w.C()->RaffleViewCover));
    ASSERT_TRUE(w.Click("RaffleBtn"));
    EXPECT_TRUE(StageWorld::Shown(w.C()->RaffleViewCover));
    EXPECT_EQ(Sent(w, "ClickRaffleBtn"), 1u);
    EXPECT_EQ(Sent(w, "RaffleViewShow"), 1u);
    EXPECT_EQ(Sent(w, "ClickRaffleBtn_InGame"), 0u);
    EXPECT_EQ(view->RaffleCoinsNumTxt->text, "90");
    EXPECT_EQ(view->RaffleIdTxt->text.substr(view->RaffleIdTxt->text.size() - 7), "1234567");
    EXPECT_FALSE(StageWorld::Shown(view->RedLabel1));  // no tickets, no badge

    // An entry paid with zombies: the screen's own zombie count follows.
    ASSERT_TRUE(w.Click("ItemViewBtn_hour"));
    auto* dialog = view->RaffleDialogCover->GetComponent<vozi::RaffleDialogCover>();
    ASSERT_EQ(dialog->DialogReason, "CoinInstead");
    ASSERT_TRUE(w.Click("RaffleDialogBtn"));
    EXPECT_EQ(w.Int("zombiesNum"), 40);
    EXPECT_EQ(w.C()->RuzivosNumTxt->text, "40");
    EXPECT_EQ(view->RaffleCoinsNumTxt->text, "40");

    // A bought ticket shows on the raffle button's badge.
    w.store->SetInt("zombiesNum", 60);
    ASSERT_TRUE(w.Click("TabBg2"));
    ASSERT_TRUE(w.Click("ShopOffer0"));
    ASSERT_TRUE(w.Click("RaffleDialogBtn"));
    EXPECT_EQ(w.Int("ticketsNum"), 1);
    EXPECT_TRUE(view->RedLabel1->activeSelf());
    EXPECT_EQ(view->RaffleBtnTicketsNumTxt1->text, "1");

    ASSERT_TRUE(w.Click("RaffleCloseBtn"));
    EXPECT_FALSE(StageWorld::Shown(w.C()->RaffleViewCover));

    // Opening closes the screen's pop-ups: a hint that is up (the button's operation is called
    // directly, since the hint's dimming takes a press).
    w.C()->ShowHint("STAR", true);
    ASSERT_TRUE(StageWorld::Shown(w.C()->HintStar));
    view->ClickRaffleBtn();
    EXPECT_FALSE(StageWorld::Shown(w.C()->HintStar));
    EXPECT_TRUE(StageWorld::Shown(w.C()->RaffleViewCover));
}

TEST(RaffleOnStageSelect, TheScreenHasItsOwnWinnerClient) {
    fakes::ScopedSettings settings{{"winnerServiceHost", "https://winners.vozi.internal"}};
    StageWorld w({{"WinnerId_newUser", 1234567}, {"MyRaffleId", 1234567}, {"lastEntriesNum_day", 1}},
                 {{"lastAttendTimeStr_day", "2023-11-13"}});
    w.fakes.web->answer = [](const fakes::FakeWebClient::Post&) {
        return fakes::FakeWebClient::Ok(R"({"status":"ok","winner_id":1234567,"type":"day"})");
    };
    ASSERT_TRUE(vozi::HttpManager::instance);
    ASSERT_TRUE(w.Click("RaffleBtn"));
    ASSERT_TRUE(w.Click("ItemViewBtn_day"));
    ASSERT_EQ(w.fakes.web->posts.size(), 1u);
    EXPECT_EQ(w.fakes.web->posts[0].fields[0].second, "2023-11-13");
    w.Run(4.1);
    vozi::RaffleView* view = View(w);
    auto* dialog = view->RaffleDialogCover->GetComponent<vozi::RaffleDialogCover>();
    EXPECT_EQ(dialog->DialogReason, "YouAreWinner");
    ASSERT_TRUE(w.Click("RaffleDialogBtn"));
    EXPECT_EQ(w.Int("totalMoney"), 4);
}

}  // namespace
