#pragma once
// The play scene with its raffle overlay, the clock set to a moment, and the winner service's
// host pointing at a service the test controls (a fake client by default).
#include <string>

#include "engine/Log.h"
#include "engine/Settings.h"
#include "engine/Time.h"
#include "fakes/ScopedSettings.h"
#include "raffle/RaffleDialogCover.h"
#include "raffle/RaffleItemView.h"
#include "raffle/RaffleView.h"
#include "scenarios/PlayWorld.h"
#include "ui/LocalizationManager.h"

namespace scenarios {

inline std::string Tr(const std::string& key) {
    return vozi::LocalizationManager::GetInstance().GetValue(key);
}

// Seconds of the game's clock for a local date and time.
inline int64_t At(int y, int mo, int d, int h, int mi, int s) {
    return engine::Clock::FromCivil(engine::CivilTime{y, mo, d, h, mi, s});
}

// Keeps the winner host setting for one test and puts the shipped state back afterwards.
struct WinnerHostSetting {
    explicit WinnerHostSetting(const std::string& host) : settings{{"winnerServiceHost", host}} {}
    fakes::ScopedSettings settings;
};

class RaffleWorld : public PlayWorld {
public:
    explicit RaffleWorld(std::map<std::string, int> saved = {},
                         std::map<std::string, std::string> savedText = {}, uint64_t seed = 7,
                         std::shared_ptr<engine::KeyValueStore> file = {})
        : PlayWorld(WithDefaults(std::move(saved)), std::move(savedText), seed, Overlays::Dismissed, {},
                    std::move(file)) {}

    static std::map<std::string, int> WithDefaults(std::map<std::string, int> saved) {
        saved.emplace("levelNum", 2);
        return saved;
    }

    vozi::RaffleView* View() {
        vozi::UiManager* ui = Ui();
        return ui && ui->RaffleView ? ui->RaffleView->GetComponent<vozi::RaffleView>() : nullptr;
    }
    vozi::RaffleItemView* Item(const std::string& kind) {
        vozi::RaffleView* v = View();
        if (!v) return nullptr;
        const auto& obj = kind == "newUser" ? v->NewUserRaffleItemView
                          : kind == "hour"  ? v->HourRaffleItemView
                                            : v->DayRaffleItemView;
        return obj ? obj->GetComponent<vozi::RaffleItemView>() : nullptr;
    }
    vozi::RaffleDialogCover* Dialog() {
        vozi::RaffleView* v = View();
        return v && v->RaffleDialogCover ? v->RaffleDialogCover->GetComponent<vozi::RaffleDialogCover>()
                                         : nullptr;
    }
    bool DialogShown() {
        vozi::RaffleView* v = View();
        return v && Shown(v->RaffleDialogCover);
    }
    std::string DialogText() { return View()->RaffleDialogTxt->text; }
    std::string Label(const std::string& name) {
        engine::GameObject* g = engine::GameObject::Find(name);
        auto* t = g ? g->GetComponent<engine::Text>() : nullptr;
        return t ? t->text : "<no label " + name + ">";
    }
    engine::Text* LabelOf(const std::string& name) {
        engine::GameObject* g = engine::GameObject::Find(name);
        return g ? g->GetComponent<engine::Text>() : nullptr;
    }

    void SetClock(int64_t seconds) { eng->SetClock(seconds); }
    // Opens the raffle screen with its button and lets a frame pass.
    bool OpenRaffle() {
        if (!Click("RaffleBtn")) return false;
        Frames(1);
        return View() && Shown(View()->RaffleViewCover);
    }
    // Frames until `seconds` have passed, waiting before each one for the web client's replies,
    // as the headless loop does.
    void RunWaiting(double seconds) {
        const double end = eng->time() + seconds - 1e-9;
        while (eng->time() < end) {
            if (eng->services().web) eng->services().web->WaitForReplies();
            eng->Frame(kFrame);
        }
    }
    // The keys named "WinnerId_..." that were written since the last clear of the write counts.
    std::vector<std::string> WinnerKeysWritten() const {
        std::vector<std::string> keys;
        for (const auto& [key, n] : store->writes)
            if (key.rfind("WinnerId_", 0) == 0 && n > 0) keys.push_back(key);
        return keys;
    }
};

}  // namespace scenarios
