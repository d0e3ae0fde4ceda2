#pragma once
// One draw of the free-gift raffle on the raffle screen: "newUser" (every 5 minutes, always won by
// the player, offered once), "hour" or "day" (winners from the winner service). It shows the time
// left in the period, takes entries through the shared dialog, and reveals the result.
#include <string>

#include "engine/Behaviour.h"
#include "engine/Time.h"
#include "raffle/RaffleWidgets.h"

namespace vozi {

class RaffleItemView : public engine::Behaviour {
public:
    using ObjectRef = raffle::ObjectRef;
    using TextRef = raffle::TextRef;

    // Scene settings.
    TextRef RaffleItemDesc;
    TextRef RaffleItemBtnTxt;
    TextRef EntriesNumTxt;
    TextRef RaffleDialogTxt;
    TextRef RaffleDialogBtnTxt;
    TextRef RaffleWinnerTxt;
    ObjectRef RaffleDialogCover;
    ObjectRef ItemViewBtn;
    ObjectRef FireImg1, FireImg2;
    ObjectRef TicketImg1, TicketImg2;
    ObjectRef RaffleDialogCoinImg, RaffleDialogTicketImg;
    ObjectRef RaffleView;
    std::string type;

    RaffleItemView();
    void Awake() override;

    void KeepUpdateLoop();
    void StopUpdateLoop();
    void UpdateNowRaffleNum();
    void ClickBtn();
    void ShowDialog(const std::string& reason);
    void RevealWinner();
    void PickTheWinner();
    void ShowTheWinner();
    void BlinkTheWinner();
    void HideTheWinner();

    // The period string of a draw kind at a moment: "yyyy-MM-dd" for "day", "yyyy-MM-dd:HH" for
    // "hour", and "yyyy-MM-dd:HH:" + minute / 5 for anything else (the new-user draw).
    static std::string PeriodString(const std::string& kind, const engine::CivilTime& t);
    // The prize of a draw kind: "newUser" 2, "hour" 1, any other 4.
    static int Prize(const std::string& kind);

    // What the last refresh found (tests and scripts read them).
    bool isOpen() const { return lastAttendTimeStr == nowTimeStr; }
    bool processing() const { return isProcessing; }
    const std::string& periodString() const { return nowTimeStr; }

    std::string TypeName() const override { return "RaffleItemView"; }

private:
    std::string GetString(const std::string& key) const;

    int lastEntriesNum = 0;
    std::string lastAttendTimeStr;
    std::string nowDateStr;
    std::string nowTimeStr;
    bool isProcessing = false;
    int counter = 0;
    // The reveal under way: its number, the entries it is about, whether the service has said
    // it names no winner yet (the entries are then given back) and whether its result is shown.
    int revealNumber = 0;
    int revealedEntries = 0;
    bool noWinnerNamed = false;
    bool resultShown = false;
    void KeepRevealedEntries();
};

}  // namespace vozi
