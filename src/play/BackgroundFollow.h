#pragma once
// The backdrop: the picture of the world being played, kept fixed in front of the camera.
#include <string>

#include "engine/Behaviour.h"
#include "engine/Math.h"
#include "engine/Object.h"

namespace vozi {

class BackgroundFollow : public engine::Behaviour {
public:
    engine::Ref<engine::GameObject> mainCamera;
    // Backdrop pictures by world: none, then worlds 1 to 4.
    std::string Bg_null, Bg_red, Bg_starSky, Bg_forest, Bg_jellyfish;
    engine::Vector3 offset;  // the backdrop's place relative to the camera, taken when the scene starts

    void Start() override;
    void Update() override;
    std::string TypeName() const override { return "BackgroundFollow"; }
};

}  // namespace vozi
