#pragma once
// The play screen's canvas: every panel, label, button and animator clip that UiManager drives,
// the rating prompt and the tutorial pictures; and the two managers that live for the whole run.
namespace engine {
class Transform;
}

namespace vozi {
class GameManager;
class UiManager;
class VoziController;
}  // namespace vozi

namespace vozi::content {

// The ad manager and the sound manager. Every scene that may be the first one a run shows builds
// them; copies made by later loads remove themselves. The first ad manager initialises the ads
// once, when it starts.
void BuildRunLongManagers();

// The play screen under a new canvas, its objects set into `ui`; the controls call `vozi`,
// `game` and `ui`.
void BuildPlayScreen(UiManager* ui, VoziController* vozi, GameManager* game);

// The animated tutorial picture (360 x 360) with a state "Tutorial" + id for every tutorial id;
// the stage-select screen shows the same pictures.
engine::Transform* BuildTutorialPicture(const char* name, engine::Transform* parent, float x, float y);

}  // namespace vozi::content
