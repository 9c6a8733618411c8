/*
 * Answers typed lookups from one JSON object that stays fixed once built. Loading turns a missing
 * or unreadable file into an empty object, so callers handle no errors. The getters share one
 * path: Find returns null for an absent key, which gives the default silently, while a value that
 * fails the type test goes through WrongKind and then gives the default.
 */
#include "platform/engine/device/settings.h"

#include <memory>

#include "platform/engine/files/resources.h"
#include "platform/engine/objects/log.h"
#include "platform/engine/objects/statics.h"

namespace engine {

Settings::Settings(nlohmann::json values, std::string source) : source_(std::move(source)) {
    // values_ already holds an empty object from its initializer, so leaving it alone on bad input
    // makes every lookup miss.
    if (values.is_object()) {
        values_ = std::move(values);
    } else {
        // Reads the member source_, because the parameter has been moved from by now.
        Log::Error(source_ + " is not a JSON object; every setting takes its default");
    }
}

Settings Settings::LoadFromAssets() {
    const std::string name(FILE_NAME);
    // Tested before loading so that an absent file is only a warning, while one that fails to load
    // is an error.
    if (!Resources::Exists(name)) {
        Log::Warning("No " + Resources::PathOf(name) + "; every setting takes its default");
        return Settings();
    }
    try {
        // A file that parses to something else, such as [1, 2], raises nothing here: the
        // constructor logs it.
        return Settings(Resources::LoadJson(name), Resources::PathOf(name));
    } catch (const ResourceError& e) {
        Log::Error(std::string(e.what()) + "; every setting takes its default");
        return Settings();
    }
}

// Main thread only, like every other reader of assets: threads are handed the values they need.
const Settings& Settings::Game() {
    static Resettable<std::unique_ptr<Settings>> game;
    // The unique_ptr owns the object, so a returned reference must not be kept past a reset of the
    // statics.
    if (!game.value) game.value = std::make_unique<Settings>(LoadFromAssets());
    return *game.value;
}

// The pointer leads into values_ and lives no longer than this object. A key whose value is JSON
// null is still found, so Has is true for it and the typed getters warn.
const nlohmann::json* Settings::Find(std::string_view key) const {
    auto it = values_.find(key);
    return it == values_.end() ? nullptr : &*it;
}

void Settings::WrongKind(std::string_view key, std::string_view wanted) const {
    Log::Warning(source_ + ": \"" + std::string(key) + "\" is not " + std::string(wanted) +
                 "; using its default");
}

bool Settings::Has(std::string_view key) const {
    return Find(key) != nullptr;
}

std::string Settings::GetString(std::string_view key, std::string_view defaultValue) const {
    const nlohmann::json* v = Find(key);
    if (!v) return std::string(defaultValue);
    if (!v->is_string()) {
        WrongKind(key, "a string");
        return std::string(defaultValue);
    }
    return v->get<std::string>();
}

long long Settings::GetInt(std::string_view key, long long defaultValue) const {
    const nlohmann::json* v = Find(key);
    if (!v) return defaultValue;
    // The test is on the stored kind, not the amount: 3.0 is parsed as floating point and gives
    // the default.
    if (v->is_number_integer()) return v->get<long long>();
    WrongKind(key, "an integer");
    return defaultValue;
}

double Settings::GetNumber(std::string_view key, double defaultValue) const {
    const nlohmann::json* v = Find(key);
    if (!v) return defaultValue;
    // Integers pass as well, so 2 reads as 2.0.
    if (v->is_number()) return v->get<double>();
    WrongKind(key, "a number");
    return defaultValue;
}

bool Settings::GetBool(std::string_view key, bool defaultValue) const {
    const nlohmann::json* v = Find(key);
    if (!v) return defaultValue;
    if (v->is_boolean()) return v->get<bool>();
    WrongKind(key, "true or false");
    return defaultValue;
}

std::vector<std::string> Settings::GetStringArray(std::string_view key,
                                                  const std::vector<std::string>& defaultValue) const {
    const nlohmann::json* v = Find(key);
    if (!v) return defaultValue;
    if (v->is_array()) {
        std::vector<std::string> out;
        for (const nlohmann::json& e : *v) {
            if (!e.is_string()) break;
            out.push_back(e.get<std::string>());
        }
        // The loop stops at the first element of another kind, so a short result marks a bad
        // array: ["a", 1, "b"] leaves 1 of 3 and falls through to the warning. An empty array
        // matches at 0 and is returned as empty, not as the default.
        if (out.size() == v->size()) return out;
    }
    WrongKind(key, "an array of strings");
    return defaultValue;
}

std::vector<long long> Settings::GetIntArray(std::string_view key,
                                             const std::vector<long long>& defaultValue) const {
    const nlohmann::json* v = Find(key);
    if (!v) return defaultValue;
    if (v->is_array()) {
        std::vector<long long> out;
        for (const nlohmann::json& e : *v) {
            if (!e.is_number_integer()) break;
            out.push_back(e.get<long long>());
        }
        // As for strings, a partial list is never returned: [1, 2.5] leaves 1 of 2.
        if (out.size() == v->size()) return out;
    }
    WrongKind(key, "an array of integers");
    return defaultValue;
}

}  // namespace engine
