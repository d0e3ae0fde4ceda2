#pragma once
// The raffle's one dialog, shared by the draw items and the shop: its reason decides what its
// button does (enter a draw, buy tickets, collect a prize, or just close).
#include <deque>
#include <string>

#include "engine/Behaviour.h"
#include "engine/Object.h"
#include "raffle/RaffleWidgets.h"

namespace vozi {

class RaffleItemView;

class RaffleDialogCover : public engine::Behaviour {
public:
    using ObjectRef = raffle::ObjectRef;
    using TextRef = raffle::TextRef;

    std::string DialogReason;
    std::string DialogType;
    int ShopTicketsNum = 0;
    int ShopPrice = 0;
    TextRef NewUserEntriesNumTxt, HourlyEntriesNumTxt, DailyEntriesNumTxt;
    ObjectRef RaffleView;
    TextRef RaffleDialogTxt, RaffleDialogBtnTxt;

    RaffleDialogCover();

    void ClickDialogBtn();
    void ConfirmBuy();
    void ConfirmEnter();
    void HideDialog();
    void ShowEnterCompleted();
    // A win revealed while another win's prize dialog is up: its dialog follows once this one's
    // button is pressed.
    void QueueWinner(RaffleItemView* item);
    size_t queuedWinners() const { return waitingWinners.size(); }

    std::string TypeName() const override { return "RaffleDialogCover"; }

private:
    std::string GetString(const std::string& key) const;
    void ResetRaffleViewText();
    std::deque<engine::Ref<RaffleItemView>> waitingWinners;
};

}  // namespace vozi
