#pragma once
// Keeps the backdrop large enough to fill the camera's whole view on the screen the game is drawn
// on, whatever its shape: the picture keeps its proportions and is cut at the sides on a screen
// taller than the picture, above and below on a wider one.
#include <string>

#include "engine/Behaviour.h"
#include "engine/Object.h"

namespace vozi {

class BackdropCover : public engine::Behaviour {
public:
    engine::Ref<engine::GameObject> mainCamera;
    float pictureAspect = 720.f / 1280.f;  // the backdrop pictures' width / height
    float margin = 1.1f;                   // how far past the view's edges the picture reaches

    void Start() override { Fit(); }
    // After the backdrop has been placed in front of the camera for this frame.
    void LateUpdate() override { Fit(); }
    // Scales the backdrop to cover the view on the current screen from where it stands.
    void Fit();
    std::string TypeName() const override { return "BackdropCover"; }
};

}  // namespace vozi
