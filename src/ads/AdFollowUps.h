#pragma once
// What follows an ad. An ad manager knows the codes only as text: a caller writes a call-from code
// or a close action into the manager, and when the ad rewards or closes (or at once, when none can
// be shown) the manager hands the code to the game's follow-ups. The game installs one routing
// for every manager, so a second manager reuses it.
#include <string>

namespace vozi {

class AdFollowUps {
public:
    virtual ~AdFollowUps() = default;
    // A rewarded video rewarded, or none could be shown: `callFrom` is "GAME", "STAGE_SELECT", ...
    virtual void Reward(const std::string& callFrom) = 0;
    // An interstitial closed, or none could be shown: `action` is "GAME_FINISH", "RESUME", ...
    virtual void InterstitialClosed(const std::string& action) = 0;
    // An interstitial is on screen: the screen below is covered until it closes.
    virtual void InterstitialShown() = 0;
};

}  // namespace vozi
