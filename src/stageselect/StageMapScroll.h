#pragma once
// Scrolls the stage-select map: a drag with the mouse or a finger, the wheel and the arrow keys
// move the map's content between its ends. A press that turns into a drag clicks nothing.
#include <string>

#include "engine/Behaviour.h"
#include "engine/Object.h"

namespace vozi {

class StageMapScroll : public engine::Behaviour {
public:
    engine::Ref<engine::GameObject> content;  // moved along y
    engine::Ref<engine::GameObject> blocker;  // while it shows (the dimming layer), nothing scrolls
    float minY = 0, maxY = 0;                 // the content's local y at either end
    float viewTop = 1280;                     // presses above this line (the counters) do not drag
    float wheelStep = 160;                    // canvas units per wheel notch or arrow key
    static constexpr float kDragStart = 14;   // a press must move this far to count as a drag

    void Update() override;
    std::string TypeName() const override { return "StageMapScroll"; }

    float y() const;
    void ScrollTo(float y);

private:
    bool tracking_ = false;
    bool dragging_ = false;
    float downY_ = 0;
    float startY_ = 0;
};

}  // namespace vozi
