/*
 * Queues logged events in memory and posts them from one worker thread, leaving a batch in the
 * queue until an answer settles it. Logging, flushing and enabling change state under mutex_ and
 * wake the worker; Run works out from that state what is due and when to look again. Sequence
 * numbers tie the batch in flight and a flush request to the queue while the queue changes.
 * fileMutex_ guards the kept file and is taken before mutex_; the kept events must be loaded
 * before the file is first written, or they would be lost.
 */
#include "platform/outside/analytics_service.h"

#include <algorithm>
#include <filesystem>
#include <sstream>
#include <system_error>

#include "platform/engine/files/atomic_file.h"
#include "platform/engine/files/bounded_file.h"
#include "platform/engine/objects/log.h"
#include "platform/engine/values/json_depth.h"

namespace engine {
namespace {

using Steady = std::chrono::steady_clock;

// The collector has the batch: a 2xx, even with an answer too long to keep (nobody reads it).
bool IsTaken(const HttpResponse& response) {
    const bool answered = response.outcome == HttpResponse::Outcome::Completed ||
                          response.outcome == HttpResponse::Outcome::TooLarge;
    return answered && response.status >= 200 && response.status < 300;
}

// Worth sending again later: the collector may be back, or less busy, then. A redirect is not
// followed with the batch, so it waits too rather than being lost.
bool IsPassing(const HttpResponse& response) {
    if (response.outcome != HttpResponse::Outcome::Completed) return true;
    return (response.status >= 300 && response.status < 400) || response.status >= 500 ||
           response.status == 408 || response.status == 429;
}

}  // namespace

AnalyticsService::AnalyticsService(Options options) : options_(std::move(options)), worker_("Analytics") {
    // The one posted task loads the kept file and then stays in Run until shutdown. The inner
    // block releases fileMutex_ first, since Run locks it again after each settled batch.
    worker_.Post([this] {
        {
            std::lock_guard fileLock(fileMutex_);
            LoadUnsentLocked();
        }
        Run();
    });
}

// Reads what an earlier run kept, on the worker: a large file must not hold up the first frame. Its
// events are older than any logged meanwhile, so they go in front of them.
void AnalyticsService::LoadUnsentLocked() {
    // Both the worker and SaveUnsentLocked come here; the flag lets just the first do the work, so
    // kept events enter the queue once and nothing is renumbered while a batch is in flight.
    if (unsentLoaded_ || options_.url.empty()) return;
    unsentLoaded_ = true;
    const BoundedFile::Result read = BoundedFile::Read(UnsentPath(), options_.maxUnsentFileBytes);
    if (read.status == BoundedFile::Status::Missing) return;
    // Whatever is there, the next send writes it over with what is still unsent.
    fileHoldsEvents_ = true;
    if (!read.ok()) {
        Log::Warning("Analytics: the events kept in " + UnsentPath() + " are dropped: the file is " +
                     read.error);
        return;
    }
    std::vector<AnalyticsEvent> kept;
    std::size_t unreadable = 0, oversized = 0;
    std::istringstream lines(read.contents);
    for (std::string line; std::getline(lines, line);) {
        if (line.size() > AnalyticsEvent::MAX_JSON_BYTES) {
            ++oversized;  // not even parsed
            continue;
        }
        if (line.empty()) continue;
        auto event = JsonTooDeep(line)
                         ? std::nullopt
                         : AnalyticsEvent::FromJson(nlohmann::ordered_json::parse(line, nullptr, false));
        if (!event) {
            ++unreadable;
            continue;
        }
        if (!event->SizeProblem().empty())
            ++oversized;
        else
            kept.push_back(std::move(*event));
    }
    if (unreadable > 0)
        Log::Warning("Analytics: skipped " + std::to_string(unreadable) + " unreadable line(s) of " +
                     UnsentPath());
    if (oversized > 0)
        Log::Warning("Analytics: dropped " + std::to_string(oversized) + " kept event(s) of " + UnsentPath() +
                     " with a name longer than " + std::to_string(AnalyticsEvent::MAX_NAME_BYTES) +
                     " bytes or more than " + std::to_string(AnalyticsEvent::MAX_JSON_BYTES) +
                     " bytes in all");
    std::lock_guard lock(mutex_);
    const std::uint64_t count = kept.size();
    // Kept events take the numbers 1 to `count`, so everything already numbered moves up. With
    // three kept and two logged meanwhile, the logged ones go from 1 and 2 to 4 and 5, and
    // nextSequence_ from 3 to 6. A flush asked for through 2 becomes 5 and so covers the kept
    // events too.
    for (Queued& q : queue_) q.sequence += count;
    if (flushThrough_ > 0) flushThrough_ += count;
    nextSequence_ += count;
    const Steady::time_point now = Steady::now();
    for (std::uint64_t i = count; i > 0; --i) queue_.push_front({std::move(kept[i - 1]), i, now});
    DropBeyondLimit();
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
    AnalyticsEvent event{std::string(name), std::move(parameters), time};
    if (const std::string problem = event.SizeProblem(); !problem.empty()) {
        Log::Warning("Analytics: an event is dropped: " + problem);
        return;
    }
    {
        std::lock_guard lock(mutex_);
        // Checked under the same lock that Shutdown sets shutDown_ with, so no event can enter the
        // queue after the flag is up and miss the final save.
        if (shutDown_ || !enabled_ || options_.url.empty()) return;
        Enqueue(std::move(event));
    }
    worker_.Wake();
}

void AnalyticsService::Enqueue(AnalyticsEvent event) {
    queue_.push_back({std::move(event), nextSequence_++, Steady::now()});
    DropBeyondLimit();
}

void AnalyticsService::DropBeyondLimit() {
    // A limit of 0 still keeps the newest event. droppingOldest_ holds the warning to one until a
    // batch is settled.
    const std::size_t limit = std::max<std::size_t>(options_.maxUnsentEvents, 1);
    if (queue_.size() <= limit) return;
    while (queue_.size() > limit) queue_.pop_front();
    if (!droppingOldest_)
        Log::Warning("Analytics: more than " + std::to_string(options_.maxUnsentEvents) +
                     " events are unsent; the oldest are dropped");
    droppingOldest_ = true;
}

void AnalyticsService::Flush() {
    {
        std::lock_guard lock(mutex_);
        // The newest number given out so far: with events 1 to 7 logged, 7 is marked, and a later
        // event 8 is not hurried by it.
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

// The order matters: the flag keeps Run from starting another batch, Abort ends a POST that is
// running, and the save comes after the worker has stopped so that it sees the final queue. A
// second call, as from the destructor, does nothing.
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
    // A service that ends before its worker came to the file must not write over what it holds.
    LoadUnsentLocked();
    std::string lines;
    std::size_t count;
    {
        // The text is built under mutex_ but written after it is released, so logging does not
        // wait for the disk.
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
    std::string why;
    if (WriteFileAtomically(path, lines, &why)) {
        fileHoldsEvents_ = true;
    } else {
        Log::Error("Analytics: could not keep " + std::to_string(count) + " unsent events in " + path + ": " +
                   why);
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
            // An idle worker looks again after an hour at the latest; whatever makes a batch due
            // earlier wakes it.
            deadline = now + std::chrono::hours(1);
            if (enabled_ && !queue_.empty() && !options_.url.empty()) {
                const bool goesNow =
                    queue_.size() >= options_.batchSize || queue_.front().sequence <= flushThrough_;
                // A full batch or a flush skips the batch delay but not the retry time. An event
                // queued at 10 s with the default delay is due at 12 s; if a failure set retryAt_
                // to 17 s, it waits until 17 s.
                const Steady::time_point at =
                    std::max(goesNow ? now : queue_.front().queuedAt + options_.batchDelay, retryAt_);
                if (at <= now) {
                    const std::size_t n =
                        std::min(queue_.size(), std::max<std::size_t>(options_.batchSize, 1));
                    // Events are copied, not removed, so an aborted or failed POST loses nothing.
                    // The last number is kept because the head can move: if 1 to 5 of a batch of 1
                    // to 20 are dropped during the POST, taking off twenty by count would also
                    // lose 21 to 25.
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
        // The batch is still queued here, so the save in Shutdown keeps it.
        if (response.outcome == HttpResponse::Outcome::Aborted) return;

        const bool taken = IsTaken(response);
        if (!taken && IsPassing(response)) {
            bool firstFailure;
            {
                std::lock_guard lock(mutex_);
                // A delay of zero means no outage is running. With the defaults the waits are 5,
                // 10, 20, 40, 80 and 160 s, then 300 s, as 320 s is over the limit.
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
        if (!taken)
            Log::Warning("Analytics: " + HttpClient::Redacted(options_.url) + " refused " +
                         std::to_string(batch.size()) + " events (" + response.Describe() +
                         "); they are dropped");

        // Taken and refused batches both leave the queue here. fileMutex_ comes first to keep the
        // lock order, and stays held so that no other save runs between the removal and the
        // rewrite.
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
