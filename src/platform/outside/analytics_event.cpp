/*
 * Turns an event into JSON text and back, and checks it against the size limits, so that the text
 * measured is the same text that is stored.
 */
#include "platform/outside/analytics_event.h"

namespace engine {

nlohmann::ordered_json AnalyticsEvent::ToJson() const {
    nlohmann::ordered_json params = nlohmann::ordered_json::object();
    // A repeated parameter name keeps its first place but takes the last value, since `params`
    // holds each key once.
    for (const AnalyticsParameter& p : parameters) params[p.name] = p.value;
    return {{"name", name}, {"parameters", std::move(params)}, {"time", time}};
}

std::string AnalyticsEvent::ToJsonText() const {
    return JsonText(ToJson());
}

std::string AnalyticsEvent::JsonText(const nlohmann::ordered_json& json) {
    // An indent of -1 puts no line break into the text, which lets callers store one event per
    // line.
    return json.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

std::optional<AnalyticsEvent> AnalyticsEvent::FromJson(const nlohmann::ordered_json& json) {
    if (!json.is_object()) return std::nullopt;
    auto name = json.find("name");
    auto params = json.find("parameters");
    auto time = json.find("time");
    if (name == json.end() || !name->is_string() || name->get_ref<const std::string&>().empty())
        return std::nullopt;
    if (time == json.end() || !time->is_number_integer()) return std::nullopt;
    AnalyticsEvent event{name->get<std::string>(), {}, time->get<long long>()};
    // Missing parameters are accepted, but a value that is not a string rejects the whole event:
    // {"level": 3} gives nothing, {"level": "3"} is read.
    if (params != json.end()) {
        if (!params->is_object()) return std::nullopt;
        for (const auto& [key, value] : params->items()) {
            if (!value.is_string()) return std::nullopt;
            event.parameters.push_back({key, value.get<std::string>()});
        }
    }
    return event;
}

std::string AnalyticsEvent::SizeProblem() const {
    if (name.size() > MAX_NAME_BYTES)
        return "its name is " + std::to_string(name.size()) + " bytes long, more than " +
               std::to_string(MAX_NAME_BYTES);
    const std::size_t bytes = ToJsonText().size();
    if (bytes > MAX_JSON_BYTES)
        return "it is " + std::to_string(bytes) + " bytes long, more than " + std::to_string(MAX_JSON_BYTES);
    return {};
}

}  // namespace engine
