/*
 * Compares the covers with their state a frame earlier and, once the last active one goes, runs a
 * single clock that drives both the button's swell and the fading ring of sparks.
 */
#include "content/UnlockCelebration.h"

#include <algorithm>
#include <cmath>

#include "engine/GameObject.h"
#include "engine/Time.h"
#include "engine/Ui.h"

namespace vozi::content {

void UnlockCelebration::LateUpdate() {
    bool closed = false;
    for (const auto& ref : covers)
        if (engine::GameObject* c = ref.get(); c && c->activeSelf()) closed = true;
    // The screen sets its buttons up in its first frames; only a level opening after that counts.
    if (framesSeen_ < 3) {
        // `wasClosed_` is kept up to date here too, so covers hidden during these frames start no
        // celebration.
        ++framesSeen_;
        wasClosed_ = closed;
        return;
    }
    if (wasClosed_ && !closed) playing_ = 0;
    wasClosed_ = closed;
    if (playing_ < 0) return;
    playing_ += engine::Time::deltaTime();
    const float t = std::min(playing_ / seconds, 1.f);
    // Swell to 1.18 and settle back.
    const float swell = 1.f + 0.18f * std::sin(3.14159265f * std::min(t * 1.6f, 1.f));
    transform()->SetLocalScale({swell, swell, 1});
    // Ease-out: the sparks start fast and slow down, so at t = 0.5 they are already 90 of their
    // 120 units out.
    const float out = 1 - (1 - t) * (1 - t);
    for (size_t i = 0; i < sparks.size(); ++i) {
        engine::Text* s = sparks[i].get();
        if (!s) continue;
        const float a = 2 * 3.14159265f * static_cast<float>(i) / static_cast<float>(sparks.size());
        s->gameObject()->SetActive(t < 1.f);
        s->transform()->SetLocalPosition({std::cos(a) * 120 * out, std::sin(a) * 120 * out, 0});
        s->color.a = 1 - t;
    }
    // The loop above has just hidden the sparks, as t is clamped to exactly 1; a negative
    // `playing_` stops the clock until the next opening.
    if (t >= 1.f) {
        transform()->SetLocalScale({1, 1, 1});
        playing_ = -1;
    }
}

}  // namespace vozi::content
