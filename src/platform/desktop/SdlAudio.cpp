#include "platform/desktop/SdlAudio.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <cmath>

#include "engine/Log.h"
#include "engine/Resources.h"

namespace vozi::platform {

namespace {
std::string SoundPath(const std::string& fileName) {
    // Plain file names only: nothing outside the sounds folder is read.
    if (fileName.empty() || fileName.find('/') != std::string::npos || fileName.find("..") != std::string::npos)
        return "";
    return engine::Resources::PathOf("sounds/" + fileName);
}
int ToMixVolume(float v) { return static_cast<int>(std::lround(std::fmax(0.f, std::fmin(1.f, v)) * MIX_MAX_VOLUME)); }
}  // namespace

SdlAudio::SdlAudio() {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        engine::Debug::Log(std::string("No audio device (") + SDL_GetError() + "); sounds are off");
        return;
    }
    Mix_Init(MIX_INIT_MP3);
    if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
        engine::Debug::Log(std::string("Cannot open audio (") + Mix_GetError() + "); sounds are off");
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return;
    }
    Mix_AllocateChannels(16);
    open_ = true;
}

SdlAudio::~SdlAudio() {
    if (!open_) return;
    Mix_HaltChannel(-1);
    Mix_HaltMusic();
    for (auto& [id, chunk] : effects_) Mix_FreeChunk(chunk);
    for (auto& [name, m] : music_) Mix_FreeMusic(m);
    Mix_CloseAudio();
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

int SdlAudio::LoadEffect(const std::string& fileName) {
    if (!open_) return -1;
    std::string path = SoundPath(fileName);
    Mix_Chunk* chunk = path.empty() ? nullptr : Mix_LoadWAV(path.c_str());
    if (!chunk) {
        engine::Debug::Log("Cannot load sound " + fileName + ": " + Mix_GetError());
        return -1;
    }
    int id = nextId_++;
    effects_[id] = chunk;
    return id;
}

void SdlAudio::PlayEffect(int id, float volume) {
    auto it = effects_.find(id);
    if (!open_ || it == effects_.end()) return;
    int channel = Mix_PlayChannel(-1, it->second, 0);
    if (channel >= 0) Mix_Volume(channel, ToMixVolume(volume));
}

void SdlAudio::UnloadEffect(int id) {
    auto it = effects_.find(id);
    if (it == effects_.end()) return;
    Mix_FreeChunk(it->second);
    effects_.erase(it);
}

void SdlAudio::PlayMusic(const std::string& fileName, bool loop, float volume) {
    if (!open_) return;
    Mix_Music*& m = music_[fileName];
    if (!m) {
        std::string path = SoundPath(fileName);
        m = path.empty() ? nullptr : Mix_LoadMUS(path.c_str());
        if (!m) {
            engine::Debug::Log("Cannot load music " + fileName + ": " + Mix_GetError());
            music_.erase(fileName);
            return;
        }
    }
    Mix_VolumeMusic(ToMixVolume(volume));
    Mix_PlayMusic(m, loop ? -1 : 1);  // always from the beginning
    musicPaused_ = false;
}

void SdlAudio::StopMusic() {
    if (open_) Mix_HaltMusic();
    musicPaused_ = false;
}

void SdlAudio::PauseMusic() {
    if (!open_) return;
    Mix_PauseMusic();
    musicPaused_ = true;
}

void SdlAudio::ResumeMusic() {
    if (!open_) return;
    Mix_ResumeMusic();
    musicPaused_ = false;
}

bool SdlAudio::IsMusicPlaying() { return open_ && Mix_PlayingMusic() && !musicPaused_; }

}  // namespace vozi::platform
