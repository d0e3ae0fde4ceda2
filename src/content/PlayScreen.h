#pragma once
// The play screen's canvas: every panel, label, button and animator clip that UiManager drives,
// the rating prompt, the tutorial layer and the get-energy dialog.
namespace vozi {
class GameManager;
class UiManager;
class VoziController;
}  // namespace vozi

namespace vozi::content {

// The play screen under a new canvas, its objects set into `ui`; the controls call `vozi`,
// `game` and `ui`.
void BuildPlayScreen(UiManager* ui, VoziController* vozi, GameManager* game);

}  // namespace vozi::content
