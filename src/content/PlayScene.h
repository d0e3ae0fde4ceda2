#pragma once
// Scene 2: the ball with its shadow and coin, the camera, the track builder, the managers and the
// play screen's canvas.
namespace vozi::content {

void BuildPlayScene();

}  // namespace vozi::content
