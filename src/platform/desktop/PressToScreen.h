#pragma once
// Input to screen, for the frame-time benchmark (bench/input-to-screen/run.sh): for every press
// the window reads, when it was read and when the first frame showing its effect had been swapped
// onto the screen: the rolling ball drawn moving across its old heading. A press that turns nothing
// within half a second (the ball not rolling, a stop or jump platform, a fall) has no such frame.
#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "engine/GameObject.h"
#include "engine/Math.h"

namespace engine {
class Engine;
}  // namespace engine

namespace vozi::platform {

class PressToScreen {
public:
    using Clock = std::chrono::steady_clock;
    struct Press {
        double readMs = 0;              // steady clock, milliseconds since its epoch
        std::optional<double> shownMs;  // the end of the swap of the first frame that shows the turn
    };

    // A press event read from the window's queue.
    void Pressed(engine::Engine& eng, Clock::time_point at);
    // A frame is on the screen (swapped and finished) at `at`.
    void Drawn(engine::Engine& eng, Clock::time_point at);
    const std::vector<Press>& presses() const { return presses_; }
    // The presses as JSON: [[read, shown or null], ...].
    std::string Json() const;

private:
    // The ball's drawn place in the frame just drawn, if it is rolling.
    std::optional<engine::Vector3> RollingBall(engine::Engine& eng);

    engine::Ref<engine::GameObject> ball_;
    int lookAgain_ = 0;  // frames until the ball is looked for again
    std::vector<Press> presses_;
    std::optional<engine::Vector3> lastDrawn_;
    char heading_ = 0;           // the axis the drawn ball last moved along ('x', 'z', or 0)
    int pending_ = -1;           // the press waiting for its turn to show
    char pendingFrom_ = 0;       // the heading when it was read
    engine::Vector3 pendingAt_;  // where the ball was drawn when it was read
};

}  // namespace vozi::platform
