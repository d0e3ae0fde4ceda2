/*
 * Carries out the game's requests to open links, go to the background and vibrate through SDL.
 * Going to the background is passed on to a hook that the window loop sets and clears; vibration
 * uses one haptic device, chosen once at construction.
 */
#include "platform/desktop/DesktopPlatform.h"

#include <SDL.h>

#include "engine/Log.h"

namespace vozi::platform {

void WindowAppPlatform::OpenURL(const std::string& url) {
    // Only web links leave the game, handed to the desktop's browser without a shell.
    if (url.rfind("https://", 0) != 0 && url.rfind("http://", 0) != 0) {
        engine::Debug::Log("Refusing to open a link that is not a web address: " + url);
        return;
    }
    if (SDL_OpenURL(url.c_str()) != 0) engine::Debug::Log("Cannot open link " + url + ": " + SDL_GetError());
}

void WindowAppPlatform::MoveToBackground() {
    DesktopAppPlatform::MoveToBackground();
    // The hook is empty outside the window loop; then only the base class's handling happens.
    if (toBackground) toBackground();
}

HapticVibration::HapticVibration() {
    if (SDL_InitSubSystem(SDL_INIT_HAPTIC) != 0) return;
    for (int i = 0; i < SDL_NumHaptics(); ++i) {
        SDL_Haptic* h = SDL_HapticOpen(i);
        // The first device that can rumble is kept open; the others are closed again.
        if (h && SDL_HapticRumbleSupported(h) == SDL_TRUE && SDL_HapticRumbleInit(h) == 0) {
            haptic_ = h;
            return;
        }
        if (h) SDL_HapticClose(h);
    }
}

HapticVibration::~HapticVibration() {
    if (haptic_) SDL_HapticClose(static_cast<SDL_Haptic*>(haptic_));
    SDL_QuitSubSystem(SDL_INIT_HAPTIC);
}

void HapticVibration::Vibrate(int milliseconds) {
    // Without a device, or for zero or less, nothing happens; a negative length would turn into a
    // huge unsigned one.
    if (haptic_ && milliseconds > 0)
        SDL_HapticRumblePlay(static_cast<SDL_Haptic*>(haptic_), 0.6f, static_cast<Uint32>(milliseconds));
}

}  // namespace vozi::platform
