#pragma once
#include <functional>
// What the window can do for the game that the simulated services only log: open web links in the
// browser, and rumble a controller or haptic device where one is attached.
#include <string>

#include "engine/Services.h"
#include "platform/services/SimulatedServices.h"

namespace vozi::platform {

class WindowAppPlatform : public DesktopAppPlatform {
public:
    void OpenURL(const std::string& url) override;
    // The back key's "to the background": the window loop minimises the window and pauses.
    void MoveToBackground() override;
    std::function<void()> toBackground;
};

class HapticVibration : public engine::IVibration {
public:
    HapticVibration();
    ~HapticVibration() override;
    void Vibrate(int milliseconds) override;

private:
    void* haptic_ = nullptr;  // SDL_Haptic, when a device with rumble is there
};

}  // namespace vozi::platform
