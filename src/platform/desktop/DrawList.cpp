/*
 * Turns the running engine's objects into sorted draw lists, and supplies the matrices and shape
 * geometry that the GL side needs to draw them. Geometry is built once per shape at unit size, and
 * each object's model matrix then places and stretches it. For a frame, the caller builds a view
 * matrix and passes it to the collector, which uses it only to measure depth, since the instances
 * carry model matrices alone. Nothing here calls GL or keeps state between calls.
 */
#include "platform/desktop/DrawList.h"

#include <algorithm>
#include <cmath>

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Renderer.h"

namespace vozi::platform {

using engine::Vector3;

Mat4 Mat4::Identity() {
    Mat4 r;
    r.m[0] = r.m[5] = r.m[10] = r.m[15] = 1;
    return r;
}

// Column c, row rr lives at index c * 4 + rr, so in a * b the right-hand matrix acts on a point
// first.
Mat4 Mat4::operator*(const Mat4& o) const {
    Mat4 r;
    for (int c = 0; c < 4; ++c)
        for (int rr = 0; rr < 4; ++rr) {
            float v = 0;
            for (int k = 0; k < 4; ++k) v += m[k * 4 + rr] * o.m[c * 4 + k];
            r.m[c * 4 + rr] = v;
        }
    return r;
}

// Takes w as 1 and does not compute the resulting w, so it suits model and view matrices but not a
// perspective projection, which needs the divide.
Vector3 Mat4::TransformPoint(Vector3 p) const {
    return {m[0] * p.x + m[4] * p.y + m[8] * p.z + m[12], m[1] * p.x + m[5] * p.y + m[9] * p.z + m[13],
            m[2] * p.x + m[6] * p.y + m[10] * p.z + m[14]};
}

// The columns are the rotated axes, each stretched by its scale, then the position: a point is
// scaled, rotated and moved, in that order. With no rotation, scale.x 2 and pos.x 3, a vertex at x
// 0.5 lands at 0.5 * 2 + 3 = 4.
Mat4 ModelMatrix(Vector3 pos, engine::Quaternion q, Vector3 scale) {
    Vector3 ax = q * Vector3{1, 0, 0}, ay = q * Vector3{0, 1, 0}, az = q * Vector3{0, 0, 1};
    Mat4 r;
    r.m[0] = ax.x * scale.x;
    r.m[1] = ax.y * scale.x;
    r.m[2] = ax.z * scale.x;
    r.m[4] = ay.x * scale.y;
    r.m[5] = ay.y * scale.y;
    r.m[6] = ay.z * scale.y;
    r.m[8] = az.x * scale.z;
    r.m[9] = az.y * scale.z;
    r.m[10] = az.z * scale.z;
    r.m[12] = pos.x;
    r.m[13] = pos.y;
    r.m[14] = pos.z;
    r.m[15] = 1;
    return r;
}

Mat4 ViewMatrix(const engine::Camera& cam) {
    return ViewMatrix(cam.transform()->position(), cam.transform()->rotation());
}

// The inverse of the camera's pose: move by minus its position, undo its rotation, then mirror z.
// An unrotated camera at z -10 sees the world origin at z 10 after the move and at -10 after the
// flip, which is in front of GL's eye.
Mat4 ViewMatrix(Vector3 p, engine::Quaternion rotation) {
    Mat4 rot = ModelMatrix({0, 0, 0}, rotation.Inverse(), {1, 1, 1});
    Mat4 trans = Mat4::Identity();
    trans.m[12] = -p.x;
    trans.m[13] = -p.y;
    trans.m[14] = -p.z;
    Mat4 flip = Mat4::Identity();
    flip.m[10] = -1;  // the camera's forward (+z) becomes GL's -z; x and y stay
    return flip * rot * trans;
}

// The angle is the vertical one; aspect narrows x only. m[11] copies -z into w for the divide.
// With n 1 and f 3, m[10] is -2 and m[14] is -3: z -1 gives -1 / 1 = -1, and z -3 gives 3 / 3 = 1.
// The planes must differ and aspect must not be zero.
Mat4 Perspective(float fovDeg, float aspect, float n, float f) {
    float t = 1.f / std::tan(fovDeg * engine::Mathf::Deg2Rad / 2);
    Mat4 r;
    r.m[0] = t / aspect;
    r.m[5] = t;
    r.m[10] = (f + n) / (n - f);
    r.m[11] = -1;
    r.m[14] = 2 * f * n / (n - f);
    return r;
}

// Maps each pair of bounds to -1 and 1, and they need not be centred on zero. For left -2 and
// right 6 the scale is 0.25 and the offset -0.5, so x 6 gives 1 and x -2 gives -1.
Mat4 Orthographic(float left, float right, float bottom, float top, float n, float f) {
    Mat4 r;
    r.m[0] = 2 / (right - left);
    r.m[5] = 2 / (top - bottom);
    r.m[10] = -2 / (f - n);
    r.m[12] = -(right + left) / (right - left);
    r.m[13] = -(top + bottom) / (top - bottom);
    r.m[14] = -(f + n) / (f - n);
    r.m[15] = 1;
    return r;
}

Mat4 Projection(const engine::Camera& cam, float screenAspect) {
    if (!cam.orthographic)
        return Perspective(cam.fieldOfView, screenAspect, cam.nearClipPlane, cam.farClipPlane);
    float halfW = 0, halfH = 0;
    cam.OrthographicExtents(screenAspect, halfW, halfH);
    // The shift is counted in half-heights: 0.5 with halfH 4 moves the window up by 2, to -2..6,
    // without changing its size.
    const float middle = cam.lensShiftY * halfH;
    return Orthographic(-halfW, halfW, middle - halfH, middle + halfH, cam.nearClipPlane, cam.farClipPlane);
}

// Framing takes precedence over the camera's orthographic flag: a framed camera gets the window
// computed for this eye, which may be off-centre, and keeps its own near and far planes.
Mat4 PictureProjection(const engine::Camera& cam, float screenAspect, Vector3 eye) {
    if (!cam.framed) return Projection(cam, screenAspect);
    float l = 0, r = 0, b = 0, t = 0;
    cam.PictureWindow(eye, screenAspect, l, r, b, t);
    return Orthographic(l, r, b, t, cam.nearClipPlane, cam.farClipPlane);
}

Shape ShapeOf(const engine::Mesh& mesh) {
    switch (mesh.kind) {
        case engine::MeshKind::Box:
            return Shape::Box;
        case engine::MeshKind::Sphere:
            return Shape::Sphere;
        case engine::MeshKind::Model:
            break;
    }
    // Names are compared exactly, including case; "Coin" shares the cylinder's geometry.
    if (mesh.model == "Cylinder" || mesh.model == "Coin") return Shape::Cylinder;
    if (mesh.model == "Diamond") return Shape::Diamond;
    if (mesh.model == "Star") return Shape::Star;
    if (mesh.model == "Limb") return Shape::Limb;
    if (mesh.model == "Block") return Shape::Block;
    return Shape::Box;
}

namespace {

// Appends one flat-shaded triangle whose normal points away from `inside`.
void Flat(std::vector<float>& v, Vector3 a, Vector3 b, Vector3 c, Vector3 inside = {0, 0, 0}) {
    Vector3 n = Vector3::Cross(b - a, c - a).Normalized();
    // Only the normal is turned, not the vertex order, so triangles come out with mixed winding.
    // The scene is therefore drawn with face culling off; culling would drop some outer faces.
    if (Vector3::Dot(n, (a + b + c) * (1.f / 3) - inside) < 0) n = n * -1.f;
    for (Vector3 p : {a, b, c}) v.insert(v.end(), {p.x, p.y, p.z, n.x, n.y, n.z});
}

std::vector<float> Box() {
    std::vector<float> v;
    for (int axis = 0; axis < 3; ++axis)
        for (float s : {-0.5f, 0.5f}) {
            auto at = [&](float u, float w) {
                Vector3 p;
                // Indexing from x lets one lambda serve all three axes, which needs x, y and z to
                // be consecutive floats. For axis 1, s goes to y, u to z and w to x.
                float* c = &p.x;
                c[axis] = s;
                c[(axis + 1) % 3] = u;
                c[(axis + 2) % 3] = w;
                return p;
            };
            Vector3 a = at(-0.5f, -0.5f), b = at(0.5f, -0.5f), c = at(0.5f, 0.5f), d = at(-0.5f, 0.5f);
            Flat(v, a, b, c);
            Flat(v, a, c, d);
        }
    return v;
}

// Rings run from the +y pole to the -y pole. The unit point doubles as the normal, so shading is
// smooth, while the position is halved to radius 0.5. At the poles one triangle of each quad
// shrinks to nothing visible.
std::vector<float> Sphere() {
    std::vector<float> v;
    const int rings = 12, segments = 18;
    auto point = [](int r, int s) {
        float theta = static_cast<float>(M_PI) * r / rings, phi = 2 * static_cast<float>(M_PI) * s / segments;
        return Vector3{std::sin(theta) * std::cos(phi), std::cos(theta), std::sin(theta) * std::sin(phi)};
    };
    for (int r = 0; r < rings; ++r)
        for (int s = 0; s < segments; ++s) {
            Vector3 a = point(r, s), b = point(r + 1, s), c = point(r + 1, s + 1), d = point(r, s + 1);
            for (Vector3 p : {a, b, c, a, c, d})
                v.insert(v.end(), {0.5f * p.x, 0.5f * p.y, 0.5f * p.z, p.x, p.y, p.z});
        }
    return v;
}

// Upright along y, radius 0.5, height 1; smooth sides, flat caps.
std::vector<float> Cylinder() {
    std::vector<float> v;
    const int segments = 20;
    for (int s = 0; s < segments; ++s) {
        float a0 = 2 * static_cast<float>(M_PI) * s / segments,
              a1 = 2 * static_cast<float>(M_PI) * (s + 1) / segments;
        // Neighbouring segments compute the same normal at their shared edge, which makes the side
        // look round; the caps go through Flat for one normal per triangle.
        Vector3 n0{std::cos(a0), 0, std::sin(a0)}, n1{std::cos(a1), 0, std::sin(a1)};
        Vector3 b0 = n0 * 0.5f + Vector3{0, -0.5f, 0}, b1 = n1 * 0.5f + Vector3{0, -0.5f, 0};
        Vector3 t0 = b0 + Vector3{0, 1, 0}, t1 = b1 + Vector3{0, 1, 0};
        auto put = [&](Vector3 p, Vector3 n) { v.insert(v.end(), {p.x, p.y, p.z, n.x, n.y, n.z}); };
        put(b0, n0);
        put(b1, n1);
        put(t1, n1);
        put(b0, n0);
        put(t1, n1);
        put(t0, n0);
        Flat(v, {0, 0.5f, 0}, t0, t1, {0, 0, 0});
        Flat(v, {0, -0.5f, 0}, b0, b1, {0, 0, 0});
    }
    return v;
}

// A cut gem: a flat table on a short crown, a girdle, and a pointed pavilion below.
std::vector<float> Diamond() {
    std::vector<float> v;
    const int sides = 8;
    const Vector3 tip{0, -0.5f, 0}, tableCentre{0, 0.5f, 0};
    for (int s = 0; s < sides; ++s) {
        float a0 = 2 * static_cast<float>(M_PI) * s / sides,
              a1 = 2 * static_cast<float>(M_PI) * (s + 1) / sides;
        Vector3 g0{0.5f * std::cos(a0), 0.15f, 0.5f * std::sin(a0)},
            g1{0.5f * std::cos(a1), 0.15f, 0.5f * std::sin(a1)};
        Vector3 t0{0.28f * std::cos(a0), 0.5f, 0.28f * std::sin(a0)},
            t1{0.28f * std::cos(a1), 0.5f, 0.28f * std::sin(a1)};
        // The origin lies inside the gem, so Flat's default point turns all these facets outwards.
        Flat(v, g0, g1, tip);
        Flat(v, g0, g1, t1);
        Flat(v, g0, t1, t0);
        Flat(v, tableCentre, t0, t1, {0, 0, 0});
    }
    return v;
}

// A five-pointed star in the x-y plane, puffed out to a ridge on both faces.
std::vector<float> Star() {
    std::vector<float> v;
    const Vector3 front{0, 0, 0.5f}, back{0, 0, -0.5f};
    auto corner = [](int i) {
        // Corners are 36 degrees apart starting at the top; even ones are tips, odd ones notches.
        // Corner 10 is a full turn on from corner 0, which closes the outline.
        float a = static_cast<float>(M_PI) / 2 + static_cast<float>(M_PI) * i / 5;
        float r = i % 2 == 0 ? 0.5f : 0.2f;
        return Vector3{r * std::cos(a), r * std::sin(a), 0};
    };
    for (int i = 0; i < 10; ++i) {
        Vector3 a = corner(i), b = corner(i + 1);
        Flat(v, front, a, b, {0, 0, 0});
        Flat(v, back, a, b, {0, 0, 0});
    }
    return v;
}

// View space looks along -z, so the sign is turned to make larger values farther away.
float ViewDepth(const Mat4& view, Vector3 p) { return -view.TransformPoint(p).z; }

}  // namespace

std::vector<float> ShapeVertices(Shape shape) {
    switch (shape) {
        case Shape::Box:
            return Box();
        case Shape::Sphere:
            return Sphere();
        case Shape::Cylinder:
            return Cylinder();
        case Shape::Diamond:
            return Diamond();
        case Shape::Star:
            return Star();
        case Shape::Limb:
        case Shape::Block: {
            std::vector<float> v = Box();
            const float shift = shape == Shape::Limb ? -0.5f : 0.5f;
            // Starting at 1 in steps of 6 touches each position's y and leaves the normals alone.
            // A limb then spans y -1 to 0 and a block 0 to 1.
            for (size_t i = 1; i < v.size(); i += 6) v[i] += shift;
            return v;
        }
    }
    return Box();
}

DrawList CollectDrawList(const Mat4& view) {
    DrawList list;
    // Indexed by the Shape value, so kShapeCount must match the enumeration.
    std::array<MeshBatch, kShapeCount> opaque;
    struct Seen {
        float depth;
        Shape shape;
        Instance instance;
    };
    std::vector<Seen> seeThrough;
    struct SpriteSeen {
        int order;
        float depth;
        SpriteDraw draw;
    };
    std::vector<SpriteSeen> sprites;
    const engine::MotionInterpolation& motion = engine::Engine::Current().interpolation();
    for (auto& o : engine::Engine::Current().objects()) {
        if (!o->activeInHierarchy()) continue;
        auto* mr = o->GetComponent<engine::MeshRenderer>();
        auto* sr = o->GetComponent<engine::SpriteRenderer>();
        // Skips objects with nothing to draw before the pose and matrix are worked out.
        if (!(mr && mr->enabled) && !(sr && sr->enabled && !sr->sprite.empty())) continue;
        engine::Transform* t = o->transform();
        Vector3 pos;
        engine::Quaternion rot;
        motion.Pose(o.get(), pos, rot);  // between the last two physics steps
        const Mat4 model = ModelMatrix(pos, rot, t->lossyScale());
        if (mr && mr->enabled && mr->material.color.a > 0.f) {
            Instance in;
            std::copy(std::begin(model.m), std::end(model.m), in.model);
            const engine::Color& c = mr->material.color;
            in.color[0] = c.r;
            in.color[1] = c.g;
            in.color[2] = c.b;
            in.color[3] = c.a;
            const Shape shape = ShapeOf(mr->mesh);
            // Anything below this alpha needs blending and must be sorted. Depth is taken at the
            // object's origin, so large overlapping meshes are ordered as wholes.
            if (c.a < 0.999f)
                seeThrough.push_back({ViewDepth(view, pos), shape, in});
            else
                opaque[static_cast<int>(shape)].instances.push_back(in);
        }
        if (sr && sr->enabled && !sr->sprite.empty() && sr->color.a > 0.f)
            sprites.push_back(
                {sr->sortingOrder, ViewDepth(view, pos), {sr->sprite, sr->color, model, sr->flipX}});
    }
    for (int s = 0; s < kShapeCount; ++s)
        if (!opaque[s].instances.empty()) {
            // Instances were filed by index alone, so the batch learns its shape only here.
            opaque[s].shape = static_cast<Shape>(s);
            list.opaque.push_back(std::move(opaque[s]));
        }
    // Blending needs far objects drawn first; the stable sort keeps equal depths in the engine's
    // object order.
    std::stable_sort(seeThrough.begin(), seeThrough.end(),
                     [](const Seen& a, const Seen& b) { return a.depth > b.depth; });
    for (Seen& s : seeThrough) {
        // Only neighbours are merged, to keep the depth order. Sphere, sphere, box, sphere gives
        // three batches; adding the last sphere to the first batch would draw it before the
        // farther box.
        if (list.transparent.empty() || list.transparent.back().shape != s.shape)
            list.transparent.push_back({s.shape, {}});
        list.transparent.back().instances.push_back(s.instance);
    }
    std::stable_sort(sprites.begin(), sprites.end(), [](const SpriteSeen& a, const SpriteSeen& b) {
        // Sorting order outranks distance: a sprite of order 1 is drawn after one of order 0 even
        // when it is farther away.
        return a.order != b.order ? a.order < b.order : a.depth > b.depth;
    });
    // Splitting after the sort leaves both lists in sorted order.
    for (SpriteSeen& s : sprites) (s.order < 0 ? list.backdrop : list.sprites).push_back(std::move(s.draw));
    return list;
}

}  // namespace vozi::platform
