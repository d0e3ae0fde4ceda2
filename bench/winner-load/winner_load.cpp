// Load harness for the winner service: a fixed number of requests with a fixed number in flight,
// sent through the game's own web client; prints throughput and latency percentiles.
//
//   vozi-winner-load --url https://127.0.0.1:PORT --ca cert.pem [--requests 20000] [--concurrency 64]
//
// bench/winner-load/run.sh makes a certificate, starts the service and runs this against it.
#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <mutex>
#include <string>
#include <vector>

#include "engine/WebClient.h"

int main(int argc, char** argv) {
    std::string url, ca;
    int requests = 20000, concurrency = 64;
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string a = argv[i], v = argv[i + 1];
        if (a == "--url")
            url = v;
        else if (a == "--ca")
            ca = v;
        else if (a == "--requests")
            requests = std::max(1, std::stoi(v));
        else if (a == "--concurrency")
            concurrency = std::max(1, std::stoi(v));
    }
    if (url.empty()) {
        std::fprintf(stderr,
                     "usage: vozi-winner-load --url URL [--ca FILE] [--requests N] [--concurrency N]\n");
        return 2;
    }
    // The path begins with a slash, so --url takes the scheme, host and port without a trailing
    // one.
    url += "/dev/free_gift/ruzivo_get_winner";
    engine::CurlWebClient client(engine::WebClientOptions{30, ca, 64 * 1024});

    using Clock = std::chrono::steady_clock;
    // Guards the latencies and the three counters, which both the main thread and the reply
    // callbacks use.
    std::mutex mutex;
    std::condition_variable finished;
    std::vector<double> latencies;
    latencies.reserve(requests);
    int sent = 0, done = 0, errors = 0;
    // Held in a std::function so the reply callback can call it again: each reply starts the next
    // request, which keeps the number in flight steady until all are sent.
    std::function<void()> sendOne = [&] {
        // Called with `mutex` held; the reply comes on the client's worker thread.
        const int n = sent++;
        // Varies the form with n. Days run from 01 to 28: n = 8 gives "09" and n = 9 gives "10".
        // Odd requests ask for the hour, even ones for the day.
        const std::vector<std::pair<std::string, std::string>> form{
            {"date", "2021-03-" + std::string(n % 28 < 9 ? "0" : "") + std::to_string(n % 28 + 1)},
            {"hour", std::to_string(n % 24)},
            {"type", n % 2 ? "hour" : "day"}};
        // Copied into the callback because this local is gone when the reply arrives; the rest is
        // captured by reference and lives in main.
        const auto start = Clock::now();
        client.PostForm(url, form, [&, start](const engine::WebReply& r) {
            // Measured before taking the lock, so waiting for other callbacks does not count as
            // latency.
            const double ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
            std::lock_guard<std::mutex> lock(mutex);
            latencies.push_back(ms);
            if (!r.ok || r.status != 200 || r.body.find("\"winner_id\"") == std::string::npos) {
                // Counts every error but prints only the first five.
                if (errors++ < 5)
                    std::fprintf(stderr, "error: %ld %s %s\n", r.status, r.error.c_str(), r.body.c_str());
            }
            if (++done == requests) finished.notify_all();
            if (sent < requests) sendOne();
        });
    };
    const auto start = Clock::now();
    {
        // sendOne needs the lock, and holding it through the loop keeps replies from changing sent
        // meanwhile. The wait then releases it so callbacks can proceed.
        std::unique_lock<std::mutex> lock(mutex);
        for (int i = 0; i < std::min(concurrency, requests); ++i) sendOne();
        finished.wait(lock, [&] { return done == requests; });
    }
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    std::sort(latencies.begin(), latencies.end());
    auto pct = [&](double p) {
        // With 20000 replies p99 is index 19800; the limit keeps p = 1 inside the vector. At least
        // one request is made, so it is never empty here.
        return latencies[std::min(latencies.size() - 1, static_cast<size_t>(p * latencies.size()))];
    };
    std::printf("requests %d, in flight %d, errors %d\n", requests, concurrency, errors);
    std::printf("throughput %.0f requests/s over %.2f s\n", requests / seconds, seconds);
    std::printf("latency ms: p50 %.2f, p90 %.2f, p99 %.2f, max %.2f\n", pct(0.5), pct(0.9), pct(0.99),
                latencies.back());
    return errors == 0 ? 0 : 1;
}
