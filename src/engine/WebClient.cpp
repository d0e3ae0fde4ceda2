#include "engine/WebClient.h"

#include <curl/curl.h>
#include <openssl/ssl.h>
#include <openssl/x509.h>

#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <fstream>
#include <mutex>
#include <thread>

#include "engine/Engine.h"
#include "engine/Log.h"

namespace engine {

namespace {

void GlobalInitOnce() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// One request from the moment it is posted until its reply is handed on.
struct Transfer {
    std::string url;
    std::string form;
    std::function<void(const WebReply&)> done;
    std::weak_ptr<MainThreadQueue> mainThread;  // empty outside an engine
    bool inEngine = false;
    CURL* easy = nullptr;
    std::string body;
    std::size_t maxBody = 0;
    bool tooLong = false;
    char errorText[CURL_ERROR_SIZE] = {};
};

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
CURLcode AddExtraTrust(CURL*, void* sslCtx, void* user) {
    const auto* path = static_cast<const std::string*>(user);
    X509_STORE* store = SSL_CTX_get_cert_store(static_cast<SSL_CTX*>(sslCtx));
    if (!store || X509_STORE_load_file(store, path->c_str()) != 1) return CURLE_SSL_CACERT_BADFILE;
    return CURLE_OK;
}

}  // namespace

struct CurlWebClient::Worker {
    WebClientOptions options;
    CURLM* multi = nullptr;
    std::thread thread;
    mutable std::mutex mutex;
    std::condition_variable idle;
    std::deque<std::unique_ptr<Transfer>> incoming;
    int inFlight = 0;  // posted and not yet handed on
    bool stopping = false;

    explicit Worker(WebClientOptions o) : options(std::move(o)) {
        GlobalInitOnce();
        multi = curl_multi_init();
        thread = std::thread([this] { Run(); });
    }

    ~Worker() {
        {
            std::lock_guard<std::mutex> lock(mutex);
            stopping = true;
        }
        curl_multi_wakeup(multi);
        thread.join();
        curl_multi_cleanup(multi);
    }

    void Start(Transfer& t) {
        CURL* e = curl_easy_init();
        t.easy = e;
        t.maxBody = options.maxBodyBytes;
        const long timeoutMs = static_cast<long>(std::llround(options.timeoutSeconds * 1000.0));
        curl_easy_setopt(e, CURLOPT_URL, t.url.c_str());
        curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https");
        curl_easy_setopt(e, CURLOPT_POST, 1L);
        curl_easy_setopt(e, CURLOPT_POSTFIELDSIZE, static_cast<long>(t.form.size()));
        curl_easy_setopt(e, CURLOPT_POSTFIELDS, t.form.c_str());
        curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
        curl_easy_setopt(e, CURLOPT_TIMEOUT_MS, timeoutMs);
        curl_easy_setopt(e, CURLOPT_CONNECTTIMEOUT_MS, timeoutMs);
        curl_easy_setopt(e, CURLOPT_SSL_VERIFYPEER, 1L);
        curl_easy_setopt(e, CURLOPT_SSL_VERIFYHOST, 2L);
        if (!options.extraCaFile.empty()) {
            // A fresh store per connection, so the extra trust never leaks into a cached one.
            curl_easy_setopt(e, CURLOPT_CA_CACHE_TIMEOUT, 0L);
            curl_easy_setopt(e, CURLOPT_SSL_CTX_FUNCTION, &AddExtraTrust);
            curl_easy_setopt(e, CURLOPT_SSL_CTX_DATA, &options.extraCaFile);
        }
        curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, &WriteBody);
        curl_easy_setopt(e, CURLOPT_WRITEDATA, &t);
        curl_easy_setopt(e, CURLOPT_ERRORBUFFER, t.errorText);
        curl_easy_setopt(e, CURLOPT_PRIVATE, &t);
        curl_multi_add_handle(multi, e);
    }

    void Finish(std::unique_ptr<Transfer> t, CURLcode result) {
        WebReply reply;
        long status = 0;
        curl_easy_getinfo(t->easy, CURLINFO_RESPONSE_CODE, &status);
        reply.status = status;
        if (t->tooLong) {
            reply.error = BodyTooLongError(t->maxBody);
        } else if (result != CURLE_OK) {
            reply.error =
                t->errorText[0] ? std::string(t->errorText) : std::string(curl_easy_strerror(result));
        } else {
            reply.ok = true;
            reply.body = std::move(t->body);
            if (status >= 400) reply.error = "HTTP/1.1 " + std::to_string(status);
        }
        curl_multi_remove_handle(multi, t->easy);
        curl_easy_cleanup(t->easy);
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
                if (stopping) break;
                while (!incoming.empty()) {
                    running.push_back(std::move(incoming.front()));
                    incoming.pop_front();
                    Start(*running.back());
                }
            }
            int stillRunning = 0;
            curl_multi_perform(multi, &stillRunning);
            int left = 0;
            while (CURLMsg* msg = curl_multi_info_read(multi, &left)) {
                if (msg->msg != CURLMSG_DONE) continue;
                Transfer* raw = nullptr;
                curl_easy_getinfo(msg->easy_handle, CURLINFO_PRIVATE, &raw);
                const CURLcode result = msg->data.result;
                for (auto it = running.begin(); it != running.end(); ++it) {
                    if (it->get() != raw) continue;
                    std::unique_ptr<Transfer> t = std::move(*it);
                    running.erase(it);
                    Finish(std::move(t), result);
                    break;
                }
            }
            curl_multi_poll(multi, nullptr, 0, 1000, nullptr);
        }
        for (auto& t : running) {
            curl_multi_remove_handle(multi, t->easy);
            curl_easy_cleanup(t->easy);
        }
    }
};

CurlWebClient::CurlWebClient(WebClientOptions options) : options_(std::move(options)) {
    if (!(options_.timeoutSeconds > 0)) options_.timeoutSeconds = 30;
    if (!options_.extraCaFile.empty() && !std::ifstream(options_.extraCaFile).good())
        Debug::Log("Web client: extra certificate file " + options_.extraCaFile +
                   " cannot be read; only the system's certificates are trusted");
    worker_ = std::make_unique<Worker>(options_);
}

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
    {
        std::lock_guard<std::mutex> lock(worker_->mutex);
        ++worker_->inFlight;
        worker_->incoming.push_back(std::move(t));
    }
    curl_multi_wakeup(worker_->multi);
}

bool CurlWebClient::WaitForReplies() {
    // A transfer ends by its own time-out; the margin covers the hand-over after it.
    const auto limit = std::chrono::duration<double>(options_.timeoutSeconds + 2.0);
    std::unique_lock<std::mutex> lock(worker_->mutex);
    return worker_->idle.wait_for(lock, limit, [&] { return worker_->inFlight == 0; });
}

int CurlWebClient::InFlight() const {
    std::lock_guard<std::mutex> lock(worker_->mutex);
    return worker_->inFlight;
}

}  // namespace engine
