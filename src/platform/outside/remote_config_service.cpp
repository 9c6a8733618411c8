#include "platform/outside/remote_config_service.h"

#include <charconv>
#include <cstdint>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <set>

#include "platform/engine/files/atomic_file.h"
#include "platform/engine/files/bounded_file.h"
#include "platform/engine/objects/log.h"
#include "platform/engine/objects/statics.h"
#include "platform/engine/values/json_depth.h"

namespace engine {
namespace {

// The cache names the address it was fetched from by a digest, so a changed address is never
// answered from another server's values, and the address itself (which may hold a key) is not
// written to disk.
std::string Digest(std::string_view text) {
    // Each byte is mixed in with an exclusive or and a multiplication that wraps at 64 bits. The
    // byte must be unsigned: a sign-extended one would flip the high bits too and change the
    // digest.
    std::uint64_t h = 14695981039346656037ull;
    for (unsigned char c : text) {
        h ^= c;
        h *= 1099511628211ull;
    }
    static constexpr char HEX[] = "0123456789abcdef";
    std::string out(16, '0');
    // Fills from the last digit backwards, lowest four bits first, so leading zeros stay: 0x1f
    // gives fourteen zeros and then "1f".
    for (int i = 15; i >= 0; --i, h >>= 4) out[static_cast<std::size_t>(i)] = HEX[h & 0xf];
    return out;
}

long long UnixSeconds(std::chrono::system_clock::time_point t) {
    return std::chrono::duration_cast<std::chrono::seconds>(t.time_since_epoch()).count();
}

std::string TextOf(const RemoteDefault& value) {
    if (const auto* number = std::get_if<long long>(&value)) return std::to_string(*number);
    return std::get<std::string>(value);
}

// The bad values already warned about, by key: a value read at every interstitial request would
// otherwise repeat its line all through the run.
std::mutex warnedMutex;
Resettable<std::set<std::pair<std::string, std::string>>> warnedValues;

std::string Shortened(std::string_view text) {
    // Counted in bytes: a text of 40 is kept whole, one of 41 becomes its first 40 and three dots.
    constexpr std::size_t MAX = 40;
    if (text.size() <= MAX) return std::string(text);
    return std::string(text.substr(0, MAX)) + "...";
}

}  // namespace

std::string_view ToString(FetchStatus status) {
    switch (status) {
        case FetchStatus::NoFetchYet:
            return "no fetch yet";
        case FetchStatus::Pending:
            return "pending";
        case FetchStatus::Success:
            return "success";
        case FetchStatus::Failure:
            return "failure";
    }
    return "unknown";
}

RemoteConfigService::RemoteConfigService(Options options)
    : options_(std::move(options)), worker_("Remote configuration") {}

RemoteConfigService::~RemoteConfigService() {
    // Abort comes before Stop because Stop joins the worker, which would otherwise sit out the
    // running request up to its timeout.
    client_.Abort();
    worker_.Stop();
}

void RemoteConfigService::SetDefaults(const std::vector<std::pair<std::string, RemoteDefault>>& defaults) {
    Values values;
    // Built before the lock is taken to keep the locked part short. When a key is listed twice,
    // the later entry wins.
    for (const auto& [key, value] : defaults) values[key] = TextOf(value);
    std::lock_guard lock(mutex_);
    defaults_ = std::move(values);
}

void RemoteConfigService::SetDeveloperMode(bool on) {
    std::lock_guard lock(mutex_);
    developerMode_ = on;
}

void RemoteConfigService::FetchAsync(std::chrono::seconds cacheExpiration, std::function<void()> completion) {
    {
        std::lock_guard lock(mutex_);
        status_ = FetchStatus::Pending;
        // Counted before the task is posted, since the worker may reach the matching decrement in
        // Finish before Post has returned.
        ++fetchesRunning_;
    }
    worker_.Post([this, cacheExpiration, completion = std::move(completion)] {
        FetchResult result;
        try {
            result = Fetch(cacheExpiration);
        } catch (const std::exception& e) {
            // An exception becomes an ordinary failed fetch, so Finish still lowers the count and
            // the completion still runs.
            result = FetchResult{};
            result.failureReason = e.what();
        }
        if (result.aborted) return;  // shutting down: nobody waits any more
        // Finish goes first so the completion sees the final outcome and can activate the values.
        // It has released the mutex by then, so the completion may call back into this service.
        Finish(std::move(result));
        if (completion) completion();
    });
}

FetchStatus RemoteConfigService::LastFetchStatus() const {
    std::lock_guard lock(mutex_);
    return status_;
}

std::string RemoteConfigService::LastFailureReason() const {
    std::lock_guard lock(mutex_);
    return failureReason_;
}

bool RemoteConfigService::ActivateFetched() {
    std::lock_guard lock(mutex_);
    if (!fetchedNotActivated_) return false;
    // Replaces the whole set rather than merging: a key that was active but is absent from the new
    // answer falls back to its default.
    active_ = fetched_;
    fetchedNotActivated_ = false;
    return true;
}

std::string RemoteConfigService::GetString(std::string_view key) const {
    std::lock_guard lock(mutex_);
    // A key that is present with an empty text still counts as found, so it hides the default.
    if (auto it = active_.find(key); it != active_.end()) return it->second;
    if (auto it = defaults_.find(key); it != defaults_.end()) return it->second;
    return {};
}

int RemoteConfigService::ParseInt(std::string_view key, std::string_view text, int fallback) {
    int value = 0;
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, value);
    if (!text.empty() && error == std::errc() && stop == end) return value;
    {
        std::lock_guard lock(warnedMutex);
        if (!warnedValues.value.emplace(std::string(key), std::string(text)).second) return fallback;
    }
    Log::Warning("Remote value \"" + std::string(key) + "\" is not an integer (\"" + Shortened(text) +
                 "\"); using " + std::to_string(fallback));
    return fallback;
}

std::string RemoteConfigService::CachePath() const {
    return (std::filesystem::path(options_.dataDirectory) / CACHE_FILE_NAME).string();
}

RemoteConfigService::FetchResult RemoteConfigService::Fetch(std::chrono::seconds cacheExpiration) {
    FetchResult result;
    if (options_.url.empty()) {
        result.failureReason = "no remote configuration address is set";
        return result;
    }
    const auto now = options_.now ? options_.now() : std::chrono::system_clock::now();
    bool developerMode;
    {
        std::lock_guard lock(mutex_);
        developerMode = developerMode_;
    }
    if (!developerMode && AnswerFromCache(cacheExpiration, now, result.values)) {
        result.succeeded = true;
        return result;
    }

    HttpRequest request;
    request.url = options_.url;
    request.headers = {{"Accept", "application/json"}};
    request.timeout = options_.timeout;
    request.maxResponseBytes = options_.maxResponseBytes;
    const HttpResponse response = client_.Perform(request);
    if (response.outcome == HttpResponse::Outcome::Aborted) {
        result.aborted = true;
        return result;
    }
    if (!response.Succeeded()) {
        result.failureReason = response.Describe();
        return result;
    }
    if (const auto deep = JsonTooDeep(response.body)) {
        result.failureReason = "the answer is " + *deep;
        return result;
    }
    const nlohmann::json answer = nlohmann::json::parse(response.body, nullptr, false);
    if (!answer.is_object()) {
        result.failureReason =
            answer.is_discarded() ? "the answer is not JSON" : "the answer is not a JSON object";
        return result;
    }
    for (const auto& [key, value] : answer.items())
        result.values[key] = value.is_string() ? value.get<std::string>() : value.dump();
    SaveCache(result.values, now);
    result.succeeded = true;
    return result;
}

void RemoteConfigService::Finish(FetchResult result) {
    if (!result.succeeded)
        Log::Warning("Remote configuration: the fetch from " + HttpClient::Redacted(options_.url) +
                     " failed (" + result.failureReason + "); the values in use stay");
    // On failure fetched_ and its flag are left alone, so an earlier success not yet activated can
    // still be activated.
    std::lock_guard lock(mutex_);
    if (result.succeeded) {
        fetched_ = std::move(result.values);
        fetchedNotActivated_ = true;
        failureReason_.clear();
    } else {
        failureReason_ = result.failureReason;
    }
    const FetchStatus outcome = result.succeeded ? FetchStatus::Success : FetchStatus::Failure;
    // With two fetches queued, the first to finish takes the count from 2 to 1 and the status
    // stays Pending; the second takes it to 0 and its outcome shows.
    status_ = --fetchesRunning_ > 0 ? FetchStatus::Pending : outcome;
}

// The cache file: {"source": <digest of the address>, "fetchTime": <unix seconds>, "values": {...}}.
bool RemoteConfigService::AnswerFromCache(std::chrono::seconds cacheExpiration,
                                          std::chrono::system_clock::time_point now, Values& values) const {
    const std::optional<std::string> text = ReadCache();
    if (!text) return false;
    if (const auto deep = JsonTooDeep(*text)) {
        Log::Warning("Remote configuration: ignoring the cache " + CachePath() + ", which is " + *deep);
        return false;
    }
    const nlohmann::json cache = nlohmann::json::parse(*text, nullptr, false);
    const auto source = cache.is_object() ? cache.find("source") : cache.end();
    const auto fetchTime = cache.is_object() ? cache.find("fetchTime") : cache.end();
    const auto stored = cache.is_object() ? cache.find("values") : cache.end();
    bool wellFormed = cache.is_object() && source != cache.end() && source->is_string() &&
                      fetchTime != cache.end() && fetchTime->is_number_integer() && stored != cache.end() &&
                      stored->is_object();
    if (wellFormed)
        for (const auto& [key, value] : stored->items()) wellFormed = wellFormed && value.is_string();
    if (!wellFormed) {
        Log::Warning("Remote configuration: ignoring the unreadable cache " + CachePath());
        return false;
    }
    if (source->get<std::string>() != Digest(options_.url)) return false;
    // A fetch time in the future (the clock was set back) is not trusted to be fresh, nor one before
    // 1970, which no clock of this service wrote (and whose age would not fit in the arithmetic).
    const long long fetched = fetchTime->get<long long>();
    const long long nowSeconds = UnixSeconds(now);
    if (fetched < 0 || fetched > nowSeconds || nowSeconds - fetched >= cacheExpiration.count()) return false;
    for (const auto& [key, value] : stored->items()) values[key] = value.get<std::string>();
    return true;
}

// A good answer is at most maxResponseBytes, and the cache holds it with its strings escaped once more;
// a file far larger is no cache this service wrote.
std::optional<std::string> RemoteConfigService::ReadCache() const {
    const BoundedFile::Result read = BoundedFile::Read(CachePath(), 4 * options_.maxResponseBytes + 4096);
    if (read.ok()) return read.contents;
    if (read.status != BoundedFile::Status::Missing)
        Log::Warning("Remote configuration: ignoring the cache " + CachePath() + ": the file is " +
                     read.error);
    return std::nullopt;
}

void RemoteConfigService::SaveCache(const Values& values,
                                    std::chrono::system_clock::time_point fetchTime) const {
    nlohmann::json cache = {{"source", Digest(options_.url)},
                            {"fetchTime", UnixSeconds(fetchTime)},
                            {"values", nlohmann::json::object()}};
    for (const auto& [key, value] : values) cache["values"][key] = value;
    std::string why;
    if (!WriteFileAtomically(CachePath(), cache.dump(), &why))
        Log::Warning("Remote configuration: could not write the cache " + CachePath() + ": " + why);
}

}  // namespace engine
