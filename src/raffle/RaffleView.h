#pragma once
// The raffle screen, an overlay of both the stage-select and the play screen: the player's raffle
// id, tickets and zombies (shown as coins), the prize total, the three draws and the ticket shop
// on two tabs.
#include <functional>
#include <string>

#include "engine/Behaviour.h"
#include "raffle/RaffleWidgets.h"

namespace vozi {

class RaffleView : public engine::Behaviour {
public:
    using ObjectRef = raffle::ObjectRef;
    using TextRef = raffle::TextRef;
    using ImageRef = raffle::ImageRef;

    // Scene settings.
    ObjectRef TabContent1, TabContent2;
    ImageRef TabBg1, TabBg2;
    ObjectRef RaffleViewCover;
    ObjectRef RaffleIntroCover;  // optional
    ObjectRef NewUserRaffleItemView, HourRaffleItemView, DayRaffleItemView;
    ObjectRef RaffleDialogCover;
    ObjectRef RaffleDialogCoinImg, RaffleDialogTicketImg;
    TextRef RaffleDialogTxt, RaffleDialogBtnTxt;
    TextRef RaffleIdTxt;  // optional; the raffle id is created only where it exists
    TextRef RaffleTicketsNumTxt;
    TextRef RaffleCoinsNumTxt;
    TextRef MenuCoinsNumTxt;  // optional
    TextRef RaffleBtnTicketsNumTxt1;
    TextRef RaffleBtnTicketsNumTxt2;  // optional
    ObjectRef RedLabel1;
    ObjectRef RedLabel2;  // optional
    TextRef TotalMoneyTxt;
    ImageRef TotalMoneyProcess;

    // The host screen, wired by the scene: the stage-select screen closes its pop-up views, the
    // play screen stops the game flow's pending countdown. Which one is set tells the host.
    std::function<void()> hideStageSelectPopViews;
    std::function<void()> cancelGameCountDown;

    static constexpr int kOffers = 4;

    void Awake() override;

    void ClickRaffleBtn();
    void ClickCloseBtn();
    void ClickTab(int n);
    void ShowBuyDialog(int buyIndex);
    void ResetAllText();
    void ResetTotalMoney();
    void AddReward(int rewardAmount);

    int productTickets(int i) const { return products[i]; }
    int productPrice(int i) const { return price[i]; }

    std::string TypeName() const override { return "RaffleView"; }

private:
    std::string GetString(const std::string& key) const;
    void SetUi();
    void EachItem(const std::function<void(class RaffleItemView&)>& fn, bool hourFirst);

    int products[kOffers] = {1, 3, 5, 10};
    int price[kOffers] = {50, 130, 200, 350};
    int totalMoney = 0;
    int nowTab = 1;
    engine::Color ColorOn, ColorOff;
};

}  // namespace vozi
