#include "services/SoundManager.h"

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Services.h"

namespace vozi {

engine::Ref<SoundManager> SoundManager::instance;

namespace {
constexpr float kQuiet = 0.1f;
constexpr float kFull = 1.0f;
}  // namespace

void SoundManager::Awake() {
    engine::Object::DontDestroyOnLoad(gameObject());
    if (!instance) {
        engine::Debug::Log("sound instance null");
        instance = this;
    } else if (instance.get() == this) {
        engine::Debug::Log("sound instance have");
    } else {
        engine::Debug::Log("sound instance destroy");
        engine::Object::Destroy(gameObject());
    }
}

void SoundManager::Start() {
    // Only the surviving manager loads, and only once for the whole run.
    if (instance.get() != this || loaded_) return;
    LoadSounds();
}

void SoundManager::OnDestroy() {
    if (instance.get() == this) UnloadSounds();
}

void SoundManager::LoadSounds() {
    engine::IAudioPlugin& audio = engine::Services::Audio();
    BlinkSoundId = audio.LoadEffect("Blink.wav");
    TurnEyeSoundId = audio.LoadEffect("TurnEye.wav");
    RuzivoSoundFileId[0] = audio.LoadEffect("Ahh.wav");
    RuzivoSoundFileId[1] = audio.LoadEffect("JorAhh1.wav");
    RuzivoSoundFileId[2] = audio.LoadEffect("JorAiyo1.wav");
    VoziSwitchSoundId = audio.LoadEffect("VoziSwitch.wav");
    VoziJumpSoundId = audio.LoadEffect("VoziJump.wav");
    VoziStopSoundId = audio.LoadEffect("VoziStop.wav");
    GameOverSoundId = audio.LoadEffect("GameOver.wav");
    GameFinishSoundId = audio.LoadEffect("GameFinish.wav");
    GotStarSoundId = audio.LoadEffect("GotStar.wav");
    GotCoinSoundId = audio.LoadEffect("GotCoin.wav");
    PianoC = audio.LoadEffect("PianoC.mp3");
    loaded_ = true;
}

void SoundManager::UnloadSounds() {
    if (!loaded_) return;
    engine::IAudioPlugin& audio = engine::Services::Audio();
    for (int id : {BlinkSoundId, TurnEyeSoundId, RuzivoSoundFileId[0], RuzivoSoundFileId[1], RuzivoSoundFileId[2],
                   VoziSwitchSoundId, VoziJumpSoundId, VoziStopSoundId, GameOverSoundId, GameFinishSoundId,
                   GotStarSoundId, GotCoinSoundId, PianoC})
        if (id >= 0) audio.UnloadEffect(id);
    audio.StopMusic();
    loaded_ = false;
}

void SoundManager::Play(const std::string& type) {
    int id = -1;
    float volume = kFull;
    if (type == "TurnEyeSound") {
        id = TurnEyeSoundId;
        volume = kQuiet;
    } else if (type == "BlinkSound") {
        id = BlinkSoundId;
    } else if (type == "RuzivoSound0" || type == "RuzivoSound1" || type == "RuzivoSound2") {
        id = RuzivoSoundFileId[static_cast<size_t>(type.back() - '0')];
        volume = kQuiet;
    } else if (type == "VoziJumpSound") {
        id = VoziJumpSoundId;
    } else if (type == "VoziStopSound") {
        id = VoziStopSoundId;
    } else if (type == "VoziSwitchSound") {
        id = VoziSwitchSoundId;
    } else if (type == "GameOverSound") {
        id = GameOverSoundId;
    } else if (type == "GameFinishSound") {
        id = GameFinishSoundId;
    } else if (type == "GotStarSound") {
        id = GotStarSoundId;
    } else if (type == "GotCoinSound") {
        id = GotCoinSoundId;
    } else if (type == "PianoC") {
        id = PianoC;
    }
    // Unknown names, and sounds that could not be loaded, play nothing.
    if (!loaded_ || id < 0) return;
    engine::Services::Audio().PlayEffect(id, volume);
}

void SoundManager::GameStart() { engine::Services::Audio().PlayMusic(kMusicFile, true, kFull); }

void SoundManager::GameContinue() {
    engine::IAudioPlugin& audio = engine::Services::Audio();
    if (!audio.IsMusicPlaying()) audio.PlayMusic(kMusicFile, true, kFull);
}

void SoundManager::GamePause() { engine::Services::Audio().PauseMusic(); }

}  // namespace vozi
