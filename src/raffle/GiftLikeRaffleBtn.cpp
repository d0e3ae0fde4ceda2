/*
 * Awake registers KeepSettingUi by name and starts it; each run flips the state, applies the look
 * and schedules itself again, so the pulse needs no per-frame update.
 */
#include "raffle/GiftLikeRaffleBtn.h"

namespace vozi {

using engine::Color;
using namespace raffle;

void GiftLikeRaffleBtn::Awake() {
    RegisterMethod("KeepSettingUi", &GiftLikeRaffleBtn::KeepSettingUi);
    SetActive(RaffleViewCover, false);
    Invoke("KeepSettingUi", 0.8f);
}

void GiftLikeRaffleBtn::KeepSettingUi() {
    // The state starts false, so the first run shows the green look.
    state = !state;
    const Color look = state ? Color::Bytes(122, 246, 115) : Color::White();
    const float scale = state ? 1.f : 0.9f;
    if (engine::GameObject* gift = GiftImage.get()) gift->transform()->SetLocalScale({scale, scale, scale});
    SetColor(RaffleBtnTxt1, look);
    SetColor(RaffleBtnTxt2, look);
    if (auto* own = GetComponent<engine::Image>()) own->color = look;
    Invoke("KeepSettingUi", 0.8f);
}

}  // namespace vozi
