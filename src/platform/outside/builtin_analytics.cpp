/*
 * Builds one JSON line per event and appends it to a single file, which is opened and closed again
 * for each event so that nothing waits in memory.
 */
#include "platform/outside/builtin_analytics.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "platform/engine/files/bounded_file.h"
#include "platform/engine/objects/log.h"

namespace engine {

BuiltinAnalytics::BuiltinAnalytics(const std::string& dataDirectory, Clock now)
    : path_((std::filesystem::path(dataDirectory) / FILE_NAME).string()), now_(std::move(now)) {}

void BuiltinAnalytics::RecordEvent(std::string_view name, const nlohmann::ordered_json& parameters) {
    const auto now = now_ ? now_() : std::chrono::system_clock::now();
    const nlohmann::ordered_json event = {
        {"name", name},
        {"parameters", parameters.is_object() ? parameters : nlohmann::ordered_json::object()},
        {"time", std::chrono::duration_cast<std::chrono::seconds>(now.time_since_epoch()).count()}};
    // One write of the whole line in append mode, so lines of one run never interleave.
    const std::string line = AnalyticsEvent::JsonText(event) + "\n";

    // The line is built before the lock; the lock covers the write and failing_, so events from
    // several threads are written one at a time.
    std::lock_guard lock(mutex_);
    std::error_code ec;
    std::filesystem::create_directories(std::filesystem::path(path_).parent_path(), ec);
    std::string why;
    const int fd = BoundedFile::OpenForAppend(path_, &why);
    bool ok = fd >= 0;
    if (ok) {
        ok = ::write(fd, line.data(), line.size()) == ssize_t(line.size());
        if (!ok) why = std::strerror(errno);
        ::close(fd);
    }
    // failing_ still holds the result of the previous event here: three failures in a row log
    // once, and a success in between lets the next failure log again.
    if (!ok && !failing_) Log::Error("Analytics: could not append an event to " + path_ + " (" + why + ")");
    failing_ = !ok;
}

}  // namespace engine
