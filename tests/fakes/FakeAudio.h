/*
 * Takes the calls that code under test makes through the engine's device and ad interfaces and
 * keeps them in public fields, where a test reads them afterwards. The ad fake works in both
 * directions: requests and shows go into its lists, while the test sets the ready flags and calls
 * the stored event handlers itself. A request changes no flag and raises no event, so an ad
 * becomes ready only when the test says so.
 */
#pragma once
// Recording fakes of the sound plug-in, the vibrator, the app platform and the mediated ad SDK.
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "engine/Services.h"
#include "platform/services/HeadlessAudio.h"

namespace fakes {

// The headless audio back end records what was heard.
using FakeAudio = vozi::platform::HeadlessAudio;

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
    void LoadRewardedVideoPlugins(const std::vector<std::string>& units) override {
        calls.push_back("plugins video " + Join(units));
    }
    void LoadInterstitialPlugins(const std::vector<std::string>& units) override {
        calls.push_back("plugins interstitial " + Join(units));
    }
    void RequestRewardedVideo(const std::string& unit, const engine::RewardedVideoRequest& r) override {
        // The shared log gets only the kind of request, so its order can be compared as plain
        // text; the unit and the request's content are kept in videoRequests.
        calls.push_back("request video");
        videoRequests.push_back({unit, r});
    }
    void RequestInterstitial(const std::string& unit, const engine::InterstitialRequest& r) override {
        calls.push_back("request interstitial");
        interstitialRequests.push_back({unit, r});
    }
    bool HasRewardedVideo(const std::string&) override {
        // Both readiness checks raise this one counter and stay out of calls, so polling does not
        // disturb the recorded order.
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
        // The comma depends on the text so far: "a" and "b" give "a,b", and an empty list gives an
        // empty string.
        for (const auto& x : v) s += (s.empty() ? "" : ",") + x;
        return s;
    }

    engine::AdEvents events;
    std::vector<std::pair<std::string, engine::RewardedVideoRequest>> videoRequests;
    std::vector<std::pair<std::string, engine::InterstitialRequest>> interstitialRequests;
    bool videoReady = false;
    bool interstitialReady = false;
    int readinessQueries = 0;
    std::vector<std::string> calls;
};

}  // namespace fakes
