// Every sound the game names is made by our script and plays through the window's audio back end.
#ifdef VOZI_HAS_DESKTOP
#include <SDL_mixer.h>
#include <gtest/gtest.h>
#include <malloc.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/Resources.h"
#include "platform/desktop/SdlAudio.h"

namespace fs = std::filesystem;

TEST(SdlAudio, EveryNamedSoundIsMadeLoadsAndPlaysOnTheDummyDriver) {
    fs::path assets = fs::temp_directory_path() / ("vozi-sounds-" + std::to_string(getpid()));
    fs::remove_all(assets);
    // The build renders the sounds into assets/sounds/; they are taken from there when it has.
    const fs::path built = fs::path(VOZI_SOURCE_DIR) / "assets" / "sounds";
    fs::create_directories(assets);
    const std::string cmd = std::string(VOZI_SOURCE_DIR) + "/tools/sounds/make-sounds.sh " +
                            (assets / "sounds").string() + " > /dev/null 2>&1";
    if (fs::exists(built / "Bgm.wav"))
        fs::copy(built, assets / "sounds", fs::copy_options::recursive);
    else if (std::system(cmd.c_str()) != 0)
        GTEST_SKIP() << "fluidsynth, sox or the sound font missing (scripts/install-deps.sh installs them)";
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    std::string savedRoot = engine::Resources::Root();
    engine::Resources::SetRoot(assets.string());
    {
        vozi::platform::SdlAudio audio;
        ASSERT_TRUE(audio.available());
        audio.CreateEffectPool(16);
        const char* effects[] = {"Blink.wav",    "TurnEye.wav",    "Ahh.wav",      "JorAhh1.wav",
                                 "JorAiyo1.wav", "VoziSwitch.wav", "VoziJump.wav", "VoziStop.wav",
                                 "GameOver.wav", "GameFinish.wav", "GotStar.wav",  "GotCoin.wav",
                                 "PianoC.mp3"};
        for (const char* f : effects) {
            int id = audio.LoadEffect(f);
            EXPECT_GT(id, 0) << f;
            EXPECT_EQ(audio.Decoded(id), nullptr) << f << ": decoded before it is played";
            EXPECT_GT(audio.PlayEffect(id, 0.1f, 0.1f, 1, 0, 1.f), 0) << f;
            // Decoded sounds stay loaded all game: each keeps no more memory than its samples.
            const Mix_Chunk* chunk = audio.Decoded(id);
            ASSERT_NE(chunk, nullptr) << f;
            EXPECT_GT(chunk->alen, 0u) << f;
            EXPECT_LE(malloc_usable_size(chunk->abuf), chunk->alen + 4096 + 64) << f;
        }
        EXPECT_LE(audio.LoadEffect("../settings.json"), 0);  // nothing outside the sounds folder
        EXPECT_LE(audio.LoadEffect("Missing.wav"), 0);
        // A file that is no sound is found when first played: silent, then and after.
        std::ofstream(assets / "sounds" / "Broken.wav") << "not a sound";
        const int broken = audio.LoadEffect("Broken.wav");
        EXPECT_EQ(audio.PlayEffect(broken, 0.1f, 0.1f, 1, 0, 1.f), 0);
        EXPECT_EQ(audio.PlayEffect(broken, 0.1f, 0.1f, 1, 0, 1.f), 0);
        EXPECT_EQ(audio.Decoded(broken), nullptr);
        EXPECT_GE(audio.LoadMusic("Bgm.wav", true, false), 0);
        audio.SetMusicLooping(true);
        audio.SeekMusic(0);
        audio.PlayMusic();
        EXPECT_TRUE(audio.IsMusicPlaying());
        audio.SetMuted(true);
        EXPECT_TRUE(audio.IsMusicPlaying());  // muted, not stopped
        audio.PauseMusic();
        EXPECT_FALSE(audio.IsMusicPlaying());
    }
    engine::Resources::SetRoot(savedRoot);
    fs::remove_all(assets);
}

// A machine without a sound card tries only the sound servers, which fail quietly; the drivers
// that open the card directly come only with a card, and the file-writing one never.
TEST(SdlAudio, TheDriverOrderLeavesOutWhatCannotBeThere) {
    using vozi::platform::AudioDriverOrder;
    const std::vector<std::string> compiled = {"pipewire", "pulseaudio", "alsa", "sndio",
                                               "jack",     "disk",       "dummy"};
    EXPECT_EQ(AudioDriverOrder(compiled, false), "pipewire,pulseaudio");
    EXPECT_EQ(AudioDriverOrder(compiled, true), "pipewire,pulseaudio,alsa,sndio,jack");
    EXPECT_EQ(AudioDriverOrder({"alsa", "disk", "dummy"}, false), "");
}
#endif
