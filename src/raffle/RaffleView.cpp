/*
 * Draws the raffle overlay from saved progress and switches it on and off. Opening it refreshes
 * the counters and the prize total before the update loop of each draw item is started; closing
 * stops those loops before the cover is hidden. The saved keys are the source of truth, so text
 * changes only when a reset method rereads them. Buying is only prepared here: the offer is handed
 * to the shared dialog and nothing is deducted.
 */
#include "raffle/RaffleView.h"

#include "engine/Log.h"
#include "engine/Math.h"
#include "engine/Random.h"
#include "raffle/RaffleDialogCover.h"
#include "raffle/RaffleItemView.h"
#include "services/LogManager.h"
#include "services/SavedKeys.h"
#include "ui/LocalizationManager.h"

namespace vozi {

using engine::Color;
using engine::Debug;
using namespace raffle;

std::string RaffleView::GetString(const std::string& key) const {
    return LocalizationManager::GetInstance().GetValue(key);
}

void RaffleView::Awake() {
    ColorOn = Color::Bytes(231, 237, 241);
    ColorOff = Color::Bytes(165, 191, 211);
    if (RaffleIdTxt) {
        int id = SavedKeys::MyRaffleId.Get();
        if (id == -1) {
            id = engine::Random::Range(1000000, 9999999);
            // Every created id has the bit of value 512 clear (adding it to a set bit clears it).
            if (id & 512) id += 512;
            // Saved after the bit adjustment, so later runs show the same id. For example, a draw
            // of 1000000 has the bit set and is stored as 1000512.
            SavedKeys::MyRaffleId.Set(id);
        }
        SetText(RaffleIdTxt, GetString("raffle_your_id") + "  " + std::to_string(id));
    }
    // -1 means no winner has been recorded for the new-user draw. Until one is, that draw hides
    // the hour and day draws; afterwards it is hidden itself. The items left over are not switched
    // on here and keep the state they already have.
    const bool newUserOpen = SavedKeys::WinnerId.Get("newUser") == -1;
    if (newUserOpen) {
        SetActive(HourRaffleItemView, false);
        SetActive(DayRaffleItemView, false);
    } else {
        SetActive(NewUserRaffleItemView, false);
    }
    Debug::Log("RaffleView started, new-user draw " + std::string(newUserOpen ? "offered" : "done"));
    SetUi();
}

// Any n other than 1 or 2 hides both contents and gives both tabs the off colour.
void RaffleView::ClickTab(int n) {
    nowTab = n;
    SetUi();
}

void RaffleView::SetUi() {
    SetActive(TabContent1, nowTab == 1);
    SetActive(TabContent2, nowTab == 2);
    SetColor(TabBg1, nowTab == 1 ? ColorOn : ColorOff);
    SetColor(TabBg2, nowTab == 2 ? ColorOn : ColorOff);
}

void RaffleView::EachItem(const std::function<void(RaffleItemView&)>& fn, bool hourFirst) {
    const ObjectRef* order[3] = {&NewUserRaffleItemView, &HourRaffleItemView, &DayRaffleItemView};
    if (hourFirst) {
        order[0] = &HourRaffleItemView;
        order[1] = &DayRaffleItemView;
        order[2] = &NewUserRaffleItemView;
    }
    // The array holds pointers to the members, so no reference is copied. An item whose object or
    // behaviour is absent is skipped.
    for (const ObjectRef* item : order)
        if (auto* view = BehaviourOn<RaffleItemView>(*item)) fn(*view);
}

void RaffleView::ClickRaffleBtn() {
    SetActive(RaffleIntroCover, false);
    SavedKeys::hasClickRaffleBtn.Set(1);
    Vibrate();
    // An empty hook tests false, so only the steps of the host that wired one are run.
    if (hideStageSelectPopViews) {
        hideStageSelectPopViews();
        LogManager::LogEvent("ClickRaffleBtn");
    }
    if (cancelGameCountDown) {
        gameObject()->SetActive(false);
        cancelGameCountDown();
        LogManager::LogEvent("ClickRaffleBtn_InGame");
    }
    LogManager::LogEvent("RaffleViewShow");
    SetActive(RaffleViewCover, true);
    gameObject()->SetActive(true);
    ResetAllText();
    ResetTotalMoney();
    EachItem([](RaffleItemView& item) { item.KeepUpdateLoop(); }, false);
}

void RaffleView::ClickCloseBtn() {
    EachItem([](RaffleItemView& item) { item.StopUpdateLoop(); }, true);
    SetActive(RaffleViewCover, false);
}

void RaffleView::ResetAllText() {
    Debug::Log("RaffleView ResetAllText");
    const std::string zombies = std::to_string(SavedKeys::zombiesNum.Get());
    SetText(RaffleCoinsNumTxt, zombies);
    SetText(MenuCoinsNumTxt, zombies);
    const int tickets = SavedKeys::ticketsNum.Get();
    SetText(RaffleTicketsNumTxt, std::to_string(tickets));
    SetText(RaffleBtnTicketsNumTxt1, std::to_string(tickets));
    SetText(RaffleBtnTicketsNumTxt2, std::to_string(tickets));
    SetActive(RedLabel1, tickets > 0);
    SetActive(RedLabel2, tickets > 0);
}

void RaffleView::ResetTotalMoney() {
    totalMoney = SavedKeys::totalMoney.Get();
    SetText(TotalMoneyTxt, "$ " + std::to_string(totalMoney));
    // The bar is full at 10: a total of 4 fills 0.4 of it, and 12 is held at 1.
    if (engine::Image* bar = TotalMoneyProcess.get())
        bar->fillAmount = std::min(1.f, std::max(0.f, totalMoney / 10.f));
}

void RaffleView::AddReward(int rewardAmount) {
    SavedKeys::totalMoney.Set(engine::SaturatingAdd(SavedKeys::totalMoney.Get(), rewardAmount));
    ResetTotalMoney();
}

void RaffleView::ShowBuyDialog(int buyIndex) {
    if (buyIndex < 0 || buyIndex >= kOffers) {
        Debug::Log("Shop offer " + std::to_string(buyIndex) + " does not exist; nothing shown");
        return;
    }
    // The vozi:: prefix is needed because the member RaffleDialogCover hides the class of the same
    // name.
    auto* dialog = BehaviourOn<vozi::RaffleDialogCover>(RaffleDialogCover);
    if (dialog) {
        dialog->DialogReason = "Shop";
        dialog->ShopPrice = price[buyIndex];
        dialog->ShopTicketsNum = products[buyIndex];
    }
    // Having exactly the price is enough. Offer 1 is 3 tickets for 130, so 129 zombies lead to the
    // refusal and 130 to the question. The refusal replaces the reason "Shop" set above, while the
    // price and ticket count stay filled in.
    if (SavedKeys::zombiesNum.Get() < price[buyIndex]) {
        SetText(RaffleDialogTxt, GetString("shop_buy_not_enough"));
        SetText(RaffleDialogBtnTxt, GetString("shop_btn_not_enough"));
        if (dialog) dialog->DialogReason = "ShopNotEnough";
        SetActive(RaffleDialogCoinImg, true);
        SetActive(RaffleDialogTicketImg, false);
    } else {
        std::string ask = ReplaceAll(GetString("shop_buy_ask"), "ZZZ", std::to_string(products[buyIndex]));
        SetText(RaffleDialogTxt, ReplaceAll(ask, "XXX", std::to_string(price[buyIndex])));
        SetText(RaffleDialogBtnTxt, GetString("shop_btn_confirm"));
        SetActive(RaffleDialogCoinImg, false);
        SetActive(RaffleDialogTicketImg, true);
    }
    SetActive(RaffleDialogCover, true);
}

}  // namespace vozi
