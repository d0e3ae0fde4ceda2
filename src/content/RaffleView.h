#pragma once
// The raffle's objects that either screen carries: the raffle button with its ticket-count badge,
// and the raffle overlay (the dimming cover and the raffle screen's place).
#include <functional>
#include <string>

#include "engine/GameObject.h"
#include "engine/Math.h"
#include "engine/Ui.h"

namespace vozi::content {

struct RaffleButtonLook {
    engine::Vector2 pos, size;
    int fontSize;              // the button's "free_gift" text
    engine::Vector2 badgePos;  // the red badge with the ticket count, on the button's corner
    float badgeSize;
    int badgeFontSize;
    bool withHideState;  // adds "RaffleBtnHide" (shrinks away, its texts fading)
};

struct RaffleButtonParts {
    engine::GameObject* button;
    engine::GameObject* badge;
    engine::Text* ticketsNum;
};

// The button `name` with its badge `badgeName` carrying the count label `countName`; it pulses in
// its state "RaffleBtnBlink".
RaffleButtonParts BuildRaffleButton(const std::string& name, const std::string& badgeName,
                                    const std::string& countName, engine::Transform* parent,
                                    const RaffleButtonLook& look, std::function<void()> onClick);

struct RaffleOverlayParts {
    engine::GameObject* cover;  // "RaffleViewCover"
    engine::GameObject* view;   // "RaffleView"
};

// Built hidden under `canvas`.
RaffleOverlayParts BuildRaffleOverlay(engine::Transform* canvas);

}  // namespace vozi::content
