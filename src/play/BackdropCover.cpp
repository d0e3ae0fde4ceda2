#include "play/BackdropCover.h"

#include <algorithm>
#include <cmath>

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Renderer.h"

namespace vozi {

void BackdropCover::Fit() {
    engine::GameObject* eye = mainCamera.get();
    auto* cam = eye ? eye->GetComponent<engine::Camera>() : nullptr;
    if (!cam || pictureAspect <= 0.f) return;
    // Where the backdrop stands in the camera's own axes: x right, y up, z along the view.
    const engine::Transform* view = eye->transform();
    const engine::Vector3 at = view->rotation().Inverse() * (transform()->position() - view->position());
    if (at.z <= 0.f) return;  // behind the camera there is no view to fill
    const float screen = engine::Engine::Current().screenAspect();
    float halfWidth = 0, halfHeight = 0, middle = 0;
    if (cam->orthographic) {
        cam->OrthographicExtents(screen, halfWidth, halfHeight);
        middle = cam->lensShiftY * halfHeight;
    } else {
        const float halfAngle =
            engine::Mathf::Clamp(cam->fieldOfView, 1.f, 179.f) * 0.5f * engine::Mathf::Deg2Rad;
        halfHeight = at.z * std::tan(halfAngle);
        halfWidth = halfHeight * screen;
    }
    // The picture, centred where it stands, must reach past the view's far edges on both axes.
    const float needHigh = std::fabs(at.y - middle) + halfHeight;
    const float needWide = std::fabs(at.x) + halfWidth;
    const float height = 2.f * std::max(needHigh, needWide / pictureAspect) * margin;
    transform()->SetLocalScale({height * pictureAspect, height, 1});
}

}  // namespace vozi
