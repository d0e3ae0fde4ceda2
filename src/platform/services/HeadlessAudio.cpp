/*
 * Keeps the state and the history of audio calls without making a sound. Effects get a numeric id
 * on loading, which later play and unload calls look up. Music is a single track, and the text
 * recorded for a play depends on whether it was paused, moved by a seek or freshly loaded. The
 * histories grow through Record, which drops old entries, so a long run leaves only its recent
 * part.
 */
#include "platform/services/HeadlessAudio.h"

namespace vozi::platform {

namespace {
// A record keeps its latest kRecordKept entries: a run of hours plays sounds without end, and
// whoever reads a record wants what was heard lately. Cut in halves, so trimming costs nothing
// per entry.
template <typename T>
void Record(std::vector<T>& record, T entry) {
    // At 1024 entries the oldest 513 are erased, leaving 511, and the new one makes 512.
    if (record.size() >= 2 * HeadlessAudio::kRecordKept)
        record.erase(record.begin(),
                     record.end() - static_cast<std::ptrdiff_t>(HeadlessAudio::kRecordKept) + 1);
    record.push_back(std::move(entry));
}
}  // namespace

void HeadlessAudio::CreateEffectPool(int maxStreams) { poolSize = maxStreams > 0 ? maxStreams : 0; }

int HeadlessAudio::LoadEffect(const std::string& fileName) {
    if (fileName.empty()) return -1;
    Record(loaded, fileName);
    // LoadMusic draws from the same counter, so a music id is never a key in files and PlayEffect
    // returns 0 for it.
    const int id = nextEffectId_++;
    files[id] = fileName;
    return id;
}

int HeadlessAudio::PlayEffect(int id, float leftVolume, float rightVolume, int priority, int loop,
                              float rate) {
    // Without a pool, or for an id that is no loaded sound, nothing is heard.
    auto it = files.find(id);
    if (poolSize == 0 || it == files.end()) return 0;
    Record(played, Played{it->second, leftVolume, rightVolume, priority, loop, rate});
    return nextStreamId_++;
}

// Later volume changes leave no trace; a Played entry keeps the volumes it started with.
void HeadlessAudio::SetStreamVolume(int, float, float) {}

void HeadlessAudio::UnloadEffect(int id) {
    if (files.erase(id) != 0) Record(unloaded, id);
}

// Loaded files stay, so their ids can be played again once a new pool is created.
void HeadlessAudio::ReleaseEffectPool() { poolSize = 0; }

int HeadlessAudio::LoadMusic(const std::string& fileName, bool, bool) {
    if (fileName.empty()) return -1;
    musicFile = fileName;
    musicPlaying = false;
    musicStarted_ = false;
    musicPositionMs = 0;
    Record(musicCalls, std::string("load " + fileName));
    return nextEffectId_++;
}

void HeadlessAudio::SeekMusic(int milliseconds) {
    musicPositionMs = milliseconds < 0 ? 0 : milliseconds;
    // Makes the next start a play instead of a resume: pause, seek to 1500 and play records "play
    // F at 1500 ms".
    musicStarted_ = false;
}

void HeadlessAudio::SetMusicLooping(bool loop) { musicLooping = loop; }

void HeadlessAudio::PlayMusic() {
    if (musicFile.empty() || musicPlaying) return;
    std::string what;
    if (musicStarted_)
        what = "resume " + musicFile;
    else if (musicPositionMs == 0)
        what = "play " + musicFile;
    else
        what = "play " + musicFile + " at " + std::to_string(musicPositionMs) + " ms";
    Record(musicCalls, std::string(what + (musicLooping ? " loop" : "")));
    musicPlaying = true;
    musicStarted_ = true;
}

void HeadlessAudio::PauseMusic() {
    if (!musicPlaying) return;
    musicPlaying = false;
    Record(musicCalls, std::string("pause"));
}

// The position and started flag are left alone because LoadMusic resets them, and until then the
// empty musicFile makes PlayMusic return early.
void HeadlessAudio::ReleaseMusic() {
    if (musicFile.empty()) return;
    Record(musicCalls, std::string("release"));
    musicFile.clear();
    musicPlaying = false;
}

std::vector<std::string> HeadlessAudio::PlayedFiles() const {
    std::vector<std::string> out;
    for (const auto& p : played) out.push_back(p.file);
    return out;
}

}  // namespace vozi::platform
