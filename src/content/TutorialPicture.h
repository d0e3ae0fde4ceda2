#pragma once
// The animated tutorial picture (360 x 360) with a state "Tutorial" + id for every tutorial id:
// little scenes seen from above (platforms, the ball, the tapping finger). The play screen's
// tutorial layer shows it; the stage-select screen shows the same pictures.
namespace engine {
class Transform;
}

namespace vozi::content {

engine::Transform* BuildTutorialPicture(const char* name, engine::Transform* parent, float x, float y);

}  // namespace vozi::content
