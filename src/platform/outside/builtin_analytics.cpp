/*
 * Appends each recorded event as one JSON line to a local file. The file is opened and closed for
 * every event, under a lock, so no handle stays open between calls.
 */
#include "platform/outside/builtin_analytics.h"

#include <cstdio>
#include <filesystem>
#include <system_error>

#include "platform/engine/log.h"

namespace engine {

BuiltinAnalytics::BuiltinAnalytics(std::string dataDirectory, Clock now)
    : path_((std::filesystem::path(dataDirectory) / FILE_NAME).string()), now_(std::move(now)) {}

void BuiltinAnalytics::RecordEvent(std::string_view name, const nlohmann::ordered_json& parameters) {
    const auto now = now_ ? now_() : std::chrono::system_clock::now();
    // Parameters that are not an object, null included, are recorded as an empty object, so each
    // line keeps the same form.
    const nlohmann::ordered_json event = {
        {"name", name},
        {"parameters", parameters.is_object() ? parameters : nlohmann::ordered_json::object()},
        {"time", std::chrono::duration_cast<std::chrono::seconds>(now.time_since_epoch()).count()}};
    // One write of the whole line in append mode, so lines of one run never interleave.
    const std::string line = AnalyticsEvent::JsonText(event) + "\n";

    std::lock_guard lock(mutex_);
    std::error_code ec;
    std::filesystem::create_directories(std::filesystem::path(path_).parent_path(), ec);
    std::FILE* f = std::fopen(path_.c_str(), "ab");
    bool ok = f && std::fwrite(line.data(), 1, line.size(), f) == line.size();
    if (f) ok = std::fclose(f) == 0 && ok;
    if (!ok && !failing_) Log::Error("Analytics: could not append an event to " + path_);
    // Remembers the last result so that a lasting failure is logged once: fail, fail, succeed,
    // fail gives two log lines.
    failing_ = !ok;
}

}  // namespace engine
