#include "services/SoundManager.h"

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Services.h"
#include "engine/SurvivingInstance.h"

namespace vozi {

engine::Ref<SoundManager> SoundManager::instance;

namespace {
constexpr float kQuiet = 0.1f;
constexpr float kFull = 1.0f;
}  // namespace

void SoundManager::Awake() { engine::KeepSurvivingInstance(this, instance, "sound"); }

void SoundManager::Start() {
    // Only the surviving manager loads, and only once for the whole run.
    if (instance.get() != this || loaded_) return;
    LoadSounds();
}

void SoundManager::OnDestroy() {
    // The surviving manager goes when the app quits. The engine ends its services before its
    // objects, so at that point the back end releases what it holds by itself; this release
    // matters only if the manager's object is ever destroyed while the app runs.
    if (instance.get() == this) ReleaseSounds();
}

void SoundManager::LoadSounds() {
    engine::IAudioPlugin& audio = engine::Services::Audio();
    audio.CreateEffectPool(kEffectStreams);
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
    // The music: loaded in the background, not playing while the app is in the background.
    BgmID = audio.LoadMusic(kMusicFile, true, false);
    PianoC = audio.LoadEffect("PianoC.mp3");
    loaded_ = true;
}

void SoundManager::ReleaseSounds() {
    if (!loaded_) return;
    engine::IAudioPlugin& audio = engine::Services::Audio();
    for (int id : {BlinkSoundId, TurnEyeSoundId, RuzivoSoundFileId[0], RuzivoSoundFileId[1],
                   RuzivoSoundFileId[2], VoziSwitchSoundId, VoziJumpSoundId, VoziStopSoundId, GameOverSoundId,
                   GameFinishSoundId, GotStarSoundId, GotCoinSoundId, PianoC})
        if (id > 0) audio.UnloadEffect(id);
    audio.ReleaseEffectPool();
    audio.ReleaseMusic();
    loaded_ = false;
}

void SoundManager::Play(const std::string& type) {
    // Any other name resolves to id 0, which is no loaded sound.
    int id = 0;
    float volume = kFull;
    if (type == "TurnEyeSound") {
        id = TurnEyeSoundId;
        volume = kQuiet;
    } else if (type == "BlinkSound") {
        id = BlinkSoundId;
    } else if (type == "RuzivoSound0") {
        id = RuzivoSoundFileId[0];
        volume = kQuiet;
    } else if (type == "RuzivoSound1") {
        id = RuzivoSoundFileId[1];
        volume = kQuiet;
    } else if (type == "RuzivoSound2") {
        id = RuzivoSoundFileId[2];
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
    // A sound that could not be loaded (-1) is no sound either.
    if (id <= 0) return;
    engine::Services::Audio().PlayEffect(id, volume, volume, 1, 0, 1.f);
}

void SoundManager::GameStart() {
    engine::IAudioPlugin& audio = engine::Services::Audio();
    audio.SeekMusic(0);
    audio.SetMusicLooping(true);
    audio.PlayMusic();
}

void SoundManager::GameContinue() {
    engine::IAudioPlugin& audio = engine::Services::Audio();
    if (audio.IsMusicPlaying()) return;
    audio.SeekMusic(0);
    audio.PlayMusic();
}

void SoundManager::GamePause() { engine::Services::Audio().PauseMusic(); }

}  // namespace vozi
