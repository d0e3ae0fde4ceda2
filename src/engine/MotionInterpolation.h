#pragma once
// Where moving things are drawn between two physics steps. The physics runs in fixed steps of
// 0.02 s, so at 60 frames a second a frame sees one step, or none, or two, and a body drawn where
// the last step left it moves unevenly. With this switched on (by a front end that draws), the
// engine notes the pose of every body and camera before and after each step, and a drawn frame
// places them that fraction of the way from the one to the other that the frame's time has gone
// into the next step. Only drawing reads it: the simulation never does.
#include <memory>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/GameObject.h"
#include "engine/Math.h"
#include "engine/Object.h"

namespace engine {

class MotionInterpolation {
public:
    void SetEnabled(bool on);
    bool enabled() const { return enabled_; }

    // Around each fixed step (the engine calls these).
    void BeforeStep(const std::vector<std::unique_ptr<GameObject>>& objects);
    void AfterStep();
    // How far the frame's time has gone into the next step, 0..1.
    void SetFraction(float alpha);
    float fraction() const { return alpha_; }

    // `follower` is drawn moved as `leader` is (a shadow that code puts under a body each frame).
    void DrawWith(GameObject* follower, GameObject* leader);

    // `obj`, and everything hanging from it, is drawn `from` away from its place at the engine
    // time `start`, closing in over `seconds` with an easing out (a new cell dropping into the
    // track). Drawing only, like the rest; it works whether or not the interpolation is on.
    void Arrive(GameObject* obj, Vector3 from, double start, float seconds);
    // What is left of the arrivals of `obj` and its ancestors at the engine time `now`.
    Vector3 ArrivalOffset(const GameObject* obj, double now) const;

    // The pose to draw `obj` at: between its last two stepped poses, or its own pose when it has
    // none, or when code has moved it since the step (a jump to a new place is never smoothed).
    void Pose(const GameObject* obj, Vector3& position, Quaternion& rotation) const;

private:
    struct Entry {
        Ref<GameObject> obj;
        Vector3 prevPos, curPos;
        Quaternion prevRot, curRot;
        bool stepped = false;
    };
    // Pose without the arrivals: between the steps, or where it is.
    void PoseWithin(const GameObject* obj, Vector3& position, Quaternion& rotation) const;
    // The drawn position of a tracked object, or false when it is drawn where it is.
    bool Interpolated(const GameObject* obj, Vector3& position, Quaternion& rotation) const;

    struct Arrival {
        Ref<GameObject> obj;
        Vector3 from;
        double start = 0;
        float seconds = 0;
    };
    std::unordered_map<const GameObject*, Arrival> arrivals_;

    bool enabled_ = false;
    float alpha_ = 1.f;
    std::vector<Entry> entries_;
    std::unordered_map<const GameObject*, size_t> index_;
    std::vector<std::pair<Ref<GameObject>, Ref<GameObject>>> followers_;
};

}  // namespace engine
