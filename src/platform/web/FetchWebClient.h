#pragma once
// The page's web client: the browser's fetch() carries the form POSTs that libcurl carries in the
// window, with the same bounds (the time-out setting, the 64 KiB reply cap), https only, and the
// same kinds of failure (a transport error, or an HTTP error status with its body).
//
// The request is one the browser sends across origins without asking first: a POST of an
// url-encoded form with no header of our own, no cookies and no referrer. The service has to allow
// the page's origin in its reply, or the browser keeps the reply from the page (a transport error).
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "engine/Services.h"
#include "engine/WebClientOptions.h"

namespace vozi::platform {

class FetchWebClient : public engine::IWebClient {
public:
    explicit FetchWebClient(engine::WebClientOptions options = {});

    // `done` runs on the engine's main thread at the start of a frame after the reply came (the
    // browser's callbacks come between frames); outside an engine, as the reply comes.
    void PostForm(const std::string& url, const std::vector<std::pair<std::string, std::string>>& fields,
                  std::function<void(const engine::WebReply&)> done) override;

    const engine::WebClientOptions& options() const { return options_; }

private:
    engine::WebClientOptions options_;
};

}  // namespace vozi::platform
