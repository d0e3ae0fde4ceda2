#pragma once
// The single-network ad SDK for the desktop and headless runs, serving the same house ads as the
// mediated one. One rewarded-video object for the app and an interstitial object per request of
// one: a load with a request finishes after kLoadSeconds (or fails with "No fill" while the setting
// "simulatedAdFill" is not "on"), a loaded ad shows once and must be loaded again.
//
// Events, in the order a player meets them: Loaded or FailedToLoad; on show, Opening (and Started
// for a video); Rewarded when a video has run to its end; Closed when the close control is pressed.
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/Services.h"

namespace vozi::platform {

class SimulatedNetworkAdSdk : public engine::ISingleAdSdk {
public:
    static constexpr float kLoadSeconds = 1.5f;

    SimulatedNetworkAdSdk();
    void Initialize(std::function<void()> onComplete) override;
    std::shared_ptr<engine::INetworkRewardedVideo> RewardedVideo() override;
    std::shared_ptr<engine::INetworkInterstitial> CreateInterstitial(const std::string& unit) override;
    bool initialized() const { return initialized_; }

private:
    bool initialized_ = false;
    std::shared_ptr<engine::INetworkRewardedVideo> video_;
};

}  // namespace vozi::platform
