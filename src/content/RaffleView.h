#pragma once
// The raffle's objects that either screen carries: the raffle button with its ticket-count badge,
// and the raffle overlay (the dimming cover and the raffle screen's place).
#include <functional>
#include <string>

#include "engine/GameObject.h"
#include "engine/Math.h"
#include "engine/Object.h"
#include "engine/Ui.h"

namespace vozi {
class RaffleView;
}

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

// What the host screen lends the raffle overlay: its raffle buttons' ticket counts and badges, its
// own zombie count, its introduction layer, and what opening the raffle does to it.
struct RaffleHost {
    engine::Ref<engine::Text> btnTickets1, btnTickets2, menuCoins;
    engine::Ref<engine::GameObject> redLabel1, redLabel2, introCover;
    bool showsRaffleId = true;
    std::function<void()> hideStageSelectPopViews;  // set by the stage-select screen
    std::function<void()> cancelGameCountDown;      // set by the play screen
};

struct RaffleOverlayParts {
    engine::GameObject* cover;  // "RaffleViewCover", active until the host hides it
    engine::GameObject* view;   // "RaffleView"
    RaffleView* raffle;
    std::function<void()> open;  // what a raffle button's press calls
};

// The raffle overlay as the last children of `canvas`: the cover, the raffle screen with its two
// tabs (the three draws, the ticket shop), the shared dialog and the scene's winner client.
// Per-item objects are named after their field and the draw's kind ("ItemViewBtn_hour").
RaffleOverlayParts BuildRaffleOverlay(engine::Transform* canvas, const RaffleHost& host = {});

}  // namespace vozi::content
