/*
 * Drives one draw on the raffle screen, from entering it to revealing its winner. A refresh
 * repeated every second compares the period saved with the player's last entry to the current one:
 * while they match the draw takes entries, and once they differ it can be revealed. A reveal stops
 * that refresh, asks for the winner, rolls random numbers for 4 seconds, then shows the stored
 * winner id, blinking, for 12 seconds. Hourly and daily draws then return to the refresh, while
 * the new-user draw gives way to those two. Dialog, winner client and item exchange their results
 * through saved progress, keyed by draw kind.
 */
#include "raffle/RaffleItemView.h"

#include <charconv>
#include <cstdio>

#include "engine/Log.h"
#include "engine/Random.h"
#include "raffle/HttpManager.h"
#include "raffle/RaffleDialogCover.h"
#include "raffle/RaffleView.h"
#include "services/LogManager.h"
#include "services/SavedKeys.h"
#include "ui/LocalizationManager.h"

namespace vozi {

using engine::Color;
using engine::Debug;
using namespace raffle;

namespace {
const Color kRolling = Color::Bytes(70, 171, 97);
const Color kResult = Color::Bytes(255, 211, 76);
const Color kBlinkGrey = Color::Bytes(85, 85, 85);
const Color kBlinkRed = Color::Bytes(231, 29, 14);

std::string TwoDigits(int n) { return (n < 10 ? "0" : "") + std::to_string(n); }

std::string DateString(const engine::CivilTime& t) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02d", t.year, t.month, t.day);
    return buf;
}

// A whole number from text; 0 when the text is not one.
int IntOrZero(const std::string& s) {
    // The whole text must be digits, with an optional minus sign: "09" gives 9, while "9x", an
    // empty text and a number too large for int give 0.
    int v = 0;
    auto [ptr, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    return ec == std::errc() && ptr == s.data() + s.size() ? v : 0;
}
}  // namespace

// Names the period a moment belongs to; two moments are in the same draw exactly when their
// strings are equal. At 09:37 the part after the date is nothing for the daily draw, ":09" for the
// hourly one and ":09:7" for the five-minute one, as 37 / 5 is 7. RevealWinner takes the date and
// hour back out of this text, so the two must change together.
std::string RaffleItemView::PeriodString(const std::string& kind, const engine::CivilTime& t) {
    const std::string date = DateString(t);
    if (kind == "day") return date;
    if (kind == "hour") return date + ":" + TwoDigits(t.hour);
    return date + ":" + TwoDigits(t.hour) + ":" + std::to_string(t.minute / 5);
}

// Both the dialog's message and the reward handed out on its button take the amount from here, so
// they agree. A kind that is not named gets the daily amount.
int RaffleItemView::Prize(const std::string& kind) {
    if (kind == "newUser") return 2;
    if (kind == "hour") return 1;
    return 4;
}

std::string RaffleItemView::GetString(const std::string& key) const {
    return LocalizationManager::GetInstance().GetValue(key);
}

// The scheduled steps are known from the start: the screen refreshes items that are hidden (and so
// have not woken) as well.
RaffleItemView::RaffleItemView() {
    // Invoke and CancelInvoke find these steps by their text, so a renamed method needs the same
    // change at those calls.
    RegisterMethod("KeepUpdateLoop", &RaffleItemView::KeepUpdateLoop);
    RegisterMethod("PickTheWinner", &RaffleItemView::PickTheWinner);
    RegisterMethod("ShowTheWinner", &RaffleItemView::ShowTheWinner);
    RegisterMethod("BlinkTheWinner", &RaffleItemView::BlinkTheWinner);
    RegisterMethod("HideTheWinner", &RaffleItemView::HideTheWinner);
}

void RaffleItemView::Awake() { SetText(RaffleWinnerTxt, ""); }

void RaffleItemView::KeepUpdateLoop() {
    UpdateNowRaffleNum();
    CancelInvoke("KeepUpdateLoop");  // one loop per item, however often it is started
    Invoke("KeepUpdateLoop", 1.f);
}

void RaffleItemView::StopUpdateLoop() { CancelInvoke("KeepUpdateLoop"); }

// Rebuilds the item's labels and pictures from saved progress and the clock, and sets the
// isProcessing flag that ClickBtn reads.
void RaffleItemView::UpdateNowRaffleNum() {
    lastAttendTimeStr = SavedKeys::lastAttendTimeStr.Get(type);
    lastEntriesNum = SavedKeys::lastEntriesNum.Get(type);

    const engine::CivilTime now = engine::Clock::NowCivil();
    nowDateStr = DateString(now);
    nowTimeStr = PeriodString(type, now);

    // Seconds left until midnight, from which the shorter countdowns are cut. At 14:37:20 it is
    // 33760: the daily draw shows 09 : 22 : 40, the hourly one drops the hours, and the new-user
    // one also takes 22 % 5 and shows 00 : 02 : 40, the time to 14:40.
    const int rest = 86400 - 3600 * now.hour - 60 * now.minute - now.second;
    const int hours = type == "day" ? rest / 3600 : 0;
    int minutes = (rest % 3600) / 60;
    if (type == "newUser") minutes %= 5;
    const int seconds = rest % 60;
    // At midnight the day's rest is a whole 86400 s; the clock face reads it as 00, as the hourly
    // draw's reads at the hour (the closing minute below still counts the 24).
    const std::string restTime = GetString("raffle_rest_time") + "  " + TwoDigits(hours % 24) + " : " +
                                 TwoDigits(minutes) + " : " + TwoDigits(seconds);

    // With no entries there is nothing to reveal, so the item counts as being in the current
    // period and stays open. This changes the member but not the saved period.
    if (lastAttendTimeStr == "none" || lastEntriesNum == 0) lastAttendTimeStr = nowTimeStr;

    Debug::Log(type + " now : " + engine::Clock::Format(engine::Clock::Now()));
    Debug::Log(type + " nowTimeStr : " + nowTimeStr);
    Debug::Log(type + " lastAttendTimeStr : " + lastAttendTimeStr);
    Debug::Log(type + " hour : " + std::to_string(now.hour));
    Debug::Log(type + " minute : " + std::to_string(now.minute));

    const bool open = lastAttendTimeStr == nowTimeStr;
    SetText(RaffleItemBtnTxt, GetString(open ? "raffle_enter" : "raffle_reveal_now"));
    SetText(RaffleItemDesc, open ? restTime : GetString("raffle_reveal_desc"));
    SetText(EntriesNumTxt, ReplaceAll(GetString("raffle_entered_num"), "XXX",
                                      std::to_string(SavedKeys::lastEntriesNum.Get(type))));
    SetActive(FireImg1, !open);
    SetActive(FireImg2, !open);
    SetActive(TicketImg1, open);
    SetActive(TicketImg2, open);

    // Marks the closing minute: at 14:59:30 the hourly draw has 30 seconds left, so its minutes
    // are 0. The daily draw needs its hours to be 0 as well, and at midnight they are 24. The
    // label set here replaces the one chosen above, so it has to come after it.
    isProcessing = minutes == 0 && hours == 0;
    if (isProcessing) SetText(RaffleItemBtnTxt, GetString("raffle_processing"));
}

void RaffleItemView::ClickBtn() {
    Debug::Log("ClickBtn");
    if (isOpen()) {
        if (isProcessing) {
            ShowDialog("PleaseWait");
            return;
        }
        LogManager::LogEvent("RaffleClickEnter_" + type);
        const int tickets = SavedKeys::ticketsNum.Get();
        const int zombies = SavedKeys::zombiesNum.Get();
        // Tickets come first; zombies are offered as payment when no ticket is left. Nothing is
        // spent yet: the dialog's ConfirmEnter takes the cost when its button is pressed.
        if (tickets > 0) {
            ShowDialog("ConfirmToEnter");
        } else if (zombies > 50) {
            ShowDialog("CoinInstead");
        } else {
            ShowDialog("NotEnough");
        }
    } else {
        Vibrate();
        RevealWinner();
    }
}

void RaffleItemView::ShowDialog(const std::string& reason) {
    auto* shared = BehaviourOn<vozi::RaffleDialogCover>(RaffleDialogCover);
    // A second win while the first one's prize dialog is up waits its turn: every win gets its own
    // dialog and its own prize.
    if (reason == "YouAreWinner" && shared && shared->gameObject()->activeSelf() &&
        shared->DialogReason == "YouAreWinner" && shared->DialogType != type) {
        shared->QueueWinner(this);
        return;
    }
    // This has to follow the check above, which reads whether the dialog was already active and
    // for which draw.
    SetActive(RaffleDialogCover, true);
    if (auto* dialog = shared) {
        // The dialog's button acts on these two values: the reason picks the action, and the type
        // picks the draw to enter or the prize to give.
        dialog->DialogReason = reason;
        dialog->DialogType = type;
    }
    struct Look {
        const char* reason;
        bool coin, ticket;
        const char* message;
        const char* button;
    };
    static constexpr Look kLooks[] = {
        {"ConfirmToEnter", false, true, "raffle_confirm_to_enter", "raffle_btn_confirm_to_enter"},
        {"CoinInstead", true, false, "raffle_coin_instead", "raffle_btn_confirm_to_enter"},
        {"NotEnough", true, false, "raffle_not_enough", "raffle_btn_not_enough"},
        {"PleaseWait", false, true, "raffle_please_wait", "raffle_btn_please_wait"},
        {"YouAreWinner", false, true, "raffle_dialog_get_reward", "raffle_btn_confirm_to_get_reward"},
    };
    // A reason without a row in the table leaves the pictures and texts as they were.
    for (const Look& look : kLooks) {
        if (reason != look.reason) continue;
        SetActive(RaffleDialogCoinImg, look.coin);
        SetActive(RaffleDialogTicketImg, look.ticket);
        std::string message = GetString(look.message);
        if (reason == "YouAreWinner") message = ReplaceAll(message, "XXX", std::to_string(Prize(type)));
        SetText(RaffleDialogTxt, message);
        SetText(RaffleDialogBtnTxt, GetString(look.button));
    }
}

void RaffleItemView::RevealWinner() {
    Debug::Log("RevealWinner");
    LogManager::LogEvent("RevealWinner_" + type);
    if (type == "newUser") {
        // The new-user draw sends no request: the player's own id is stored as the winner, unless
        // it is -1, the value for no id.
        const int myId = SavedKeys::MyRaffleId.Get();
        if (myId != -1) SavedKeys::WinnerId.Set("newUser", myId);
    } else if (type == "hour" || type == "day") {
        lastAttendTimeStr = SavedKeys::lastAttendTimeStr.GetOr(type, "");
        const size_t colon = lastAttendTimeStr.find(':');
        // A daily period has no colon, so the whole text is the date. In an hourly one the digits
        // after the colon are the hour: a text ending in ":14" gives 14.
        const std::string date = lastAttendTimeStr.substr(0, colon);
        int hour = 0;
        if (colon != std::string::npos && type != "day") {
            const size_t next = lastAttendTimeStr.find(':', colon + 1);
            hour = IntOrZero(
                lastAttendTimeStr.substr(colon + 1, next == std::string::npos ? next : next - colon - 1));
        }
        // Must be read before PickTheWinner below sets the saved count to 0, or there would be
        // nothing to give back.
        revealedEntries = SavedKeys::lastEntriesNum.Get(type);
        noWinnerNamed = false;
        resultShown = false;
        // Numbers this reveal, so that a reply to an earlier one is ignored instead of changing
        // the entries of the current one.
        const int reveal = ++revealNumber;
        engine::Ref<RaffleItemView> self(this);
        auto onNoWinner = [self, reveal] {
            RaffleItemView* item = self.get();
            if (!item || item->revealNumber != reveal) return;
            // Before the result is shown, the reply just leaves this flag for ShowTheWinner.
            // Entries given back at that point would be cleared again by the next roll.
            item->noWinnerNamed = true;
            if (item->resultShown) item->KeepRevealedEntries();  // a late reply
        };
        if (HttpManager* client = HttpManager::instance.get()) {
            client->GetWinner(date, hour, type, onNoWinner);
        } else {
            Debug::Log("No winner client in this scene; the " + type + " draw's winner stays unknown");
        }
    }
    lastEntriesNum = 0;
    // The button stays hidden until HideTheWinner, which keeps a second reveal from starting
    // during this one.
    SetActive(ItemViewBtn, false);
    PickTheWinner();
    CancelInvoke("KeepUpdateLoop");
    // These 4 seconds are also the time the winner service has to answer before the stored id is
    // read.
    Invoke("ShowTheWinner", 4.f);
}

// Shows a random number and schedules itself again every 0.2 s until ShowTheWinner cancels it. The
// number is for display and is not stored.
void RaffleItemView::PickTheWinner() {
    SavedKeys::lastEntriesNum.Set(type, 0);
    const int rolled = engine::Random::Range(0, 9999999);
    SetText(RaffleWinnerTxt, GetString("raffle_winner_id") + "  " + std::to_string(rolled));
    SetLook(RaffleWinnerTxt, kRolling, 38);
    Invoke("PickTheWinner", 0.2f);
}

// The service named no winner for the revealed draw: its entries come back (unless new ones were
// made since), so the player can reveal it again later.
void RaffleItemView::KeepRevealedEntries() {
    if (revealedEntries <= 0 || SavedKeys::lastEntriesNum.Get(type) != 0) return;
    // The saved period is left alone, so the next refresh finds entries from a past period and
    // offers the reveal again.
    SavedKeys::lastEntriesNum.Set(type, revealedEntries);
    lastEntriesNum = revealedEntries;
}

void RaffleItemView::ShowTheWinner() {
    // Rolling has to stop first: one more roll would overwrite the result and clear any entries
    // given back below.
    CancelInvoke("PickTheWinner");
    Vibrate();
    resultShown = true;
    const int winner = SavedKeys::WinnerId.Get(type);
    // A failed request does not set noWinnerNamed, so entries come back just for a reply that
    // named no winner.
    if (winner == -1 && noWinnerNamed) KeepRevealedEntries();
    SetText(RaffleWinnerTxt, winner == -1 ? std::string("Internet error")
                                          : GetString("raffle_winner_id") + "  " + std::to_string(winner));
    SetLook(RaffleWinnerTxt, kResult, 48);
    // The test for -1 matters because the player's own id can be -1 too, and two missing ids would
    // otherwise match as a win.
    if (winner != -1 && winner == SavedKeys::MyRaffleId.Get()) {
        ShowDialog("YouAreWinner");
        SetText(EntriesNumTxt, GetString("raffle_you_are_the_winner"));
    } else {
        SetText(EntriesNumTxt, GetString("raffle_good_luck_next_time"));
    }
    BlinkTheWinner();
    Invoke("HideTheWinner", 12.f);
}

void RaffleItemView::BlinkTheWinner() {
    // Even counts show red and odd ones grey. The count runs on from one reveal to the next.
    const int taken = counter++;
    SetColor(RaffleWinnerTxt, taken % 2 != 0 ? kBlinkGrey : kBlinkRed);
    Invoke("BlinkTheWinner", 0.6f);
}

void RaffleItemView::HideTheWinner() {
    // The blinking ends with the result, also when the item leaves the screen.
    CancelInvoke("BlinkTheWinner");
    // Returning here leaves the new-user winner id in saved progress, unlike the hourly and daily
    // ones cleared below.
    if (type == "newUser") {
        gameObject()->SetActive(false);
        if (auto* view = BehaviourOn<vozi::RaffleView>(RaffleView)) {
            SetActive(view->HourRaffleItemView, true);
            SetActive(view->DayRaffleItemView, true);
        }
        return;
    }
    // Clears the shown winner, so that a later reveal without an answer cannot show this id again.
    SavedKeys::WinnerId.Set(type, -1);
    SetText(RaffleWinnerTxt, "");
    // Refreshing before the button returns means it reappears with its label already up to date.
    KeepUpdateLoop();
    SetActive(ItemViewBtn, true);
}

}  // namespace vozi
