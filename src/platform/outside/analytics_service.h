#pragma once
// The analytics service: events go to a collector over HTTP, in batches, from the service's own
// worker thread. Each batch is one POST of
//   {"events": [{"name": "...", "parameters": {"k": "v"}, "time": <unix seconds>}, ...]}
// (Content-Type: application/json), oldest event first. A 2xx answer takes the batch off the queue. A
// collector that is down, slow or answers 5xx, 408 or 429 gets the same batch again later, after a
// delay that doubles up to a limit; any other answer refuses the batch, which is dropped with one log
// line, so one bad event cannot block every later one. A redirect is never followed (it would turn the
// POST into a GET that loses the batch): a 3xx keeps the batch for later, as an outage does. What is
// still unsent when the service shuts down is kept in the data folder as JSON lines and read on the
// worker by the next run, which sends those first; an event with an absurd name or size is dropped
// with one log line, there and when it is logged, so it cannot be sent again run after run.
//
// Without an address nothing is collected. While collection is disabled (the start), logged events
// are dropped; events kept from an earlier run wait until it is enabled. Every operation is safe from
// any thread.
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "platform/net/http_client.h"
#include "platform/outside/analytics_event.h"
#include "platform/outside/worker_thread.h"

namespace engine {

class AnalyticsService {
  public:
    using Clock = std::function<std::chrono::system_clock::time_point()>;

    struct Options {
        std::string url;            // the collector; empty: nothing is collected
        std::string dataDirectory;  // where unsent events are kept between runs
        std::size_t batchSize = 20;
        // How long an event waits for others to share its POST; a full batch goes at once.
        std::chrono::milliseconds batchDelay{2000};
        std::chrono::milliseconds firstRetryDelay{5000};
        std::chrono::milliseconds maxRetryDelay{300000};
        std::chrono::milliseconds timeout{10000};
        // Beyond this many unsent events the oldest are dropped, so a collector that stays away for
        // weeks cannot fill the memory or the disk.
        std::size_t maxUnsentEvents = 10000;
        // A kept file larger than this is not read (its events are dropped): ten thousand events of
        // the game's size take about a megabyte.
        std::size_t maxUnsentFileBytes = 16 * 1024 * 1024;
        Clock now;  // event times; the system clock when empty
    };

    static constexpr std::string_view UNSENT_FILE_NAME = "analytics_unsent.jsonl";

    explicit AnalyticsService(Options options);
    ~AnalyticsService();  // Shutdown()
    AnalyticsService(const AnalyticsService&) = delete;
    AnalyticsService& operator=(const AnalyticsService&) = delete;

    void SetCollectionEnabled(bool enabled);
    bool CollectionEnabled() const;

    void LogEvent(std::string_view name, std::vector<AnalyticsParameter> parameters = {});
    // Sends what is queued now instead of after the batch delay (a retry delay still applies).
    void Flush();
    std::size_t UnsentCount() const;
    // Writes the unsent events to the data folder now (the app going to the background may never come
    // back); shutting down does it too.
    void SaveUnsent();
    // Cuts a running POST short, joins the worker and keeps what is unsent. Later events are dropped.
    void Shutdown();

  private:
    struct Queued {
        AnalyticsEvent event;
        std::uint64_t sequence;
        std::chrono::steady_clock::time_point queuedAt;
    };

    void Run();
    void Enqueue(AnalyticsEvent event);  // mutex_ held
    void DropBeyondLimit();              // mutex_ held
    void LoadUnsentLocked();             // fileMutex_ held
    void SaveUnsentLocked();             // fileMutex_ held
    std::string UnsentPath() const;

    const Options options_;
    mutable std::mutex fileMutex_;  // taken before mutex_
    mutable std::mutex mutex_;
    std::deque<Queued> queue_;
    std::uint64_t nextSequence_ = 1;
    std::uint64_t flushThrough_ = 0;  // events up to this sequence go without waiting for company
    bool enabled_ = false;
    bool shutDown_ = false;
    bool droppingOldest_ = false;
    bool fileHoldsEvents_ = false;  // fileMutex_
    bool unsentLoaded_ = false;     // fileMutex_
    std::chrono::steady_clock::time_point retryAt_{};
    std::chrono::milliseconds retryDelay_{0};

    HttpClient client_;    // the worker's (Abort from anywhere)
    WorkerThread worker_;  // last: stopped first
};

}  // namespace engine
