#pragma once
// The ad manager over one ad network's SDK, without mediation: the same queries, requests, show
// operations and codes as the mediated manager, through the same routing. It also stamps the
// moment a rewarded video closes ("lastCloseRewardVideoTs"), which the get-energy dialogs read for
// the video button's cool-down.
#include <memory>
#include <string>

#include "ads/AdsManager.h"
#include "engine/Object.h"
#include "engine/Services.h"

namespace vozi {

class DirectAdsManager : public AdsManager {
public:
    // The single live manager; it survives scene loads.
    static engine::Ref<DirectAdsManager> instance;

    void Awake() override;
    void Start() override;
    std::string TypeName() const override { return "DirectAdsManager"; }

    bool IsInterstitialLoaded() override;
    bool IsRewardVideoLoaded() override;
    void RequestInterstitial() override;
    void RequestRewardedVideo() override;
    void TryToShowInterstitial() override;
    void TryToShowRewardVideo() override;

    // The ad units of the network: the live pair, or the network's test pair (settings).
    static const std::string& InterstitialUnitId(bool test);
    static const std::string& RewardedVideoUnitId(bool test);

    using Sender = engine::INetworkAd;
    using Args = engine::NetworkAdEventArgs;
    void HandleRewardBasedVideoLoaded(Sender* sender, const Args& args);
    void HandleRewardBasedVideoFailedToLoad(Sender* sender, const Args& args);
    void HandleRewardBasedVideoOpened(Sender* sender, const Args& args);
    void HandleRewardBasedVideoStarted(Sender* sender, const Args& args);
    void HandleRewardBasedVideoRewarded(Sender* sender, const Args& args);
    void HandleRewardBasedVideoClosed(Sender* sender, const Args& args);
    void HandleRewardBasedVideoLeftApplication(Sender* sender, const Args& args);
    void HandleOnAdLoaded(Sender* sender, const Args& args);
    void HandleOnAdFailedToLoad(Sender* sender, const Args& args);
    void HandleOnAdOpened(Sender* sender, const Args& args);
    void HandleOnAdClosed(Sender* sender, const Args& args);
    void HandleOnAdLeavingApplication(Sender* sender, const Args& args);

private:
    // Nothing of the game calls these: the start-up behaviour on the manager's object runs both
    // once, after the start-up scene has initialised the network's SDK.
    friend class DirectAdsStartUp;
    void InitRequestRewardVideo();
    void InitInterstitial();

    bool isTest = false;  // the network's test units instead of the live ones; nothing sets it
    std::shared_ptr<engine::INetworkInterstitial> interstitial;
    std::shared_ptr<engine::INetworkRewardedVideo> rewardBasedVideo;
};

// Sits on the direct manager's object: the surviving manager initialises both formats once, when
// its scene starts.
class DirectAdsStartUp : public engine::Behaviour {
public:
    void Start() override;
    std::string TypeName() const override { return "DirectAdsStartUp"; }
};

}  // namespace vozi
