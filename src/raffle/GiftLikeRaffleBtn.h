#pragma once
// A raffle button that pulses: every 0.8 s it swaps between a full-size green look and a
// slightly smaller white one.
#include <string>

#include "engine/Behaviour.h"
#include "raffle/RaffleWidgets.h"

namespace vozi {

class GiftLikeRaffleBtn : public engine::Behaviour {
public:
    raffle::ObjectRef RaffleViewCover;
    raffle::ObjectRef GiftImage;  // carries the gift picture
    raffle::TextRef RaffleBtnTxt1, RaffleBtnTxt2;

    void Awake() override;
    void KeepSettingUi();
    bool lookState() const { return state; }

    std::string TypeName() const override { return "GiftLikeRaffleBtn"; }

private:
    bool state = false;
};

}  // namespace vozi
