#include "content/RunLongManagers.h"

#include <memory>
#include <string>

#include "ads/DirectAdsManager.h"
#include "ads/MediatedAdsManager.h"
#include "content/AdRouting.h"
#include "engine/Behaviour.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Settings.h"
#include "services/SoundManager.h"

namespace vozi::content {

namespace {
// Sits on the ad manager's object: the surviving manager initialises the ads once, when it
// starts (the mediated SDK needs no start of its own before that).
class AdsStartUp : public engine::Behaviour {
public:
    void Start() override {
        auto* ads = GetComponent<MediatedAdsManager>();
        if (ads && MediatedAdsManager::instance.get() == ads) ads->InitAllAds();
    }
    std::string TypeName() const override { return "AdsStartUp"; }
};
}  // namespace

void BuildRunLongManagers() {
    // The deployment chooses the ad network; the screens reach its manager through AdsManager.
    const std::string network = engine::Settings::Get("adNetwork", "mediated");
    if (network != "mediated" && network != "direct")
        engine::Debug::Log("Setting adNetwork \"" + network +
                           "\" is neither \"mediated\" nor \"direct\"; using mediated");
    if (AdsManager::ChosenNetwork() == AdNetwork::Direct) {
        engine::GameObject* ads = engine::GameObject::Create("DirectAdsManager");
        ads->AddComponent<DirectAdsManager>()->followUps = std::make_shared<AdRouting>();
        ads->AddComponent<DirectAdsStartUp>();
    } else {
        engine::GameObject* ads = engine::GameObject::Create("MediatedAdsManager");
        ads->AddComponent<MediatedAdsManager>()->followUps = std::make_shared<AdRouting>();
        ads->AddComponent<AdsStartUp>();
    }
    engine::GameObject::Create("SoundManager")->AddComponent<SoundManager>();
}

}  // namespace vozi::content
