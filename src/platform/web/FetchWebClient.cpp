#include "platform/web/FetchWebClient.h"

#include <emscripten.h>

#include <cstddef>
#include <memory>

#include "engine/Engine.h"
#include "engine/Log.h"

namespace vozi::platform {
namespace {

// One request from its post until its reply is handed on; the browser holds it meanwhile.
struct FetchRequest {
    std::function<void(const engine::WebReply&)> done;
    std::weak_ptr<engine::MainThreadQueue> mainThread;  // empty outside an engine
    bool inEngine = false;
    std::size_t maxBodyBytes = 0;
};

void Deliver(std::unique_ptr<FetchRequest> request, engine::WebReply reply) {
    if (!request->done) return;
    if (!request->inEngine) {
        request->done(reply);
    } else if (auto queue = request->mainThread.lock()) {
        queue->Post([done = std::move(request->done), reply = std::move(reply)] { done(reply); });
    }
}

// Sends the form and calls vozi_fetch_done exactly once, always after this call has returned: with
// the status and the body, or refused for a body longer than maxBytes, or with the error text of a
// failed transfer, a refused cross-origin reply, a redirect (never followed, as in the window), an
// address that is not https:// or the time-out.
EM_JS(void, vozi_fetch_form, (void* request, const char* url, const char* form, double timeoutMs, int maxBytes), {
    const target = UTF8ToString(url);
    const body = UTF8ToString(form);
    const ctl = typeof AbortController === "function" ? new AbortController() : null;
    let finished = false;
    let timer = 0;
    const finish = (ok, status, bytes, error, tooLong) => {
        if (finished) return;
        finished = true;
        clearTimeout(timer);
        if (!ok && ctl) ctl.abort();
        const n = bytes ? bytes.length : 0;
        const data = n ? _malloc(n) : 0;
        if (data) HEAPU8.set(bytes, data);
        const en = lengthBytesUTF8(error) + 1;
        const err = _malloc(en);
        stringToUTF8(error, err, en);
        _vozi_fetch_done(request, ok ? 1 : 0, status, data, data ? n : 0, err, tooLong ? 1 : 0);
        _free(data);
        _free(err);
    };
    const tooLong = (status) => finish(false, status, null, "", true);
    if (!target.startsWith("https://")) {
        // Only a verified connection carries the game's requests; the answer still comes later.
        timer = setTimeout(() => finish(false, 0, null, "Only https:// addresses are fetched, not " + target), 0);
        return;
    }
    timer = setTimeout(() => finish(false, 0, null, "Request timed out after " + timeoutMs + " ms"), timeoutMs);
    fetch(target, {
        method: "POST", body: body, mode: "cors", credentials: "omit", cache: "no-store", redirect: "error",
        referrerPolicy: "no-referrer", headers: {"Content-Type": "application/x-www-form-urlencoded"},
        signal: ctl ? ctl.signal : undefined
    }).then((r) => {
        const parts = [];
        let size = 0;
        const end = () => {
            const whole = new Uint8Array(size);
            let at = 0;
            for (const p of parts) { whole.set(p, at); at += p.length; }
            finish(true, r.status, whole, r.ok ? "" : "HTTP status " + r.status);
        };
        if (!r.body || !r.body.getReader) {
            return r.arrayBuffer().then((b) => {
                if (b.byteLength > maxBytes) return tooLong(r.status);
                parts.push(new Uint8Array(b));
                size = b.byteLength;
                end();
            });
        }
        const reader = r.body.getReader();
        const next = () => reader.read().then((c) => {
            if (finished) return;
            if (c.done) return end();
            size += c.value.length;
            if (size > maxBytes) {
                reader.cancel().catch(() => {});
                return tooLong(r.status);
            }
            parts.push(c.value);
            return next();
        });
        return next();
    }).catch((e) => finish(false, 0, null, "Request to " + target + " failed: " + ((e && e.message) || e)));
});

}  // namespace

FetchWebClient::FetchWebClient(engine::WebClientOptions options) : options_(std::move(options)) {
    if (!(options_.timeoutSeconds > 0)) options_.timeoutSeconds = 30;
    if (!options_.extraCaFile.empty())
        engine::Debug::Log("Web client: winnerServiceCaFile is not used on the page; the browser's own "
                           "certificate trust decides");
}

void FetchWebClient::PostForm(const std::string& url,
                              const std::vector<std::pair<std::string, std::string>>& fields,
                              std::function<void(const engine::WebReply&)> done) {
    auto request = std::make_unique<FetchRequest>();
    request->done = std::move(done);
    request->maxBodyBytes = options_.maxBodyBytes;
    if (engine::Engine::HasCurrent()) {
        request->inEngine = true;
        request->mainThread = engine::Engine::Current().mainThreadQueue();
    }
    const std::string form = engine::EncodeWebForm(fields);
    vozi_fetch_form(request.release(), url.c_str(), form.c_str(), options_.timeoutSeconds * 1000.0,
                    static_cast<int>(options_.maxBodyBytes));
}

}  // namespace vozi::platform

// The browser's answer to vozi_fetch_form; takes back the request it was given.
extern "C" EMSCRIPTEN_KEEPALIVE void vozi_fetch_done(void* request, int ok, int status, const char* data,
                                                     int size, const char* error, int tooLong) {
    using vozi::platform::FetchRequest;
    std::unique_ptr<FetchRequest> r(static_cast<FetchRequest*>(request));
    engine::WebReply reply;
    reply.ok = ok != 0;
    reply.status = status;
    if (reply.ok && data && size > 0) reply.body.assign(data, static_cast<size_t>(size));
    reply.error = tooLong ? engine::BodyTooLongError(r->maxBodyBytes) : std::string(error ? error : "");
    vozi::platform::Deliver(std::move(r), std::move(reply));
}
