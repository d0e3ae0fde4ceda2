/*
 * Turns ad results into game steps by comparing code strings: a reward adds energy on the screen
 * that asked, and a closed interstitial starts one follow-up on the play managers. No state is
 * kept here; each call looks the managers up again and skips a missing one.
 */
#include "content/AdRouting.h"

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "play/GameManager.h"
#include "play/UiManager.h"
#include "stageselect/StageSelectController.h"

namespace vozi {

// A code that matches neither screen, or whose screen is absent, grants nothing, and the reward is
// not kept for later.
void AdRouting::Reward(const std::string& callFrom) {
    if (callFrom == "GAME") {
        if (UiManager* ui = UiManager::instance.get()) ui->AddEnergy(9);
    } else if (callFrom == "STAGE_SELECT") {
        if (StageSelectController* stage = StageSelectController::instance.get()) stage->AddEnergy(9);
    }
}

void AdRouting::InterstitialClosed(const std::string& a) {
    GameManager* game = GameManager::instance.get();
    UiManager* ui = UiManager::instance.get();
    if (a == "GAME_FINISH") {
        if (ui) ui->CoverPanelHideWithDelay();
        if (game) game->GameFinishPart2WithDelay();
    } else if (a == "RESUME") {
        if (ui) ui->CoverPanelSeeThrough();  // the game shows at once; the cover goes with the reset
        if (game) game->GameResetFromOverWithDelay();
    } else if (a == "TRY_AGAIN") {
        if (game) game->TryAgain();
    } else if (a == "TRY_FASTER") {
        if (game) game->TryFaster();
    } else if (a == "NEXT") {
        if (game) game->NextStage();
    } else if (a == "BACK") {
        if (game) game->BackToMenu();
    } else if (a == "GET_ENERGY") {
        // The stage-select screen granted the energy when it asked for the ad.
    } else {
        // An unknown code must still lift the cover raised by InterstitialShown, which would
        // otherwise keep hiding the screen.
        if (ui) ui->CoverPanelHideWithDelay();
    }
}

void AdRouting::InterstitialShown() {
    if (UiManager* ui = UiManager::instance.get()) ui->CoverPanelShow();
}

}  // namespace vozi
