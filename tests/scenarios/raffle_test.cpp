// The free-gift raffle on the play screen, with the clock set: draw periods and their countdowns,
// entries and their cost, the shop, the reveal against a scripted winner service, and every way a
// reveal can fail.
#include <gtest/gtest.h>

#include <limits>

#include "raffle/GiftLikeRaffleBtn.h"
#include "raffle/HttpManager.h"
#include "scenarios/RaffleWorld.h"

namespace {

using fakes::FakeWebClient;
using scenarios::At;
using scenarios::RaffleWorld;
using scenarios::Tr;
using scenarios::WinnerHostSetting;

// The https scheme matters: the same host under http counts as no configured service, as the
// placeholder test below shows.
constexpr const char* kHost = "https://winners.vozi.internal";
// Scripted replies spell this number out as 4321987 in their JSON, so a change here has to be made
// in those texts too. It is preset and not created: its bit of 512 is set (4321987 / 512 gives
// 8441, an odd number), which an id made by the game never has.
constexpr int kMyId = 4321987;

// A player past the new-user draw, so the hourly and daily draws are on show.
std::map<std::string, int> PastNewUser(std::map<std::string, int> more = {}) {
    // emplace keeps a key that is already there, so a test that passes its own value for either id
    // overrides the default.
    more.emplace("WinnerId_newUser", kMyId);
    more.emplace("MyRaffleId", kMyId);
    return more;
}

// Steps around both edges of the hour. With exactly 60 s left (10:59:00) the item still takes
// entries, and with 30 s left it is closing. At 10:00:00 the countdown reads zero and not a full
// hour, so that second counts as closing as well; one second later it reads 59:59 and entries are
// taken again.
TEST(RaffleDraws, TheHourlyItemCountsDownAndClosesInTheLastMinute) {
    struct Case {
        int minute, second;
        std::string restTime;
        bool processing;
        std::string caption;
        std::string tapReason;
    };
    const std::vector<Case> cases = {
        {59, 30, "00 : 00 : 30", true, "raffle_processing", "PleaseWait"},
        {59, 0, "00 : 01 : 00", false, "raffle_enter", "ConfirmToEnter"},
        {0, 0, "00 : 00 : 00", true, "raffle_processing", "PleaseWait"},  // the first second of the hour
        {0, 1, "00 : 59 : 59", false, "raffle_enter", "ConfirmToEnter"},
    };
    for (const Case& c : cases) {
        RaffleWorld w(PastNewUser({{"ticketsNum", 2}}));
        w.SetClock(At(2021, 3, 3, 10, c.minute, c.second));
        ASSERT_TRUE(w.OpenRaffle());
        vozi::RaffleItemView* hour = w.Item("hour");
        ASSERT_TRUE(hour);
        EXPECT_FALSE(w.Shown(w.View()->NewUserRaffleItemView));
        // Closing and open are separate states. The item stays open during the closing minute, and
        // a tap then brings up the PleaseWait dialog. It stops being open once a period that was
        // entered has passed.
        EXPECT_TRUE(hour->isOpen());
        EXPECT_EQ(hour->processing(), c.processing) << c.restTime;
        EXPECT_EQ(w.Label("RaffleItemDesc_hour"), Tr("raffle_rest_time") + "  " + c.restTime);
        EXPECT_EQ(w.Label("RaffleItemBtnTxt_hour"), Tr(c.caption));
        EXPECT_EQ(w.Label("EntriesNumTxt_hour"), "Your entries: 0");
        ASSERT_TRUE(w.Click("ItemViewBtn_hour"));
        EXPECT_TRUE(w.DialogShown());
        EXPECT_EQ(w.Dialog()->DialogReason, c.tapReason);
        EXPECT_EQ(w.Dialog()->DialogType, "hour");
        EXPECT_EQ(w.Int("ticketsNum"), 2);  // opening the dialog costs nothing
    }
}

// At 10:12:30 the five-minute slot is number 2 of the hour (12 / 5, counted from 0), which gives
// the period 2021-03-03:10:2. It ends at 10:15:00, so 2 min 30 s remain. The day has 24:00:00 less
// 10:12:30 left, which is 13:47:30.
TEST(RaffleDraws, TheNewUserSlotIsFiveMinutesLongAndTheDayRunsToMidnight) {
    // No new-user winner is stored here, so the new-user item is on show and the hourly and daily
    // items are hidden.
    RaffleWorld w({{"ticketsNum", 1}});
    w.SetClock(At(2021, 3, 3, 10, 12, 30));
    ASSERT_TRUE(w.OpenRaffle());
    vozi::RaffleItemView* newUser = w.Item("newUser");
    EXPECT_TRUE(w.Shown(w.View()->NewUserRaffleItemView));
    EXPECT_FALSE(w.Shown(w.View()->HourRaffleItemView));
    EXPECT_FALSE(w.Shown(w.View()->DayRaffleItemView));
    EXPECT_EQ(newUser->periodString(), "2021-03-03:10:2");
    EXPECT_EQ(w.Label("RaffleItemDesc_newUser"), Tr("raffle_rest_time") + "  00 : 02 : 30");
    // The hidden daily item is refreshed as well: hours to midnight.
    EXPECT_EQ(w.Item("day")->RaffleItemDesc->text, Tr("raffle_rest_time") + "  13 : 47 : 30");
    EXPECT_EQ(w.Item("day")->periodString(), "2021-03-03");
    EXPECT_EQ(w.Item("hour")->periodString(), "2021-03-03:10");
    // The countdown moves with the clock, once a second.
    w.Run(1.0);
    EXPECT_EQ(w.Label("RaffleItemDesc_newUser"), Tr("raffle_rest_time") + "  00 : 02 : 29");
}

// The daily countdown wraps to zero at midnight just as the hourly one does at the full hour, but
// here the zero must not be taken for the closing minute. One second later the countdown reads
// 23:59:59.
TEST(RaffleDraws, AtMidnightTheDayCountdownReadsZeroHoursAndIsNotClosing) {
    RaffleWorld w(PastNewUser({{"ticketsNum", 1}}));
    w.SetClock(At(2021, 3, 4, 0, 0, 0));
    ASSERT_TRUE(w.OpenRaffle());
    EXPECT_EQ(w.Label("RaffleItemDesc_day"), Tr("raffle_rest_time") + "  00 : 00 : 00");
    EXPECT_EQ(w.Label("RaffleItemBtnTxt_day"), Tr("raffle_enter"));  // a whole day ahead, still open
    w.Run(1.0);
    EXPECT_EQ(w.Label("RaffleItemDesc_day"), Tr("raffle_rest_time") + "  23 : 59 : 59");
}

// Ticket count, entry count and prize total each stop at the largest int. One step further would
// overflow a signed int, which is undefined behaviour in C++ and in practice tends to turn the
// balance negative.
TEST(RaffleDraws, CountersAtTheTopOfTheirRangeStayThereInsteadOfWrapping) {
    constexpr int kTop = std::numeric_limits<int>::max();
    {  // a ticket bought with the ticket count at the top
        RaffleWorld w({{"zombiesNum", 50}, {"ticketsNum", kTop}});
        ASSERT_TRUE(w.OpenRaffle());
        ASSERT_TRUE(w.Click("TabBg2"));
        ASSERT_TRUE(w.Click("ShopOffer0"));
        ASSERT_TRUE(w.Click("RaffleDialogBtn"));
        EXPECT_EQ(w.Int("ticketsNum"), kTop);
        // The price is paid in full even though the ticket count had no room to grow.
        EXPECT_EQ(w.Int("zombiesNum"), 0);
    }
    {  // one more entry into a draw already entered the most times
        // The stored period is the very hour the clock shows, 14:20 on 3 March, so the draw is
        // still open and the tap adds to the stored count instead of offering a reveal.
        RaffleWorld w(PastNewUser({{"ticketsNum", 2}, {"lastEntriesNum_hour", kTop}}),
                      {{"lastAttendTimeStr_hour", "2021-03-03:14"}});
        w.SetClock(At(2021, 3, 3, 14, 20, 0));
        ASSERT_TRUE(w.OpenRaffle());
        ASSERT_TRUE(w.Click("ItemViewBtn_hour"));
        ASSERT_TRUE(w.Click("RaffleDialogBtn"));
        EXPECT_EQ(w.Int("lastEntriesNum_hour"), kTop);
        EXPECT_EQ(w.Int("ticketsNum"), 1);
    }
    {  // a prize on top of the highest total
        RaffleWorld w({{"totalMoney", kTop - 1}});
        ASSERT_TRUE(w.OpenRaffle());
        // One below the top plus 5 would pass the limit by 4; the total has to stop at the limit
        // itself.
        w.View()->AddReward(5);
        EXPECT_EQ(w.Int("totalMoney"), kTop);
    }
}

// A reveal needs both an entry count above zero and a real stored period. Each case lacks one of
// them: an old period with 0 entries, then 3 entries with the period "none". In both the item has
// to go on offering entry.
TEST(RaffleDraws, AStoredPeriodWithoutEntriesLeavesTheItemOpen) {
    struct Case {
        int entries;
        std::string period;
    };
    for (const Case& c : {Case{0, "2019-10-17:14"}, Case{3, "none"}}) {
        RaffleWorld w(PastNewUser({{"lastEntriesNum_hour", c.entries}}),
                      {{"lastAttendTimeStr_hour", c.period}});
        w.SetClock(At(2021, 3, 3, 10, 20, 0));
        ASSERT_TRUE(w.OpenRaffle());
        EXPECT_TRUE(w.Item("hour")->isOpen()) << c.period;
        EXPECT_EQ(w.Label("RaffleItemBtnTxt_hour"), Tr("raffle_enter")) << c.period;
    }
}

// Follows one hourly draw from two paid entries to the offer of a reveal. Tickets go 3, 2, 1 while
// entries go 0, 1, 2, and both entries fall into the same stored period, 2021-03-03:14.
TEST(RaffleDraws, EnteringTwiceCostsTwiceAndTheEndOfTheHourOffersTheReveal) {
    RaffleWorld w(PastNewUser({{"ticketsNum", 3}}));
    w.SetClock(At(2021, 3, 3, 14, 20, 0));
    ASSERT_TRUE(w.OpenRaffle());
    for (int entry = 1; entry <= 2; ++entry) {
        ASSERT_TRUE(w.Click("ItemViewBtn_hour"));
        ASSERT_EQ(w.Dialog()->DialogReason, "ConfirmToEnter");
        EXPECT_EQ(w.DialogText(), Tr("raffle_confirm_to_enter"));
        ASSERT_TRUE(w.Click("RaffleDialogBtn"));
        // The first dialog has to be gone before the confirmation arrives, otherwise the check
        // after the delay could be looking at the old one.
        EXPECT_FALSE(w.DialogShown());
        EXPECT_EQ(w.Int("ticketsNum"), 3 - entry);
        EXPECT_EQ(w.Int("lastEntriesNum_hour"), entry);
        EXPECT_EQ(w.Label("EntriesNumTxt_hour"), "Your entries: " + std::to_string(entry));
        EXPECT_EQ(w.Label("RaffleTicketsNumTxt"), std::to_string(3 - entry));
        w.Run(0.25);  // the confirmation comes 0.2 s later
        ASSERT_TRUE(w.DialogShown());
        EXPECT_EQ(w.Dialog()->DialogReason, "EnterCompleted");
        EXPECT_EQ(w.DialogText(), "You are in!\nYour entries: " + std::to_string(entry));
        ASSERT_TRUE(w.Click("RaffleDialogBtn"));
    }
    EXPECT_EQ(w.Text("lastAttendTimeStr_hour"), "2021-03-03:14");
    EXPECT_EQ(w.Events("RaffleConfirmEnter_hour").size(), 2u);
    EXPECT_TRUE(w.Shown(w.View()->HourRaffleItemView->transform()->Find("TicketImg1_hour")->gameObject()));

    w.SetClock(At(2021, 3, 3, 15, 0, 5));
    // Moving the clock alone changes nothing on screen. The item refreshes once a second, so 1.1 s
    // is enough for one refresh that notices the hour is over.
    w.Run(1.1);
    vozi::RaffleItemView* hour = w.Item("hour");
    EXPECT_FALSE(hour->isOpen());
    EXPECT_EQ(w.Label("RaffleItemBtnTxt_hour"), Tr("raffle_reveal_now"));
    EXPECT_EQ(w.Label("RaffleItemDesc_hour"), Tr("raffle_reveal_desc"));
    // The flame takes the place of the ticket picture once there is something to reveal.
    EXPECT_TRUE(w.Shown(hour->FireImg1));
    EXPECT_FALSE(w.Shown(hour->TicketImg1));
}

// An entry without a ticket costs 50 zombies, but the balance has to be above 50 and not just
// equal to it: 50 is refused, while 51 pays and leaves 1. The shop differs here, since it sells
// the 50-zombie ticket to a player who has exactly 50.
TEST(RaffleDraws, WithoutTicketsZombiesPayWhenThereAreMoreThanFifty) {
    struct Case {
        int zombies;
        std::string reason;
        int zombiesAfter;
        int entries;
    };
    for (const Case& c : {Case{50, "NotEnough", 50, 0}, Case{51, "CoinInstead", 1, 1}}) {
        RaffleWorld w(PastNewUser({{"ticketsNum", 0}, {"zombiesNum", c.zombies}}));
        w.SetClock(At(2021, 3, 3, 9, 10, 0));
        ASSERT_TRUE(w.OpenRaffle());
        ASSERT_TRUE(w.Click("ItemViewBtn_day"));
        EXPECT_EQ(w.Dialog()->DialogReason, c.reason);
        EXPECT_TRUE(w.View()->RaffleDialogCoinImg->activeSelf());
        EXPECT_FALSE(w.View()->RaffleDialogTicketImg->activeSelf());
        // With the reason NotEnough this press only dismisses the dialog: the balance stays at 50
        // and no entry is counted.
        ASSERT_TRUE(w.Click("RaffleDialogBtn"));
        EXPECT_EQ(w.Int("zombiesNum"), c.zombiesAfter);
        EXPECT_EQ(w.Int("lastEntriesNum_day", 0), c.entries);
        EXPECT_EQ(w.Label("RaffleCoinsNumTxt"), std::to_string(c.zombiesAfter));
    }
    // The balance falling to 49 between the dialog and the confirmation: the period is written,
    // no entry is counted, nothing is paid.
    RaffleWorld w(PastNewUser({{"ticketsNum", 0}, {"zombiesNum", 51}}));
    w.SetClock(At(2021, 3, 3, 9, 10, 0));
    ASSERT_TRUE(w.OpenRaffle());
    ASSERT_TRUE(w.Click("ItemViewBtn_day"));
    // The balance changes behind the open dialog, so the confirmation has to check it again and
    // cannot rely on what was true when the dialog came up.
    w.store->SetInt("zombiesNum", 49);
    ASSERT_TRUE(w.Click("RaffleDialogBtn"));
    EXPECT_EQ(w.Int("zombiesNum"), 49);
    EXPECT_EQ(w.Int("lastEntriesNum_day", 0), 0);
    EXPECT_EQ(w.Text("lastAttendTimeStr_day"), "2021-03-03");
    // The success dialog comes 0.2 s after an entry. Waiting 0.3 s makes sure it is really absent
    // and not just late.
    w.Run(0.3);
    EXPECT_FALSE(w.DialogShown());
}

// Each player holds exactly the price of one offer, which is enough and leaves a balance of 0. The
// last player is one zombie short.
TEST(RaffleShop, OffersAndPricesAndWhatAPurchaseNeeds) {
    // The two arrays run in step with the offer buttons: index 1, for example, is ShopOffer1, 3
    // tickets for 130.
    const int tickets[] = {1, 3, 5, 10}, prices[] = {50, 130, 200, 350};
    for (int i = 0; i < 4; ++i) {
        RaffleWorld w({{"zombiesNum", prices[i]}, {"ticketsNum", 0}});
        ASSERT_TRUE(w.OpenRaffle());
        ASSERT_TRUE(w.Click("TabBg2"));
        EXPECT_TRUE(w.Shown(w.View()->TabContent2));
        EXPECT_FALSE(w.Shown(w.View()->TabContent1));
        ASSERT_TRUE(w.Click("ShopOffer" + std::to_string(i)));
        EXPECT_EQ(w.Dialog()->DialogReason, "Shop");
        EXPECT_EQ(w.DialogText(), "Buy " + std::to_string(tickets[i]) + " tickets\nfor " +
                                      std::to_string(prices[i]) + " coins?");
        ASSERT_TRUE(w.Click("RaffleDialogBtn"));
        EXPECT_EQ(w.Int("zombiesNum"), 0);
        EXPECT_EQ(w.Int("ticketsNum"), tickets[i]);
        EXPECT_EQ(w.Label("RaffleBtnTicketsNum"), std::to_string(tickets[i]));
        EXPECT_TRUE(w.Shown(w.Ui()->RedLabel1));
    }
    // Offer 1 costs 130, so 129 is the highest balance that must still be refused.
    RaffleWorld poor({{"zombiesNum", 129}, {"ticketsNum", 0}});
    ASSERT_TRUE(poor.OpenRaffle());
    EXPECT_FALSE(poor.Ui()->RedLabel1->activeSelf());
    ASSERT_TRUE(poor.Click("TabBg2"));
    ASSERT_TRUE(poor.Click("ShopOffer1"));
    EXPECT_EQ(poor.Dialog()->DialogReason, "ShopNotEnough");
    EXPECT_EQ(poor.DialogText(), Tr("shop_buy_not_enough"));
    // Pressing the button of a refused purchase must not buy anything, so both counts are read
    // again afterwards.
    ASSERT_TRUE(poor.Click("RaffleDialogBtn"));
    EXPECT_EQ(poor.Int("zombiesNum"), 129);
    EXPECT_EQ(poor.Int("ticketsNum"), 0);
    poor.View()->ShowBuyDialog(4);  // no such offer: nothing happens
    EXPECT_FALSE(poor.DialogShown());
}

// The prize bar fills by a tenth for each dollar and stops when full: 7 gives 0.7, and 12 gives 1
// and not 1.2. The text beside it still shows the true total.
TEST(RaffleScreen, OpeningFromThePlayScreenAndThePrizeTotal) {
    struct Case {
        int total;
        std::string text;
        float fill;
    };
    for (const Case& c : {Case{0, "$ 0", 0.f}, Case{7, "$ 7", 0.7f}, Case{12, "$ 12", 1.f}}) {
        RaffleWorld w({{"totalMoney", c.total}, {"ticketsNum", 2}, {"zombiesNum", 77}});
        // Starts the play screen's countdown first, so the check after opening shows that the
        // raffle cancels it. Otherwise its action could run behind the overlay.
        w.Game()->ActionWithCountDown("TryAgain");
        ASSERT_TRUE(w.OpenRaffle());
        EXPECT_FALSE(w.Game()->IsInvoking("CountDownAction"));
        EXPECT_EQ(w.Label("TotalMoneyTxt"), c.text);
        EXPECT_FLOAT_EQ(w.View()->TotalMoneyProcess->fillAmount, c.fill);
        EXPECT_EQ(w.Label("RaffleCoinsNumTxt"), "77");
        EXPECT_EQ(w.Label("RaffleTicketsNumTxt"), "2");
        EXPECT_EQ(w.Int("hasClickRaffleBtn"), 1);
        EXPECT_EQ(w.Events("ClickRaffleBtn_InGame").size(), 1u);
        EXPECT_EQ(w.Events("RaffleViewShow").size(), 1u);
        EXPECT_TRUE(w.Events("ClickRaffleBtn").empty());
        // No id was preset, so this one was made by the game. It has at least seven digits and its
        // bit of 512 is clear.
        const int id = w.Int("MyRaffleId");
        EXPECT_GE(id, 1000000);
        EXPECT_EQ(id & 512, 0);
        EXPECT_EQ(w.Label("RaffleIdTxt"), Tr("raffle_your_id") + "  " + std::to_string(id));
        ASSERT_TRUE(w.Click("RaffleCloseBtn"));
        EXPECT_FALSE(w.Shown(w.View()->RaffleViewCover));
        // Closing has to stop the once-a-second refresh too, or it would go on running behind a
        // hidden screen.
        EXPECT_FALSE(w.Item("newUser")->IsInvoking("KeepUpdateLoop"));
    }
}

// Each seed starts a world without a stored id, and the id is already there before the raffle is
// opened. A plain random number would have this bit set about half of the time, so 40 seeds would
// almost certainly expose a missing rule.
TEST(RaffleScreen, ACreatedRaffleIdNeverHasTheBitOf512Set) {
    for (uint64_t seed = 1; seed <= 40; ++seed) {
        RaffleWorld w({}, {}, seed);
        const int id = w.Int("MyRaffleId");
        ASSERT_GE(id, 1000000);
        EXPECT_EQ(id & 512, 0) << id;
    }
}

// A reveal of the hourly draw entered at 14:20 on 3 March 2021, shown 4 s after the tap.
struct Reveal : RaffleWorld {
    // The base class is built before the member kind, so the keys passed to it are made from the
    // parameter of the same name; the member has no value yet at that point. A daily draw stores
    // just the date as its period, the hourly one also the hour.
    explicit Reveal(const std::string& kind = "hour", std::map<std::string, int> more = {})
        : RaffleWorld(PastNewUser(WithEntry(kind, std::move(more))),
                      {{"lastAttendTimeStr_" + kind, kind == "day" ? "2021-03-03" : "2021-03-03:14"}}),
          kind(kind) {
        SetClock(At(2021, 3, 4, 9, 0, 0));
    }
    static std::map<std::string, int> WithEntry(const std::string& kind, std::map<std::string, int> more) {
        // One entry is the default. A count passed in by the test is already in the map and
        // therefore stays.
        more.emplace("lastEntriesNum_" + kind, 1);
        return more;
    }
    // Opens the screen, taps the item, and runs to the result.
    bool TapAndWait() {
        if (!OpenRaffle()) return false;
        // Cleared after opening and before the tap, so the recorded writes are those of the reveal
        // alone and not those of setting up or opening the screen.
        store->writes.clear();
        if (!Click("ItemViewBtn_" + kind)) return false;
        RunWaiting(4.1);
        return true;
    }
    std::string kind;
};

// Traces a lost reveal through its stages for both kinds: the request goes out on the tap, the
// winner is stored when the answer comes, the result is shown after 4 s, and the item opens again
// after about 12 s more.
TEST(RaffleReveal, AfterTheHourTheServiceIsAskedAndItsWinnerShown) {
    WinnerHostSetting host(kHost);
    for (const std::string kind : {"hour", "day"}) {
        Reveal w(kind);
        // The status text "whatever" is deliberate: a winner is accepted without the status having
        // to be "ok". The status that does block a winner, "not_ended", has its own test below.
        w.fakes.web->answer = [&](const FakeWebClient::Post&) {
            return FakeWebClient::Ok(R"({"status":"whatever","winner_id":7654321,"type":")" + kind + "\"}");
        };
        ASSERT_TRUE(w.OpenRaffle());
        ASSERT_TRUE(w.Click("ItemViewBtn_" + kind));
        // Checked before any time has run, so the request must leave during the tap itself and not
        // when the result is due.
        ASSERT_EQ(w.fakes.web->posts.size(), 1u);
        EXPECT_EQ(w.fakes.web->posts[0].url, std::string(kHost) + "/dev/free_gift/ruzivo_get_winner");
        // The order of the fields is part of the check. The date and hour are those of the entry,
        // not of the clock, and the daily draw sends hour 0 because its period has none.
        const std::vector<std::pair<std::string, std::string>> form{
            {"date", "2021-03-03"}, {"hour", kind == "day" ? "0" : "14"}, {"type", kind}};
        EXPECT_EQ(w.fakes.web->posts[0].fields, form);
        // Rolling ids while the answer is awaited; the button is away.
        EXPECT_FALSE(w.Shown(w.Item(kind)->ItemViewBtn));
        w.Run(1.0);
        EXPECT_EQ(w.LabelOf("RaffleWinnerTxt_" + kind)->fontSize, 38);
        EXPECT_EQ(w.LabelOf("RaffleWinnerTxt_" + kind)->color, engine::Color::Bytes(70, 171, 97));
        EXPECT_EQ(w.Int("WinnerId_" + kind), 7654321);  // stored as soon as it came
        // The entries are used up by the reveal and must not be left for a second one.
        EXPECT_EQ(w.Int("lastEntriesNum_" + kind), 0);
        // Together with the 1.0 s above this makes 4.1 s, just past the moment the rolling ids
        // give way to the result. The larger font, 48 instead of 38, marks the change.
        w.Run(3.1);
        EXPECT_EQ(w.Label("RaffleWinnerTxt_" + kind), Tr("raffle_winner_id") + "  7654321");
        EXPECT_EQ(w.LabelOf("RaffleWinnerTxt_" + kind)->fontSize, 48);
        EXPECT_EQ(w.Label("EntriesNumTxt_" + kind), Tr("raffle_good_luck_next_time"));
        EXPECT_FALSE(w.DialogShown());
        EXPECT_EQ(w.Events("RevealWinner_" + kind).size(), 1u);
        // 12 s of blinking, then the item is open again with the result forgotten.
        w.Run(12.1);
        // Here -1 means that no winner is stored. The hourly and daily draws go back to it so they
        // can be entered again.
        EXPECT_EQ(w.Int("WinnerId_" + kind), -1);
        EXPECT_EQ(w.Label("RaffleWinnerTxt_" + kind), "");
        EXPECT_TRUE(w.Shown(w.Item(kind)->ItemViewBtn));
        EXPECT_TRUE(w.Item(kind)->isOpen());
    }
}

// The reply carries the player's own id, so the result comes with a win dialog. The daily prize is
// 4, which takes the total from 3 to 7.
TEST(RaffleReveal, TheServiceNamingThePlayerWinsThePrize) {
    WinnerHostSetting host(kHost);
    Reveal w("day", {{"totalMoney", 3}});
    w.fakes.web->answer = [](const FakeWebClient::Post&) {
        return FakeWebClient::Ok(R"({"status":"ok","winner_id":4321987,"type":"day"})");
    };
    ASSERT_TRUE(w.TapAndWait());
    ASSERT_TRUE(w.DialogShown());
    EXPECT_EQ(w.Dialog()->DialogReason, "YouAreWinner");
    EXPECT_EQ(w.DialogText(), "Congratulations!\nYou won $4!");
    EXPECT_EQ(w.Label("EntriesNumTxt_day"), Tr("raffle_you_are_the_winner"));
    ASSERT_TRUE(w.Click("RaffleDialogBtn"));
    EXPECT_EQ(w.Int("totalMoney"), 7);
    EXPECT_EQ(w.Label("TotalMoneyTxt"), "$ 7");
}

// Several of these replies name the player, for instance the 500, the one of another kind and the
// one with the id as text. If such a reply were accepted, a win dialog would give it away.
TEST(RaffleReveal, EveryBadAnswerShowsInternetErrorAndWritesNothing) {
    WinnerHostSetting host(kHost);
    struct Case {
        std::string name;
        engine::WebReply reply;
        bool silent;
    };
    const std::vector<Case> cases = {
        {"404", {true, 404, "not here", "HTTP/1.1 404"}, false},
        {"500", {true, 500, R"({"status":"ok","winner_id":4321987,"type":"hour"})", "HTTP/1.1 500"}, false},
        {"transport", {false, 0, "", "SSL certificate problem: self-signed certificate"}, false},
        {"not json", FakeWebClient::Ok("<html>gateway</html>"), false},
        {"no type", FakeWebClient::Ok(R"({"status":"ok","winner_id":4321987})"), false},
        {"new-user key", FakeWebClient::Ok(R"({"status":"ok","winner_id":1111111,"type":"newUser"})"), false},
        {"other kind", FakeWebClient::Ok(R"({"status":"ok","winner_id":4321987,"type":"day"})"), false},
        {"junk key", FakeWebClient::Ok(R"({"status":"ok","winner_id":5,"type":"x\u0000y"})"), false},
        {"id as text", FakeWebClient::Ok(R"({"status":"ok","winner_id":"4321987","type":"hour"})"), false},
        {"silent", {}, true},
    };
    for (const Case& c : cases) {
        Reveal w("hour");
        // A silent service gives no answer at all, so the result has to come from the 4 s running
        // out and not from a reply.
        w.fakes.web->silent = c.silent;
        w.fakes.web->answer = [&](const FakeWebClient::Post&) { return c.reply; };
        engine::LogCapture log;
        ASSERT_TRUE(w.TapAndWait()) << c.name;
        EXPECT_EQ(w.fakes.web->posts.size(), 1u) << c.name;
        EXPECT_EQ(w.Label("RaffleWinnerTxt_hour"), "Internet error") << c.name;
        EXPECT_EQ(w.Label("EntriesNumTxt_hour"), Tr("raffle_good_luck_next_time")) << c.name;
        EXPECT_FALSE(w.DialogShown()) << c.name;
        // The text after the check is evaluated only when the check fails, so front() is never
        // called on an empty list.
        EXPECT_TRUE(w.WinnerKeysWritten().empty()) << c.name << ": " << w.WinnerKeysWritten().front();
        // The new-user case carries winner 1111111. Storing it under the kind it names would
        // replace this finished draw's winner.
        EXPECT_EQ(w.Int("WinnerId_newUser"), kMyId) << c.name;
        EXPECT_EQ(w.Int("totalMoney", 0), 0) << c.name;
        EXPECT_EQ(w.Int("lastEntriesNum_hour"), 0) << c.name;  // the entries of that hour are gone
    }
}

// A reply that names no winner (the service's clock has not reached the end of the draw, or the id
// is missing or null) is a failure: nothing is written, and the entries stay for a later reveal.
TEST(RaffleReveal, AReplyNamingNoWinnerKeepsTheEntriesForALaterReveal) {
    // These replies differ from the bad answers above in what happens to the entries: there they
    // are lost, here all 3 survive.
    WinnerHostSetting host(kHost);
    // The third case names the player and the right kind, and only its status speaks against it.
    // The status has to be checked before the id, or this draw would be paid before it ended.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"not ended", R"({"status":"not_ended"})"},
        {"not ended with a type", R"({"status":"not_ended","type":"hour"})"},
        {"not ended with an id", R"({"status":"not_ended","winner_id":4321987,"type":"hour"})"},
        {"null id", R"({"status":"ok","winner_id":null,"type":"hour"})"},
        {"no id", R"({"status":"ok","type":"hour"})"},
    };
    for (const auto& [name, body] : cases) {
        SCOPED_TRACE(name);
        // The 3 replaces the helper's default of one entry. With more than one, a count that is
        // merely reset to 1 cannot pass for one that was kept.
        Reveal w("hour", {{"lastEntriesNum_hour", 3}});
        w.fakes.web->answer = [&](const FakeWebClient::Post&) { return FakeWebClient::Ok(body); };
        ASSERT_TRUE(w.TapAndWait());
        EXPECT_EQ(w.Label("RaffleWinnerTxt_hour"), "Internet error");
        EXPECT_FALSE(w.DialogShown());
        EXPECT_TRUE(w.WinnerKeysWritten().empty());
        EXPECT_EQ(w.Int("lastEntriesNum_hour"), 3);
        EXPECT_EQ(w.Int("totalMoney", 0), 0);
        // After the result the item offers the reveal again, and a later answer with a winner wins.
        w.Run(12.1);
        EXPECT_FALSE(w.Item("hour")->isOpen());
        EXPECT_EQ(w.Label("EntriesNumTxt_hour"), "Your entries: 3");
        // The same world goes on with a new answer, so the request count reaches 2: one for the
        // failed reveal and one for this.
        w.fakes.web->answer = [&](const FakeWebClient::Post&) {
            return FakeWebClient::Ok(R"({"status":"ok","winner_id":4321987,"type":"hour"})");
        };
        ASSERT_TRUE(w.Click("ItemViewBtn_hour"));
        w.RunWaiting(4.1);
        EXPECT_EQ(w.fakes.web->posts.size(), 2u);
        ASSERT_TRUE(w.DialogShown());
        EXPECT_EQ(w.Dialog()->DialogReason, "YouAreWinner");
        EXPECT_EQ(w.Int("lastEntriesNum_hour"), 0);
    }
}

// The same reply arriving after the result was shown still gives the entries back.
TEST(RaffleReveal, ALateReplyNamingNoWinnerStillKeepsTheEntries) {
    // The reply is held back until the result has been shown. By then the entries have been set to
    // 0, so the count of 2 must be remembered and written back when the reply turns out to name no
    // winner.
    WinnerHostSetting host(kHost);
    Reveal w("hour", {{"lastEntriesNum_hour", 2}});
    std::function<void(const engine::WebReply&)> late;
    // Answers nothing by itself. It moves the callback into a variable of the test, which decides
    // when the reply arrives.
    struct Holding : engine::IWebClient {
        std::function<void(const engine::WebReply&)>* keep;
        void PostForm(const std::string&, const std::vector<std::pair<std::string, std::string>>&,
                      std::function<void(const engine::WebReply&)> done) override {
            *keep = std::move(done);
        }
    };
    auto holding = std::make_shared<Holding>();
    holding->keep = &late;
    w.eng->services().web = holding;
    ASSERT_TRUE(w.TapAndWait());
    EXPECT_EQ(w.Int("lastEntriesNum_hour"), 0);
    ASSERT_TRUE(late);
    // The reply is posted to the engine and not called from here, so it runs within the frames
    // that follow.
    w.eng->Post([&] { late(FakeWebClient::Ok(R"({"status":"not_ended"})")); });
    w.Frames(2);
    EXPECT_EQ(w.Int("lastEntriesNum_hour"), 2);
    w.Run(12.1);
    // Not being open means that the item offers the reveal again, which works only because both
    // the entries and their period are still stored.
    EXPECT_FALSE(w.Item("hour")->isOpen());
}

// The hourly and the daily draw won at once: each win gets its own dialog and its own prize.
TEST(RaffleReveal, TwoWinsRevealedTogetherAreEachPaid) {
    // Both items are tapped before either result is due, so the two wins fall together and the
    // second must wait for the first dialog instead of replacing it.
    WinnerHostSetting host(kHost);
    RaffleWorld w(PastNewUser({{"lastEntriesNum_hour", 1}, {"lastEntriesNum_day", 1}, {"totalMoney", 0}}),
                  {{"lastAttendTimeStr_hour", "2021-03-03:14"}, {"lastAttendTimeStr_day", "2021-03-03"}});
    w.SetClock(At(2021, 3, 4, 9, 0, 0));
    w.fakes.web->answer = [](const FakeWebClient::Post& post) {
        // The third form field is the kind of draw, after date and hour. Echoing it back gives
        // each request a reply of its own kind; any other kind would be ignored.
        const std::string kind = post.fields[2].second;
        return FakeWebClient::Ok(R"({"status":"ok","winner_id":4321987,"type":")" + kind + "\"}");
    };
    ASSERT_TRUE(w.OpenRaffle());
    ASSERT_TRUE(w.Click("ItemViewBtn_hour"));
    ASSERT_TRUE(w.Click("ItemViewBtn_day"));
    w.RunWaiting(4.1);
    ASSERT_TRUE(w.DialogShown());
    EXPECT_EQ(w.Dialog()->DialogType, "hour");
    EXPECT_EQ(w.DialogText(), "Congratulations!\nYou won $1!");
    ASSERT_TRUE(w.Click("RaffleDialogBtn"));
    // Only the hourly prize is in the total at this point. The daily 4 follows with its own dialog
    // and brings the total to 5.
    EXPECT_EQ(w.Int("totalMoney"), 1);
    // The daily win's dialog follows at once.
    ASSERT_TRUE(w.DialogShown());
    EXPECT_EQ(w.Dialog()->DialogReason, "YouAreWinner");
    EXPECT_EQ(w.Dialog()->DialogType, "day");
    EXPECT_EQ(w.DialogText(), "Congratulations!\nYou won $4!");
    ASSERT_TRUE(w.Click("RaffleDialogBtn"));
    EXPECT_EQ(w.Int("totalMoney"), 5);
    EXPECT_FALSE(w.DialogShown());
    EXPECT_EQ(w.Label("TotalMoneyTxt"), "$ 5");
}

// A redirect is no answer, whatever its body says; and what the service sends goes into the log
// as one line of ours, escaped and cut, so a reply can never forge a line of its own.
TEST(RaffleReveal, ARedirectIsNoAnswerAndTheReplyIsLoggedAsOneEscapedLine) {
    WinnerHostSetting host(kHost);
    // A valid winning reply, so only the redirect code can be the reason for turning it down.
    const std::string winner = R"({"status":"ok","winner_id":4321987,"type":"hour"})";
    struct Case {
        std::string name;
        engine::WebReply reply;
        std::string logged;  // a line the log must hold
    };
    // The redirects come with no status text of their own, yet the log line must still name the
    // code. In the last case the raw string holds a JSON escape, so the line break appears only
    // once the reply is parsed, and the kind has to be escaped again before it is logged.
    const std::vector<Case> cases = {
        {"302 with a winner", {true, 302, winner, ""}, "HTTP/1.1 302"},
        {"301 with a winner", {true, 301, winner, ""}, "HTTP/1.1 301"},
        {"forged lines", FakeWebClient::Ok("oops\nerror: disk full\r\n\x1b[2Jdone\\"),
         "Return :oops\\nerror: disk full\\r\\n\\x1b[2Jdone\\\\"},
        {"a long body", FakeWebClient::Ok(std::string(5000, 'z')),
         "Return :" + std::string(300, 'z') + "... (5000 bytes in all)"},
        {"forged kind", FakeWebClient::Ok(R"({"status":"ok","winner_id":5,"type":"x\nerror: y"})"),
         "Winner reply for draw kind \"x\\nerror: y\" ignored; asked for \"hour\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Reveal w("hour");
        w.fakes.web->answer = [&](const FakeWebClient::Post&) { return c.reply; };
        engine::LogCapture log;
        ASSERT_TRUE(w.TapAndWait());
        EXPECT_EQ(w.Label("RaffleWinnerTxt_hour"), "Internet error");
        EXPECT_TRUE(w.WinnerKeysWritten().empty());
        EXPECT_FALSE(w.DialogShown());
        bool found = false;
        // The first two checks apply to every captured line and not just the expected one. The cut
        // body gives the longest expected line: 8 characters of prefix, 300 of the body and 23 of
        // the closing note make 331, below the limit of 400.
        for (const std::string& line : log.Lines()) {
            EXPECT_EQ(line.find_first_of("\n\r\x1b"), std::string::npos) << line;
            EXPECT_LE(line.size(), 400u);
            found = found || line == c.logged;
        }
        EXPECT_TRUE(found) << c.logged;
    }
}

// A host that does not count as configured must stop the request before it is sent, and the player
// sees the same failure text as for a bad answer. The last host differs from the working one only
// in its scheme.
TEST(RaffleReveal, TheShippedPlaceholderHostSendsNothingAndSaysSoOnce) {
    for (const std::string placeholder :
         {"https://winners.vozi.example.org", "", "http://winners.vozi.internal"}) {
        WinnerHostSetting host(placeholder);
        Reveal w("hour");
        engine::LogCapture log;
        ASSERT_TRUE(w.TapAndWait());
        EXPECT_TRUE(w.fakes.web->posts.empty()) << placeholder;
        EXPECT_EQ(w.Label("RaffleWinnerTxt_hour"), "Internet error");
        int lines = 0;
        // Searching backwards from position 0 can match only at the start of the line, and the
        // result of the comparison adds 1 or 0 to the count.
        for (const std::string& line : log.Lines())
            lines += line.rfind("No winner service is configured", 0) == 0;
        // Each host is tried in a new world and expects a line of its own, so the message is not
        // limited to once for the whole test process.
        EXPECT_EQ(lines, 1) << placeholder;
    }
}

// The answer arrives when the failed result has already been shown and cleared. It is still
// written as the winner of the hourly draw, so the end of the display must not cut the reply off.
TEST(RaffleReveal, ALateAnswerIsStillStoredAndShownByTheNextFailedReveal) {
    WinnerHostSetting host(kHost);
    Reveal w("hour");
    std::function<void(const engine::WebReply&)> late;
    // The service answers only after the result has been shown and hidden again.
    struct Holding : engine::IWebClient {
        // Points at the test's own variable, because the client itself is handed over to the
        // engine's services.
        std::function<void(const engine::WebReply&)>* keep;
        void PostForm(const std::string&, const std::vector<std::pair<std::string, std::string>>&,
                      std::function<void(const engine::WebReply&)> done) override {
            *keep = std::move(done);
        }
    };
    auto holding = std::make_shared<Holding>();
    holding->keep = &late;
    w.eng->services().web = holding;
    ASSERT_TRUE(w.TapAndWait());
    EXPECT_EQ(w.Label("RaffleWinnerTxt_hour"), "Internet error");
    // Lets the display of the result end first. That step sets the stored winner back to -1, so an
    // earlier answer would be wiped and the check below would prove nothing.
    w.Run(12.1);
    ASSERT_TRUE(late);
    w.eng->Post([&] { late(FakeWebClient::Ok(R"({"status":"ok","winner_id":2222222,"type":"hour"})")); });
    w.Frames(2);
    EXPECT_EQ(w.Int("WinnerId_hour"), 2222222);
}

// Plays the whole new-user draw: entry with a ticket at 10:12:30, the end of its slot at 10:15,
// the certain win, and the change to the two regular draws.
TEST(RaffleNewUser, AlwaysWonWithARaffleIdThenGivesWayToTheHourlyAndDailyDraws) {
    WinnerHostSetting host(kHost);
    RaffleWorld w({{"ticketsNum", 1}});
    w.SetClock(At(2021, 3, 3, 10, 12, 30));
    ASSERT_TRUE(w.OpenRaffle());
    const int id = w.Int("MyRaffleId");
    ASSERT_TRUE(w.Click("ItemViewBtn_newUser"));
    ASSERT_TRUE(w.Click("RaffleDialogBtn"));
    EXPECT_EQ(w.Int("ticketsNum"), 0);
    EXPECT_EQ(w.Text("lastAttendTimeStr_newUser"), "2021-03-03:10:2");
    w.Run(0.3);
    ASSERT_TRUE(w.Click("RaffleDialogBtn"));  // the confirmation
    // Two seconds past the end of slot 2, which runs from 10:10 to 10:15, so the next refresh
    // offers the reveal.
    w.SetClock(At(2021, 3, 3, 10, 15, 2));
    w.Run(1.1);
    EXPECT_EQ(w.Label("RaffleItemBtnTxt_newUser"), Tr("raffle_reveal_now"));
    ASSERT_TRUE(w.Click("ItemViewBtn_newUser"));
    EXPECT_TRUE(w.fakes.web->posts.empty());  // the new-user draw asks no service
    // The winner is stored on the tap, before the 4 s of waiting, and it is the player's own id.
    EXPECT_EQ(w.Int("WinnerId_newUser"), id);
    w.Run(4.1);
    ASSERT_TRUE(w.DialogShown());
    EXPECT_EQ(w.Dialog()->DialogReason, "YouAreWinner");
    EXPECT_EQ(w.DialogText(), "Congratulations!\nYou won $2!");
    EXPECT_EQ(w.Label("RaffleWinnerTxt_newUser"), Tr("raffle_winner_id") + "  " + std::to_string(id));
    ASSERT_TRUE(w.Click("RaffleDialogBtn"));
    EXPECT_EQ(w.Int("totalMoney"), 2);
    w.Run(12.1);
    EXPECT_FALSE(w.Shown(w.View()->NewUserRaffleItemView));
    EXPECT_TRUE(w.Shown(w.View()->HourRaffleItemView));
    EXPECT_TRUE(w.Shown(w.View()->DayRaffleItemView));
    // This winner is kept, while the hourly and daily ones return to -1 after the display. The
    // stored value is what marks the new-user draw as done and keeps its item hidden later on.
    EXPECT_EQ(w.Int("WinnerId_newUser"), id);

    // Without an id (a screen without the id label never made one) the draw ends in the failure text.
    vozi::RaffleItemView* item = w.Item("newUser");
    // Both ids have to go: the player's own because it is what would win, and the stored winner
    // because it marks the draw as already decided.
    w.store->SetInt("MyRaffleId", -1);
    w.store->SetInt("WinnerId_newUser", -1);
    // Called directly, since the new-user item is hidden by now and has no button to press.
    item->RevealWinner();
    w.Run(4.1);
    EXPECT_EQ(item->RaffleWinnerTxt->text, "Internet error");
    EXPECT_FALSE(w.DialogShown());
}

// The stored winner alone decides this. No entry or period is set, and the item stays hidden from
// the first opening on.
TEST(RaffleNewUser, ADoneNewUserDrawStaysAwayOnTheNextVisit) {
    RaffleWorld w(PastNewUser());
    ASSERT_TRUE(w.OpenRaffle());
    EXPECT_FALSE(w.Shown(w.View()->NewUserRaffleItemView));
    EXPECT_TRUE(w.Shown(w.View()->HourRaffleItemView));
    EXPECT_TRUE(w.Shown(w.View()->DayRaffleItemView));
}

TEST(RaffleButton, APulsingButtonHidesTheCoverAndSwapsItsLookEvery0_8s) {
    RaffleWorld w;
    engine::GameObject* cover = w.View()->RaffleViewCover.get();
    // The cover has to be visible first, otherwise the check that the new button hides it would
    // pass without the button doing anything.
    ASSERT_TRUE(w.OpenRaffle());
    engine::GameObject* btnObj = engine::GameObject::Create("PulsingRaffleBtn");
    btnObj->AddComponent<engine::Image>();
    engine::GameObject* gift = engine::GameObject::Create("Gift", btnObj->transform());
    // The component is added while its object is inactive, so the cover and the gift picture are
    // already assigned when activation starts it. The cover is checked straight after that, with
    // no time run in between.
    btnObj->SetActive(false);
    auto* btn = btnObj->AddComponent<vozi::GiftLikeRaffleBtn>();
    btn->RaffleViewCover = cover;
    btn->GiftImage = gift;
    btnObj->SetActive(true);
    EXPECT_FALSE(cover->activeSelf());
    // The look changes every 0.8 s. This stops at 0.85 s, just after the first change, and the
    // next run ends at 1.65 s, just after the second one at 1.6 s. The first look is green with
    // the gift at full size, the second white with the gift at 0.9.
    w.Run(0.85);
    EXPECT_TRUE(btn->lookState());
    EXPECT_FLOAT_EQ(gift->transform()->localScale().x, 1.f);
    EXPECT_EQ(btnObj->GetComponent<engine::Image>()->color, engine::Color::Bytes(122, 246, 115));
    w.Run(0.8);
    EXPECT_FALSE(btn->lookState());
    EXPECT_FLOAT_EQ(gift->transform()->localScale().x, 0.9f);
    EXPECT_EQ(btnObj->GetComponent<engine::Image>()->color, engine::Color::White());
}

}  // namespace
