#pragma once
// The raffle's one dialog, shared by the draw items and the shop: its reason decides what its
// button does (enter a draw, buy tickets, collect a prize, or just close).
#include <string>

#include "engine/Behaviour.h"
#include "raffle/RaffleWidgets.h"

namespace vozi {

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

    std::string TypeName() const override { return "RaffleDialogCover"; }

private:
    std::string GetString(const std::string& key) const;
    void ResetRaffleViewText();
};

}  // namespace vozi
