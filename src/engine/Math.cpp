/*
 * Builds rotations from an axis and angle or from Euler angles, turns vectors by them, and reads
 * the Euler angles back, with all angles in degrees.
 */
#include "engine/Math.h"

namespace engine {

Quaternion Quaternion::AngleAxis(float deg, Vector3 axis) {
    Vector3 n = axis.Normalized();
    // A quaternion holds half the angle: 90 degrees about Y gives about (0, 0.707, 0, 0.707).
    float h = deg * Mathf::Deg2Rad * 0.5f;
    float s = std::sin(h);
    return {n.x * s, n.y * s, n.z * s, std::cos(h)};
}

Quaternion Quaternion::Euler(float xDeg, float yDeg, float zDeg) {
    Quaternion qx = AngleAxis(xDeg, {1, 0, 0});
    Quaternion qy = AngleAxis(yDeg, {0, 1, 0});
    Quaternion qz = AngleAxis(zDeg, {0, 0, 1});
    return qy * qx * qz;
}

Vector3 Quaternion::operator*(Vector3 v) const {
    if (IsIdentity()) return v;
    // v' = q v q^-1, expanded.
    Vector3 u{x, y, z};
    Vector3 t = Vector3::Cross(u, v) * 2.f;
    return v + t * w + Vector3::Cross(u, t);
}

Vector3 Quaternion::EulerAngles() const {
    // Inverse of Euler(): rotation order Y * X * Z.
    float sinX = 2.f * (w * x - y * z);
    sinX = Mathf::Clamp(sinX, -1.f, 1.f);
    float ex = std::asin(sinX);
    float ey, ez;
    if (std::fabs(sinX) < 0.9999f) {
        ey = std::atan2(2.f * (w * y + x * z), 1.f - 2.f * (x * x + y * y));
        ez = std::atan2(2.f * (w * z + x * y), 1.f - 2.f * (x * x + z * z));
    } else {
        // Near X = 90 degrees, Y and Z turn about the same line, so the whole turn goes to Y:
        // Euler(90, 30, 10) reads back as about (90, 20, 0).
        ey = std::atan2(-2.f * (x * z - w * y), 1.f - 2.f * (y * y + z * z));
        ez = 0;
    }
    // -30 becomes 330; a tiny negative angle plus 360 rounds to 360, which the second loop brings
    // to 0.
    auto wrap = [](float deg) {
        while (deg < 0) deg += 360.f;
        while (deg >= 360.f) deg -= 360.f;
        return deg;
    };
    return {wrap(ex * Mathf::Rad2Deg), wrap(ey * Mathf::Rad2Deg), wrap(ez * Mathf::Rad2Deg)};
}

}  // namespace engine
