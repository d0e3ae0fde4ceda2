#include "engine/WebClient.h"

#include <curl/curl.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <openssl/opensslv.h>
#include <openssl/ssl.h>
#include <openssl/x509.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <mutex>
#include <thread>

#include "engine/Engine.h"
#include "engine/Log.h"

namespace engine {

namespace {

// libcurl, and with it the TLS, Kerberos, LDAP and SSH libraries it is built with (about 6 MB once
// loaded), is opened at the first request rather than at start: most sessions never post one.
struct CurlLibrary {
    // decltype reads only the headers' declarations, so these pointers take the right signatures
    // without linking the program to libcurl.
    decltype(&curl_global_init) global_init = nullptr;
    decltype(&curl_easy_init) easy_init = nullptr;
    decltype(&curl_easy_setopt) easy_setopt = nullptr;
    decltype(&curl_easy_getinfo) easy_getinfo = nullptr;
    decltype(&curl_easy_strerror) easy_strerror = nullptr;
    decltype(&curl_easy_cleanup) easy_cleanup = nullptr;
    decltype(&curl_multi_init) multi_init = nullptr;
    decltype(&curl_multi_add_handle) multi_add_handle = nullptr;
    decltype(&curl_multi_remove_handle) multi_remove_handle = nullptr;
    decltype(&curl_multi_perform) multi_perform = nullptr;
    decltype(&curl_multi_info_read) multi_info_read = nullptr;
    decltype(&curl_multi_poll) multi_poll = nullptr;
    decltype(&curl_multi_wakeup) multi_wakeup = nullptr;
    decltype(&curl_multi_cleanup) multi_cleanup = nullptr;
    // The extra trust goes into OpenSSL's store, under libcurl; null when it cannot be found.
    decltype(&SSL_CTX_get_cert_store) ssl_ctx_get_cert_store = nullptr;
    decltype(&X509_STORE_load_file) x509_store_load_file = nullptr;
};

// Looks up one symbol and adds its name to a comma-separated list when it is absent. A null
// library counts as lacking the symbol, so a failed dlopen needs no separate check.
template <typename F>
bool Find(void* library, const char* name, F& into, std::string& missing) {
    into = library ? reinterpret_cast<F>(dlsym(library, name)) : nullptr;
    if (!into) missing += std::string(missing.empty() ? "" : ", ") + name;
    return into != nullptr;
}

// The loaded library, initialised once for the whole run; null (and logged once) when it cannot be.
const CurlLibrary* Curl() {
    // A static local is initialised once even when several threads arrive together, and a null
    // result is kept as well: a failed load is not tried again in this run.
    static const CurlLibrary* const loaded = []() -> const CurlLibrary* {
        static CurlLibrary lib;
        void* curl = dlopen("libcurl.so.4", RTLD_NOW | RTLD_LOCAL);
        if (!curl) {
            Debug::Log(std::string("Web client: libcurl cannot be loaded (") + dlerror() +
                       "); no request is sent");
            return nullptr;
        }
        std::string missing;
        Find(curl, "curl_global_init", lib.global_init, missing);
        Find(curl, "curl_easy_init", lib.easy_init, missing);
        Find(curl, "curl_easy_setopt", lib.easy_setopt, missing);
        Find(curl, "curl_easy_getinfo", lib.easy_getinfo, missing);
        Find(curl, "curl_easy_strerror", lib.easy_strerror, missing);
        Find(curl, "curl_easy_cleanup", lib.easy_cleanup, missing);
        Find(curl, "curl_multi_init", lib.multi_init, missing);
        Find(curl, "curl_multi_add_handle", lib.multi_add_handle, missing);
        Find(curl, "curl_multi_remove_handle", lib.multi_remove_handle, missing);
        Find(curl, "curl_multi_perform", lib.multi_perform, missing);
        Find(curl, "curl_multi_info_read", lib.multi_info_read, missing);
        Find(curl, "curl_multi_poll", lib.multi_poll, missing);
        Find(curl, "curl_multi_wakeup", lib.multi_wakeup, missing);
        Find(curl, "curl_multi_cleanup", lib.multi_cleanup, missing);
        if (!missing.empty()) {
            Debug::Log("Web client: libcurl lacks " + missing + "; no request is sent");
            return nullptr;
        }
        // The library names follow the major version of the OpenSSL headers built against: 3 gives
        // libssl.so.3 and libcrypto.so.3. A library already in the process is not loaded twice, so
        // if libcurl uses the same one, these functions work on its contexts.
        const std::string major = std::to_string(OPENSSL_VERSION_MAJOR);
        std::string noTrust;
        Find(dlopen(("libssl.so." + major).c_str(), RTLD_NOW | RTLD_LOCAL), "SSL_CTX_get_cert_store",
             lib.ssl_ctx_get_cert_store, noTrust);
        Find(dlopen(("libcrypto.so." + major).c_str(), RTLD_NOW | RTLD_LOCAL), "X509_STORE_load_file",
             lib.x509_store_load_file, noTrust);
        if (!noTrust.empty())
            Debug::Log("Web client: OpenSSL lacks " + noTrust +
                       "; an extra certificate file fails every request");
        if (lib.global_init(CURL_GLOBAL_DEFAULT) != CURLE_OK) {
            Debug::Log("Web client: libcurl does not start; no request is sent");
            return nullptr;
        }
        return &lib;
    }();
    return loaded;
}

// One request from the moment it is posted until its reply is handed on.
struct Transfer {
    std::string url;
    // libcurl does not copy the POST data, so this string must stay unchanged until the transfer
    // ends.
    std::string form;
    std::function<void(const WebReply&)> done;
    std::weak_ptr<MainThreadQueue> mainThread;  // empty outside an engine
    // An empty queue pointer alone could mean either no engine at posting or an engine gone since;
    // this flag tells them apart, and in the second case the reply is dropped.
    bool inEngine = false;
    CURL* easy = nullptr;
    std::string body;
    std::size_t maxBody = 0;
    bool tooLong = false;
    char errorText[CURL_ERROR_SIZE] = {};
};

// libcurl calls this for each piece of the body. With a limit of 65536 bytes, 60000 held plus 6000
// new is refused, while a total of exactly 65536 still fits.
size_t WriteBody(char* data, size_t size, size_t count, void* user) {
    auto* t = static_cast<Transfer*>(user);
    const size_t n = size * count;
    if (t->body.size() + n > t->maxBody) {
        t->tooLong = true;
        return 0;  // ends the transfer with a write error
    }
    t->body.append(data, n);
    return n;
}

// Adds the extra certificates to the store that the system's trust was loaded into.
// A named pipe, directory or device in place of a certificate file is never opened: reading a pipe
// waits for a writer that never comes.
bool RegularFile(const std::string& path) {
    struct stat st {};
    return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

CURLcode AddExtraTrust(CURL*, void* sslCtx, void* user) {
    const auto* path = static_cast<const std::string*>(user);
    if (!RegularFile(*path)) return CURLE_SSL_CACERT_BADFILE;
    const CurlLibrary& lib = *Curl();  // set, or no transfer would have started
    if (!lib.ssl_ctx_get_cert_store || !lib.x509_store_load_file) return CURLE_SSL_CACERT_BADFILE;
    X509_STORE* store = lib.ssl_ctx_get_cert_store(static_cast<SSL_CTX*>(sslCtx));
    if (!store || lib.x509_store_load_file(store, path->c_str()) != 1) return CURLE_SSL_CACERT_BADFILE;
    return CURLE_OK;
}

// Whether the extra certificate file can be read now: a regular file that opens for reading.
// Opened without waiting, so a file that is not a regular one never holds the caller.
bool ExtraTrustReadable(const std::string& path) {
    const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return false;
    struct stat st {};
    const bool regular = fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
    close(fd);
    return regular;
}

std::string ExtraTrustUnreadableError(const std::string& path) {
    return "Extra certificate file " + path +
           " (winnerServiceCaFile) cannot be read; the request is not sent";
}

}  // namespace

struct CurlWebClient::Worker {
    const CurlLibrary& lib;
    // The worker's own copy: transfers hold a pointer to extraCaFile in it, so it must not change
    // or move while they run.
    WebClientOptions options;
    CURLM* multi = nullptr;
    std::thread thread;
    mutable std::mutex mutex;
    std::condition_variable idle;
    std::deque<std::unique_ptr<Transfer>> incoming;
    int inFlight = 0;  // posted and not yet handed on
    bool stopping = false;

    Worker(const CurlLibrary& l, WebClientOptions o) : lib(l), options(std::move(o)) {
        multi = lib.multi_init();
        // Started last, because Run uses the multi handle and the other members at once.
        thread = std::thread([this] { Run(); });
    }

    ~Worker() {
        {
            std::lock_guard<std::mutex> lock(mutex);
            stopping = true;
        }
        // Cuts short the poll in Run, so the join need not wait out its one-second sleep. The
        // multi handle is freed only after the join, since Run uses it to the end.
        lib.multi_wakeup(multi);
        thread.join();
        lib.multi_cleanup(multi);
    }

    void Start(Transfer& t) {
        CURL* e = lib.easy_init();
        t.easy = e;
        t.maxBody = options.maxBodyBytes;
        const long timeoutMs = static_cast<long>(std::llround(options.timeoutSeconds * 1000.0));
        lib.easy_setopt(e, CURLOPT_URL, t.url.c_str());
        lib.easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https");
        lib.easy_setopt(e, CURLOPT_POST, 1L);
        lib.easy_setopt(e, CURLOPT_POSTFIELDSIZE, static_cast<long>(t.form.size()));
        lib.easy_setopt(e, CURLOPT_POSTFIELDS, t.form.c_str());
        lib.easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
        lib.easy_setopt(e, CURLOPT_TIMEOUT_MS, timeoutMs);
        lib.easy_setopt(e, CURLOPT_CONNECTTIMEOUT_MS, timeoutMs);
        // TLS 1.2 at least, whatever the system's own settings allow.
        lib.easy_setopt(e, CURLOPT_SSLVERSION, static_cast<long>(CURL_SSLVERSION_TLSv1_2));
        // Every encoding libcurl can decode is asked for and decoded, also one sent unasked.
        lib.easy_setopt(e, CURLOPT_ACCEPT_ENCODING, "");
        lib.easy_setopt(e, CURLOPT_SSL_VERIFYPEER, 1L);
        lib.easy_setopt(e, CURLOPT_SSL_VERIFYHOST, 2L);
        if (!options.extraCaFile.empty()) {
            // A fresh store per connection, so the extra trust never leaks into a cached one.
            lib.easy_setopt(e, CURLOPT_CA_CACHE_TIMEOUT, 0L);
            lib.easy_setopt(e, CURLOPT_SSL_CTX_FUNCTION, &AddExtraTrust);
            lib.easy_setopt(e, CURLOPT_SSL_CTX_DATA, &options.extraCaFile);
        }
        lib.easy_setopt(e, CURLOPT_WRITEFUNCTION, &WriteBody);
        lib.easy_setopt(e, CURLOPT_WRITEDATA, &t);
        lib.easy_setopt(e, CURLOPT_ERRORBUFFER, t.errorText);
        lib.easy_setopt(e, CURLOPT_PRIVATE, &t);
        lib.multi_add_handle(multi, e);
    }

    void Finish(std::unique_ptr<Transfer> t, CURLcode result) {
        WebReply reply;
        long status = 0;
        lib.easy_getinfo(t->easy, CURLINFO_RESPONSE_CODE, &status);
        reply.status = status;
        if (t->tooLong) {
            reply.error = BodyTooLongError(t->maxBody);
        } else if (result != CURLE_OK) {
            reply.error =
                t->errorText[0] ? std::string(t->errorText) : std::string(lib.easy_strerror(result));
        } else {
            reply.ok = true;
            reply.body = std::move(t->body);
            // Only a 2xx status is an answer: a redirect's body is not one either.
            if (status < 200 || status >= 300) reply.error = "HTTP/1.1 " + std::to_string(status);
        }
        lib.multi_remove_handle(multi, t->easy);
        lib.easy_cleanup(t->easy);
        t->easy = nullptr;
        if (t->done) {
            if (!t->inEngine) {
                t->done(reply);
            } else if (auto queue = t->mainThread.lock()) {
                queue->Post([done = std::move(t->done), reply = std::move(reply)] { done(reply); });
            }
        }
        std::lock_guard<std::mutex> lock(mutex);
        --inFlight;
        idle.notify_all();
    }

    void Run() {
        std::vector<std::unique_ptr<Transfer>> running;
        while (true) {
            {
                std::lock_guard<std::mutex> lock(mutex);
                // Checked before the queue is emptied, so requests still waiting at shutdown are
                // never started.
                if (stopping) break;
                while (!incoming.empty()) {
                    running.push_back(std::move(incoming.front()));
                    incoming.pop_front();
                    Start(*running.back());
                }
            }
            int stillRunning = 0;
            lib.multi_perform(multi, &stillRunning);
            int left = 0;
            while (CURLMsg* msg = lib.multi_info_read(multi, &left)) {
                if (msg->msg != CURLMSG_DONE) continue;
                Transfer* raw = nullptr;
                lib.easy_getinfo(msg->easy_handle, CURLINFO_PRIVATE, &raw);
                // Copied out now, because the message is no longer valid once Finish removes the
                // handle.
                const CURLcode result = msg->data.result;
                for (auto it = running.begin(); it != running.end(); ++it) {
                    if (it->get() != raw) continue;
                    std::unique_ptr<Transfer> t = std::move(*it);
                    // Erasing invalidates the iterator, so the loop must be left after this match.
                    running.erase(it);
                    Finish(std::move(t), result);
                    break;
                }
            }
            // Sleeps until a socket is ready, a wake-up comes or a second passes. A wake-up sent
            // just before the call is remembered, so a request queued since the check above is not
            // left waiting.
            lib.multi_poll(multi, nullptr, 0, 1000, nullptr);
        }
        // Transfers cut off by the stop get no reply; their handles are released here, before the
        // destructor frees the multi handle.
        for (auto& t : running) {
            lib.multi_remove_handle(multi, t->easy);
            lib.easy_cleanup(t->easy);
        }
    }
};

CurlWebClient::CurlWebClient(WebClientOptions options) : options_(std::move(options)) {
    if (!(options_.timeoutSeconds > 0)) options_.timeoutSeconds = 30;
    if (!options_.extraCaFile.empty() && !ExtraTrustReadable(options_.extraCaFile))
        Debug::Log("Web client: extra certificate file " + options_.extraCaFile +
                   " cannot be read; every request fails until it can be read");
}

// Only looks, so waiting or counting does not load libcurl. The lock covers reading the pointer;
// the worker itself lives as long as the client.
CurlWebClient::Worker* CurlWebClient::RunningWorker() const {
    std::lock_guard<std::mutex> lock(startMutex_);
    return worker_.get();
}

CurlWebClient::Worker* CurlWebClient::StartWorker() {
    // Held across the start, so two threads posting their first requests share one worker.
    std::lock_guard<std::mutex> lock(startMutex_);
    if (!worker_ && !startFailed_) {
        if (const CurlLibrary* lib = Curl())
            worker_ = std::make_unique<Worker>(*lib, options_);
        else
            startFailed_ = true;
    }
    return worker_.get();
}

// Defined here because unique_ptr needs the complete Worker to delete it. The worker's destructor
// joins the thread, so this blocks while a callback runs there.
CurlWebClient::~CurlWebClient() = default;

void CurlWebClient::PostForm(const std::string& url,
                             const std::vector<std::pair<std::string, std::string>>& fields,
                             std::function<void(const WebReply&)> done) {
    auto t = std::make_unique<Transfer>();
    t->url = url;
    t->form = EncodeWebForm(fields);
    t->done = std::move(done);
    if (Engine::HasCurrent()) {
        t->inEngine = true;
        t->mainThread = Engine::Current().mainThreadQueue();
    }
    // The trust the settings ask for cannot be set up: the request would fail at its handshake, so
    // it is not sent and the reply says why.
    const bool noTrust = !options_.extraCaFile.empty() && !ExtraTrustReadable(options_.extraCaFile);
    Worker* worker = noTrust ? nullptr : StartWorker();
    if (!worker) {  // no libcurl, or no trust: the reply is a failure, handed on as any other
        WebReply reply;
        reply.error = noTrust ? ExtraTrustUnreadableError(options_.extraCaFile)
                              : "No web client (libcurl cannot be loaded)";
        if (!t->done) return;
        if (!t->inEngine) {
            t->done(reply);
        } else if (auto queue = t->mainThread.lock()) {
            queue->Post([done = std::move(t->done), reply = std::move(reply)] { done(reply); });
        }
        return;
    }
    {
        std::lock_guard<std::mutex> lock(worker->mutex);
        ++worker->inFlight;
        worker->incoming.push_back(std::move(t));
    }
    worker->lib.multi_wakeup(worker->multi);
}

// Returns false when the limit passes first: with a 30-second time-out that is 32 seconds. A
// callback on the worker thread should not call this, because its own transfer still counts and
// the wait could only run out.
bool CurlWebClient::WaitForReplies() {
    Worker* worker = RunningWorker();
    if (!worker) return true;  // nothing was ever sent
    // A transfer ends by its own time-out; the margin covers the hand-over after it.
    const auto limit = std::chrono::duration<double>(options_.timeoutSeconds + 2.0);
    std::unique_lock<std::mutex> lock(worker->mutex);
    return worker->idle.wait_for(lock, limit, [&] { return worker->inFlight == 0; });
}

// Counts requests still queued as well as those already started.
int CurlWebClient::InFlight() const {
    Worker* worker = RunningWorker();
    if (!worker) return 0;
    std::lock_guard<std::mutex> lock(worker->mutex);
    return worker->inFlight;
}

}  // namespace engine
