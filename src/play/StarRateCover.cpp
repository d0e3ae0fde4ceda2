/*
 * Takes the rating prompt from its neutral look to its close. The first star press fixes the
 * rating, repaints the row, picks the texts and saves the choice; only then do the confirm and
 * cancel controls appear. Confirm opens a link picked by the rating, and both buttons end in
 * HideView, which hands the screen back to UiManager.
 */
#include "play/StarRateCover.h"

#include "engine/GameObject.h"
#include "engine/KeyValueStore.h"
#include "engine/Services.h"
#include "engine/Settings.h"
#include "play/UiManager.h"
#include "services/LogManager.h"
#include "services/SavedKeys.h"
#include "ui/LocalizationManager.h"
#include "ui/SafeWidgets.h"

namespace vozi {

namespace {
const engine::Color kChosenStars = engine::Color::Bytes(243, 240, 36, 255);
}  // namespace

StarRateCover::StarRateCover()
    : googlePlayUrlStr(engine::Settings::Get("storeLink")),
      surveyUrlStr(engine::Settings::Get("surveyLink")) {}

std::string StarRateCover::GetString(const std::string& key) const {
    return LocalizationManager::GetInstance().GetValue(key);
}

void StarRateCover::Start() {
    SetActive(AppRateControl, false);
    SetActive(GooglePlayIcon, false);
    SetActive(RuzivoPose, true);
    SetText(StarRateTitle, GetString("star_rate_default_title"));
    SetText(StarRateDesc, GetString("star_rate_default_desc"));
}

void StarRateCover::SetRate(int n) {
    if (hasSetRate) return;
    rate = n;
    hasSetRate = true;
    const ImageRef* stars[] = {&StarRate1, &StarRate2, &StarRate3, &StarRate4, &StarRate5};
    // With n = 3, stars 1 to 3 get StarRateOn and stars 4 and 5 get StarRateOff. The tint is the
    // same for all five, so the sprite alone tells them apart.
    for (int i = 1; i <= 5; ++i) {
        if (engine::Image* star = stars[i - 1]->get()) {
            star->sprite = i <= n ? StarRateOn : StarRateOff;
            star->color = kChosenStars;
        }
    }
    SetActive(RuzivoPose, false);
    SetActive(AppRateControl, true);
    if (n == 5) {
        SetText(StarRateTitle, GetString("star_rate_5_title"));
        SetText(StarRateDesc, GetString("star_rate_5_desc"));
        SetActive(GooglePlayIcon, true);
    } else if (n == 4) {
        // Four stars get their own title but share the description used for one to three.
        SetText(StarRateTitle, GetString("star_rate_4_title"));
        SetText(StarRateDesc, GetString("star_rate_1_desc"));
    } else {
        SetText(StarRateTitle, GetString("star_rate_1_title"));
        SetText(StarRateDesc, GetString("star_rate_1_desc"));
    }
    SetText(ConfirmBtnTxt, GetString("sure"));
    SetText(CancelBtnTxt, GetString("no"));
    SavedKeys::StarRate.Set(n);
    LogManager::LogEvent("StarRate", "rate", n);
}

void StarRateCover::ClickStarRateConfirm() {
    engine::Services::Vibration().Vibrate(60);
    engine::Services::App().OpenURL(rate == 5 ? googlePlayUrlStr : surveyUrlStr);
    LogManager::LogEvent("StarRateConfirm", "rate", rate);
    HideView();
}

void StarRateCover::ClickStarRateCancel() { HideView(); }

void StarRateCover::HideView() {
    gameObject()->SetActive(false);
    // The prompt is switched off first and the tutorial check comes next, because
    // ShowPendingRaffleIntro holds the intro back while either cover is showing.
    if (UiManager* ui = UiManager::instance.get()) {
        ui->CheckIfSetTutorial();
        ui->ShowPendingRaffleIntro();
    }
}

}  // namespace vozi
