#pragma once
// The ball's rules that a tool predicting its road needs as well: the mode a platform gives it and
// the axis a jump or stop platform sends it along. The ball and the autoplayer both ask here.
#include <cmath>
#include <string>

#include "engine/Math.h"

namespace vozi::BallRules {

// "normal", "jump" or "stop" by the platform's tag; "" for a platform with none of the four tags
// (blank platforms), where the ball keeps the mode it had.
inline std::string ModeOfPlatformTag(const std::string& tag) {
    if (tag == "jumpPlat") return "jump";
    if (tag == "stopPlat") return "stop";
    if (tag == "normalPlat" || tag == "flyPlat") return "normal";
    return "";
}

// A jump or stop platform laid unrotated sends the ball along z, a turned one along x.
inline std::string AxisOfPlatform(const engine::Quaternion& rotation) {
    const float dot = rotation.w;  // dot product with the identity rotation
    return std::fabs(dot) > 1.f - 1e-6f ? "z" : "x";
}

}  // namespace vozi::BallRules
