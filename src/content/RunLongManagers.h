#pragma once
// The ad manager and the sound manager. Every scene that may be the first one a run shows builds
// them; copies made by later loads remove themselves. The first ad manager initialises the ads
// once, when it starts, and hands what follows an ad to the game's routing.
namespace vozi::content {

void BuildRunLongManagers();

}  // namespace vozi::content
