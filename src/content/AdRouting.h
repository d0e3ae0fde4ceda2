#pragma once
// The game's answers to the ad codes, for every ad manager: which screen grants a reward, and
// which step of the game flow follows a closed interstitial. The codes are the contract between
// the screens and the managers; they are spelled here once.
#include "ads/AdFollowUps.h"

namespace vozi {

class AdRouting : public AdFollowUps {
public:
    void Reward(const std::string& callFrom) override;
    void InterstitialClosed(const std::string& action) override;
    void InterstitialShown() override;
};

}  // namespace vozi
