/*
 * Bridges the game's services to the browser: EM_JS functions do the work in the page, and the C++
 * classes below check arguments, keep ids and copy results out of malloc'd memory. Sound state is
 * split between WebAudio's ids and flags and the buffers, streams and music in Module.vozi, which
 * the WebAudio constructor sets up before sounds can be loaded. A sound is fetched by id, decoded
 * once an audio context exists, and can play only after that.
 */
#include "platform/web/WebServices.h"

#include <emscripten.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "engine/Log.h"
#include "platform/web/WebStore.h"

// ---- the page's JavaScript -----------------------------------------------------------------------
// Module.vozi keeps the page's state: the audio context (made on the first gesture), the sound
// buffers by id, the playing streams, and the music.

EM_JS(void, vozi_audio_init, (), {
    Module.vozi = Module.vozi || {};
    const v = Module.vozi;
    v.files = {};    // id -> ArrayBuffer promise
    v.buffers = {};  // id -> AudioBuffer
    v.streams = {};  // stream id -> {source, gain, panner}
    v.nextStream = 1;
    v.muted = false;
    v.music = {id: -1, loop: false, playing: false, offset: 0, startedAt: 0, source: null};
    v.decode = function(id) {
        // Called when a file is requested and again when the audio context is made; whichever
        // comes last does the decoding, and the earlier call ends here.
        if (!v.ctx || v.buffers[id] || !v.files[id]) return;
        v.files[id].then(function(data) {
            if (!data || v.buffers[id]) return;
            // decodeAudioData detaches the buffer it is given, so it gets a copy and the one held
            // by the promise in v.files stays usable.
            v.ctx.decodeAudioData(data.slice(0), function(b) {
                v.buffers[id] = b;
                // Music told to play before its buffer existed starts here. The strict comparison
                // needs a numeric id, so the unlock converts the keys of v.files.
                if (v.music.id === id && v.music.playing && !v.music.source) v.startMusic();
            }, function() { console.log("Cannot decode sound " + id); });
        });
    };
    v.startMusic = function() {
        const m = v.music;
        const b = v.buffers[m.id];
        if (!v.ctx || !b) return;
        const s = v.ctx.createBufferSource();
        s.buffer = b;
        s.loop = m.loop;
        s.connect(v.master);
        // The saved offset can exceed the length once a loop has gone round: 65 s into a 60 s
        // buffer resumes at 5 s.
        const at = b.duration > 0 ? m.offset % b.duration : 0;
        s.start(0, at);
        m.source = s;
        // Backdated so that currentTime minus startedAt is the position: starting at 5 s when the
        // clock reads 100 gives 95, and a stop at 103 saves 8. The clock halts while the context
        // is suspended.
        m.startedAt = v.ctx.currentTime - at;
        // Only a source that ran out by itself is still m.source here; stopMusic clears the field
        // first, so a stopped source cannot reset the music that follows it.
        s.onended = function() { if (m.source === s) { m.source = null; if (!m.loop) { m.playing = false; m.offset = 0; } } };
    };
    v.stopMusic = function() {
        const m = v.music;
        if (m.source) {
            if (v.ctx) m.offset = v.ctx.currentTime - m.startedAt;
            const s = m.source;
            m.source = null;
            try { s.stop(); } catch (e) {}
        }
    };
});

// The first call makes the context, applies a mute set earlier and decodes what was already
// requested. Later calls only resume a suspended context.
EM_JS(void, vozi_audio_unlock, (), {
    const v = Module.vozi;
    if (!v || v.ctx) { if (v && v.ctx && v.ctx.state === "suspended") v.ctx.resume(); return; }
    const Ctx = window.AudioContext || window.webkitAudioContext;
    if (!Ctx) return;
    v.ctx = new Ctx();
    v.master = v.ctx.createGain();
    v.master.gain.value = v.muted ? 0 : 1;
    v.master.connect(v.ctx.destination);
    for (const id in v.files) v.decode(Number(id));
});

// A hidden page falls silent with the game and takes up where it was when it is back.
EM_JS(void, vozi_audio_hidden, (int hidden), {
    const v = Module.vozi;
    if (!v || !v.ctx) return;
    if (hidden) v.ctx.suspend(); else v.ctx.resume();
});

// The stored promise turns a network error or bad status into null, which decode skips, so a
// failed sound stays silent.
EM_JS(void, vozi_audio_fetch, (int id, const char* url), {
    const v = Module.vozi;
    const path = UTF8ToString(url);
    // The sounds are fetched once the page has drawn its first frame, so that they never hold it up.
    if (!v.firstFrameDrawn)
        v.firstFrameDrawn = new Promise(function(done) {
            // The frame callback runs before the browser paints, so the timeout moves the fetches
            // to a task after it.
            requestAnimationFrame(function() { setTimeout(done, 0); });
        });
    v.files[id] = v.firstFrameDrawn.then(function() { return fetch(path); })
                             .then(function(r) { return r.ok ? r.arrayBuffer() : null; })
                             .catch(function() { return null; })
                             .then(function(d) { if (!d) console.log("Cannot load sound " + path); return d; });
    v.decode(id);
});

EM_JS(void, vozi_audio_forget, (int id), {
    const v = Module.vozi;
    delete v.files[id];
    delete v.buffers[id];
});

// Only the master gain changes, so music and effects run on silently. Before the context exists
// the flag is just stored for the unlock.
EM_JS(void, vozi_audio_mute, (int muted), {
    const v = Module.vozi;
    v.muted = !!muted;
    if (v.master) v.master.gain.value = v.muted ? 0 : 1;
});

// A stream id, or 0 when the sound is not ready or every stream of the pool is busy.
EM_JS(int, vozi_audio_play, (int id, float left, float right, int loop, float rate, int pool), {
    const v = Module.vozi;
    const b = v.buffers[id];
    if (!v.ctx || !b || Object.keys(v.streams).length >= pool) return 0;
    const s = v.ctx.createBufferSource();
    s.buffer = b;
    s.loop = loop !== 0;
    s.playbackRate.value = rate > 0 ? rate : 1;
    const gain = v.ctx.createGain();
    const panner = v.ctx.createStereoPanner ? v.ctx.createStereoPanner() : null;
    s.connect(gain);
    if (panner) { gain.connect(panner); panner.connect(v.master); } else { gain.connect(v.master); }
    const stream = v.nextStream++;
    v.streams[stream] = {source: s, gain: gain, panner: panner};
    v.setVolume = v.setVolume || function(st, l, r) {
        // The louder side sets the gain, and the difference over the sum sets the pan: left 1 and
        // right 0.5 give gain 1 and pan about -0.33. Two zeros would divide by zero, so they take
        // the centre.
        st.gain.gain.value = Math.max(l, r);
        if (st.panner) st.panner.pan.value = (l + r) > 0 ? (r - l) / (l + r) : 0;
    };
    v.setVolume(v.streams[stream], left, right);
    s.onended = function() { delete v.streams[stream]; };
    // A loop count above zero plays the sound that many extra times.
    if (loop > 0) { s.loop = true; s.start(0); s.stop(v.ctx.currentTime + b.duration * (loop + 1) / s.playbackRate.value); }
    else s.start(0);
    return stream;
});

EM_JS(void, vozi_audio_volume, (int stream, float left, float right), {
    const v = Module.vozi;
    const st = v.streams[stream];
    if (st && v.setVolume) v.setVolume(st, left, right);
});

// Stream numbers are not reused, so an onended that arrives after the table is replaced cannot
// remove a newer stream.
EM_JS(void, vozi_audio_stop_all, (), {
    const v = Module.vozi;
    for (const k in v.streams) { try { v.streams[k].source.stop(); } catch (e) {} }
    v.streams = {};
});

// The music plays exactly while an attempt runs: the screen is kept awake as long (index.html's
// voziKeepAwake, the browser's wake lock where it has one), and let go when the music stops.
EM_JS(void, vozi_keep_awake, (int on), {
    if (Module.voziKeepAwake) Module.voziKeepAwake(!!on);
});

// A negative seekMs keeps the position. stopMusic saves the current position first, then a new id
// resets it and a seek overwrites it, so the order matters. A loop change while playing restarts
// the source at the saved place; repeating the same state leaves it alone.
EM_JS(void, vozi_music, (int id, int loop, int playing, int seekMs), {
    const v = Module.vozi;
    const m = v.music;
    const changed = m.id !== id;
    if (changed || seekMs >= 0 || !playing || m.loop !== !!loop) v.stopMusic();
    if (changed) m.offset = 0;
    if (seekMs >= 0) m.offset = seekMs / 1000;
    m.id = id;
    m.loop = !!loop;
    m.playing = !!playing;
    if (m.playing && !m.source) v.startMusic();
});

EM_JS(void, vozi_open_url, (const char* url), {
    const w = window.open(UTF8ToString(url), "_blank", "noopener");
    if (w) w.opener = null;
});

EM_JS(void, vozi_vibrate, (int ms), {
    if (navigator.vibrate) { try { navigator.vibrate(ms); } catch (e) {} }
});

EM_JS(char*, vozi_language, (), {
    const s = String(navigator.language || "en");
    const n = lengthBytesUTF8(s) + 1;
    const p = _malloc(n);
    stringToUTF8(s, p, n);
    return p;
});

// One line of white text: writes width and height and returns malloc'd RGBA rows (null on failure).
EM_JS(unsigned char*, vozi_text, (const char* line, int px, int bold, int* outW, int* outH), {
    const v = Module.vozi = Module.vozi || {};
    if (!v.textCanvas) {
        // One canvas is kept between calls and only grows. Resizing resets the context's state, so
        // the font is set again before drawing. At px 20 the baseline is at 19 and the height is
        // 24.
        v.textCanvas = document.createElement("canvas");
        v.textCtx = v.textCanvas.getContext("2d", {willReadFrequently: true});
    }
    const c = v.textCanvas, g = v.textCtx;
    if (!g) return 0;
    const font = (bold ? "900 " : "bold ") + px + "px Vozi, 'DejaVu Sans', Verdana, Arial, sans-serif";
    const text = UTF8ToString(line);
    g.font = font;
    const m = g.measureText(text);
    const w = Math.max(1, Math.ceil(m.width) + 2);
    const ascent = Math.ceil(px * 0.93), h = Math.max(1, Math.ceil(px * 1.17));
    if (c.width < w || c.height < h) { c.width = Math.max(c.width, w); c.height = Math.max(c.height, h); }
    g.clearRect(0, 0, c.width, c.height);
    g.font = font;
    g.fillStyle = "#fff";
    g.textBaseline = "alphabetic";
    g.fillText(text, 1, ascent);
    const data = g.getImageData(0, 0, w, h).data;
    const p = _malloc(data.length);
    if (!p) return 0;
    HEAPU8.set(data, p);
    HEAP32[outW >> 2] = w;
    HEAP32[outH >> 2] = h;
    return p;
});

// Reads every item under the prefix into "name\0value\0..." (malloc'd; null when the storage is
// refused, with the browser's reason in *why).
EM_JS(char*, vozi_storage_read, (const char* prefix, char** why), {
    const pre = UTF8ToString(prefix);
    const out = (s) => { const n = lengthBytesUTF8(s) + 1; const p = _malloc(n); stringToUTF8(s, p, n); return p; };
    try {
        const ls = window.localStorage;
        if (!ls) throw new Error("no local storage");
        // Names and values alternate and are joined as byte length, colon, text: vozi.a with i:5
        // becomes 6:vozi.a3:i:5. No matching items gives an empty string, which differs from the
        // null of a refusal.
        const parts = [];
        for (let i = 0; i < ls.length; ++i) {
            const k = ls.key(i);
            if (k !== null && k.startsWith(pre)) parts.push(k, ls.getItem(k) || "");
        }
        // Length-prefixed so that any text survives.
        return out(parts.map((s) => lengthBytesUTF8(s) + ":" + s).join(""));
    } catch (e) {
        HEAP32[why >> 2] = out(e && e.name ? e.name + ": " + e.message : String(e));
        return 0;
    }
});

// 0 written, 1 full, 2 refused; the reason in *why when not written.
EM_JS(int, vozi_storage_write, (const char* name, const char* value, char** why), {
    try {
        window.localStorage.setItem(UTF8ToString(name), UTF8ToString(value));
        return 0;
    } catch (e) {
        const s = e && e.name ? e.name + ": " + e.message : String(e);
        const n = lengthBytesUTF8(s) + 1;
        const p = _malloc(n);
        stringToUTF8(s, p, n);
        HEAP32[why >> 2] = p;
        return e && (e.name === "QuotaExceededError" || e.code === 22) ? 1 : 2;
    }
});

namespace vozi::platform {

namespace {
// Takes ownership of a string malloc'd by the JavaScript side and frees it after copying. Null
// gives an empty string.
std::string TakeString(char* p) {
    if (!p) return "";
    std::string s(p);
    std::free(p);
    return s;
}

// Plain file names only, as in the window; the page carries compressed copies of the sounds.
std::string SoundUrl(const std::string& fileName) {
    if (fileName.empty() || fileName.find('/') != std::string::npos || fileName.find("..") != std::string::npos)
        return "";
    // Only the last extension is replaced: tap.wav becomes sounds/tap.mp3, and a name with no dot
    // just gains .mp3.
    std::string base = fileName;
    const size_t dot = base.rfind('.');
    if (dot != std::string::npos) base.resize(dot);
    return "sounds/" + base + ".mp3";
}

class LocalStorage : public BrowserStorage {
public:
    bool ReadAll(const std::string& prefix, std::map<std::string, std::string>& out, std::string& why) override {
        char* reason = nullptr;
        char* all = vozi_storage_read(prefix.c_str(), &reason);
        if (!all) {
            why = TakeString(reason);
            return false;
        }
        const std::string text = TakeString(all);
        // "<bytes>:<text>" pieces, name and value in turn.
        std::vector<std::string> parts;
        // In 6:vozi.a3:i:5 the first colon is at 1 and n is 6, so at moves to 8; the next colon is
        // at 9, n is 3, and at ends at 13. Skipping by length keeps colons inside the texts from
        // acting as separators.
        size_t at = 0;
        while (at < text.size()) {
            const size_t colon = text.find(':', at);
            if (colon == std::string::npos) break;
            const size_t n = std::strtoul(text.c_str() + at, nullptr, 10);
            parts.push_back(text.substr(colon + 1, n));
            at = colon + 1 + n;
        }
        for (size_t i = 0; i + 1 < parts.size(); i += 2) out[parts[i]] = parts[i + 1];
        return true;
    }
    Result Write(const std::string& name, const std::string& value, std::string& why) override {
        char* reason = nullptr;
        const int r = vozi_storage_write(name.c_str(), value.c_str(), &reason);
        if (r == 0) return Result::Ok;
        why = TakeString(reason);
        return r == 1 ? Result::Full : Result::Refused;
    }
};

class CanvasTextRaster : public TextRaster {
public:
    bool Render(const std::string& line, int pixelSize, bool bold, TextImage& out) override {
        int w = 0, h = 0;
        unsigned char* p = vozi_text(line.c_str(), pixelSize, bold ? 1 : 0, &w, &h);
        if (!p) return false;
        out.width = w;
        out.height = h;
        out.rgba.assign(p, p + static_cast<size_t>(w) * h * 4);
        std::free(p);
        return true;
    }
};
}  // namespace

std::unique_ptr<BrowserStorage> MakeLocalStorage() { return std::make_unique<LocalStorage>(); }
std::unique_ptr<TextRaster> MakeCanvasTextRaster() { return std::make_unique<CanvasTextRaster>(); }

// ---- audio ----------------------------------------------------------------------------------------

WebAudio::WebAudio() { vozi_audio_init(); }

void WebAudio::UnlockFromGesture() { vozi_audio_unlock(); }

void WebAudio::SetHidden(bool hidden) { vozi_audio_hidden(hidden ? 1 : 0); }

void WebAudio::SetMuted(bool muted) {
    muted_ = muted;
    vozi_audio_mute(muted ? 1 : 0);
}

void WebAudio::CreateEffectPool(int maxStreams) { poolSize_ = std::max(0, maxStreams); }

// Returns before the sound has arrived; until it is decoded, or if loading fails, PlayEffect gives
// 0.
int WebAudio::LoadEffect(const std::string& fileName) {
    const std::string url = SoundUrl(fileName);
    if (url.empty()) {
        engine::Debug::Log("Cannot load sound " + fileName);
        return -1;
    }
    const int id = nextId_++;
    effects_[id] = fileName;
    vozi_audio_fetch(id, url.c_str());
    return id;
}

// A loop of 0 plays once and a negative one repeats until stopped; 2 on a 0.5 s sound at rate 1
// stops after 1.5 s. A rate of zero or less plays at normal speed.
int WebAudio::PlayEffect(int id, float leftVolume, float rightVolume, int /*priority*/, int loop, float rate) {
    if (poolSize_ <= 0 || !effects_.count(id)) return 0;
    auto clamp = [](float v) { return std::clamp(v, 0.f, 1.f); };
    return vozi_audio_play(id, clamp(leftVolume), clamp(rightVolume), loop, rate, poolSize_);
}

void WebAudio::SetStreamVolume(int streamId, float leftVolume, float rightVolume) {
    vozi_audio_volume(streamId, std::clamp(leftVolume, 0.f, 1.f), std::clamp(rightVolume, 0.f, 1.f));
}

// Music ids are not in effects_, so passing one here cannot drop the music's buffer.
void WebAudio::UnloadEffect(int id) {
    if (effects_.erase(id)) vozi_audio_forget(id);
}

void WebAudio::ReleaseEffectPool() {
    vozi_audio_stop_all();
    poolSize_ = 0;
}

// A bad name leaves the current music alone; otherwise it is released first. The new piece is set
// stopped at 0 and waits for PlayMusic.
int WebAudio::LoadMusic(const std::string& fileName, bool /*async*/, bool /*playInBackground*/) {
    const std::string url = SoundUrl(fileName);
    if (url.empty()) {
        engine::Debug::Log("Cannot load music " + fileName);
        return -1;
    }
    ReleaseMusic();
    musicId_ = nextId_++;
    vozi_audio_fetch(musicId_, url.c_str());
    vozi_music(musicId_, musicLoop_, 0, 0);
    return musicId_;
}

// Negative times are raised to 0 because vozi_music reads a negative seek as no seek.
void WebAudio::SeekMusic(int milliseconds) {
    if (musicId_ > 0) vozi_music(musicId_, musicLoop_, musicPlaying_, std::max(0, milliseconds));
}

void WebAudio::SetMusicLooping(bool loop) {
    musicLoop_ = loop;
    if (musicId_ > 0) vozi_music(musicId_, musicLoop_, musicPlaying_, -1);
}

// May come before the fetch or the first gesture: the page remembers the playing flag and starts
// the music once it is decoded.
void WebAudio::PlayMusic() {
    if (musicId_ <= 0) return;
    musicPlaying_ = true;
    vozi_music(musicId_, musicLoop_, 1, -1);
    vozi_keep_awake(1);
}

void WebAudio::PauseMusic() {
    if (musicId_ <= 0) return;
    musicPlaying_ = false;
    vozi_music(musicId_, musicLoop_, 0, -1);
    vozi_keep_awake(0);
}

void WebAudio::ReleaseMusic() {
    if (musicId_ <= 0) return;
    vozi_music(musicId_, musicLoop_, 0, -1);
    vozi_audio_forget(musicId_);
    musicId_ = -1;
    musicPlaying_ = false;
    vozi_keep_awake(0);
}

// ---- app platform, vibration, analytics -----------------------------------------------------------

void WebAppPlatform::OpenURL(const std::string& url) {
    // Only web links leave the game, each in a new tab that cannot reach back into the page.
    if (url.rfind("https://", 0) != 0 && url.rfind("http://", 0) != 0) {
        engine::Debug::Log("Refusing to open a link that is not a web address: " + url);
        return;
    }
    engine::Debug::Log("Open link: " + url);
    vozi_open_url(url.c_str());
}

std::string WebAppPlatform::SystemLanguage() { return TakeString(vozi_language()); }

void WebAppPlatform::MoveToBackground() { engine::Debug::Log("App moved to the background"); }

void WebVibration::Vibrate(int milliseconds) {
    if (milliseconds > 0) vozi_vibrate(milliseconds);
}

// The callback runs before this returns, so the caller must be ready for it at once; an empty
// function is accepted.
void PageAnalytics::CheckAndFixDependenciesAsync(std::function<void(engine::DependencyStatus)> done) {
    auto status = log_->Writable() ? engine::DependencyStatus::Available : engine::DependencyStatus::UnavailableOther;
    if (done) done(status);
}

}  // namespace vozi::platform
