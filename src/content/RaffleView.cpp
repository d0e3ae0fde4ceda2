#include "content/RaffleView.h"

#include <utility>

#include "content/Clips.h"
#include "content/Palette.h"
#include "content/Widgets.h"

namespace vozi::content {

using engine::Color;
using engine::GameObject;

RaffleButtonParts BuildRaffleButton(const std::string& name, const std::string& badgeName,
                                    const std::string& countName, engine::Transform* parent,
                                    const RaffleButtonLook& look, std::function<void()> onClick) {
    GameObject* button = Widget(name, parent, look.pos, look.size);
    Picture(button, kPink, "raffle");
    Clickable(button, std::move(onClick));
    TableLabel("Txt", button->transform(), {0, 0}, look.size, look.fontSize, Color::White(), "free_gift",
               true);
    if (look.withHideState) Vanish(button, "RaffleBtnHide", {"Txt", badgeName + "/" + countName}, 0.3f);
    Pulse(button, "RaffleBtnBlink");
    GameObject* badge =
        Widget(badgeName, button->transform(), look.badgePos, {look.badgeSize, look.badgeSize});
    Picture(badge, Color::Bytes(225, 30, 30));
    engine::Text* count = Label(countName, badge->transform(), {0, 0}, {look.badgeSize, look.badgeSize},
                                look.badgeFontSize, Color::White(), {}, true);
    return {button, badge, count};
}

RaffleOverlayParts BuildRaffleOverlay(engine::Transform* canvas) {
    // The raffle screen comes with its own screen work; these hold its place.
    GameObject* cover = DimCover("RaffleViewCover", canvas);
    cover->SetActive(false);
    GameObject* view = FullScreen("RaffleView", canvas);
    Picture(view, kCard);
    view->SetActive(false);
    return {cover, view};
}

}  // namespace vozi::content
