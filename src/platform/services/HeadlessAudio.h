#pragma once
// The audio back end of headless runs: nothing is heard, everything is recorded (which file, at
// which volumes, how the music was driven), so tests and scripted runs can tell what a player
// would have heard.
#include <map>
#include <string>
#include <vector>

#include "engine/Services.h"

namespace vozi::platform {

class HeadlessAudio : public engine::IAudioPlugin {
public:
    struct Played {
        std::string file;
        float volume = 0;  // left channel
        float rightVolume = 0;
        int priority = 0;
        int loop = 0;
        float rate = 1;
    };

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
    bool IsMusicPlaying() override { return musicPlaying; }
    void ReleaseMusic() override;

    // The files played, in order.
    std::vector<std::string> PlayedFiles() const;

    // Each record below holds at least its latest kRecordKept entries (at most twice as many).
    static constexpr size_t kRecordKept = 512;

    int poolSize = 0;                  // 0: no pool
    std::vector<std::string> loaded;   // every effect file loaded, in order
    std::map<int, std::string> files;  // loaded and not unloaded, by id
    std::vector<Played> played;        // effects that were heard
    std::vector<int> unloaded;
    // The music, as a player would hear it: "load F"; "play F" (from the start), "play F at N ms"
    // or "resume F" (where it was paused), with " loop" when it loops; "pause"; "release".
    std::vector<std::string> musicCalls;
    std::string musicFile;
    bool musicLooping = false;
    bool musicPlaying = false;
    int musicPositionMs = 0;  // where the next play starts (only seeks move it)

private:
    bool musicStarted_ = false;  // played since the last load or seek
    int nextEffectId_ = 1;
    int nextStreamId_ = 1;
};

}  // namespace vozi::platform
