#pragma once
// The screens' colours: cards, dialogs, the top bar's controls, the dimming behind overlays, the
// accents and the texts. Every screen draws with these, so the screens look like one game.
#include "engine/Math.h"

namespace vozi::content {

inline const engine::Color kCard = engine::Color::Bytes(255, 255, 255, 235);
inline const engine::Color kCardLight = engine::Color::Bytes(238, 240, 248);
inline const engine::Color kDialog =
    engine::Color::Bytes(250, 250, 253);  // opaque: nothing shows through a dialog
inline const engine::Color kBar = engine::Color::Bytes(30, 34, 56, 225);  // the top bar's controls
inline const engine::Color kDark = engine::Color::Bytes(40, 44, 60);
inline const engine::Color kDim = engine::Color::Bytes(10, 12, 24, 175);
inline const engine::Color kAccent = engine::Color::Bytes(230, 90, 60);
inline const engine::Color kGreen = engine::Color::Bytes(52, 170, 90);
inline const engine::Color kBlue = engine::Color::Bytes(70, 110, 215);
inline const engine::Color kPink = engine::Color::Bytes(236, 96, 150);
inline const engine::Color kGold = engine::Color::Bytes(255, 200, 40);
inline const engine::Color kStartText = engine::Color::Bytes(255, 255, 102);
inline const engine::Color kZombie = engine::Color::Bytes(110, 200, 90);
inline const engine::Color kTextShadow = engine::Color::Bytes(0, 0, 0, 150);
inline const engine::Color kStarShadow =
    engine::Color::Bytes(150, 90, 0, 170);  // under an earned start-panel star
// The ball's looks at speed levels 1 to 3, on the speed buttons.
inline const engine::Color kSpeedColors[] = {engine::Color::Bytes(255, 255, 255),
                                             engine::Color::Bytes(80, 200, 255),
                                             engine::Color::Bytes(255, 80, 80)};

}  // namespace vozi::content
