/*
 * Picks the live ad manager by the adNetwork setting and runs what follows a reward or a closed
 * interstitial. The next ad is requested first, then the stored code goes to followUps; when that
 * is null, nothing more happens.
 */
#include "ads/AdsManager.h"

#include "ads/DirectAdsManager.h"
#include "ads/MediatedAdsManager.h"
#include "engine/Settings.h"

namespace vozi {

AdNetwork AdsManager::ChosenNetwork() {
    return engine::Settings::Get("adNetwork", "mediated") == "direct" ? AdNetwork::Direct
                                                                      : AdNetwork::Mediated;
}

AdsManager* AdsManager::Chosen() {
    if (ChosenNetwork() == AdNetwork::Direct) return DirectAdsManager::instance.get();
    return MediatedAdsManager::instance.get();
}

void AdsManager::HandleReward() {
    RequestRewardedVideo();
    if (followUps) followUps->Reward(RewardVideoCallFrom);
}

void AdsManager::HandleCloseInterstitial() {
    RequestInterstitial();
    if (followUps) followUps->InterstitialClosed(CloseInterstitialAction);
}

}  // namespace vozi
