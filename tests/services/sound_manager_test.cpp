// Sound effects by name and the music of an attempt, over the headless audio back end.
#include <gtest/gtest.h>

#include "scenarios/PlayWorld.h"
#include "services/SoundManager.h"

namespace {

using scenarios::PlayWorld;
using vozi::SoundManager;

// One row of the table below. The name is passed to Play and also becomes the suffix of the
// generated test's name, so it must be unique among the rows.
struct EffectCase {
    const char* name;
    const char* file;  // "" plays nothing
    float volume;
};

class SoundEffectTest : public testing::TestWithParam<EffectCase> {};

TEST_P(SoundEffectTest, EachNamePlaysItsFileOnceAtItsVolume) {
    // The world has to exist before SoundManager::instance is used. Clearing the list next keeps
    // anything played while the scene was set up out of the count.
    PlayWorld w({{"levelNum", 2}});
    w.audio->played.clear();
    SoundManager::instance->Play(GetParam().name);
    // Tests the first character, so file must be an empty string and not null for a silent row.
    // The volume of such a row is never read.
    if (!*GetParam().file) {
        EXPECT_TRUE(w.audio->played.empty());
        return;
    }
    // ASSERT rather than EXPECT, since indexing an empty list below would be undefined behaviour.
    ASSERT_EQ(w.audio->played.size(), 1u);
    const auto& p = w.audio->played[0];
    EXPECT_EQ(p.file, GetParam().file);
    EXPECT_FLOAT_EQ(p.volume, GetParam().volume);
    EXPECT_FLOAT_EQ(p.rightVolume, GetParam().volume);
    EXPECT_EQ(p.priority, 1);
    EXPECT_EQ(p.loop, 0);
    EXPECT_FLOAT_EQ(p.rate, 1.f);
}

INSTANTIATE_TEST_SUITE_P(
    Names, SoundEffectTest,
    testing::Values(
        EffectCase{"TurnEyeSound", "TurnEye.wav", 0.1f}, EffectCase{"BlinkSound", "Blink.wav", 1.f},
        EffectCase{"RuzivoSound0", "Ahh.wav", 0.1f}, EffectCase{"RuzivoSound1", "JorAhh1.wav", 0.1f},
        EffectCase{"RuzivoSound2", "JorAiyo1.wav", 0.1f}, EffectCase{"VoziJumpSound", "VoziJump.wav", 1.f},
        EffectCase{"VoziStopSound", "VoziStop.wav", 1.f},
        EffectCase{"VoziSwitchSound", "VoziSwitch.wav", 1.f},
        EffectCase{"GameOverSound", "GameOver.wav", 1.f},
        EffectCase{"GameFinishSound", "GameFinish.wav", 1.f}, EffectCase{"GotStarSound", "GotStar.wav", 1.f},
        EffectCase{"GotCoinSound", "GotCoin.wav", 1.f}, EffectCase{"PianoC", "PianoC.mp3", 1.f},
        // Names match exactly: another letter case, a slot without a sound, the music.
        EffectCase{"gotcoinsound", "", 0}, EffectCase{"RUZIVOSOUND2", "", 0},
        EffectCase{"RuzivoSound3", "", 0}, EffectCase{"Bgm", "", 0}, EffectCase{"", "", 0}),
    [](const testing::TestParamInfo<EffectCase>& info) {
        // GoogleTest rejects an empty parameter name, so the row with the empty sound name needs a
        // substitute.
        std::string n = info.param.name;
        return n.empty() ? std::string("empty") : n;
    });

TEST(SoundManagerTest, EverythingIsLoadedOnceIntoAPoolOfSixteen) {
    PlayWorld w({{"levelNum", 2}});
    EXPECT_EQ(w.audio->poolSize, 16);
    // Comparing whole vectors fixes the load order as well as the set, so a new or moved effect
    // must be entered here at the same position.
    EXPECT_EQ(w.audio->loaded,
              (std::vector<std::string>{"Blink.wav", "TurnEye.wav", "Ahh.wav", "JorAhh1.wav", "JorAiyo1.wav",
                                        "VoziSwitch.wav", "VoziJump.wav", "VoziStop.wav", "GameOver.wav",
                                        "GameFinish.wav", "GotStar.wav", "GotCoin.wav", "PianoC.mp3"}));
    EXPECT_EQ(w.audio->musicCalls, std::vector<std::string>{"load Bgm.wav"});
    engine::Ref<SoundManager> first(SoundManager::instance.get());
    w.Game()->TryAgain();  // the next scene's copy removes itself and loads nothing
    w.Frames(3);
    // Checked before the comparison below, which would also hold if both pointers were null.
    EXPECT_TRUE(first);
    EXPECT_EQ(SoundManager::instance.get(), first.get());
    // Still the 13 files listed above; a second full load would make it 26.
    EXPECT_EQ(w.audio->loaded.size(), 13u);
    SoundManager::instance->Play("GotStarSound");
    EXPECT_EQ(w.audio->PlayedFiles().back(), "GotStar.wav");
}

TEST(SoundManagerTest, TheMusicRestartsFromTheBeginningUnlessItIsPlaying) {
    PlayWorld w({{"levelNum", 2}});
    SoundManager* sound = SoundManager::instance.get();
    // A reference, so the calls recorded later in the test show up here; a copy would stay empty.
    auto& calls = w.audio->musicCalls;
    calls.clear();
    sound->GameStart();
    EXPECT_TRUE(w.audio->musicLooping);
    sound->GameContinue();  // playing: nothing changes
    // A single entry after two calls shows that GameContinue reached the audio back end with
    // nothing.
    EXPECT_EQ(calls, std::vector<std::string>{"play Bgm.wav loop"});
    sound->GamePause();
    sound->GameContinue();  // from the beginning, not from where it paused
    EXPECT_EQ(calls, (std::vector<std::string>{"play Bgm.wav loop", "pause", "play Bgm.wav loop"}));
    sound->GamePause();
    sound->GameStart();
    // Had GameStart done nothing after the pause, the last entry would be "pause".
    EXPECT_EQ(calls.back(), "play Bgm.wav loop");
}

}  // namespace
