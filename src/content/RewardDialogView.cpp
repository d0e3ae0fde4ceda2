/*
 * Builds the get-energy dialog as a hidden cover with a box of controls, and returns the buttons
 * and labels a screen needs to drive it. The caller's handlers are attached while building;
 * showing the dialog and filling in the two offer texts is left to whoever holds the parts.
 */
#include "content/RewardDialogView.h"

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
    GameObject* video =
        ButtonWidget("GetEnergyVideoBtn", b, {0, 0}, {500, 120}, kCardLight, controls.onVideo);
    parts.videoBtn = video->GetComponent<engine::Button>();
    // Made without text, like the interstitial button's label, while the title, description and
    // close texts come from table keys.
    parts.videoBtnTxt =
        Label("GetEnergyVideoBtnTxt", video->transform(), {0, 0}, {500, 120}, 32, kDark, {}, true);
    // The column is tight: this button covers y -195 to -75, the video button ends at -60 and the
    // close control starts at -212, so a taller button means moving its neighbours.
    GameObject* inter = ButtonWidget("GetEnergyInterstitialBtn", b, {0, -135}, {500, 120}, kCardLight,
                                     controls.onInterstitial);
    parts.interstitialBtn = inter->GetComponent<engine::Button>();
    parts.interstitialBtnTxt =
        Label("GetEnergyInterstitialBtnTxt", inter->transform(), {0, 0}, {500, 120}, 32, kDark, {}, true);
    GameObject* close = ButtonWidget("DialogRewardClose", b, {0, -242}, {220, 60}, kAccent, controls.onClose);
    MainControl(close, 5);
    TableLabel("Txt", close->transform(), {0, 0}, {220, 60}, 28, Color::White(), "close", true);
    dialog->SetActive(false);
    parts.dialog = dialog;
    return parts;
}

}  // namespace vozi::content
