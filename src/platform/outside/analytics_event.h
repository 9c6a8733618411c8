#pragma once
// One analytics event as both analytics record it: a name, its parameters in the order they were
// given, and when it happened. Its JSON form is one object:
//   {"name": "World_1_Level_0_Start", "parameters": {"level": "3"}, "time": 1718000000}
// with the time in whole seconds since 1970 (UTC).
#include <cstddef>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

namespace engine {

struct AnalyticsParameter {
    std::string name;
    std::string value;

    bool operator==(const AnalyticsParameter&) const = default;
};

struct AnalyticsEvent {
    // Far beyond any event the game sends: an event past them is a fault or a planted file, and
    // keeping it would send it again every run.
    static constexpr std::size_t MAX_NAME_BYTES = 256;
    static constexpr std::size_t MAX_JSON_BYTES = 8192;

    std::string name;
    std::vector<AnalyticsParameter> parameters;
    long long time = 0;

    bool operator==(const AnalyticsEvent&) const = default;

    nlohmann::ordered_json ToJson() const;
    // ToJson as one line of text; bytes that are not UTF-8 become U+FFFD instead of failing.
    std::string ToJsonText() const;
    static std::string JsonText(const nlohmann::ordered_json& json);
    // Nothing when `json` is not an event of this form.
    static std::optional<AnalyticsEvent> FromJson(const nlohmann::ordered_json& json);
    // Why the event is too large to keep ("its name is 300 bytes long"); empty when it is not.
    std::string SizeProblem() const;
};

}  // namespace engine
