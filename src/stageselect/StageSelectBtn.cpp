/*
 * Derives a button's level and state once in Start, then lets LevelStatus decide both its look and
 * what a press does. An enabled button plays its animation and enters the level through timed
 * calls; the other states open a dialog on the StageSelectController. A purchase comes back from
 * that dialog through UnlockCallback to Unlock, which records the level as open and redraws the
 * button.
 */
#include "stageselect/StageSelectBtn.h"

#include "engine/Animator.h"
#include "engine/GameObject.h"
#include "engine/KeyValueStore.h"
#include "engine/Services.h"
#include "levels/GameMapSetting.h"
#include "levels/LevelNumber.h"
#include "services/CommonUsage.h"
#include "services/LogManager.h"
#include "services/SavedKeys.h"
#include "services/SoundManager.h"
#include "stageselect/StageSelectController.h"
#include "stageselect/StageSelectGroup.h"
#include "ui/SafeWidgets.h"

namespace vozi {

using engine::Color;

const std::array<Color, 8> StageSelectBtn::VoziColorArray{
    Color::Bytes(255, 255, 255, 238), Color::Bytes(255, 229, 30, 238),  Color::Bytes(251, 153, 0, 238),
    Color::Bytes(255, 75, 0, 238),    Color::Bytes(255, 255, 255, 238), Color::Bytes(255, 255, 255, 238),
    Color::Bytes(255, 255, 255, 238), Color::Bytes(255, 255, 255, 238)};

namespace {
// Colour of the star requirement once it is met; RefreshLevelBtnLook uses white while it is not.
const Color kRequirementGrey = Color::Bytes(128, 128, 128, 255);

// A world's value from a table by world number; a button outside every world reads index 0.
int ByWorld(const std::array<int, 5>& table, int world) {
    // For star needs, world 3 reads 21, while -1 or 5 falls back to entry 0, which is 0 in both
    // level tables.
    return (world >= 0 && world < static_cast<int>(table.size())) ? table[static_cast<size_t>(world)]
                                                                  : table[0];
}
}  // namespace

int StageSelectBtn::LevelOf(int groupNum, int localLevelNum) {
    return LevelNumber::LevelOfPlace(groupNum, localLevelNum);
}

std::string StageSelectBtn::Title(int groupNum, int localLevelNum) {
    // Place 4 of world 2 gives "2 - X", its endless place "2 - 0", and place 3 "2 - 3".
    std::string place = localLevelNum == 4                            ? "X"
                        : localLevelNum == LevelNumber::kEndlessPlace ? "0"
                                                                      : std::to_string(localLevelNum);
    return std::to_string(groupNum) + " - " + place;
}

void StageSelectBtn::Awake() {
    // Press schedules these three through Invoke by name, so the strings here and there must
    // match.
    RegisterMethod("PlayBlinkSound", &StageSelectBtn::PlayBlinkSound);
    RegisterMethod("PlayTurnEyeSound", &StageSelectBtn::PlayTurnEyeSound);
    RegisterMethod("SelectStage", &StageSelectBtn::SelectStage);
}

void StageSelectBtn::Start() {
    // The order matters: the level is worked out from the world, and the saved stars, the status
    // and the eye below all depend on the level.
    GroupNum = WorldAbove(gameObject());
    levelNum = LevelOf(GroupNum, localLevelNum);
    isEndless = LevelNumber::IsEndlessPlace(localLevelNum);
    Show(EndlessView, isEndless);
    // -1 stands for no record. 0 is a real record, a level that is open without stars, which is
    // what Unlock writes after a purchase.
    hasPassedStar = SavedKeys::levelPassStar.GetOr(levelNum, -1);

    // A record of 0 or more opens any kind of level, so a bought level never returns to the price
    // check. Level 1 needs no record, which gives a new player a place to start.
    if (hasPassedStar >= 0 || levelNum == 1 || CommonUsage::isDeveloper())
        LevelStatus = "ENABLE";
    else if (LevelNumber::IsEndless(levelNum) || LevelNumber::IsFourthOfWorld(levelNum))
        LevelStatus = CanUnlock() ? "CAN_BUY" : "CAN_NOT_BUY";
    else
        LevelStatus = "LOCKED";

    if (isEndless) {
        const int best = SavedKeys::highScore.Get(levelNum);
        // Exactly one crown shows: a best score of 9999 keeps the first, and 10000 switches to the
        // second.
        Show(EndlessCrownImg1, best < 10000);
        Show(EndlessCrownImg2, best > 9999);
        if (engine::Text* t = EndlessHighScoreTxt.get()) {
            // Scores of six digits or more get the smaller type: 99999 is drawn at 32, 100000 at
            // 29.
            t->fontSize = best < 100000 ? 32 : 29;
            t->text = std::to_string(best);
        }
    } else {
        const ObjectRef stars[] = {Star1, Star2, Star3};
        // Star i takes colour i, so entry 0 is not used here. With 2 stars the first two are
        // coloured and the third keeps its scene look; with -1 or 0 the loop does not run.
        for (int i = 1; i <= hasPassedStar && i <= 3; ++i) {
            engine::GameObject* star = stars[i - 1].get();
            if (!star) continue;
            const Color earned = VoziColorArray[static_cast<size_t>(i)];
            if (auto* image = star->GetComponent<engine::Image>()) image->color = earned;
            if (auto* glyph = star->GetComponent<engine::Text>()) glyph->color = earned;
            if (auto* shadow = star->GetComponent<engine::Shadow>()) shadow->effectDistance = {0, -2};
        }
    }
    // Set before the look is refreshed, because RefreshLevelBtnLook blanks the title of locked and
    // unaffordable levels.
    SetText(TitleTxt, Title(GroupNum, localLevelNum));
    RefreshLevelBtnLook();
    // The level to play next is what a key press (Space, Enter, a controller) presses here.
    if (LevelStatus == "ENABLE" && levelNum == SavedLevelNum(SavedKeys::levelNum.readDefault))
        if (auto* button = GetComponent<engine::Button>()) button->mainControl = kNextLevelControl;

    if (engine::Image* eye = EyeColor.get()) {
        switch (GroupNum) {
            case 1:
                eye->sprite = eyeBlue;
                break;
            case 2:
                eye->sprite = eyeGreen;
                break;
            case 3:
                eye->sprite = eyeRed;
                break;
            case 4:
                eye->sprite = eyeYellow;
                break;
            default:
                break;
        }
        // Comes after the switch so that an endless level's eye replaces the colour of its world.
        if (LevelNumber::IsEndless(levelNum)) eye->sprite = eyePurple;
    }
}

// Also fills in the price and requirement texts, so it is more than a test. World 2 needs 14
// stars: 14 passes and 13 does not. Without a saved star count the -1 default fails, even against
// a requirement of 0.
bool StageSelectBtn::CanUnlock() {
    const int need = ByWorld(LevelNeedStarNum, GroupNum);
    SetText(UnlockRuzivosNumTxt, "x " + std::to_string(ByWorld(LevelUnlockRuzivoNum, GroupNum)));
    SetText(NeesStarsLvlNumTxt, "lv. " + std::to_string(need));
    return SavedKeys::starNum.GetOr(-1) >= need;
}

// Brings the button's parts in line with LevelStatus, and runs again after a purchase. The title
// is blanked for two states and not restored here; Unlock needs no restoring, as it follows
// CAN_BUY, which keeps the title.
void StageSelectBtn::RefreshLevelBtnLook() {
    auto look = [&](bool lock, bool announce, bool price, bool need) {
        Show(LockIcon, lock);
        Show(AnnounceBg, announce);
        Show(UnlockDescView, price);
        Show(NeedStarLvlView, need);
    };
    if (LevelStatus == "ENABLE") {
        look(false, false, false, false);
    } else if (LevelStatus == "LOCKED") {
        look(true, true, false, false);
        SetText(TitleTxt, "");
    } else if (LevelStatus == "CAN_BUY") {
        look(false, false, true, false);
        if (engine::Text* t = NeesStarsLvlNumTxt.get()) t->color = kRequirementGrey;
    } else if (LevelStatus == "CAN_NOT_BUY") {
        look(false, true, true, true);
        if (engine::Text* t = NeesStarsLvlNumTxt.get()) t->color = Color::White();
        SetText(TitleTxt, "");
    }
}

void StageSelectBtn::Press() {
    engine::Services::Vibration().Vibrate(60);
    StageSelectController* c = StageSelectController::instance.get();
    const int price = ByWorld(LevelUnlockRuzivoNum, GroupNum);
    if (LevelStatus == "ENABLE") {
        LogManager::LogEvent("SelectStage", "stageNum", levelNum);
        if (auto* animator = GetComponent<engine::Animator>()) animator->Play("StageSelectBtnClick");
        // The delays set the order, not the lines: the eye sound comes at 0.05 s, the blink at 0.8
        // s, and the level is entered at 1 s, leaving time for the click animation.
        Invoke("PlayBlinkSound", 0.8f);
        Invoke("PlayTurnEyeSound", 0.05f);
        Invoke("SelectStage", 1.f);
    } else if (LevelStatus == "LOCKED") {
        LogManager::LogEvent("SelectStage_Unreachable", "stageNum", levelNum);
        if (c) c->DialogMsgShow("stage_unreachable", false);
    } else if (LevelStatus == "CAN_BUY") {
        const int zombies = SavedKeys::zombiesNum.Get();
        if (!c) return;
        // At a price of 20, a player with 21 zombies gets the offer, and one with exactly 20 gets
        // the refusal.
        if (zombies > price) {
            // The offer wants strictly more zombies than the price; the payment at least the price.
            engine::Ref<StageSelectBtn> self(this);
            // The callback runs later, from the dialog's confirm button, so it holds a Ref and
            // checks it again then instead of keeping a bare pointer.
            c->UnlockCallback = [self] {
                if (StageSelectBtn* b = self.get()) b->Unlock();
            };
            // The cost has to be in place before DialogMsgShow, which copies it into the dialog's
            // text.
            c->UnlockRuzivosCost = price;
            c->DialogMsgShow("unlock_zombies_enough", true);
            LogManager::LogEvent("SelectStage_EnoughZ", "stageNum", levelNum);
        } else {
            // The refusal shows the price too, but sets no callback: confirming it only closes the
            // dialog.
            c->UnlockRuzivosCost = price;
            c->DialogMsgShow("unlock_zombies_not_enough", false);
            LogManager::LogEvent("SelectStage_NotEnoughZ", "stageNum", levelNum);
        }
    } else if (LevelStatus == "CAN_NOT_BUY") {
        LogManager::LogEvent("SelectStage_NotEnoughLvl", "stageNum", levelNum);
        if (c) {
            // The example's numbers are filled in before the dialog opens; for world 1 they are 7
            // stars and 20 zombies.
            c->SetExampleView(std::to_string(ByWorld(LevelNeedStarNum, GroupNum)), std::to_string(price));
            c->DialogMsgShow("stage_cant_buy", false);
        }
    }
}

void StageSelectBtn::Unlock() {
    LogManager::LogEvent("UnlockStage", "StageNum", levelNum);
    // Saving 0 stars makes the next Start find the level enabled. The status is also changed by
    // hand below, so the button works at once without reloading the screen.
    SavedKeys::levelPassStar.Set(levelNum, 0);
    LevelStatus = "ENABLE";
    RefreshLevelBtnLook();
}

void StageSelectBtn::PlayBlinkSound() {
    if (SoundManager* s = SoundManager::instance.get()) s->Play("BlinkSound");
}

void StageSelectBtn::PlayTurnEyeSound() {
    if (SoundManager* s = SoundManager::instance.get()) s->Play("TurnEyeSound");
}

void StageSelectBtn::SelectStage() {
    if (StageSelectController* c = StageSelectController::instance.get()) {
        // The loading indicator goes up first, since the next call asks for another scene.
        c->LoadingShow();
        c->SelectStage(levelNum);
    }
}

}  // namespace vozi
