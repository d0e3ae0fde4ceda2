#pragma once
// The web client over libcurl: form POSTs on one worker thread, replies handed to the main thread.
// libcurl is loaded and the thread started at the first request.
// Certificates are always verified (peer and host name); an extra certificate file can be trusted
// on top of the system's, for a private service and for tests. Every transfer is bounded in time
// and in the size of its reply.
#include <cstddef>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "engine/Services.h"
#include "engine/WebClientOptions.h"

namespace engine {

class CurlWebClient : public IWebClient {
public:
    explicit CurlWebClient(WebClientOptions options = {});
    ~CurlWebClient() override;  // cancels what is still in flight; its replies never come
    CurlWebClient(const CurlWebClient&) = delete;
    CurlWebClient& operator=(const CurlWebClient&) = delete;

    // Inside a running engine `done` runs on its main thread at the start of a frame; outside one,
    // on the client's worker thread.
    void PostForm(const std::string& url, const std::vector<std::pair<std::string, std::string>>& fields,
                  std::function<void(const WebReply&)> done) override;
    bool WaitForReplies() override;

    const WebClientOptions& options() const { return options_; }
    int InFlight() const;

    // "a=1&b=x+y": fields in their order, as an ordinary url-encoded form.
    static std::string EncodeForm(const std::vector<std::pair<std::string, std::string>>& fields) {
        return EncodeWebForm(fields);
    }

private:
    struct Worker;
    // The worker thread, and libcurl under it, start with the first request; null before that and
    // when libcurl cannot be loaded.
    Worker* StartWorker();
    Worker* RunningWorker() const;
    WebClientOptions options_;
    mutable std::mutex startMutex_;
    bool startFailed_ = false;
    std::unique_ptr<Worker> worker_;
};

}  // namespace engine
