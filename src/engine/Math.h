/*
 * Plain float structs passed by value through the engine, with their arithmetic kept inline.
 * Default construction gives a usable value: zero vectors, the identity rotation, opaque white.
 * The operators return new values, apart from the compound assignments on Vector3, so calls can be
 * chained without touching their operands. Nothing here clamps or checks its input unless its code
 * does so explicitly.
 */
#pragma once
// Small value types: vectors, rotations and colours.
#include <cmath>
#include <cstring>
#include <limits>

namespace engine {

// Equal bit for bit (so -0 differs from +0, and a NaN equals the same NaN): what a cache of a
// value may rely on.
template <class T>
bool SameBits(const T& a, const T& b) {
    // Compares raw storage, so T has to be a plain value without padding, whose bytes would be
    // indeterminate. Vector3 (three floats) and Quaternion (four) qualify. The defaulted == on
    // those types follows float rules instead: -0 equals +0 there, and a NaN never equals itself.
    return std::memcmp(&a, &b, sizeof(T)) == 0;
}

struct Vector2 {
    float x = 0, y = 0;
    constexpr Vector2() = default;
    constexpr Vector2(float x_, float y_) : x(x_), y(y_) {}
    constexpr Vector2 operator+(Vector2 o) const { return {x + o.x, y + o.y}; }
    constexpr Vector2 operator-(Vector2 o) const { return {x - o.x, y - o.y}; }
    constexpr Vector2 operator*(float s) const { return {x * s, y * s}; }
    constexpr bool operator==(const Vector2&) const = default;
};

struct Vector3 {
    float x = 0, y = 0, z = 0;
    constexpr Vector3() = default;
    constexpr Vector3(float x_, float y_, float z_) : x(x_), y(y_), z(z_) {}
    constexpr Vector3 operator+(Vector3 o) const { return {x + o.x, y + o.y, z + o.z}; }
    constexpr Vector3 operator-(Vector3 o) const { return {x - o.x, y - o.y, z - o.z}; }
    constexpr Vector3 operator-() const { return {-x, -y, -z}; }
    constexpr Vector3 operator*(float s) const { return {x * s, y * s, z * s}; }
    constexpr Vector3 operator/(float s) const { return {x / s, y / s, z / s}; }
    Vector3& operator+=(Vector3 o) {
        x += o.x;
        y += o.y;
        z += o.z;
        return *this;
    }
    Vector3& operator-=(Vector3 o) {
        x -= o.x;
        y -= o.y;
        z -= o.z;
        return *this;
    }
    constexpr bool operator==(const Vector3&) const = default;
    float Magnitude() const { return std::sqrt(x * x + y * y + z * z); }
    Vector3 Normalized() const {
        float m = Magnitude();
        // Dividing by a length near zero would give huge or non-finite components, so such a
        // vector comes back as zero. Callers that need a real direction have to handle that
        // result.
        return m > 1e-6f ? *this / m : Vector3{};
    }
    static constexpr Vector3 Zero() { return {0, 0, 0}; }
    static constexpr Vector3 One() { return {1, 1, 1}; }
    static constexpr Vector3 Up() { return {0, 1, 0}; }
    static constexpr Vector3 Down() { return {0, -1, 0}; }
    static constexpr Vector3 Forward() { return {0, 0, 1}; }
    static constexpr Vector3 Right() { return {1, 0, 0}; }
    static float Distance(Vector3 a, Vector3 b) { return (a - b).Magnitude(); }
    static float Dot(Vector3 a, Vector3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
    // Order matters: swapping the arguments flips the sign. With the axes used here,
    // Cross(Right(), Up()) is (0, 0, 1), which is Forward().
    static Vector3 Cross(Vector3 a, Vector3 b) {
        return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
    }
    // t is not clamped: 0.5 gives the midpoint, while 1.5 runs half the distance past b.
    static Vector3 Lerp(Vector3 a, Vector3 b, float t) { return a + (b - a) * t; }
    static Vector3 Scale(Vector3 a, Vector3 b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }
};

// Rotation as a unit quaternion; Euler angles are in degrees, applied Z, then X, then Y.
struct Quaternion {
    float x = 0, y = 0, z = 0, w = 1;
    constexpr Quaternion() = default;
    constexpr Quaternion(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}
    static constexpr Quaternion Identity() { return {}; }
    static Quaternion Euler(float xDeg, float yDeg, float zDeg);
    static Quaternion Euler(Vector3 e) { return Euler(e.x, e.y, e.z); }
    static Quaternion AngleAxis(float deg, Vector3 axis);
    Vector3 EulerAngles() const;
    // An exact test, with no tolerance. The negated quaternion (0, 0, 0, -1) stands for the same
    // rotation but is not recognised, which merely costs the full product below.
    bool IsIdentity() const { return x == 0.f && y == 0.f && z == 0.f && w == 1.f; }
    Quaternion operator*(const Quaternion& o) const {
        // Most objects of a track are unrotated: skip the arithmetic for them.
        if (IsIdentity()) return o;
        if (o.IsIdentity()) return *this;
        // The Hamilton product. It does not commute, so a * b and b * a are in general different
        // rotations.
        return {w * o.x + x * o.w + y * o.z - z * o.y, w * o.y - x * o.z + y * o.w + z * o.x,
                w * o.z + x * o.y - y * o.x + z * o.w, w * o.w - x * o.x - y * o.y - z * o.z};
    }
    Vector3 operator*(Vector3 v) const;
    // Negating the vector part gives the conjugate, which equals the inverse only at unit length;
    // no division corrects for any other length.
    Quaternion Inverse() const { return {-x, -y, -z, w}; }
    bool operator==(const Quaternion&) const = default;
};

struct Color {
    float r = 1, g = 1, b = 1, a = 1;
    constexpr Color() = default;
    constexpr Color(float r_, float g_, float b_, float a_ = 1) : r(r_), g(g_), b(b_), a(a_) {}
    constexpr bool operator==(const Color&) const = default;
    static constexpr Color White() { return {1, 1, 1, 1}; }
    static constexpr Color Black() { return {0, 0, 0, 1}; }
    static constexpr Color Clear() { return {0, 0, 0, 0}; }
    // Colour from 0-255 channels, as palettes are usually written.
    static constexpr Color Bytes(int r, int g, int b, int a = 255) {
        // Channels are scaled but not limited: 51 becomes 0.2 and 255 becomes 1, while 510 would
        // give 2.
        return {r / 255.f, g / 255.f, b / 255.f, a / 255.f};
    }
};

// a + b held at the ends of int's range instead of wrapping (counters fed by saved values).
inline int SaturatingAdd(int a, int b) {
    int sum = 0;
    // Two ints can overflow only when both have the same sign, so the sign of b alone tells which
    // end was passed: the maximum plus 1 stays at the maximum, the minimum plus -1 at the minimum.
    if (__builtin_add_overflow(a, b, &sum))
        return b > 0 ? std::numeric_limits<int>::max() : std::numeric_limits<int>::min();
    return sum;
}

namespace Mathf {
constexpr float Deg2Rad = 3.14159265358979f / 180.f;
constexpr float Rad2Deg = 180.f / 3.14159265358979f;
// Expects lo <= hi. A NaN fails both comparisons and is returned unchanged.
inline float Clamp(float v, float lo, float hi) { return v < lo ? lo : (v > hi ? hi : v); }
inline float Clamp01(float v) { return Clamp(v, 0.f, 1.f); }
}  // namespace Mathf

}  // namespace engine
