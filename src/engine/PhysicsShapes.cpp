#include "engine/PhysicsInternal.h"

namespace engine::physics_detail {

std::string Describe(const Component* c) {
    return c->gameObject() ? "\"" + c->gameObject()->name + "\"" : "(detached)";
}

// ---- exact shape tests in world space -----------------------------------------------------

Vector3 Axis(const Quaternion& q, int i) {
    return q * (i == 0 ? Vector3::Right() : i == 1 ? Vector3::Up() : Vector3::Forward());
}

bool SphereSphere(const WorldShape& a, const WorldShape& b) {
    Vector3 d = a.center - b.center;
    float reach = a.radius + b.radius - kTouch;
    return reach > 0 && Vector3::Dot(d, d) < reach * reach;
}

bool SphereBox(const WorldShape& s, const WorldShape& box) {
    Vector3 p = box.rotation.Inverse() * (s.center - box.center);
    Vector3 q{std::clamp(p.x, -box.half.x, box.half.x), std::clamp(p.y, -box.half.y, box.half.y),
              std::clamp(p.z, -box.half.z, box.half.z)};
    Vector3 d = p - q;
    float reach = s.radius - kTouch;
    if (reach <= 0) return false;
    if (p == q) {
        // Centre inside the box: overlapping unless it sits right on a face.
        return true;
    }
    return Vector3::Dot(d, d) < reach * reach;
}

// Separating axes; face axes exactly (touching faces do not overlap), edge axes with a small
// allowance so that parallel edges never fake a separation.
bool BoxBox(const WorldShape& a, const WorldShape& b) {
    Vector3 tw = b.center - a.center;
    if (a.rotation.IsIdentity() && b.rotation.IsIdentity() && Finite(tw)) {
        // Two unrotated boxes: the face axes decide alone (the edge axes then repeat them with a
        // wider allowance), and the sums below are the general ones with the zero terms left out.
        return std::fabs(tw.x) < a.half.x + b.half.x - kTouch &&
               std::fabs(tw.y) < a.half.y + b.half.y - kTouch &&
               std::fabs(tw.z) < a.half.z + b.half.z - kTouch;
    }
    Vector3 A[3] = {Axis(a.rotation, 0), Axis(a.rotation, 1), Axis(a.rotation, 2)};
    Vector3 B[3] = {Axis(b.rotation, 0), Axis(b.rotation, 1), Axis(b.rotation, 2)};
    float ea[3] = {a.half.x, a.half.y, a.half.z};
    float eb[3] = {b.half.x, b.half.y, b.half.z};
    float R[3][3], AR[3][3];
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) {
            R[i][j] = Vector3::Dot(A[i], B[j]);
            AR[i][j] = std::fabs(R[i][j]);
        }
    float t[3] = {Vector3::Dot(tw, A[0]), Vector3::Dot(tw, A[1]), Vector3::Dot(tw, A[2])};
    for (int i = 0; i < 3; ++i) {
        float rb = eb[0] * AR[i][0] + eb[1] * AR[i][1] + eb[2] * AR[i][2];
        if (std::fabs(t[i]) >= ea[i] + rb - kTouch) return false;
    }
    for (int j = 0; j < 3; ++j) {
        float ra = ea[0] * AR[0][j] + ea[1] * AR[1][j] + ea[2] * AR[2][j];
        float tj = t[0] * R[0][j] + t[1] * R[1][j] + t[2] * R[2][j];
        if (std::fabs(tj) >= ra + eb[j] - kTouch) return false;
    }
    constexpr float eps = 1e-5f;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) AR[i][j] += eps;
    for (int i = 0; i < 3; ++i) {
        int i1 = (i + 1) % 3, i2 = (i + 2) % 3;
        for (int j = 0; j < 3; ++j) {
            int j1 = (j + 1) % 3, j2 = (j + 2) % 3;
            float ra = ea[i1] * AR[i2][j] + ea[i2] * AR[i1][j];
            float rb = eb[j1] * AR[i][j2] + eb[j2] * AR[i][j1];
            float tl = t[i2] * R[i1][j] - t[i1] * R[i2][j];
            if (std::fabs(tl) > ra + rb) return false;
        }
    }
    return true;
}

bool Overlaps(const WorldShape& a, const WorldShape& b) {
    if (a.sphere && b.sphere) return SphereSphere(a, b);
    if (a.sphere) return SphereBox(a, b);
    if (b.sphere) return SphereBox(b, a);
    return BoxBox(a, b);
}

// Distance along the ray to the shape's surface; nothing when missed, behind, beyond maxT or
// when the ray starts inside the shape.
std::optional<float> RayShape(const WorldShape& s, Vector3 o, Vector3 d, float maxT, Vector3& normal) {
    if (s.sphere) {
        Vector3 oc = o - s.center;
        float b = Vector3::Dot(oc, d);
        float c = Vector3::Dot(oc, oc) - s.radius * s.radius;
        if (c < 0) return std::nullopt;  // starts inside
        float disc = b * b - c;
        if (disc < 0) return std::nullopt;
        float t = -b - std::sqrt(disc);
        if (t < 0 || t > maxT) return std::nullopt;
        normal = ((o + d * t) - s.center).Normalized();
        return t;
    }
    Quaternion inv = s.rotation.Inverse();
    Vector3 lo = inv * (o - s.center);
    Vector3 ld = inv * d;
    float h[3] = {s.half.x, s.half.y, s.half.z};
    float po[3] = {lo.x, lo.y, lo.z};
    float pd[3] = {ld.x, ld.y, ld.z};
    if (std::fabs(po[0]) < h[0] && std::fabs(po[1]) < h[1] && std::fabs(po[2]) < h[2]) return std::nullopt;
    float tmin = -std::numeric_limits<float>::infinity();
    float tmax = std::numeric_limits<float>::infinity();
    int axis = -1;
    float sign = 0;
    for (int i = 0; i < 3; ++i) {
        if (std::fabs(pd[i]) < 1e-12f) {
            if (po[i] < -h[i] || po[i] > h[i]) return std::nullopt;
            continue;
        }
        float t1 = (-h[i] - po[i]) / pd[i];
        float t2 = (h[i] - po[i]) / pd[i];
        float enterSign = -1;  // entering through the -h face
        if (t1 > t2) {
            std::swap(t1, t2);
            enterSign = 1;
        }
        if (t1 > tmin) {
            tmin = t1;
            axis = i;
            sign = enterSign;
        }
        tmax = std::min(tmax, t2);
    }
    if (axis < 0 || tmin > tmax || tmin < 0 || tmin > maxT) return std::nullopt;
    normal = Axis(s.rotation, axis) * sign;
    return tmin;
}

// Pose of a collider on `t` in the frame of its body's object `b` (t itself or an ancestor),
// from the local transforms, so that it stays exactly the same while only the body moves.
void RelativePose(Transform* t, Transform* b, Vector3 center, Vector3& relPos, Quaternion& relRot) {
    if (t == b) {
        relPos = center;
        relRot = Quaternion::Identity();
        return;
    }
    Vector3 p = t->localPosition();
    Quaternion r = t->localRotation();
    for (Transform* x = t->parent(); x && x != b; x = x->parent()) {
        p = x->localRotation() * Vector3::Scale(p, x->localScale()) + x->localPosition();
        r = x->localRotation() * r;
    }
    relPos = Vector3::Scale(p, b->lossyScale()) + r * center;
    relRot = r;
}

}  // namespace engine::physics_detail
