#pragma once
// The play camera's picture: it frames the track. Each frame it gathers the ball and every cell the
// track builder has laid from the ball's cell onwards, with what stands on them, and zooms and pans
// the picture so that all of them fit the portrait screen inside its margins (the panels above,
// the controls below), and as little else as a comfortable size allows. Zooming out and panning to
// keep a cell in view happen at once; zooming back in and drifting back to the middle glide. While
// the ball falls, or the camera stands still, the picture stays where it is.
//
// It also lets every cell laid during play rise into its place (a fraction of a second, from a
// little below) instead of appearing whole. Both are drawing only: the camera's own view, the
// physics and the game are untouched.
#include <string>
#include <unordered_set>
#include <vector>

#include "engine/Behaviour.h"
#include "engine/Math.h"
#include "engine/Object.h"

namespace engine {
class Camera;
class GameObject;
}  // namespace engine

namespace vozi {

class TrackFraming : public engine::Behaviour {
public:
    engine::Ref<engine::GameObject> vozi;  // the ball
    // The picture's half height never goes below this (world units): at 540 x 960 two neighbouring
    // cells' centres then lie about 138 px apart.
    float closestSize = 6.2f;
    // Shares of the screen kept free of the track: above (the score, lives and progress panels),
    // below (the controls) and at each side.
    float marginTop = 0.15f, marginBottom = 0.07f, marginSide = 0.02f;
    // Before the attempt starts the start panel covers more of the screen above and below.
    float startMarginTop = 0.40f, startMarginBottom = 0.22f;
    float glideRate = 3.f;     // share of the way back in, per second
    float riseSeconds = 0.3f;  // how long a new cell takes to rise into its place
    float riseFrom = -2.f;     // from how far below it rises (world units)

    void LateUpdate() override;
    std::string TypeName() const override { return "TrackFraming"; }

    // The picture that holds every point given (world), on a screen of `aspect` (width / height),
    // for a camera of `rotation`: its middle and half height. Exposed for tests.
    struct Picture {
        engine::Vector3 point;
        float size = 0;
    };
    Picture Fit(const std::vector<engine::Vector3>& points, engine::Quaternion rotation, float aspect,
                Picture current, bool glide, float dt, float top, float bottom) const;

private:
    void RiseNewCells();
    std::vector<engine::Ref<engine::GameObject>> seenList_;
    std::unordered_set<const engine::GameObject*> seen_;
    bool started_ = false;
    bool hasPicture_ = false;
    Picture picture_;
};

}  // namespace vozi
