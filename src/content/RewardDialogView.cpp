#include "content/RewardDialogView.h"

#include <functional>

#include "content/Palette.h"
#include "content/Widgets.h"
#include "engine/GameObject.h"

namespace vozi::content {

using engine::Color;
using engine::GameObject;
using engine::Transform;

RewardDialog::Parts BuildRewardDialog(const std::string& name, Transform* canvas,
                                      const RewardDialogControls& controls) {
    RewardDialog::Parts parts;
    GameObject* dialog = DimCover(name, canvas, controls.onClose);
    GameObject* box = Widget("Box", dialog->transform(), {0, 0}, {600, 600});
    Picture(box, kDialog);
    Clickable(box, {});  // presses on the dialog itself do not close it
    Transform* b = box->transform();
    Glyph("EnergyIcon", b, {0, 240}, 80, "\u26A1", Color::Bytes(255, 170, 0));
    TableLabel("Title", b, {0, 178}, {560, 60}, 44, kDark, "get_energy_title", true);
    TableLabel("Desc", b, {0, 110}, {560, 70}, 26, kDark, "get_energy_desc");
    // Each way is a white card with its icon on a coloured tile at the left: a video's play sign,
    // the short ad's bolt; the text beside it takes the colour the dialog gives it.
    auto option = [&](const std::string& name, float y, Color tile, const char* symbol,
                      std::function<void()> onClick, engine::Ref<engine::Button>& button,
                      engine::Ref<engine::Text>& text) {
        GameObject* card =
            ButtonWidget(name, b, {0, y}, {500, 120}, Color::Bytes(228, 235, 252), std::move(onClick));
        button = card->GetComponent<engine::Button>();
        Picture(Widget("IconTile", card->transform(), {-190, 0}, {92, 92}), tile, "store");
        Glyph("Icon", card->transform(), {-190, 2}, 54, symbol, Color::White());
        text = Label(name + "Txt", card->transform(), {50, 0}, {370, 120}, 30, kDark, {}, true);
    };
    option("GetEnergyVideoBtn", 0, Color::Bytes(66, 186, 96), "\u25B6", controls.onVideo, parts.videoBtn,
           parts.videoBtnTxt);
    option("GetEnergyInterstitialBtn", -135, Color::Bytes(255, 160, 40), "\u26A1", controls.onInterstitial,
           parts.interstitialBtn, parts.interstitialBtnTxt);
    GameObject* close = ButtonWidget("DialogRewardClose", b, {0, -242}, {220, 60}, kAccent, controls.onClose);
    MainControl(close, 5);
    TableLabel("Txt", close->transform(), {0, 0}, {220, 60}, 28, Color::White(), "close", true);
    dialog->SetActive(false);
    parts.dialog = dialog;
    return parts;
}

}  // namespace vozi::content
