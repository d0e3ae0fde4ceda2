#pragma once
// The window's audio back end over SDL2_mixer: a pool of 16 effect channels and one music player.
// Sound files come from assets/sounds/. Without an audio device everything stays silent.
#include <map>
#include <string>
#include <vector>

#include "engine/Services.h"

struct Mix_Chunk;
typedef struct _Mix_Music Mix_Music;

namespace vozi::platform {

// The audio drivers to try, in SDL's order, as SDL's comma-separated driver list: without a sound
// card the drivers that talk to the card directly (and fill the terminal with their complaints)
// are left out, and the file-writing and silent ones are never taken. Empty: no driver to try.
std::string AudioDriverOrder(const std::vector<std::string>& compiledIn, bool soundCardPresent);
// Whether the machine has a sound card the kernel knows (a PCM device in /dev/snd).
bool SoundCardPresent();

class SdlAudio : public engine::IAudioPlugin {
public:
    SdlAudio();
    ~SdlAudio() override;
    bool available() const { return open_; }
    // M on the desktop: silences effects and music without forgetting their volumes.
    void SetMuted(bool muted);
    bool muted() const { return muted_; }

    void CreateEffectPool(int maxStreams) override;
    int LoadEffect(const std::string& fileName) override;  // ids start at 1; 0 is never a sound
    // Rate and priority are not supported by the mixer: every effect plays at its own rate, and a
    // play finds no stream when all are busy.
    int PlayEffect(int id, float leftVolume, float rightVolume, int priority, int loop, float rate) override;
    void SetStreamVolume(int streamId, float leftVolume, float rightVolume) override;
    void UnloadEffect(int id) override;
    // The decoded sound of a loaded effect, decoded when first played; null before that and for any
    // other id.
    const Mix_Chunk* Decoded(int id) const;
    void ReleaseEffectPool() override;

    int LoadMusic(const std::string& fileName, bool async, bool playInBackground) override;
    void SeekMusic(int milliseconds) override;
    void SetMusicLooping(bool loop) override;
    void PlayMusic() override;
    void PauseMusic() override;
    bool IsMusicPlaying() override;
    void ReleaseMusic() override;

private:
    bool open_ = false;
    bool muted_ = false;
    int poolSize_ = 0;
    int nextId_ = 1;
    struct Effect {
        std::string name, path;
        Mix_Chunk* chunk = nullptr;  // decoded at the first play
        bool failed = false;         // could not be decoded: silent from then on
    };
    Mix_Chunk* Decoded(Effect& e);
    std::map<int, Effect> effects_;
    Mix_Music* music_ = nullptr;
    bool musicLoop_ = false;
    int musicSeekMs_ = 0;           // where the next start begins
    bool musicSeekPending_ = true;  // the next play starts at musicSeekMs_ rather than resuming
};

}  // namespace vozi::platform
