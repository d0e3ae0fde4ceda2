/*
 * Keeps the screen's counters, pop-ups and dimming in step with saved progress. Level buttons
 * reach it through `instance`; for a sale they set UnlockRuzivosCost and UnlockCallback and then
 * open the message dialog, whose confirm button acts on the remembered DialogMsgKey. Dialogs and
 * hints set the dimming through SetDarkBg when they open, and the HideAll methods reset it.
 * HideAllHint also moves the first-visit introduction on by one step, so closing pop-ups is what
 * drives it. The energy display starts in Start and then reschedules itself.
 */
#include "stageselect/StageSelectController.h"

#include <algorithm>
#include <limits>

#include "engine/Animator.h"
#include "engine/GameObject.h"
#include "engine/Input.h"
#include "engine/KeyValueStore.h"
#include "engine/Log.h"
#include "engine/Math.h"
#include "engine/SceneManager.h"
#include "engine/Services.h"
#include "engine/Time.h"
#include "services/LogManager.h"
#include "services/SavedKeys.h"
#include "services/SavedValues.h"
#include "ui/LocalizationManager.h"
#include "ui/SafeWidgets.h"
#include "ui/TextReplace.h"

namespace vozi {

using engine::Prefs;

engine::Ref<StageSelectController> StageSelectController::instance;

namespace {
// A missing object or one without an Animator is skipped.
void Play(const engine::Ref<engine::GameObject>& obj, const std::string& state) {
    if (engine::GameObject* g = obj.get())
        if (auto* animator = g->GetComponent<engine::Animator>()) animator->Play(state);
}
void Vibrate() { engine::Services::Vibration().Vibrate(60); }
}  // namespace

// Indexed by world number, so the empty first entry puts world 1 at index 1. World 1 has five
// pages, worlds 2 to 4 one each.
StageSelectController::StageSelectController()
    : tutorialIndexStrArray{{}, {"1", "1a", "2", "4", "1000"}, {"5"}, {"9"}, {"13"}} {}

std::string StageSelectController::GetString(const std::string& key) const {
    return LocalizationManager::GetInstance().GetValue(key);
}

void StageSelectController::Awake() {
    // The first controller to wake keeps the place; a later one does not replace it.
    if (!instance) instance = this;
    RegisterMethod("EnergyTimeCount", &StageSelectController::EnergyTimeCount);
}

void StageSelectController::OnDestroy() {
    // Only the registered controller clears the reference, so destroying a second one leaves it
    // intact.
    if (instance.get() == this) instance = nullptr;
}

void StageSelectController::Start() {
    SavedKeys::lastScene.Set(1);
    // This ends in CheckStartProcess, but startNum still holds -10, which matches no step, so
    // clearing the screen does not move the introduction.
    HideAllPopView();
    startNum = SavedKeys::startNum.Get();
    // Only a saved 0 starts the introduction; the -1 stored at its last step skips it on later
    // visits.
    if (startNum == 0) CheckStartProcess();
    // The flag lasts for one visit: a 1 is put back to 0 here.
    if (SavedKeys::notShowRaffle.Get() == 1) SavedKeys::notShowRaffle.Set(0);
    Show(LoadingIndicator, false);
    SetText(RuzivosNumTxt, std::to_string(SavedKeys::zombiesNum.Get()));
    EnergyTimeCount();
    // A working copy: AddStar changes only this value, and saveStarNum writes it back.
    TotalStarNum = SavedKeys::starNum.Get();
    SetText(StarsNumTxt, "lv. " + std::to_string(TotalStarNum));
    Show(RaffleViewCover, false);
    Play(RaffleBtn, "RaffleBtnBlink");
    // The scene may leave this unwired, and calling an empty std::function throws.
    if (resetRaffleViewText) resetRaffleViewText();
}

void StageSelectController::Update() {
    // The back key leaves the screen as it is and sends the app to the background.
    if (engine::Input::GetKeyDown(engine::KeyCode::Escape)) engine::Services::App().MoveToBackground();
}

// ---- the first-visit introduction ----------------------------------------------------------------

void StageSelectController::CheckStartProcess() {
    // startNum is the next step to show. Start runs step 0, and each later HideAllHint runs one
    // more: the welcome dialog, then the energy, star, zombie and raffle hints. After that, 5
    // matches nothing and further calls do nothing.
    switch (startNum) {
        case 0:
            DialogMsgShow("new_start", false);
            startNum = 1;
            break;
        case 1:
            // If the meter is empty, ShowHint opens the get-energy dialog in place of this hint;
            // the step still counts as done.
            ShowHint("ENERGY", true);
            startNum = 2;
            break;
        case 2:
            ShowHint("STAR", true);
            startNum = 3;
            break;
        case 3:
            ShowHint("RUZIVO", true);
            startNum = 4;
            break;
        case 4:
            ShowHint("RAFFLE", true);
            // Saved only at its last step: broken off earlier, the introduction starts again.
            SavedKeys::startNum.Set(-1);
            startNum = 5;
            break;
        default:
            break;
    }
}

// ---- closing and dimming -----------------------------------------------------------------------

void StageSelectController::HideAllPopView() {
    engine::Debug::Log("HideAllPopView");
    // Dialogs close before hints, because HideAllHint may open the introduction's next hint, and
    // the dimming reset in HideAllDialog would then darken nothing around it.
    HideAllDialog();
    HideAllHint();
    Show(TutorialView, false);
}

void StageSelectController::HideAllDialog() {
    SetDarkBg("NORMAL");
    Show(DialogMsg, false);
    Show(DialogReward, false);
}

void StageSelectController::SetDarkBg(const std::string& type) {
    // The area lit by each type: energy, stars, zombies, the left side (the raffle button).
    static const char* const kTypes[] = {"DIALOG", "ENERGY", "STAR", "RUZIVO", "RAFFLE"};
    if (type == "NORMAL") {
        for (auto* piece :
             {&DarkBgAll, &DarkBgEnergy1, &DarkBgEnergy2, &DarkBgStar1, &DarkBgStar2, &DarkBgRuzivo1,
              &DarkBgRuzivo2, &DarkBgLeft1, &DarkBgLeft2, &DarkBgRight1, &DarkBgRight2})
            Show(*piece, false);
        return;
    }
    // An unknown type leaves the layer as it is. For a known one, an area's piece 1 shows when it
    // is lit and piece 2 when it is not: "STAR" shows DarkBgStar1 with the second pieces of the
    // others, while "DIALOG" names no area and so shows only second pieces.
    if (std::find(std::begin(kTypes), std::end(kTypes), type) == std::end(kTypes)) return;
    Show(DarkBgAll, true);
    Show(DarkBgEnergy1, type == "ENERGY");
    Show(DarkBgEnergy2, type != "ENERGY");
    Show(DarkBgStar1, type == "STAR");
    Show(DarkBgStar2, type != "STAR");
    Show(DarkBgRuzivo1, type == "RUZIVO");
    Show(DarkBgRuzivo2, type != "RUZIVO");
    Show(DarkBgLeft1, type == "RAFFLE");
    Show(DarkBgLeft2, type != "RAFFLE");
    // No type lights the right side, so its pieces are the same for all five.
    Show(DarkBgRight1, false);
    Show(DarkBgRight2, true);
}

// ---- the message dialog ------------------------------------------------------------------------

void StageSelectController::DialogMsgShow(const std::string& key, bool shouldShowDialogMsgCancelBtn) {
    SetDarkBg("DIALOG");
    // Remembered because the dialog has one confirm button, and ClickMsgConfirmBtn chooses its
    // action by this key.
    DialogMsgKey = key;
    SetText(MsgTitleTxt, GetString(key));
    // Written on each call, shown or not, so a caller that sells something must set
    // UnlockRuzivosCost first.
    SetText(MsgContentRuzivoCostTxt, "- " + std::to_string(UnlockRuzivosCost));
    Show(DialogMsgCancelBtn, shouldShowDialogMsgCancelBtn);
    // The partial match covers both the offer and the refusal, "unlock_zombies_enough" and
    // "unlock_zombies_not_enough".
    Show(DialogMsgRuzivoCostView, key.find("unlock_zombies") != std::string::npos);
    Show(DialogMsgRuzivoWelcomeView, key.find("new_start") != std::string::npos);
    Show(DialogMsgLevelUnreachableView, key == "stage_unreachable");
    Show(DialogMsgLevelCantBuyView, key == "stage_cant_buy");
    SetTextBelow(DialogMsgConfirmBtn, GetString(key == "new_start" ? "start" : "ok"));
    Show(DialogMsg, true);
}

void StageSelectController::ClickMsgConfirmBtn() {
    Vibrate();
    if (DialogMsgKey == "new_start") {
        // Goes through HideAllPopView, not just HideAllDialog, because its HideAllHint call brings
        // up the introduction's energy step.
        HideAllPopView();
    } else if (DialogMsgKey == "unlock_zombies_enough") {
        // The balance may have dropped since the offer: then nothing is paid and nothing opens.
        if (SavedKeys::zombiesNum.Get() >= UnlockRuzivosCost) {
            engine::PrefsGroup together;  // the price and the open level are saved as one
            // CostRuzivos returns silently when the balance is short, so without the check above
            // the callback could open a level that was not paid for.
            CostRuzivos(UnlockRuzivosCost);
            if (UnlockCallback) UnlockCallback();
        }
        // Dropped whether or not the payment went through, so a finished offer keeps no hold on
        // its button.
        UnlockCallback = nullptr;
        HideAllDialog();
    } else if (DialogMsgKey == "unlock_zombies_not_enough" || DialogMsgKey == "stage_unreachable" ||
               DialogMsgKey == "stage_cant_buy") {
        HideAllDialog();
    }
}

void StageSelectController::SetExampleView(const std::string& starStr, const std::string& ruzivoStr) {
    SetText(ExampleStarTxt, "lv. " + starStr);
    SetText(ExampleRuzivoTxt, "x " + ruzivoStr);
    // The translated sentence carries the placeholders XXX for stars and ZZZ for zombies; world 2
    // puts in 14 and 30.
    SetText(CantBuyDesc,
            ReplaceAll(ReplaceAll(GetString("stage_cant_buy_desc"), "XXX", starStr), "ZZZ", ruzivoStr));
}

void StageSelectController::CostRuzivos(int n) {
    const int zombies = SavedKeys::zombiesNum.Get();
    // A price above the balance changes nothing. From 50 zombies, a price of 20 leaves 30 and a
    // price of -32 gives 82. The smallest int has no positive counterpart, so the largest int
    // stands in for its negation below.
    if (zombies < n) return;
    // A negative price adds zombies (the developer trigger); the balance stays within its range.
    const int left = engine::SaturatingAdd(
        zombies, n == std::numeric_limits<int>::min() ? std::numeric_limits<int>::max() : -n);
    SavedKeys::zombiesNum.Set(left);
    SetText(RuzivosNumTxt, std::to_string(left));
}

void StageSelectController::AddStar(int n) {
    // Changes only the working copy and its text; the new total is lost unless saveStarNum runs
    // afterwards. The sum stops at the int range and does not wrap.
    TotalStarNum = engine::SaturatingAdd(TotalStarNum, n);
    SetText(StarsNumTxt, "lv. " + std::to_string(TotalStarNum));
}

void StageSelectController::saveStarNum() { SavedKeys::starNum.Set(TotalStarNum); }

// ---- entering a level --------------------------------------------------------------------------

void StageSelectController::LoadingShow() { Show(LoadingIndicator, true); }

void StageSelectController::SelectStage(int stageNum) {
    // The level is stored before the scene change, because LoadScene is given only a scene number
    // and not the level.
    SavedKeys::levelNum.Set(stageNum);
    engine::SceneManager::LoadScene(2);
}

// ---- the hidden developer tap counter ----------------------------------------------------------

void StageSelectController::addSecret() {
    // The count starts at 1 and rises before the tests, so the 16th tap reaches 17 and empties the
    // meter. Triggers repeat at every multiple and do not exclude each other: at 391, which is 17
    // times 23, the meter is emptied and then filled.
    ++secretNum;
    if (secretNum % kSecretEmptyEnergy == 0) SavedKeys::energyNum.Set(0);
    if (secretNum % kSecretFillEnergy == 0) {
        SavedKeys::energyNum.Set(EnergyMeter::kCapacity);
        CostRuzivos(-32);
    }
    if (secretNum % kSecretRaffleSlots == 0) {
        SavedKeys::lastAttendTimeStr.Set("day", "2019-10-17");
        SavedKeys::lastAttendTimeStr.Set("hour", "2019-10-17:14");
        SetText(GetEnergyVideoBtnTxt, "test");
    }
    if (secretNum % kSecretDeveloper == 0) {
        const int was = SavedKeys::isDeveloper.Get();
        SavedKeys::isDeveloper.Set(was == 0 ? 1 : 0);
        SetText(GetEnergyVideoBtnTxt, SavedKeys::RefererString.Get() + " " + std::to_string(was));
    }
}

// ---- hints and tutorial pages ------------------------------------------------------------------

void StageSelectController::ShowHint(const std::string& type, bool on) {
    Vibrate();
    // The hints of the four counters with the dimming that lights each one.
    struct Hint {
        // Entries point at the controller's own members, so the table can be rebuilt on each call
        // without copying the references.
        const char* type;
        ObjectRef* hint;
        bool toggles;  // a second call while shown closes it
    };
    const Hint hints[] = {{"GET_ENERGY", &HintGetEnergy, false},
                          {"ENERGY", &HintEnergy, true},
                          {"STAR", &HintStar, true},
                          {"RUZIVO", &HintRuzivo, true},
                          {"RAFFLE", &HintRaffle, false}};
    const Hint* hint = nullptr;
    for (const Hint& h : hints)
        if (type == h.type) hint = &h;
    // A type outside the table shows nothing and is only logged.
    if (!hint) {
        if (on) LogManager::LogEvent("ShowHint", "type", type);
        return;
    }
    // An empty meter gets the dialog that offers energy instead of an explanation, whatever `on`
    // says.
    if (type == "ENERGY" && SavedEnergy() == 0) {
        DialogRewardShow();
        return;
    }
    // For a toggling hint, the first call shows it and the next one hides it. The other two simply
    // follow `on`, so repeating the call leaves them up.
    const bool show = hint->toggles ? on && !Shown(*hint->hint) : on;
    // The get-energy hint says "out of energy" only when the meter is empty.
    if (type == "GET_ENERGY" && show)
        SetText(HintGetEnergyTxt, GetString(SavedEnergy() == 0 ? "hint_get_energy" : "hint_get_more_energy"));
    Show(*hint->hint, show);
    // SetDarkBg has no GET_ENERGY type and would ignore it, so that hint borrows the energy area's
    // lighting.
    SetDarkBg(show ? (type == "GET_ENERGY" ? std::string("ENERGY") : type) : std::string("NORMAL"));
    for (const Hint& h : hints) {
        if (&h == hint) continue;
        // The raffle's hint leaves the zombies' hint as it is.
        if (type == "RAFFLE" && h.hint == &HintRuzivo) continue;
        // The other hints are hidden one by one, not through HideAllHint, which would also push
        // the introduction forward.
        Show(*h.hint, false);
    }
    if (show) LogManager::LogEvent("ShowHint", "type", type);
}

void StageSelectController::HideAllHint() {
    SetDarkBg("NORMAL");
    // The get-energy hint too: it must not stay up, undimmed, once the dimming is gone.
    Show(HintGetEnergy, false);
    Show(HintEnergy, false);
    Show(HintStar, false);
    Show(HintRuzivo, false);
    Show(HintRaffle, false);
    // Has to be last: the next step may show one of the hints just hidden and set its own dimming,
    // which the lines above would undo.
    CheckStartProcess();
}

const std::vector<std::string>& StageSelectController::TutorialPages(int groupNum) const {
    // Static because the function returns a reference, which must outlive the call.
    static const std::vector<std::string> kNone;
    if (groupNum < 0 || groupNum >= static_cast<int>(tutorialIndexStrArray.size())) return kNone;
    return tutorialIndexStrArray[static_cast<size_t>(groupNum)];
}

std::string StageSelectController::PageLabel(const std::string& id) {
    if (id == "1000") return "0";
    if (id == "4") return "X";
    // These ids are the only pages of worlds 2 to 4, and the title counts places within a world:
    // page "5" reads "2 - 1". An id such as "1a" passes through unchanged.
    if (id == "5" || id == "9" || id == "13") return "1";
    return id;
}

void StageSelectController::ResetAndShowTutorial(int groupNum) {
    tutorialGroupNum = groupNum;
    tutorialIndex = 0;
    // A world without pages ends here at once, as the empty list makes NewPageTutorial close the
    // pop-ups.
    NewPageTutorial();
}

void StageSelectController::NewPageTutorial() {
    Vibrate();
    const std::vector<std::string>& pages = TutorialPages(tutorialGroupNum);
    // tutorialIndex is the next page to show. In world 1, pages 0 to 4 appear in turn, and the
    // press after the last finds 5 and closes everything.
    if (tutorialIndex >= static_cast<int>(pages.size())) {
        HideAllPopView();
        return;
    }
    Show(TutorialView, true);
    const std::string& id = pages[static_cast<size_t>(tutorialIndex)];
    Play(TutorialImg, "Tutorial" + id);
    SetText(TutorialTxt, GetString("tutorial_" + id));
    SetText(TutorialTitle, GetString("tip") + " " + std::to_string(tutorialGroupNum) + " - " + PageLabel(id));
    // Decided before the index moves on: in world 1 index 4 is the last and reads "got_it", while
    // a world with one page shows that at once.
    const bool last = tutorialIndex + 1 == static_cast<int>(pages.size());
    SetText(TutorialClose, GetString(last ? "got_it" : "next_tip"));
    ++tutorialIndex;
    SetDarkBg("DIALOG");
}

// ---- energy ------------------------------------------------------------------------------------

void StageSelectController::ShowEnergy(int energy) { SetText(EnergyNumTxt, EnergyMeter::CountText(energy)); }

void StageSelectController::EnergyTimeCount() {
    // With no stamp stored the countdown runs from now for this tick only: the play screen or a
    // spent unit writes the stamp.
    const EnergyMeter::Tick tick = energy_.RefillTick(engine::Clock::Now(), false);
    // Any other outcome of the tick leaves both texts as they were.
    if (tick.show == EnergyMeter::Tick::Show::Full) {
        SetText(EnergyTimerTxt, "");
        ShowEnergy(tick.energy);
    } else if (tick.show == EnergyMeter::Tick::Show::Countdown) {
        SetText(EnergyTimerTxt, tick.timerText);
        ShowEnergy(tick.energy);
    }
    // Each run schedules the next by the name registered in Awake, so the single call in Start
    // keeps the countdown going.
    Invoke("EnergyTimeCount", EnergyMeter::kTickSeconds);
}

// Shows the count that Add returns, so the counter changes at once and does not wait for the next
// tick.
void StageSelectController::AddEnergy(int n) { ShowEnergy(energy_.Add(n)); }

// ---- the get-energy dialog ---------------------------------------------------------------------

RewardDialog StageSelectController::StageSelectRewardDialog() {
    // A new dialog object is built for each open or click, so this class keeps none between calls.
    // The callbacks capture this controller and must not be run after it is gone.
    RewardDialog::ScreenValues values;
    values.openEvent = "DialogRewardShow";
    values.videoEvent = "ClickGetVideo";
    values.interstitialEvent = "ClickGetInterstitial";
    values.videoCallFrom = "STAGE_SELECT";
    values.interstitialCloseAction = "GET_ENERGY";
    values.beforeOpen = [this] { SetDarkBg("DIALOG"); };
    values.close = [this] { HideAllDialog(); };
    values.addEnergy = [this](int n) { AddEnergy(n); };
    values.getString = [this](const std::string& key) { return GetString(key); };
    return RewardDialog({DialogReward, GetEnergyVideoBtn, GetEnergyVideoBtnTxt, GetEnergyInterstitialBtn,
                         GetEnergyInterstitialBtnTxt, HintGetEnergy},
                        std::move(values));
}

void StageSelectController::DialogRewardShow() { StageSelectRewardDialog().Open(engine::Clock::Now()); }

void StageSelectController::ClickGetVideo() { StageSelectRewardDialog().ClickGetVideo(); }

void StageSelectController::ClickGetInterstitial() { StageSelectRewardDialog().ClickGetInterstitial(); }

}  // namespace vozi
