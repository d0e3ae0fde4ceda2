#pragma once
// The window's audio back end over SDL2_mixer: a pool of 16 effect channels and one music player.
// Sound files come from assets/sounds/. Without an audio device everything stays silent.
#include <map>
#include <string>

#include "engine/Services.h"

struct Mix_Chunk;
typedef struct _Mix_Music Mix_Music;

namespace vozi::platform {

class SdlAudio : public engine::IAudioPlugin {
public:
    SdlAudio();
    ~SdlAudio() override;
    bool available() const { return open_; }

    int LoadEffect(const std::string& fileName) override;  // ids start at 1; 0 is never a sound
    void PlayEffect(int id, float volume) override;
    void UnloadEffect(int id) override;
    void PlayMusic(const std::string& fileName, bool loop, float volume) override;
    void StopMusic() override;
    void PauseMusic() override;
    void ResumeMusic() override;
    bool IsMusicPlaying() override;

private:
    bool open_ = false;
    int nextId_ = 1;
    std::map<int, Mix_Chunk*> effects_;
    std::map<std::string, Mix_Music*> music_;
    bool musicPaused_ = false;
};

}  // namespace vozi::platform
