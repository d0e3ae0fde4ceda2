#pragma once
// Scene 1, the stage-select screen: the map of the four worlds with their level buttons and
// roads, the counters, the dimming layer, the hints, the dialogs and the tutorial pages.
namespace vozi::content {

void BuildStageSelectScene();

}  // namespace vozi::content
