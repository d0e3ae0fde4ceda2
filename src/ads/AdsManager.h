#pragma once
// What the screens and the game flow see of an ad manager, whichever ad network is behind it: the
// loaded queries, the requests, the two show operations and the two codes. A caller writes a code
// just before the matching show call; the follow-up runs when the ad closes or rewards, or at once
// when no ad can be shown.
#include <memory>
#include <string>

#include "ads/AdFollowUps.h"
#include "engine/Behaviour.h"

namespace vozi {

// The ad networks a deployment can choose with the setting "adNetwork".
enum class AdNetwork { Mediated, Direct };

class AdsManager : public engine::Behaviour {
public:
    std::string RewardVideoCallFrom;      // "GAME", "STAGE_SELECT"
    std::string CloseInterstitialAction;  // "GAME_FINISH", "NONE", "RESUME", "TRY_AGAIN", ...
    // What the codes lead to (the game's routing, set by the scene; none: nothing follows).
    std::shared_ptr<AdFollowUps> followUps;

    virtual bool IsInterstitialLoaded() = 0;
    virtual bool IsRewardVideoLoaded() = 0;
    virtual void RequestInterstitial() = 0;
    virtual void RequestRewardedVideo() = 0;
    virtual void TryToShowInterstitial() = 0;
    virtual void TryToShowRewardVideo() = 0;

    // The network the deployment chose: "direct", or the mediated one for anything else.
    static AdNetwork ChosenNetwork();
    // The live manager of the chosen network, or none while it does not exist.
    static AdsManager* Chosen();

protected:
    // Both managers re-request the format first, then hand the code to the routing.
    void HandleReward();
    void HandleCloseInterstitial();
};

}  // namespace vozi
