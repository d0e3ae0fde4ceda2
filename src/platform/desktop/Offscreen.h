#pragma once
// Pictures of a headless run: an OpenGL context without any window (EGL on Mesa's surfaceless
// platform, software rendering when there is no GPU) drawing into a framebuffer object of the
// requested size, with the same renderer as the window.
#include <memory>
#include <string>

#include "platform/desktop/GlRenderer.h"
#include "platform/headless/HeadlessLoop.h"

namespace vozi::platform {

class OffscreenShooter : public FrameShooter {
public:
    // Null, with `why` set, when this machine offers no such context.
    static std::unique_ptr<OffscreenShooter> Create(int width, int height, std::string& why);
    ~OffscreenShooter() override;
    bool Shoot(const std::string& path) override;
    // What the last picture cost in draw calls.
    DrawStats stats() const;

private:
    OffscreenShooter() = default;
    struct State;
    std::unique_ptr<State> s_;
};

}  // namespace vozi::platform
