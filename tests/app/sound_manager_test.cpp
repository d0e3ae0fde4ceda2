// Sound effects by name and the music of an attempt.
#include <gtest/gtest.h>

#include "scenarios/PlayWorld.h"
#include "services/SoundManager.h"

namespace {

using scenarios::PlayWorld;
using vozi::SoundManager;

// Checks the sound manager through a fake audio device that records loaded files, played effects
// and music calls. Effects are looked up by name and played once at a volume of their own, while
// the music follows the start, pause and continue of an attempt. The manager and its loaded sounds
// outlive a reload of the play scene.
struct EffectCase {
    const char* name;
    const char* file;  // "" plays nothing
    float volume;
};

class SoundEffectTest : public testing::TestWithParam<EffectCase> {};

TEST_P(SoundEffectTest, EachNamePlaysItsFileOnceAtItsVolume) {
    PlayWorld w({{"levelNum", 2}});
    // Drops anything played while the screen opened, so the count below covers this call alone.
    w.audio->played.clear();
    SoundManager::instance->Play(GetParam().name);
    if (std::string(GetParam().file).empty()) {
        EXPECT_TRUE(w.audio->played.empty());
    } else {
        ASSERT_EQ(w.audio->played.size(), 1u);
        EXPECT_EQ(w.audio->played[0].file, GetParam().file);
        EXPECT_FLOAT_EQ(w.audio->played[0].volume, GetParam().volume);
    }
}

// A name with different case, an unlisted number and an empty name all play nothing; the volume of
// 0 in those rows is not compared.
INSTANTIATE_TEST_SUITE_P(Names, SoundEffectTest,
                         testing::Values(EffectCase{"RuzivoSound0", "Ahh.wav", 0.1f},
                                         EffectCase{"RuzivoSound2", "JorAiyo1.wav", 0.1f},
                                         EffectCase{"TurnEyeSound", "TurnEye.wav", 0.1f},
                                         EffectCase{"BlinkSound", "Blink.wav", 1.f},
                                         EffectCase{"GotCoinSound", "GotCoin.wav", 1.f},
                                         EffectCase{"GameFinishSound", "GameFinish.wav", 1.f},
                                         EffectCase{"gotcoinsound", "", 0},  // names match exactly
                                         EffectCase{"RuzivoSound3", "", 0}, EffectCase{"", "", 0}));

TEST(SoundManagerTest, ContinuingRestartsTheMusicOnlyWhenItIsNotPlaying) {
    PlayWorld w({{"levelNum", 2}});
    SoundManager* sound = SoundManager::instance.get();
    sound->GameStart();
    // The music is still playing, so this adds no call. After the pause, continuing issues a new
    // play call.
    sound->GameContinue();
    EXPECT_EQ(w.audio->musicCalls, std::vector<std::string>{"play Bgm.wav loop"});
    sound->GamePause();
    sound->GameContinue();
    EXPECT_EQ(w.audio->musicCalls, (std::vector<std::string>{"play Bgm.wav loop", "pause", "play Bgm.wav loop"}));
}

TEST(SoundManagerTest, TheSoundsAreLoadedOnceForTheRun) {
    PlayWorld w({{"levelNum", 2}});
    const size_t loaded = w.audio->loaded.size();
    EXPECT_EQ(loaded, 13u);
    engine::Ref<SoundManager> first(SoundManager::instance.get());
    // The reload brings the scene's own manager again; an unchanged load count shows that it
    // loaded nothing.
    w.Game()->TryAgain();
    w.Frames(3);
    EXPECT_TRUE(first);
    EXPECT_EQ(SoundManager::instance.get(), first.get());
    EXPECT_EQ(w.audio->loaded.size(), loaded);
}

}  // namespace
