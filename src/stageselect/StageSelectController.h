#pragma once
// The stage-select screen (scene 1): the level buttons of the four worlds, the counters of energy,
// stars and zombies, the message dialog that explains locked levels and sells fourth and endless
// levels for zombies, the dimming layer that lights one area at a time, the hints and the worlds'
// tutorial pages, the get-energy dialog, the first-visit introduction, the entry into a level and
// a hidden developer tap counter.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "app/Energy.h"
#include "engine/Behaviour.h"
#include "engine/Object.h"
#include "engine/Ui.h"
#include "ui/RewardDialog.h"

namespace vozi {

class StageSelectController : public engine::Behaviour {
public:
    using ObjectRef = engine::Ref<engine::GameObject>;
    using TextRef = engine::Ref<engine::Text>;
    using ButtonRef = engine::Ref<engine::Button>;

    static engine::Ref<StageSelectController> instance;

    // The hidden tap counter's triggers, in the order they are tested: empty the meter; fill it and
    // add 32 zombies; open the day's and the hour's raffle again; toggle developer mode.
    static constexpr int kSecretEmptyEnergy = 17;
    static constexpr int kSecretFillEnergy = 23;
    static constexpr int kSecretRaffleSlots = 31;
    static constexpr int kSecretDeveloper = 41;

    // Scene settings.
    ObjectRef LoadingIndicator;
    ObjectRef DialogReward;
    ObjectRef DialogMsg;
    ObjectRef HintEnergy, HintStar, HintRuzivo, HintGetEnergy, HintRaffle;
    TextRef HintGetEnergyTxt;  // the get-energy hint's text, set to fit the meter when it shows
    ButtonRef GetEnergyVideoBtn, GetEnergyInterstitialBtn;
    TextRef GetEnergyVideoBtnTxt, GetEnergyInterstitialBtnTxt;
    ObjectRef DialogMsgCancelBtn, DialogMsgConfirmBtn;
    ObjectRef DialogMsgRuzivoCostView;
    ObjectRef DialogMsgRuzivoWelcomeView;
    ObjectRef DialogMsgLevelUnreachableView;
    ObjectRef DialogMsgLevelCantBuyView;
    TextRef MsgTitleTxt;
    TextRef MsgContentRuzivoCostTxt;
    TextRef ExampleStarTxt, ExampleRuzivoTxt, CantBuyDesc;
    ObjectRef DarkBgEnergy1, DarkBgEnergy2, DarkBgStar1, DarkBgStar2, DarkBgRuzivo1, DarkBgRuzivo2,
        DarkBgLeft1, DarkBgLeft2, DarkBgRight1, DarkBgRight2, DarkBgAll;
    TextRef EnergyNumTxt, EnergyTimerTxt;
    TextRef StarsNumTxt;
    TextRef RuzivosNumTxt;
    ObjectRef TutorialView, TutorialImg;
    ObjectRef RaffleBtn, RaffleView, RaffleViewCover;
    // The raffle screen's counters refresh (its ResetAllText), wired by the scene.
    std::function<void()> resetRaffleViewText;
    TextRef TutorialTxt, TutorialTitle, TutorialClose;
    int TotalStarNum = 0;
    std::string DialogMsgKey;
    std::function<void()> UnlockCallback;
    int UnlockRuzivosCost = 0;

    StageSelectController();
    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;
    std::string TypeName() const override { return "StageSelectController"; }

    // Level buttons.
    void DialogMsgShow(const std::string& key, bool shouldShowDialogMsgCancelBtn);
    void SetExampleView(const std::string& starStr, const std::string& ruzivoStr);
    void LoadingShow();
    void SelectStage(int stageNum);

    // Bound to controls.
    void ClickMsgConfirmBtn();
    void HideAllDialog();
    void HideAllPopView();
    void AddStar(int n);
    void saveStarNum();
    void addSecret();

    // Hints and tutorial pages.
    void ShowHint(const std::string& type) { ShowHint(type, true); }
    void ShowHint(const std::string& type, bool on);
    void HideAllHint();
    void ResetAndShowTutorial(int groupNum);
    void NewPageTutorial();

    // Energy and the get-energy dialog.
    void EnergyTimeCount();
    void AddEnergy(int n);
    void DialogRewardShow();
    void ClickGetVideo();
    void ClickGetInterstitial();

    void CostRuzivos(int n);
    // The dimming layer; reached by this screen's own parts.
    void SetDarkBg(const std::string& type);

    // Read-only views for tests and tools.
    int startNumValue() const { return startNum; }
    int secretNumValue() const { return secretNum; }

    // The tutorial pages of world `groupNum` (none outside 1 to 4), and a page's label in the title.
    const std::vector<std::string>& TutorialPages(int groupNum) const;
    static std::string PageLabel(const std::string& id);

private:
    std::string GetString(const std::string& key) const;
    void CheckStartProcess();
    void ShowEnergy(int energy);
    // The get-energy dialog with this screen's objects and values.
    RewardDialog StageSelectRewardDialog();

    int startNum = -10;
    EnergyMeter energy_;  // the refill stamp and the skip-once flag of this screen's meter
    int tutorialIndex = 0;
    int tutorialGroupNum = 0;
    std::vector<std::vector<std::string>> tutorialIndexStrArray;
    int secretNum = 1;
};

}  // namespace vozi
