#pragma once
// Plain HTTP for the outside services: one blocking GET or POST at a time, made on a worker thread.
// Only http and https addresses are accepted, also for the redirects a GET follows; an https address
// is only ever redirected to another https one. A POST follows no redirect: its 3xx is its answer. Every
// transfer has a time limit and a cap on the size of the answer, so a stalled or flooding peer can neither
// hang the caller nor fill its memory. The transfer library stays behind this header.
#include <atomic>
#include <chrono>
#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace engine {

struct HttpRequest {
    enum class Method { Get, Post };

    Method method = Method::Get;
    std::string url;
    std::string body;                                          // sent with a POST
    std::vector<std::pair<std::string, std::string>> headers;  // name, value
    std::chrono::milliseconds timeout{10000};                  // the whole transfer, connecting included
    std::size_t maxResponseBytes = 1024 * 1024;
};

struct HttpResponse {
    enum class Outcome {
        Completed,   // an answer arrived whole; see status
        InvalidUrl,  // not an http or https address: nothing was sent
        CouldNotConnect,
        TimedOut,
        TooLarge,  // the answer was longer than maxResponseBytes; body is empty, status as it came
        Aborted,   // Abort() was called
        Failed,    // anything else: a garbled answer, a broken connection, a refused redirect
    };

    Outcome outcome = Outcome::Failed;
    long status = 0;  // the HTTP status of a completed or too large transfer
    std::string body;
    std::string error;  // what went wrong, for the log; empty when completed

    // A completed transfer with a 2xx status.
    bool Succeeded() const { return outcome == Outcome::Completed && status >= 200 && status < 300; }
    // One line for the log: "HTTP 500", "timed out after 10000 ms", ...
    std::string Describe() const;
};

class HttpClient {
  public:
    HttpClient();
    ~HttpClient();
    HttpClient(const HttpClient&) = delete;
    HttpClient& operator=(const HttpClient&) = delete;

    // Blocks until the transfer ends. One transfer at a time per client; call it from one thread.
    HttpResponse Perform(const HttpRequest& request);

    // Safe from any thread: the running transfer ends at once with Aborted, and so does every later
    // one. A service calls it when it shuts down, so quitting never waits on a stalled peer.
    void Abort() noexcept;
    bool Aborted() const noexcept { return aborted_.load(); }

    // http:// or https:// (any case) followed by a host.
    static bool IsAcceptedUrl(std::string_view url);
    // The address without what may carry a secret (user name, password, query, fragment), for logs.
    static std::string Redacted(std::string_view url);

  private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
    std::atomic<bool> aborted_{false};
};

}  // namespace engine
