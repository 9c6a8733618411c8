#pragma once
// The engine's built-in analytics: every event is appended at once as one JSON line to events.jsonl
// in the data folder, in the form of AnalyticsEvent (parameters keep their JSON kinds here:
// {"name": "...", "parameters": {"level": 3}, "time": <unix seconds>}). Nothing is sent anywhere.
// A write that fails is logged once per run of failures and never stops the game; so is a name taken by
// something that is not a regular file (a FIFO there would block the game in open()).
#include <chrono>
#include <functional>
#include <mutex>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

#include "platform/outside/analytics_event.h"

namespace engine {

class BuiltinAnalytics {
  public:
    using Clock = std::function<std::chrono::system_clock::time_point()>;

    static constexpr std::string_view FILE_NAME = "events.jsonl";

    explicit BuiltinAnalytics(const std::string& dataDirectory, Clock now = {});

    // `parameters` is a JSON object (anything else is recorded as no parameters).
    void RecordEvent(std::string_view name,
                     const nlohmann::ordered_json& parameters = nlohmann::ordered_json::object());

    const std::string& Path() const { return path_; }

  private:
    const std::string path_;
    const Clock now_;
    std::mutex mutex_;
    bool failing_ = false;
};

}  // namespace engine
