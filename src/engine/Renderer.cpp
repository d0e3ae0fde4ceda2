/*
 * Computes renderer bounds and camera projections, and tells behaviours when a renderer of their
 * object drops out of view. Renderers and cameras register with the current engine's
 * RenderVisibility as they attach. Its BeforeUpdate asks Query about each listed renderer whose
 * object has behaviours, and Query uses either an installed callback or the sphere test in
 * Camera::InView. The result is kept in the renderer's visible_ flag, so a message goes out only
 * on a change from seen to unseen. PictureWindow and ScreenPoint map camera space to the picture.
 */
#include "engine/Renderer.h"

#include <algorithm>
#include <cmath>

#include "engine/Behaviour.h"

namespace engine {

namespace {
float Abs3Max(Vector3 s) { return std::max({std::fabs(s.x), std::fabs(s.y), std::fabs(s.z)}); }
}  // namespace

// Half the diagonal of a unit box after scaling, so it holds under any rotation: scale (2, 2, 1)
// has magnitude 3 and gives 1.5.
float Renderer::BoundingRadius() const { return 0.5f * transform()->lossyScale().Magnitude(); }

float MeshRenderer::BoundingRadius() const {
    Vector3 s = transform()->lossyScale();
    // A unit sphere reaches only half its largest scale, so the box diagonal would be needlessly
    // wide. Absolute values keep mirrored, negative scales from shrinking it.
    return mesh.kind == MeshKind::Sphere ? 0.5f * Abs3Max(s) : 0.5f * s.Magnitude();
}

float SpriteRenderer::BoundingRadius() const {
    Vector3 s = transform()->lossyScale();
    return 0.5f * std::sqrt(s.x * s.x + s.y * s.y);
}

void Renderer::OnAttached() {
    if (Engine::HasCurrent()) Engine::Current().Ensure<RenderVisibility>().Add(this);
}

bool Renderer::IsVisible(const Renderer& r) { return Engine::Current().Ensure<RenderVisibility>().Query(r); }

void Renderer::SetVisibilityQuery(VisibilityQuery query) {
    Engine::Current().Ensure<RenderVisibility>().SetQuery(std::move(query));
}

// ---- Camera -----------------------------------------------------------------------------------

void Camera::OrthographicExtents(float screenAspect, float& halfWidth, float& halfHeight) const {
    // The floors keep the divisions here and in callers away from zero.
    const float size = std::max(orthographicSize, 1e-3f);
    const float own = std::max(aspect, 1e-3f), screen = std::max(screenAspect, 1e-3f);
    // On a screen narrower than the camera's own aspect the height grows so that the intended
    // width still fits. With size 5, own aspect 1.6 and screen 0.8, halfHeight becomes 10 and
    // halfWidth 8, the same 8 that a 1.6 screen shows.
    halfHeight = screen >= own ? size : size * own / screen;
    halfWidth = halfHeight * screen;
}

bool Camera::InView(Vector3 center, float radius) const {
    // In camera space the view looks along +z, so p.z is the depth compared with the clip planes.
    Vector3 p = transform()->rotation().Inverse() * (center - transform()->position());
    if (p.z + radius < nearClipPlane || p.z - radius > farClipPlane) return false;
    if (orthographic) {
        float halfW = 0, halfH = 0;
        OrthographicExtents(aspect, halfW, halfH);
        const float middle = lensShiftY * halfH;
        return std::fabs(p.x) <= halfW + radius && std::fabs(p.y - middle) <= halfH + radius;
    }
    float half = Mathf::Clamp(fieldOfView, 1.f, 179.f) * 0.5f * Mathf::Deg2Rad;
    // The horizontal half angle follows from the vertical one through tangents, not by scaling the
    // angle: 45 degrees at aspect 2 gives atan(2), about 63.4 degrees.
    float halfH = std::atan(std::tan(half) * std::max(aspect, 1e-3f));
    // Distances outside the four side planes (their normals point out of the volume).
    auto outside = [&](float across, float angle) {
        // Signed distance to a plane through the eye, positive outside. At 45 degrees, across 3
        // and depth 1 give about 1.41, so a sphere of radius 1.5 still counts as in view and one
        // of radius 1 does not.
        return across * std::cos(angle) - p.z * std::sin(angle);
    };
    return outside(p.y, half) <= radius && outside(-p.y, half) <= radius && outside(p.x, halfH) <= radius &&
           outside(-p.x, halfH) <= radius;
}

void Camera::PictureWindow(Vector3 eye, float screenAspect, float& left, float& right, float& bottom,
                           float& top) const {
    const float screen = std::max(screenAspect, 1e-3f);
    if (framed) {
        // The window is centred on framingPoint as seen from the eye, so it can lie off axis: c at
        // (2, 1), framingSize 3 and screen 2 give x from -4 to 8 and y from -2 to 4.
        const Vector3 c = transform()->rotation().Inverse() * (framingPoint - eye);
        const float halfH = std::max(framingSize, 1e-3f), halfW = halfH * screen;
        left = c.x - halfW;
        right = c.x + halfW;
        bottom = c.y - halfH;
        top = c.y + halfH;
        return;
    }
    float halfW = 0, halfH = 0;
    OrthographicExtents(screen, halfW, halfH);
    const float middle = lensShiftY * halfH;
    left = -halfW;
    right = halfW;
    bottom = middle - halfH;
    top = middle + halfH;
}

Vector2 Camera::ScreenPoint(Vector3 world, float width, float height) const {
    const Vector3 eye = transform()->position();
    const Vector3 p = transform()->rotation().Inverse() * (world - eye);
    const float aspect = height > 0 ? width / height : 1.f;
    float nx = 0, ny = 0;  // -1..1 across the picture
    if (framed || orthographic) {
        float l = 0, r = 0, b = 0, t = 0;
        PictureWindow(eye, aspect, l, r, b, t);
        nx = (p.x - l) / (r - l) * 2 - 1;
        ny = (p.y - b) / (t - b) * 2 - 1;
    } else {
        const float f = 1.f / std::tan(Mathf::Clamp(fieldOfView, 1.f, 179.f) * 0.5f * Mathf::Deg2Rad);
        // Points at or behind the eye are treated as just in front of it, which keeps the division
        // finite.
        const float z = std::max(p.z, 1e-4f);
        nx = p.x * f / (aspect * z);
        ny = p.y * f / z;
    }
    // Pixel y runs downwards, hence 1 - ny: ny of 1 lands on row 0.
    return {(nx + 1) * 0.5f * width, (1 - ny) * 0.5f * height};
}

void DrawnCorners(const GameObject& obj, std::vector<Vector3>& out) {
    const Transform* t = obj.transform();
    float lo = -0.5f, hi = 0.5f;  // the unit shape's extent along its own y
    bool flat = false;
    if (auto* mr = obj.GetComponent<MeshRenderer>(); mr && mr->enabled) {
        // Two models hang from or stand on their origin (a figure's limbs turn about their joints).
        if (mr->mesh.kind == MeshKind::Model && mr->mesh.model == "Limb") lo = -1, hi = 0;
        if (mr->mesh.kind == MeshKind::Model && mr->mesh.model == "Block") lo = 0, hi = 1;
    } else if (auto* sr = obj.GetComponent<SpriteRenderer>(); sr && sr->enabled && !sr->sprite.empty()) {
        flat = true;
    } else {
        return;
    }
    const Vector3 s = t->lossyScale();
    const Quaternion q = t->rotation();
    const Vector3 at = t->position();
    for (float x : {-0.5f, 0.5f})
        for (float y : {lo, hi})
            for (float z : {-0.5f, 0.5f}) {
                // A sprite has no depth, so one z pass yields its four corners instead of each
                // twice.
                if (flat && z > 0) continue;
                out.push_back(at + q * Vector3{x * s.x, y * s.y, flat ? 0.f : z * s.z});
            }
}

void Camera::OnAttached() {
    if (Engine::HasCurrent()) Engine::Current().Ensure<RenderVisibility>().Add(this);
}

Camera* Camera::main() {
    auto* vis = Engine::Current().GetSubsystem<RenderVisibility>();
    if (!vis) return nullptr;
    Camera* first = nullptr;
    for (auto& ref : vis->cameras()) {
        Camera* c = ref.get();
        if (!c || !c->enabled || !c->gameObject()->activeInHierarchy()) continue;
        // A tagged camera wins at once; otherwise the first usable one in the list serves.
        if (c->CompareTag("MainCamera")) return c;
        if (!first) first = c;
    }
    return first;
}

// ---- the check --------------------------------------------------------------------------------

void RenderVisibility::Add(Renderer* r) {
    // OnBehaviourAdded takes a nonzero serial as proof of registration. A renderer on an object
    // without behaviours gets its serial now but is listed only when a behaviour arrives.
    r->serial_ = nextSerial_++;
    if (!r->gameObject()->behaviours().empty()) Listen(r);
}

void RenderVisibility::OnBehaviourAdded(GameObject* g) {
    for (auto& c : g->components())
        if (auto* r = dynamic_cast<Renderer*>(c.get()); r && r->serial_ && !r->listened_) Listen(r);
}

void RenderVisibility::Listen(Renderer* r) {
    r->listened_ = true;
    // Late listeners are slotted in by serial, which keeps the list in attach order: serial 4 goes
    // between 2 and 5.
    auto at = std::upper_bound(renderers_.begin(), renderers_.end(), r->serial_,
                               [](uint64_t serial, const Listened& x) { return serial < x.serial; });
    renderers_.insert(at, Listened{Ref<Renderer>(r), r->serial_});
}

bool RenderVisibility::InAnyCamera(const Renderer& r) const {
    if (!r.enabled || !r.gameObject()->activeInHierarchy()) return false;
    Vector3 center = r.transform()->position();
    float radius = r.BoundingRadius();
    for (auto& ref : cameras_) {
        Camera* c = ref.get();
        if (c && c->enabled && c->gameObject()->activeInHierarchy() && c->InView(center, radius)) return true;
    }
    return false;
}

bool RenderVisibility::Query(const Renderer& r) const {
    if (!r.enabled || !r.gameObject()->activeInHierarchy()) return false;
    return query_ ? query_(r) : InAnyCamera(r);
}

void RenderVisibility::BeforeUpdate() {
    std::erase_if(cameras_, [](const Ref<Camera>& c) { return !c.get(); });
    std::vector<Ref<Renderer>> lost;
    // One pass: renderers that are gone drop out, the rest are checked in attach order.
    size_t kept = 0;
    for (size_t i = 0; i < renderers_.size(); ++i) {
        Renderer* r = renderers_[i].renderer.get();
        if (!r) continue;
        if (kept != i) renderers_[kept] = std::move(renderers_[i]);
        ++kept;
        // Only behaviours hear OnBecameInvisible: an object without any is not worth the test.
        if (r->gameObject()->behaviours().empty()) continue;
        bool now = Query(*r);
        // Deactivating the object clears visible_ without a message, while disabling just the
        // renderer does send one.
        if (r->visible_ && !now && r->gameObject()->activeInHierarchy()) lost.emplace_back(r);
        r->visible_ = now;
    }
    renderers_.resize(kept);
    // Messages wait until the list is compacted, because a callback may add or destroy renderers
    // and so change renderers_ during the walk.
    for (auto& ref : lost) {
        Renderer* r = ref.get();
        if (!r) continue;
        GameObject* g = r->gameObject();
        std::vector<Ref<Behaviour>> behaviours;
        for (auto& c : g->components())
            if (auto* b = dynamic_cast<Behaviour*>(c.get())) behaviours.emplace_back(b);
        // An earlier callback may destroy a later behaviour or deactivate the object, so both are
        // checked again before each call.
        for (auto& b : behaviours)
            if (b.get() && g->activeInHierarchy()) b->OnBecameInvisible();
    }
}

}  // namespace engine
