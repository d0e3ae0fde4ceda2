#pragma once
// The page's own services: sound through Web Audio, links in a new tab, the browser's vibration
// call, texts drawn by the browser, and analytics without a worker thread.
#include <map>
#include <memory>
#include <string>

#include "engine/Services.h"
#include "platform/desktop/TextRaster.h"
#include "platform/services/SimulatedServices.h"

namespace vozi::platform {

// Sounds come from sounds/ next to the page, fetched when the game loads them and decoded once the
// first tap has started the browser's audio. Effects play on a pool of streams; music is one
// looping buffer. M mutes both, as in the window.
class WebAudio : public engine::IAudioPlugin {
public:
    WebAudio();
    // The first press or key: browsers let audio start only from one.
    static void UnlockFromGesture();
    // While the page is hidden nothing sounds.
    static void SetHidden(bool hidden);
    void SetMuted(bool muted);
    bool muted() const { return muted_; }

    void CreateEffectPool(int maxStreams) override;
    int LoadEffect(const std::string& fileName) override;
    int PlayEffect(int id, float leftVolume, float rightVolume, int priority, int loop, float rate) override;
    void SetStreamVolume(int streamId, float leftVolume, float rightVolume) override;
    void UnloadEffect(int id) override;
    void ReleaseEffectPool() override;

    int LoadMusic(const std::string& fileName, bool async, bool playInBackground) override;
    void SeekMusic(int milliseconds) override;
    void SetMusicLooping(bool loop) override;
    void PlayMusic() override;
    void PauseMusic() override;
    bool IsMusicPlaying() override { return musicPlaying_; }
    void ReleaseMusic() override;

private:
    bool muted_ = false;
    int poolSize_ = 0;
    int nextId_ = 1;
    std::map<int, std::string> effects_;  // id -> file
    int musicId_ = -1;
    bool musicLoop_ = false;
    bool musicPlaying_ = false;
};

class WebAppPlatform : public engine::IAppPlatform {
public:
    void OpenURL(const std::string& url) override;
    std::string PlatformName() override { return "Web"; }
    std::string SystemLanguage() override;
    void MoveToBackground() override;
};

class WebVibration : public engine::IVibration {
public:
    void Vibrate(int milliseconds) override;
};

// Lines drawn with the browser's 2D canvas in the page's sans-serif font.
std::unique_ptr<TextRaster> MakeCanvasTextRaster();

// The page's analytics: events go to events.jsonl in the page's memory as on the desktop; the
// start-up check runs at once, as a page has no worker thread to run it on.
class PageAnalytics : public LocalAnalytics {
public:
    explicit PageAnalytics(std::shared_ptr<EventLog> log) : LocalAnalytics(log), log_(std::move(log)) {}
    void CheckAndFixDependenciesAsync(std::function<void(engine::DependencyStatus)> done) override;

private:
    std::shared_ptr<EventLog> log_;
};

}  // namespace vozi::platform
