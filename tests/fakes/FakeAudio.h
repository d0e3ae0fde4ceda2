#pragma once
// Recording fakes of the sound plug-in, the vibrator, the app platform and the mediated ad SDK.
#include <map>
#include <string>
#include <vector>

#include "engine/Services.h"

namespace fakes {

class FakeAudio : public engine::IAudioPlugin {
public:
    struct Played {
        std::string file;
        float volume;
    };
    int LoadEffect(const std::string& fileName) override {
        loaded.push_back(fileName);
        const int id = static_cast<int>(loaded.size());  // ids from 1
        files[id] = fileName;
        return id;
    }
    void PlayEffect(int id, float volume) override { played.push_back({files.count(id) ? files[id] : "?", volume}); }
    void UnloadEffect(int id) override { unloaded.push_back(id); }
    void PlayMusic(const std::string& fileName, bool loop, float) override {
        musicCalls.push_back("play " + fileName + (loop ? " loop" : ""));
        musicPlaying = true;
    }
    void StopMusic() override {
        musicCalls.push_back("stop");
        musicPlaying = false;
    }
    void PauseMusic() override {
        musicCalls.push_back("pause");
        musicPlaying = false;
    }
    void ResumeMusic() override {
        musicCalls.push_back("resume");
        musicPlaying = true;
    }
    bool IsMusicPlaying() override { return musicPlaying; }

    // The files played, in order.
    std::vector<std::string> PlayedFiles() const {
        std::vector<std::string> out;
        for (const auto& p : played) out.push_back(p.file);
        return out;
    }

    std::vector<std::string> loaded;
    std::map<int, std::string> files;
    std::vector<Played> played;
    std::vector<int> unloaded;
    std::vector<std::string> musicCalls;
    bool musicPlaying = false;
};

class FakeVibration : public engine::IVibration {
public:
    void Vibrate(int ms) override { calls.push_back(ms); }
    std::vector<int> calls;
};

class FakeApp : public engine::IAppPlatform {
public:
    void OpenURL(const std::string& url) override { opened.push_back(url); }
    std::string PlatformName() override { return platform; }
    std::string SystemLanguage() override { return "English"; }
    void MoveToBackground() override { ++movedToBackground; }
    std::string platform = "Desktop";
    std::vector<std::string> opened;
    int movedToBackground = 0;
};

// An ad SDK whose readiness the test decides; shows are recorded, notifications sent by hand.
class FakeMediatedAds : public engine::IMediatedAdSdk {
public:
    void SetEvents(engine::AdEvents e) override { events = std::move(e); }
    void LoadRewardedVideoPlugins(const std::vector<std::string>& units) override { calls.push_back("plugins video " + Join(units)); }
    void LoadInterstitialPlugins(const std::vector<std::string>& units) override { calls.push_back("plugins interstitial " + Join(units)); }
    void RequestRewardedVideo(const std::string&) override { calls.push_back("request video"); }
    void RequestInterstitial(const std::string&) override { calls.push_back("request interstitial"); }
    bool HasRewardedVideo(const std::string&) override {
        ++readinessQueries;
        return videoReady;
    }
    bool IsInterstitialReady(const std::string&) override {
        ++readinessQueries;
        return interstitialReady;
    }
    void ShowRewardedVideo(const std::string&) override { calls.push_back("show video"); }
    void ShowInterstitial(const std::string&) override { calls.push_back("show interstitial"); }

    static std::string Join(const std::vector<std::string>& v) {
        std::string s;
        for (const auto& x : v) s += (s.empty() ? "" : ",") + x;
        return s;
    }

    engine::AdEvents events;
    bool videoReady = false;
    bool interstitialReady = false;
    int readinessQueries = 0;
    std::vector<std::string> calls;
};

}  // namespace fakes
