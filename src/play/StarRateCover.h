#pragma once
// The rating prompt over the play screen: one to five stars; five lead to the app's store page,
// fewer to a survey. The rating is saved the moment it is chosen, so the prompt never returns.
#include <string>

#include "engine/Behaviour.h"
#include "engine/Object.h"
#include "engine/Ui.h"

namespace vozi {

class StarRateCover : public engine::Behaviour {
public:
    using ObjectRef = engine::Ref<engine::GameObject>;
    using ImageRef = engine::Ref<engine::Image>;
    using TextRef = engine::Ref<engine::Text>;

    // Scene settings.
    ImageRef StarRate1, StarRate2, StarRate3, StarRate4, StarRate5;
    std::string StarRateOn, StarRateOff;  // sprites of a chosen and a not-chosen star
    TextRef StarRateTitle, StarRateDesc;
    TextRef ConfirmBtnTxt, CancelBtnTxt;
    ObjectRef GooglePlayIcon;  // the store icon, shown for five stars
    ObjectRef RuzivoPose;      // shown until a rating is chosen
    ObjectRef AppRateControl;  // confirm and cancel, shown once a rating is chosen

    int rate = -1;

    StarRateCover();
    void Start() override;
    std::string TypeName() const override { return "StarRateCover"; }

    // Bound to the five stars (n = 1 to 5); a second choice in the same prompt is ignored.
    void SetRate(int n);
    void ClickStarRateConfirm();
    void ClickStarRateCancel();
    void HideView();

private:
    std::string GetString(const std::string& key) const;

    bool hasSetRate = false;
    std::string googlePlayUrlStr;  // setting "storeLink"
    std::string surveyUrlStr;      // setting "surveyLink"
};

}  // namespace vozi
