#pragma once
// The start-up scene's one behaviour: starts the platform services in order, then (once the
// social SDK is ready) reports the app start, seeds a first run and opens the last scene.
#include <string>

#include "engine/Behaviour.h"

namespace vozi {

class Init : public engine::Behaviour {
public:
    void Awake() override;  // the start-up sequence
    void OnApplicationPause(bool pausing) override;
    std::string TypeName() const override { return "Init"; }

    // Second half of the sequence; runs once.
    void StartApp();
    // Handler for an opened push notification: nothing to do.
    void HandleNotificationOpened(const std::string& result);

    bool hasStartedApp() const { return startedApp_; }

private:
    bool startedApp_ = false;
};

}  // namespace vozi
