/*
 * Plays nothing and writes each call down instead: effects go into lists keyed by id, music into a
 * log of readable lines. An effect has to be loaded, and a pool created, before a play of it
 * counts. Music is a small state machine over one current file, in which load and seek decide
 * whether the next play is logged as a start or as a resume.
 */
#include "platform/services/HeadlessAudio.h"

namespace vozi::platform {

void HeadlessAudio::CreateEffectPool(int maxStreams) { poolSize = maxStreams > 0 ? maxStreams : 0; }

int HeadlessAudio::LoadEffect(const std::string& fileName) {
    if (fileName.empty()) return -1;
    loaded.push_back(fileName);
    const int id = nextEffectId_++;
    files[id] = fileName;
    return id;
}

int HeadlessAudio::PlayEffect(int id, float leftVolume, float rightVolume, int priority, int loop,
                              float rate) {
    // Without a pool, or for an id that is no loaded sound, nothing is heard.
    auto it = files.find(id);
    // The pool size matters only as zero or not zero; it sets no limit on how many effects sound
    // together.
    if (poolSize == 0 || it == files.end()) return 0;
    played.push_back({it->second, leftVolume, rightVolume, priority, loop, rate});
    return nextStreamId_++;
}

void HeadlessAudio::SetStreamVolume(int, float, float) {}

void HeadlessAudio::UnloadEffect(int id) {
    if (files.erase(id) != 0) unloaded.push_back(id);
}

void HeadlessAudio::ReleaseEffectPool() { poolSize = 0; }

int HeadlessAudio::LoadMusic(const std::string& fileName, bool, bool) {
    if (fileName.empty()) return -1;
    musicFile = fileName;
    musicPlaying = false;
    musicStarted_ = false;
    musicPositionMs = 0;
    musicCalls.push_back("load " + fileName);
    // Music draws its id from the effects' counter but gets no entry in files, so PlayEffect with
    // a music id returns 0.
    return nextEffectId_++;
}

void HeadlessAudio::SeekMusic(int milliseconds) {
    musicPositionMs = milliseconds < 0 ? 0 : milliseconds;
    musicStarted_ = false;
}

void HeadlessAudio::SetMusicLooping(bool loop) { musicLooping = loop; }

void HeadlessAudio::PlayMusic() {
    if (musicFile.empty() || musicPlaying) return;
    std::string what;
    // Pausing keeps musicStarted_ set: seek to 1500, play, pause, play logs "play F at 1500 ms",
    // "pause", "resume F".
    if (musicStarted_)
        what = "resume " + musicFile;
    else if (musicPositionMs == 0)
        what = "play " + musicFile;
    else
        what = "play " + musicFile + " at " + std::to_string(musicPositionMs) + " ms";
    musicCalls.push_back(what + (musicLooping ? " loop" : ""));
    musicPlaying = true;
    musicStarted_ = true;
}

void HeadlessAudio::PauseMusic() {
    if (!musicPlaying) return;
    musicPlaying = false;
    musicCalls.push_back("pause");
}

void HeadlessAudio::ReleaseMusic() {
    if (musicFile.empty()) return;
    musicCalls.push_back("release");
    musicFile.clear();
    musicPlaying = false;
}

std::vector<std::string> HeadlessAudio::PlayedFiles() const {
    std::vector<std::string> out;
    for (const auto& p : played) out.push_back(p.file);
    return out;
}

}  // namespace vozi::platform
