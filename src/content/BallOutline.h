#pragma once
// The ball's outline: a sphere a little larger than the ball, drawn right behind it along the
// camera's view, so that a ring of it shows round the ball on any backdrop and any platform. It is
// dark round a light ball and light round a dark one (speed level 9's). Drawing only: it has no
// body and no collider, and it is placed after the physics has moved the ball.
#include <string>

#include "engine/Behaviour.h"
#include "engine/Object.h"

namespace engine {
class GameObject;
}

namespace vozi::content {

class BallOutline : public engine::Behaviour {
public:
    engine::Ref<engine::GameObject> ball;
    float ring = 0.14f;   // how far the ring reaches out past the ball's radius (world units)
    float behind = 0.9f;  // how far behind the ball, along the camera's view

    void LateUpdate() override;
    std::string TypeName() const override { return "BallOutline"; }
};

}  // namespace vozi::content
