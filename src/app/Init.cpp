#include "app/Init.h"

#include "engine/Engine.h"
#include "engine/KeyValueStore.h"
#include "engine/Log.h"
#include "engine/SceneManager.h"
#include "engine/Services.h"
#include "engine/Settings.h"
#include "services/SavedKeys.h"

namespace vozi {

using engine::Services;

void Init::Awake() {
    // -1 stands until the check reports; after that 1 means available and 0 means it failed.
    SavedKeys::isLogEnable.Set(-1);

    // The check may finish on a worker thread; its result is handed to the main thread before it
    // reaches the store, so the store is only ever touched from there.
    engine::Engine* eng = &engine::Engine::Current();
    Services::Analytics().CheckAndFixDependenciesAsync([eng](engine::DependencyStatus status) {
        eng->Post([status] {
            if (status == engine::DependencyStatus::Available) {
                SavedKeys::isLogEnable.Set(1);
            } else {
                engine::Debug::LogError("Could not resolve all analytics dependencies: " +
                                        engine::ToString(status));
                SavedKeys::isLogEnable.Set(0);
            }
        });
    });

    Services::SingleAds().Initialize([] {});

    // A callback can arrive after this behaviour has gone, so it holds a Ref and tests it instead
    // of capturing this.
    engine::Ref<Init> self(this);
    Services::Push().StartInit(engine::Settings::Get("pushAppId"), [self](const std::string& result) {
        if (Init* init = self.get()) init->HandleNotificationOpened(result);
    });
    Services::Push().EndInit();
    Services::Push().SetInFocusDisplaying(engine::PushDisplay::Notification);

    if (Services::Social().IsInitialized()) {
        Services::Social().ActivateApp();
        StartApp();
    } else {
        Services::Social().Init([self] {
            Services::Social().ActivateApp();
            if (Init* init = self.get()) init->StartApp();
        });
    }
}

void Init::StartApp() {
    if (startedApp_) return;
    startedApp_ = true;
    Services::Social().LogAppEvent("AppStart");
    int lastScene = SavedKeys::lastScene.Get();
    engine::PrefsGroup together;  // a first start's balances as one
    if (SavedKeys::levelNum.GetOr(-1) == -1) SavedKeys::levelNum.Set(1);
    if (SavedKeys::zombiesNum.GetOr(-1) == -1) SavedKeys::zombiesNum.Set(20);
    if (SavedKeys::ticketsNum.GetOr(-1) == -1) SavedKeys::ticketsNum.Set(1);
    if (lastScene != 1 && lastScene != 2) {
        // A damaged store must not send the player back to the start-up scene or nowhere.
        engine::Debug::Log("Saved lastScene " + std::to_string(lastScene) +
                           " is not a screen; opening the play scene");
        lastScene = 2;
    }
    engine::SceneManager::LoadScene(lastScene);
}

void Init::HandleNotificationOpened(const std::string& /*result*/) {}

void Init::OnApplicationPause(bool pausing) {
    if (pausing) return;
    if (Services::Social().IsInitialized()) {
        Services::Social().ActivateApp();
    } else {
        // Only activation follows here; opening a scene stays with the callback set in Awake.
        Services::Social().Init([] { Services::Social().ActivateApp(); });
    }
}

}  // namespace vozi
