#include "content/RunLongManagers.h"

#include <memory>
#include <string>

#include "ads/MediatedAdsManager.h"
#include "app/AdRouting.h"
#include "engine/Behaviour.h"
#include "engine/GameObject.h"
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
    engine::GameObject* ads = engine::GameObject::Create("MediatedAdsManager");
    ads->AddComponent<MediatedAdsManager>()->followUps = std::make_shared<AdRouting>();
    ads->AddComponent<AdsStartUp>();
    engine::GameObject::Create("SoundManager")->AddComponent<SoundManager>();
}

}  // namespace vozi::content
