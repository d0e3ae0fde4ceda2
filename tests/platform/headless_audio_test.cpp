// The headless audio's records of what was heard stay bounded over a run of hours, and keep the
// latest entries in order.
#include <gtest/gtest.h>

#include <string>

#include "platform/services/HeadlessAudio.h"

using vozi::platform::HeadlessAudio;

TEST(HeadlessAudioRecords, AnEndlessRunKeepsOnlyTheLatestEntries) {
    HeadlessAudio audio;
    audio.CreateEffectPool(8);
    const int music = audio.LoadMusic("Bgm.wav", false, true);
    ASSERT_GT(music, 0);
    constexpr int kPlays = 200000;  // hours of effects
    for (int i = 0; i < kPlays; ++i) {
        const int id = audio.LoadEffect("Effect" + std::to_string(i) + ".wav");
        audio.PlayEffect(id, 1, 1, 1, 0, 1);
        audio.UnloadEffect(id);
        audio.PlayMusic();
        audio.PauseMusic();
    }
    for (size_t n :
         {audio.played.size(), audio.loaded.size(), audio.unloaded.size(), audio.musicCalls.size()}) {
        EXPECT_GE(n, HeadlessAudio::kRecordKept);
        EXPECT_LE(n, 2 * HeadlessAudio::kRecordKept);
    }
    EXPECT_EQ(audio.played.back().file, "Effect" + std::to_string(kPlays - 1) + ".wav");
    EXPECT_EQ(audio.PlayedFiles().back(), "Effect" + std::to_string(kPlays - 1) + ".wav");
    EXPECT_EQ(audio.PlayedFiles()[audio.played.size() - 2], "Effect" + std::to_string(kPlays - 2) + ".wav");
    EXPECT_EQ(audio.musicCalls.back(), "pause");
    EXPECT_TRUE(audio.files.empty());
}
