#include "services/services_init.h"

#include <exception>
#include <optional>
#include <string>

#include "framework/main_thread_dispatcher.h"
#include "platform/engine/device/settings.h"
#include "platform/engine/objects/log.h"
#include "platform/engine/objects/main_loop_wake.h"
#include "platform/engine/objects/statics.h"
#include "platform/engine/values/json_depth.h"
#include "services/application_controller.h"
#include "services/remote_config_key.h"

namespace hexfill {
namespace {

// -1 while the dependency check has not completed, else a DependencyStatus.
std::atomic<int> checkedStatus{-1};

// Puts all three atomics back to their starting values, so that a later StartServices does not
// stop at its first check.
[[maybe_unused]] const bool flagsReset = engine::Statics::OnReset([] {
    ServicesInit::isServicesInitialized = false;
    ServicesInit::isRemoteConfigFetched = false;
    checkedStatus = -1;
});

// Keeps log lines short: a text of 40 bytes passes unchanged, one of 41 is cut to its first 40 and
// gains three dots.
std::string Shortened(const std::string& text) {
    constexpr std::size_t MAX = 40;
    return text.size() <= MAX ? text : text.substr(0, MAX) + "...";
}

}  // namespace

std::atomic<bool> ServicesInit::isServicesInitialized{false};
std::atomic<bool> ServicesInit::isRemoteConfigFetched{false};

std::optional<engine::DependencyStatus> ServicesInit::dependencyStatus() {
    const int status = checkedStatus.load();
    if (status < 0) return std::nullopt;
    return static_cast<engine::DependencyStatus>(status);
}

bool ServicesInit::InDevelopmentMode() {
    return engine::Settings::Game().GetBool("developmentMode", false);
}

void ServicesInit::Start() {
    // A component that is not the claimed instance stops here, so a duplicate starts no second
    // check.
    if (!isInstance()) return;
    StartServices();
}

void ServicesInit::StartServices() {
    if (isServicesInitialized) return;
    try {
        engine::OutsideServices& services = engine::OutsideServices::Current();
        // The settings are read here, on the main thread: the continuation runs on another one.
        const bool development = InDevelopmentMode();
        services.CheckDependenciesAsync([&services, development](const engine::DependencyResult& result) {
            if (result.status != engine::DependencyStatus::Available) {
                // A build that ships no addresses, as the default settings do, is no fault: its line
                // only says so.
                const bool unset = result.status == engine::DependencyStatus::UnavailableMissing;
                std::string line =
                    std::string(unset ? "Services: the analytics and remote configuration are off ("
                                      : "Services: could not start the analytics and remote "
                                        "configuration (") +
                    std::string(engine::ToString(result.status));
                if (!result.detail.empty()) line += ": " + result.detail;
                line += "); the game runs on the default values";
                if (unset)
                    engine::Log::Info(line);
                else
                    engine::Log::Error(line);
                // Published after the line, so whoever sees the status sees the reason too.
                checkedStatus = static_cast<int>(result.status);
                return;
            }
            checkedStatus = static_cast<int>(result.status);
            Initialise(services, development);
        });
    } catch (const std::exception& e) {
        engine::Log::Error(std::string("Services: the dependency check could not start: ") + e.what());
    }
}

// On the dependency check's completion thread.
void ServicesInit::Initialise(engine::OutsideServices& services, bool development) {
    services.Analytics().SetCollectionEnabled(true);
    services.RemoteConfig().SetDefaults(RemoteConfigKey::Defaults());
    services.RemoteConfig().SetDeveloperMode(false);
    // Raised before the fetch starts: its completion, on another thread, may come at once, and whoever
    // sees the values fetched must also see the services up.
    isServicesInitialized = true;
    FetchData(services, development);
    // The held analytics events wait for this moment; the dispatcher wakes a resting main loop.
    MainThreadDispatcher::Enqueue([] { ApplicationController::OnServicesInitialized(); });
}

void ServicesInit::FetchData(engine::OutsideServices& services, bool development) {
    if (development) {
        RaiseFetched();
        return;
    }
    services.RemoteConfig().FetchAsync(CACHE_EXPIRATION, [&services] { FetchComplete(services); });
}

// On the remote configuration's worker thread. The service has logged a failure already; the values
// in use stay as they are.
void ServicesInit::FetchComplete(engine::OutsideServices& services) {
    if (services.RemoteConfig().LastFetchStatus() == engine::FetchStatus::Success)
        services.RemoteConfig().ActivateFetched();
    RaiseFetched();
}

// Whoever waits for the fetch waits without looking every frame: a resting main loop must wake.
void ServicesInit::RaiseFetched() {
    isRemoteConfigFetched = true;
    engine::WakeMainLoop();
}

// Numbers turn into decimal text, so the default 60 is answered as "60" and the typed getters
// parse defaults and fetched values alike.
std::string ServicesInit::DefaultText(std::string_view key) {
    for (const auto& [name, value] : RemoteConfigKey::Defaults())
        if (name == key) {
            if (const auto* number = std::get_if<long long>(&value)) return std::to_string(*number);
            return std::get<std::string>(value);
        }
    return {};
}

std::string ServicesInit::GetValueRemoteConfig(std::string_view key) {
    if (InDevelopmentMode()) {
        const std::string value = DefaultText(key);
        engine::Log::Info("Remote Config: " + value);
        return value;
    }
    if (!isRemoteConfigFetched || !engine::OutsideServices::HasCurrent()) return DefaultText(key);
    return engine::OutsideServices::Current().RemoteConfig().GetString(key);
}

int ServicesInit::GetIntValueRemoteConfig(std::string_view key) {
    // Stays 0 for an unknown key and for one whose default is text, such as kCrossPromotion.
    int fallback = 0;
    for (const auto& [name, value] : RemoteConfigKey::Defaults())
        if (name == key)
            if (const auto* number = std::get_if<long long>(&value)) fallback = static_cast<int>(*number);
    return engine::RemoteConfigService::ParseInt(key, GetValueRemoteConfig(key), fallback);
}

nlohmann::json ServicesInit::GetJsonValueRemoteConfig(std::string_view key) {
    const std::string text = GetValueRemoteConfig(key);
    const std::optional<std::string> deep = engine::JsonTooDeep(text);
    nlohmann::json value = deep ? nlohmann::json(nlohmann::json::value_t::discarded)
                                : nlohmann::json::parse(text, nullptr, false);
    if (!value.is_discarded()) return value;
    const std::string fallback = DefaultText(key);
    engine::Log::Warning("Remote value \"" + std::string(key) + "\" is " + deep.value_or("not JSON") +
                         " (\"" + Shortened(text) + "\"); using " + fallback);
    value = nlohmann::json::parse(fallback, nullptr, false);
    return value.is_discarded() ? nlohmann::json() : value;
}

}  // namespace hexfill
