/*
 * Carries out a press of the raffle dialog's button: the reason and draw kind that a draw item set
 * on the dialog decide whether the press buys tickets, enters a draw, hands out a prize or just
 * closes. Purchases and entries are written straight to saved progress, after which the raffle
 * screen is told to reset its texts. Once the dialog is closed, the next waiting win gets its
 * turn.
 */
#include "raffle/RaffleDialogCover.h"

#include "engine/Math.h"
#include "engine/Time.h"
#include "raffle/RaffleItemView.h"
#include "raffle/RaffleView.h"
#include "services/LogManager.h"
#include "services/SavedKeys.h"
#include "ui/LocalizationManager.h"

namespace vozi {

using namespace raffle;

std::string RaffleDialogCover::GetString(const std::string& key) const {
    return LocalizationManager::GetInstance().GetValue(key);
}

// Known from the start: the confirmation is scheduled while the dialog is hidden.
RaffleDialogCover::RaffleDialogCover() {
    RegisterMethod("ShowEnterCompleted", &RaffleDialogCover::ShowEnterCompleted);
}

void RaffleDialogCover::ResetRaffleViewText() {
    if (auto* view = BehaviourOn<vozi::RaffleView>(RaffleView)) view->ResetAllText();
}

void RaffleDialogCover::ClickDialogBtn() {
    if (DialogReason == "Shop") {
        ConfirmBuy();
        Vibrate();
    } else if (DialogReason == "ConfirmToEnter" || DialogReason == "CoinInstead") {
        ConfirmEnter();
        Vibrate();
    } else if (DialogReason == "YouAreWinner") {
        if (auto* view = BehaviourOn<vozi::RaffleView>(RaffleView))
            view->AddReward(RaffleItemView::Prize(DialogType));
    }
    // The dialog must be hidden before the queue is served: ShowDialog would queue a win again
    // while another kind's prize dialog is still active. Entries whose item is gone are dropped,
    // and the loop stops at the first live one, leaving the rest for later presses.
    HideDialog();
    while (!waitingWinners.empty()) {
        RaffleItemView* next = waitingWinners.front().get();
        waitingWinners.pop_front();
        if (next) {
            next->ShowDialog("YouAreWinner");
            break;
        }
    }
}

void RaffleDialogCover::QueueWinner(RaffleItemView* item) { waitingWinners.emplace_back(item); }

void RaffleDialogCover::ConfirmBuy() {
    const int zombies = SavedKeys::zombiesNum.Get();
    const int tickets = SavedKeys::ticketsNum.Get();
    if (zombies >= ShopPrice) {
        // With 120 zombies, a price of 100 and 5 tickets on offer, 20 zombies remain and 5 tickets
        // are added; with too few zombies neither count changes.
        engine::PrefsGroup together;  // the price and the tickets are saved as one
        SavedKeys::zombiesNum.Set(zombies - ShopPrice);
        SavedKeys::ticketsNum.Set(engine::SaturatingAdd(tickets, ShopTicketsNum));
    }
    ResetRaffleViewText();
}

void RaffleDialogCover::ConfirmEnter() {
    engine::PrefsGroup together;  // the period, the cost and the entry are saved as one
    const std::string kind = DialogType;
    SavedKeys::lastAttendTimeStr.Set(kind, RaffleItemView::PeriodString(kind, engine::Clock::NowCivil()));
    const int tickets = SavedKeys::ticketsNum.Get();
    const int zombies = SavedKeys::zombiesNum.Get();
    // ClickBtn looked at these counts when it opened the dialog; they are read again here so that
    // the cost is taken from what is there at the press.
    if ((DialogReason == "ConfirmToEnter" && tickets <= 0) ||
        (DialogReason == "CoinInstead" && zombies < 50)) {
        HideDialog();
        return;
    }
    LogManager::LogEvent("RaffleConfirmEnter_" + kind);
    if (DialogReason == "ConfirmToEnter") SavedKeys::ticketsNum.Set(tickets - 1);
    if (DialogReason == "CoinInstead") SavedKeys::zombiesNum.Set(zombies - 50);
    ResetRaffleViewText();
    const int entries = engine::SaturatingAdd(SavedKeys::lastEntriesNum.Get(kind), 1);
    SavedKeys::lastEntriesNum.Set(kind, entries);
    const TextRef& label = kind == "day"    ? DailyEntriesNumTxt
                           : kind == "hour" ? HourlyEntriesNumTxt
                                            : NewUserEntriesNumTxt;
    SetText(label, ReplaceAll(GetString("raffle_entered_num"), "XXX", std::to_string(entries)));
    // The delay lets ClickDialogBtn finish hiding the dialog first; the scheduled step then opens
    // it again with the new count.
    Invoke("ShowEnterCompleted", 0.2f);
}

void RaffleDialogCover::HideDialog() { gameObject()->SetActive(false); }

void RaffleDialogCover::ShowEnterCompleted() {
    // ClickDialogBtn has no branch for this reason, so the next press just closes the dialog.
    DialogReason = "EnterCompleted";
    SetText(RaffleDialogTxt, ReplaceAll(GetString("raffle_enter_completed"), "XXX",
                                        std::to_string(SavedKeys::lastEntriesNum.Get(DialogType))));
    SetText(RaffleDialogBtnTxt, GetString("raffle_btn_enter_completed"));
    gameObject()->SetActive(true);
}

}  // namespace vozi
