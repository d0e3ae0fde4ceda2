#include "platform/desktop/SdlAudio.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>

#include "engine/Log.h"
#include "engine/Resources.h"

namespace vozi::platform {

namespace {
std::string SoundPath(const std::string& fileName) {
    // Plain file names only: nothing outside the sounds folder is read.
    if (fileName.empty() || fileName.find('/') != std::string::npos ||
        fileName.find("..") != std::string::npos)
        return "";
    return engine::Resources::PathOf("sounds/" + fileName);
}
int ToMixVolume(float v) {
    return static_cast<int>(std::lround(std::fmax(0.f, std::fmin(1.f, v)) * MIX_MAX_VOLUME));
}
}  // namespace

std::string AudioDriverOrder(const std::vector<std::string>& compiledIn, bool soundCardPresent) {
    std::string order;
    for (const std::string& name : compiledIn) {
        if (name == "disk" || name == "dummy") continue;
        if (!soundCardPresent &&
            (name == "alsa" || name == "dsp" || name == "oss" || name == "sndio" || name == "jack"))
            continue;
        if (!order.empty()) order += ",";
        order += name;
    }
    return order;
}

bool SoundCardPresent() {
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator("/dev/snd", ec))
        if (entry.path().filename().string().rfind("pcm", 0) == 0) return true;
    return false;
}

SdlAudio::SdlAudio() {
    // A driver named by the user is theirs to choose; otherwise only those that can be there.
    if (const char* chosen = std::getenv("SDL_AUDIODRIVER"); !chosen || !*chosen) {
        std::vector<std::string> compiled;
        for (int i = 0; i < SDL_GetNumAudioDrivers(); ++i) compiled.emplace_back(SDL_GetAudioDriver(i));
        const std::string order = AudioDriverOrder(compiled, SoundCardPresent());
        if (order.empty()) {
            engine::Debug::Log("No audio device (no sound card and no sound server); sounds are off");
            return;
        }
        SDL_SetHint(SDL_HINT_AUDIODRIVER, order.c_str());
    }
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
    Mix_AllocateChannels(0);  // no effect streams until a pool is made
    open_ = true;
}

SdlAudio::~SdlAudio() {
    if (!open_) return;
    Mix_HaltChannel(-1);
    Mix_HaltMusic();
    for (auto& [id, e] : effects_)
        if (e.chunk) Mix_FreeChunk(e.chunk);
    if (music_) Mix_FreeMusic(music_);
    Mix_CloseAudio();
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void SdlAudio::CreateEffectPool(int maxStreams) {
    if (!open_) return;
    poolSize_ = maxStreams > 0 ? maxStreams : 0;
    Mix_AllocateChannels(poolSize_);
}

int SdlAudio::LoadEffect(const std::string& fileName) {
    if (!open_) return -1;
    // Only the file is checked here; it is decoded when first played, so a sound the game never
    // plays in a session (the finish, stars not reached) costs no memory.
    const std::string path = SoundPath(fileName);
    std::error_code ec;
    if (path.empty() || !std::filesystem::is_regular_file(path, ec)) {
        engine::Debug::Log("Cannot load sound " + fileName + ": no such file in the sounds folder");
        return -1;
    }
    int id = nextId_++;
    effects_[id] = Effect{fileName, path, nullptr, false};
    return id;
}

Mix_Chunk* SdlAudio::Decoded(Effect& e) {
    if (e.chunk || e.failed) return e.chunk;
    e.chunk = Mix_LoadWAV(e.path.c_str());
    if (!e.chunk) {
        e.failed = true;  // said once; the sound stays silent
        engine::Debug::Log("Cannot load sound " + e.name + ": " + Mix_GetError());
        return nullptr;
    }
    // The mixer converts a sound to the device's format in a buffer with room for every step of the
    // conversion (twice the result for a mono sound); the spare room is handed back.
    if (e.chunk->allocated && e.chunk->alen > 0)
        if (auto* tight = static_cast<Uint8*>(SDL_realloc(e.chunk->abuf, e.chunk->alen)))
            e.chunk->abuf = tight;
    return e.chunk;
}

int SdlAudio::PlayEffect(int id, float leftVolume, float rightVolume, int, int loop, float) {
    auto it = effects_.find(id);
    if (!open_ || poolSize_ == 0 || it == effects_.end()) return 0;
    Mix_Chunk* chunk = Decoded(it->second);
    if (!chunk) return 0;
    const int channel = Mix_PlayChannel(-1, chunk, loop);
    if (channel < 0) return 0;
    const int stream = channel + 1;
    SetStreamVolume(stream, leftVolume, rightVolume);
    return stream;
}

void SdlAudio::SetStreamVolume(int streamId, float leftVolume, float rightVolume) {
    if (!open_ || streamId < 1 || streamId > poolSize_) return;
    const int channel = streamId - 1;
    // The louder side sets the channel volume; the panning shares it out between the sides.
    const float loud = std::fmax(leftVolume, rightVolume);
    Mix_Volume(channel, muted_ ? 0 : ToMixVolume(loud));
    if (loud > 0.f) {
        auto side = [loud](float v) {
            return static_cast<Uint8>(std::lround(std::fmax(0.f, std::fmin(1.f, v / loud)) * 255));
        };
        Mix_SetPanning(channel, side(leftVolume), side(rightVolume));
    }
}

const Mix_Chunk* SdlAudio::Decoded(int id) const {
    auto it = effects_.find(id);
    return it == effects_.end() ? nullptr : it->second.chunk;
}

void SdlAudio::UnloadEffect(int id) {
    auto it = effects_.find(id);
    if (it == effects_.end()) return;
    if (Mix_Chunk* chunk = it->second.chunk) {
        for (int c = 0; c < poolSize_; ++c)
            if (Mix_GetChunk(c) == chunk) Mix_HaltChannel(c);
        Mix_FreeChunk(chunk);
    }
    effects_.erase(it);
}

void SdlAudio::ReleaseEffectPool() {
    if (!open_) return;
    Mix_HaltChannel(-1);
    Mix_AllocateChannels(0);
    poolSize_ = 0;
}

int SdlAudio::LoadMusic(const std::string& fileName, bool, bool) {
    // The mixer loads music quickly enough to do it at once; background play is the window's to
    // decide (it keeps running while the window is hidden).
    if (!open_) return -1;
    ReleaseMusic();
    std::string path = SoundPath(fileName);
    music_ = path.empty() ? nullptr : Mix_LoadMUS(path.c_str());
    musicSeekMs_ = 0;
    musicSeekPending_ = true;
    if (!music_) {
        engine::Debug::Log("Cannot load music " + fileName + ": " + Mix_GetError());
        return -1;
    }
    return nextId_++;
}

void SdlAudio::SeekMusic(int milliseconds) {
    musicSeekMs_ = milliseconds < 0 ? 0 : milliseconds;
    musicSeekPending_ = true;
    if (open_ && music_ && Mix_PlayingMusic() && !Mix_PausedMusic()) {
        Mix_SetMusicPosition(musicSeekMs_ / 1000.0);
        musicSeekPending_ = false;
    }
}

void SdlAudio::SetMusicLooping(bool loop) { musicLoop_ = loop; }

void SdlAudio::PlayMusic() {
    if (!open_ || !music_ || IsMusicPlaying()) return;
    if (Mix_PausedMusic() && !musicSeekPending_) {
        Mix_ResumeMusic();
        return;
    }
    Mix_HaltMusic();
    Mix_VolumeMusic(muted_ ? 0 : MIX_MAX_VOLUME);
    Mix_PlayMusic(music_, musicLoop_ ? -1 : 1);
    if (musicSeekMs_ > 0) Mix_SetMusicPosition(musicSeekMs_ / 1000.0);
    musicSeekPending_ = false;
}

void SdlAudio::SetMuted(bool muted) {
    muted_ = muted;
    if (!open_) return;
    Mix_VolumeMusic(muted ? 0 : MIX_MAX_VOLUME);
    if (muted) Mix_Volume(-1, 0);  // playing effects go quiet at once; new ones start at their volume
}

void SdlAudio::PauseMusic() {
    if (open_ && Mix_PlayingMusic()) Mix_PauseMusic();
}

bool SdlAudio::IsMusicPlaying() { return open_ && music_ && Mix_PlayingMusic() && !Mix_PausedMusic(); }

void SdlAudio::ReleaseMusic() {
    if (!music_) return;
    Mix_HaltMusic();
    Mix_FreeMusic(music_);
    music_ = nullptr;
}

}  // namespace vozi::platform
