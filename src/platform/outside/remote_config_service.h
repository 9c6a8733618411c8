#pragma once
// The remote configuration service: values by key that a server may change without a new build.
//
// The server's answer to a GET of the service's address is one JSON object whose members are the
// values; a member that is not a string is taken in its JSON text form (30 reads "30", {"a":1} reads
// "{\"a\":1}"). A successful fetch is kept in the data folder with its time, and a later fetch that
// finds it younger than its cache expiration answers from it without asking the server. Fetched values
// are only answered once activated; until then (and for keys they do not hold) the registered defaults
// are answered. Nothing a server sends can stop the game: an address that is down, slow, huge or
// garbled makes the fetch fail with one log line, and the values in use stay as they were.
//
// Every operation is safe from any thread. Fetches run on the service's own worker thread, one at a
// time, and their completions are called there.
#include <chrono>
#include <cstddef>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "platform/net/http_client.h"
#include "platform/outside/worker_thread.h"

namespace engine {

enum class FetchStatus { NoFetchYet, Pending, Success, Failure };
std::string_view ToString(FetchStatus status);

// A default is an integer or a text; it is answered in its text form.
using RemoteDefault = std::variant<long long, std::string>;

class RemoteConfigService {
  public:
    using Clock = std::function<std::chrono::system_clock::time_point()>;

    struct Options {
        std::string url;            // empty: every fetch fails at once
        std::string dataDirectory;  // where the cache file is kept
        std::chrono::milliseconds timeout{10000};
        std::size_t maxResponseBytes = 1024 * 1024;
        Clock now;  // the system clock when empty
    };

    static constexpr std::string_view CACHE_FILE_NAME = "remote_config_cache.json";

    explicit RemoteConfigService(Options options);
    // Cuts a running fetch short (its completion is then never called) and joins the worker.
    ~RemoteConfigService();
    RemoteConfigService(const RemoteConfigService&) = delete;
    RemoteConfigService& operator=(const RemoteConfigService&) = delete;

    // Replaces the defaults.
    void SetDefaults(const std::vector<std::pair<std::string, RemoteDefault>>& defaults);
    // Developer mode fetches from the server every time, whatever the cache holds.
    void SetDeveloperMode(bool on);

    // Fetches on the worker thread; `completion` runs there once the fetch has succeeded or failed.
    // LastFetchStatus is Pending from this call until then.
    void FetchAsync(std::chrono::seconds cacheExpiration, std::function<void()> completion);
    FetchStatus LastFetchStatus() const;
    std::string LastFailureReason() const;  // why the last fetch failed; empty otherwise

    // Makes the values of the last successful fetch the answered ones. False when there was nothing
    // new to activate.
    bool ActivateFetched();
    // The active value, else the default, else an empty text.
    std::string GetString(std::string_view key) const;

    // `text` as an int when it is exactly a decimal integer in range; otherwise `fallback`, with a
    // warning naming the key, once per run for each key and text. For callers that read integer
    // values, as often as they need them.
    static int ParseInt(std::string_view key, std::string_view text, int fallback);

  private:
    using Values = std::map<std::string, std::string, std::less<>>;

    struct FetchResult {
        bool succeeded = false;
        bool aborted = false;
        Values values;
        std::string failureReason;
    };

    FetchResult Fetch(std::chrono::seconds cacheExpiration);
    void Finish(FetchResult result);
    bool AnswerFromCache(std::chrono::seconds cacheExpiration, std::chrono::system_clock::time_point now,
                         Values& values) const;
    std::optional<std::string> ReadCache() const;
    void SaveCache(const Values& values, std::chrono::system_clock::time_point fetchTime) const;
    std::string CachePath() const;

    const Options options_;
    mutable std::mutex mutex_;
    Values defaults_;
    Values fetched_;
    Values active_;
    bool fetchedNotActivated_ = false;
    bool developerMode_ = false;
    FetchStatus status_ = FetchStatus::NoFetchYet;
    std::string failureReason_;
    int fetchesRunning_ = 0;

    HttpClient client_;    // used on the worker thread only (Abort from anywhere)
    WorkerThread worker_;  // last: stopped first
};

}  // namespace engine
