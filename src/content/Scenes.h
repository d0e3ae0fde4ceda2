#pragma once
// Registers the builders of the game's scenes: 0 start-up, 1 stage select, 2 play.
namespace vozi::content {

void RegisterScenes();

}  // namespace vozi::content
