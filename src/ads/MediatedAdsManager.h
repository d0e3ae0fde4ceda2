#pragma once
// The ad manager the game calls: interstitials between the steps of the game flow and rewarded
// videos for energy. A caller writes a close action or a call-from code, then asks for the ad;
// the follow-up runs when the ad closes or rewards, or at once when no ad can be shown.
#include <memory>
#include <string>
#include <vector>

#include "ads/AdsManager.h"
#include "engine/Object.h"
#include "engine/Services.h"

namespace vozi {

class MediatedAdsManager : public AdsManager {
public:
    // The single live manager; it survives scene loads.
    static engine::Ref<MediatedAdsManager> instance;

    MediatedAdsManager();
    void Awake() override;
    std::string TypeName() const override { return "MediatedAdsManager"; }

    void InitAllAds();
    void InitRewardedVideo();
    void InitInterstitial();
    bool IsInterstitialLoaded() override;
    bool IsRewardVideoLoaded() override;
    void RequestInterstitial() override;
    void RequestRewardedVideo() override;
    void TryToShowInterstitial() override;
    void TryToShowRewardVideo() override;

    static const std::string& InterstitialUnitId();
    static const std::string& RewardedVideoUnitId();

private:
    void RegisterRewardedVideoHandlers();
    void RegisterInterstitialHandlers();

    void OnRewardedVideoLoadedEvent(const std::string& unit);
    void OnRewardedVideoFailedEvent(const std::string& unit, const std::string& error);
    void OnRewardedVideoFailedToPlayEvent(const std::string& unit, const std::string& error);
    void OnRewardedVideoClosedEvent(const std::string& unit);
    void OnRewardedVideoReceivedRewardEvent(const std::string& unit, const std::string& label, float amount);
    void OnInterstitialLoadedEvent(const std::string& unit);
    void OnInterstitialFailedEvent(const std::string& unit, const std::string& error);
    void OnInterstitialDismissedEvent(const std::string& unit);
    void OnInterstitialExpiredEvent(const std::string& unit);
    void OnInterstitialShownEvent(const std::string& unit);
    void OnInterstitialClickedEvent(const std::string& unit);

    std::vector<std::string> _interstitialAdUnits;
    std::vector<std::string> _rewardedVideoAdUnits;
    bool HasLoadRewardedVideoPlugins = false;
    bool HasLoadInterstitialPlugins = false;
    engine::AdEvents events_;  // the handlers registered so far
};

}  // namespace vozi
