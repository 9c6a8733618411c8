#include "platform/outside/analytics_service.h"

#include <algorithm>
#include <filesystem>
#include <sstream>
#include <system_error>

#include "platform/engine/json_depth.h"
#include "platform/engine/log.h"
#include "platform/outside/atomic_file.h"

namespace engine {
namespace {

using Steady = std::chrono::steady_clock;

// Worth sending again later: the collector may be back, or less busy, then.
bool IsPassing(const HttpResponse& response) {
    if (response.outcome != HttpResponse::Outcome::Completed) return true;
    return response.status >= 500 || response.status == 408 || response.status == 429;
}

}  // namespace

AnalyticsService::AnalyticsService(Options options) : options_(std::move(options)), worker_("Analytics") {
    if (!options_.url.empty()) {
        std::size_t unreadable = 0;
        if (const std::optional<std::string> text = ReadWholeFile(UnsentPath())) {
            std::istringstream lines(*text);
            std::lock_guard lock(mutex_);
            for (std::string line; std::getline(lines, line);) {
                if (line.empty()) continue;
                const auto event =
                    JsonTooDeep(line)
                        ? std::nullopt
                        : AnalyticsEvent::FromJson(nlohmann::ordered_json::parse(line, nullptr, false));
                if (!event) {
                    ++unreadable;
                    continue;
                }
                Enqueue(*event);
            }
            fileHoldsEvents_ = !queue_.empty();
        }
        if (unreadable > 0)
            Log::Warning("Analytics: skipped " + std::to_string(unreadable) + " unreadable line(s) of " +
                         UnsentPath());
    }
    worker_.Post([this] { Run(); });
}

AnalyticsService::~AnalyticsService() {
    Shutdown();
}

std::string AnalyticsService::UnsentPath() const {
    return (std::filesystem::path(options_.dataDirectory) / UNSENT_FILE_NAME).string();
}

void AnalyticsService::SetCollectionEnabled(bool enabled) {
    {
        std::lock_guard lock(mutex_);
        enabled_ = enabled;
    }
    worker_.Wake();
}

bool AnalyticsService::CollectionEnabled() const {
    std::lock_guard lock(mutex_);
    return enabled_;
}

void AnalyticsService::LogEvent(std::string_view name, std::vector<AnalyticsParameter> parameters) {
    const auto now = options_.now ? options_.now() : std::chrono::system_clock::now();
    const long long time = std::chrono::duration_cast<std::chrono::seconds>(now.time_since_epoch()).count();
    {
        std::lock_guard lock(mutex_);
        if (shutDown_ || !enabled_ || options_.url.empty()) return;
        Enqueue({std::string(name), std::move(parameters), time});
    }
    worker_.Wake();
}

void AnalyticsService::Enqueue(AnalyticsEvent event) {
    if (queue_.size() >= std::max<std::size_t>(options_.maxUnsentEvents, 1)) {
        queue_.pop_front();
        if (!droppingOldest_)
            Log::Warning("Analytics: more than " + std::to_string(options_.maxUnsentEvents) +
                         " events are unsent; the oldest are dropped");
        droppingOldest_ = true;
    }
    queue_.push_back({std::move(event), nextSequence_++, Steady::now()});
}

void AnalyticsService::Flush() {
    {
        std::lock_guard lock(mutex_);
        flushThrough_ = nextSequence_ - 1;
    }
    worker_.Wake();
}

std::size_t AnalyticsService::UnsentCount() const {
    std::lock_guard lock(mutex_);
    return queue_.size();
}

void AnalyticsService::SaveUnsent() {
    std::lock_guard fileLock(fileMutex_);
    SaveUnsentLocked();
}

void AnalyticsService::Shutdown() {
    {
        std::lock_guard lock(mutex_);
        if (shutDown_) return;
        shutDown_ = true;
    }
    client_.Abort();
    worker_.Stop();
    SaveUnsent();
}

void AnalyticsService::SaveUnsentLocked() {
    // Without a collector the file is left alone: what an earlier run kept waits for one.
    if (options_.url.empty()) return;
    std::string lines;
    std::size_t count;
    {
        std::lock_guard lock(mutex_);
        count = queue_.size();
        for (const Queued& q : queue_) lines += q.event.ToJsonText() + "\n";
    }
    const std::string path = UnsentPath();
    if (count == 0) {
        std::error_code ec;
        std::filesystem::remove(path, ec);
        fileHoldsEvents_ = false;
        return;
    }
    if (WriteFileAtomically(path, lines)) {
        fileHoldsEvents_ = true;
    } else {
        Log::Error("Analytics: could not keep " + std::to_string(count) + " unsent events in " + path);
    }
}

void AnalyticsService::Run() {
    for (;;) {
        std::vector<AnalyticsEvent> batch;
        std::uint64_t lastSequence = 0;
        Steady::time_point deadline;
        {
            std::lock_guard lock(mutex_);
            if (shutDown_) return;
            const Steady::time_point now = Steady::now();
            deadline = now + std::chrono::hours(1);
            if (enabled_ && !queue_.empty() && !options_.url.empty()) {
                const bool goesNow =
                    queue_.size() >= options_.batchSize || queue_.front().sequence <= flushThrough_;
                const Steady::time_point at =
                    std::max(goesNow ? now : queue_.front().queuedAt + options_.batchDelay, retryAt_);
                if (at <= now) {
                    const std::size_t n =
                        std::min(queue_.size(), std::max<std::size_t>(options_.batchSize, 1));
                    for (std::size_t i = 0; i < n; ++i) batch.push_back(queue_[i].event);
                    lastSequence = queue_[n - 1].sequence;
                } else {
                    deadline = at;
                }
            }
        }
        if (batch.empty()) {
            if (!worker_.WaitUntil(deadline)) return;
            continue;
        }

        nlohmann::ordered_json events = nlohmann::ordered_json::array();
        for (const AnalyticsEvent& e : batch) events.push_back(e.ToJson());
        HttpRequest request;
        request.method = HttpRequest::Method::Post;
        request.url = options_.url;
        request.body = AnalyticsEvent::JsonText({{"events", std::move(events)}});
        request.headers = {{"Content-Type", "application/json"}};
        request.timeout = options_.timeout;
        request.maxResponseBytes = 64 * 1024;
        const HttpResponse response = client_.Perform(request);
        if (response.outcome == HttpResponse::Outcome::Aborted) return;

        if (!response.Succeeded() && IsPassing(response)) {
            bool firstFailure;
            {
                std::lock_guard lock(mutex_);
                firstFailure = retryDelay_.count() == 0;
                retryDelay_ = firstFailure ? options_.firstRetryDelay
                                           : std::min(retryDelay_ * 2, options_.maxRetryDelay);
                retryAt_ = Steady::now() + retryDelay_;
            }
            // One line per outage, not one per attempt.
            if (firstFailure)
                Log::Warning("Analytics: could not send " + std::to_string(batch.size()) + " events to " +
                             HttpClient::Redacted(options_.url) + " (" + response.Describe() +
                             "); they are sent again later");
            continue;
        }
        if (!response.Succeeded())
            Log::Warning("Analytics: " + HttpClient::Redacted(options_.url) + " refused " +
                         std::to_string(batch.size()) + " events (" + response.Describe() +
                         "); they are dropped");

        std::lock_guard fileLock(fileMutex_);
        bool rewrite;
        {
            std::lock_guard lock(mutex_);
            // The oldest may have been dropped meanwhile, so the batch is taken off by sequence.
            while (!queue_.empty() && queue_.front().sequence <= lastSequence) queue_.pop_front();
            retryDelay_ = std::chrono::milliseconds(0);
            retryAt_ = {};
            droppingOldest_ = false;
            rewrite = fileHoldsEvents_;
        }
        // The kept file must not send again what has just gone.
        if (rewrite) SaveUnsentLocked();
    }
}

}  // namespace engine
