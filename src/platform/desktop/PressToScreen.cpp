#include "platform/desktop/PressToScreen.h"

#include <cmath>
#include <cstdio>

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "play/VoziController.h"

namespace vozi::platform {

namespace {
double Ms(PressToScreen::Clock::time_point t) {
    return std::chrono::duration<double, std::milli>(t.time_since_epoch()).count();
}
constexpr double kGiveUpMs = 500;  // a press whose turn has not shown by then turned nothing
constexpr float kShownAcross = 0.02f;
}  // namespace

std::optional<engine::Vector3> PressToScreen::RollingBall(engine::Engine& eng) {
    // The ball is looked for again only every half second while there is none (a scene without
    // one, or between scenes), so the frames timed pay next to nothing for it.
    if (!ball_ && --lookAgain_ <= 0) {
        ball_ = engine::GameObject::Find("Vozi");
        lookAgain_ = 30;
    }
    engine::GameObject* ball = ball_.get();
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
    if (pending_ < 0 && heading_ && lastDrawn_ && RollingBall(eng)) {
        pending_ = static_cast<int>(presses_.size()) - 1;
        pendingFrom_ = heading_;
        pendingAt_ = *lastDrawn_;
    }
}

void PressToScreen::Drawn(engine::Engine& eng, Clock::time_point at) {
    const std::optional<engine::Vector3> now = RollingBall(eng);
    if (now && lastDrawn_) {
        const float dx = std::fabs(now->x - lastDrawn_->x), dz = std::fabs(now->z - lastDrawn_->z);
        if (dx > 1e-4f || dz > 1e-4f) heading_ = dx > dz ? 'x' : 'z';
    } else if (!now) {
        heading_ = 0;
    }
    lastDrawn_ = now;
    if (pending_ < 0) return;
    Press& p = presses_[static_cast<std::size_t>(pending_)];
    // The turn shows once the drawn ball has moved across its old heading by about a pixel (a
    // fiftieth of a platform's width) from where it was drawn when the press was read, still at
    // the height it rolls at (a ball falling off the track moves every way).
    const bool rolling = now && std::fabs(now->y - pendingAt_.y) < 0.1f;
    if (rolling &&
        std::fabs(pendingFrom_ == 'x' ? now->z - pendingAt_.z : now->x - pendingAt_.x) > kShownAcross) {
        p.shownMs = Ms(at);
        pending_ = -1;
    } else if (!rolling || Ms(at) - p.readMs > kGiveUpMs) {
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
