#pragma once
// Short sound effects by name and the one background music track, over the native audio
// plug-in (a pool of effect streams and a music player). Lives for the whole run.
#include <array>
#include <string>

#include "engine/Behaviour.h"
#include "engine/Object.h"

namespace vozi {

class SoundManager : public engine::Behaviour {
public:
    static engine::Ref<SoundManager> instance;

    static constexpr int kEffectStreams = 16;
    static constexpr const char* kMusicFile = "Bgm.wav";

    void Awake() override;
    void Start() override;
    void OnDestroy() override;
    std::string TypeName() const override { return "SoundManager"; }

    // Plays the effect of that name once; a name that is not in the table plays nothing.
    void Play(const std::string& type);
    // Music from the beginning, looping.
    void GameStart();
    // Music from the beginning unless it is already playing.
    void GameContinue();
    void GamePause();

private:
    void LoadSounds();
    void ReleaseSounds();

    int TurnEyeSoundId = 0;
    int BlinkSoundId = 0;
    std::array<int, 5> RuzivoSoundFileId{};
    int VoziJumpSoundId = 0;
    int VoziStopSoundId = 0;
    int VoziSwitchSoundId = 0;
    int GameOverSoundId = 0;
    int GameFinishSoundId = 0;
    int GotStarSoundId = 0;
    int GotCoinSoundId = 0;
    int PianoC = 0;
    int BgmID = 0;
    bool loaded_ = false;
};

}  // namespace vozi
