#pragma once
// The get-energy dialog's objects, for any screen: a dimming cover (a press on it closes), a box
// with the title, the video and interstitial buttons with their texts, and a close control. The
// screen binds the buttons to its operations and hands the parts to its RewardDialog.
#include <functional>
#include <string>

#include "ui/RewardDialog.h"

namespace engine {
class Transform;
}

namespace vozi::content {

struct RewardDialogControls {
    std::function<void()> onVideo;         // the video button
    std::function<void()> onInterstitial;  // the interstitial button
    std::function<void()> onClose;         // the cover and the close control
};

// Built hidden under `canvas`; the parts leave the hint empty (each screen has its own).
RewardDialog::Parts BuildRewardDialog(const std::string& name, engine::Transform* canvas,
                                      const RewardDialogControls& controls);

}  // namespace vozi::content
