#include "platform/desktop/PressToScreen.h"

#include <cmath>
#include <cstdio>

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "gameplay/VoziController.h"

namespace vozi::platform {

namespace {
double Ms(PressToScreen::Clock::time_point t) {
    return std::chrono::duration<double, std::milli>(t.time_since_epoch()).count();
}
constexpr double kGiveUpMs = 500;  // a press whose turn has not shown by then turned nothing
constexpr float kShownAcross = 0.02f;
}  // namespace

std::optional<engine::Vector3> PressToScreen::RollingBall(engine::Engine& eng) const {
    engine::GameObject* ball = engine::GameObject::Find("Vozi");
    auto* vozi = ball ? ball->GetComponent<VoziController>() : nullptr;
    if (!vozi || !vozi->gameStart || vozi->voziDie) return std::nullopt;
    engine::Vector3 at;
    engine::Quaternion turn;
    eng.interpolation().Pose(ball, at, turn);
    return at;
}

void PressToScreen::Pressed(engine::Engine& eng, Clock::time_point at) {
    presses_.push_back({Ms(at), std::nullopt});
    // Only a press read while the ball rolls along a known heading waits for a turn; one read
    // while another still waits is counted but not timed.
    if (pending_ < 0 && heading_ && RollingBall(eng)) {
        pending_ = static_cast<int>(presses_.size()) - 1;
        pendingFrom_ = heading_;
    }
}

void PressToScreen::Drawn(engine::Engine& eng, Clock::time_point at) {
    const std::optional<engine::Vector3> now = RollingBall(eng);
    float dx = 0, dz = 0;
    if (now && lastDrawn_) {
        dx = std::fabs(now->x - lastDrawn_->x);
        dz = std::fabs(now->z - lastDrawn_->z);
        if (dx > 1e-4f || dz > 1e-4f) heading_ = dx > dz ? 'x' : 'z';
    } else if (!now) {
        heading_ = 0;
    }
    lastDrawn_ = now;
    if (pending_ < 0) return;
    Press& p = presses_[static_cast<std::size_t>(pending_)];
    // The turn shows once the drawn ball has moved across its old heading by about a pixel (a
    // fiftieth of a platform's width) since the frame before.
    if ((pendingFrom_ == 'x' ? dz : dx) > kShownAcross) {
        p.shownMs = Ms(at);
        pending_ = -1;
    } else if (!now || Ms(at) - p.readMs > kGiveUpMs) {
        pending_ = -1;
    }
}

std::string PressToScreen::Json() const {
    std::string out = "[";
    char buf[64];
    for (std::size_t i = 0; i < presses_.size(); ++i) {
        const Press& p = presses_[i];
        if (p.shownMs)
            std::snprintf(buf, sizeof buf, "%s[%.3f, %.3f]", i ? ", " : "", p.readMs, *p.shownMs);
        else
            std::snprintf(buf, sizeof buf, "%s[%.3f, null]", i ? ", " : "", p.readMs);
        out += buf;
    }
    return out + "]";
}

}  // namespace vozi::platform
