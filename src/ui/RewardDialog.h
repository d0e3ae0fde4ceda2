#pragma once
// The get-energy dialog: a rewarded video fills the meter, an interstitial gives two units. Every
// screen that carries the dialog drives it through this one behaviour, giving its own objects and
// the values that differ between screens (events, ad codes, how the dialog closes, how energy is
// granted). The dialog asks the ad manager which ads are loaded and requests the missing ones.
#include <cstdint>
#include <functional>
#include <string>

#include "engine/Object.h"
#include "engine/Ui.h"

namespace vozi {

class RewardDialog {
public:
    // The dialog's objects on a screen (scene content makes them).
    struct Parts {
        engine::Ref<engine::GameObject> dialog;
        engine::Ref<engine::Button> videoBtn;
        engine::Ref<engine::Text> videoBtnTxt;
        engine::Ref<engine::Button> interstitialBtn;
        engine::Ref<engine::Text> interstitialBtnTxt;
        engine::Ref<engine::GameObject> hint;  // the get-energy hint, hidden when the dialog opens
    };

    // What differs between the screens.
    struct ScreenValues {
        std::string openEvent;                // sent with "energyNum" when the dialog opens
        std::string videoEvent;               // sent with "hasRewardVideo"
        std::string interstitialEvent;        // sent with "hasInterstitial"
        std::string videoCallFrom;            // the rewarded video's call-from code
        std::string interstitialCloseAction;  // the interstitial's close action
        std::function<void()> beforeOpen;     // the screen's extra first step on opening
        std::function<void()> close;          // the screen's closing operation
        std::function<void(int)> addEnergy;   // how the screen grants energy
        std::function<std::string(const std::string&)> getString;  // the screen's text lookup
    };

    // A video stays unavailable this long after the last rewarded video closed (the direct ad
    // manager stamps that moment; with the mediated one the stamp stays "0").
    static constexpr int64_t kVideoCoolDownSeconds = 60;

    RewardDialog(Parts parts, ScreenValues values) : parts_(std::move(parts)), values_(std::move(values)) {}

    // Labels and colours the two buttons by the ads loaded at `now`, then shows the dialog.
    void Open(int64_t now);
    void ClickGetVideo();
    void ClickGetInterstitial();

private:
    Parts parts_;
    ScreenValues values_;
};

}  // namespace vozi
