/*
 * Checks the configured addresses, builds the services on what is left of them and holds the app's
 * current set in one slot. An address that is rejected is emptied before a service sees it, and
 * the reason is kept for CheckDependencies, which can so tell a bad address from one that was not
 * set. The slot must be filled with SetCurrent before Current is called.
 */
#include "platform/outside/outside_services.h"

#include <cstdlib>
#include <stdexcept>
#include <utility>

#include "platform/engine/objects/log.h"
#include "platform/net/http_client.h"

namespace engine {
namespace {

std::string FromEnvironment(const char* name, std::string fallback) {
    const char* value = std::getenv(name);
    // A variable that is set but empty counts as not set, so it cannot blank out the setting.
    return value && *value ? std::string(value) : std::move(fallback);
}

// Keeps `url` when it is usable; otherwise empties it and says why in `rejected`.
void Vet(std::string& url, std::string_view service, std::string& rejected) {
    // An empty address is left alone without a reason, since it means not set rather than wrong.
    if (url.empty() || HttpClient::IsAcceptedUrl(url)) return;
    if (!rejected.empty()) rejected += "; ";
    rejected += "the " + std::string(service) + " address \"" + HttpClient::Redacted(url) +
                "\" is not an http or https address";
    url.clear();
}

std::unique_ptr<OutsideServices>& CurrentSlot() {
    // The log is touched first so that it outlives the slot: shutting down at exit may log.
    static std::unique_ptr<OutsideServices> slot = [] {
        (void)Log::Lines();
        return std::unique_ptr<OutsideServices>();
    }();
    return slot;
}

}  // namespace

std::string_view ToString(DependencyStatus status) {
    switch (status) {
        case DependencyStatus::Available:
            return "available";
        case DependencyStatus::UnavailableMissing:
            return "unavailable (no address set)";
        case DependencyStatus::UnavailableInvalid:
            return "unavailable (invalid address)";
    }
    return "unavailable";
}

OutsideEndpoints OutsideEndpoints::FromSettings(const Settings& settings) {
    return {FromEnvironment("HEXFILL_REMOTE_CONFIG_URL", settings.GetString("remoteConfigUrl")),
            FromEnvironment("HEXFILL_ANALYTICS_URL", settings.GetString("analyticsUrl"))};
}

OutsideServices::Prepared OutsideServices::Prepare(Options options) {
    Prepared prepared;
    Vet(options.endpoints.remoteConfigUrl, "remote configuration", prepared.rejected);
    Vet(options.endpoints.analyticsUrl, "analytics", prepared.rejected);
    // Copied after the vetting, so each service gets either an accepted address or an empty one;
    // an address given directly in a service's own options is overwritten.
    options.remoteConfig.url = options.endpoints.remoteConfigUrl;
    options.remoteConfig.dataDirectory = options.dataDirectory;
    options.analytics.url = options.endpoints.analyticsUrl;
    options.analytics.dataDirectory = options.dataDirectory;
    prepared.options = std::move(options);
    return prepared;
}

// Delegating through Prepare has the vetted options and the reasons ready before the members that
// need them are built.
OutsideServices::OutsideServices(Options options) : OutsideServices(Prepare(std::move(options))) {}

OutsideServices::OutsideServices(Prepared prepared)
    : rejected_(std::move(prepared.rejected)),
      endpoints_(prepared.options.endpoints),
      remoteConfig_(std::move(prepared.options.remoteConfig)),
      analytics_(std::move(prepared.options.analytics)),
      builtin_(prepared.options.dataDirectory),
      completions_("Outside services") {
    // When the other service can work, the check reports available and would say nothing of this one.
    if (!rejected_.empty() && CheckDependencies().status == DependencyStatus::Available)
        Log::Warning("Outside services: " + rejected_ + "; that service stays off");
}

OutsideServices::~OutsideServices() {
    // Posted checks use this object, so their worker stops before anything else goes. The
    // analytics destructor shuts down again, which then does nothing.
    completions_.Stop();
    analytics_.Shutdown();
}

DependencyResult OutsideServices::CheckDependencies() const {
    // One accepted address is enough: a good analytics address beside a rejected remote
    // configuration one still gives Available, with no message.
    if (!endpoints_.remoteConfigUrl.empty() || !endpoints_.analyticsUrl.empty())
        return {DependencyStatus::Available, {}};
    if (!rejected_.empty()) return {DependencyStatus::UnavailableInvalid, rejected_};
    return {DependencyStatus::UnavailableMissing,
            "no remote configuration or analytics address is set (the settings remoteConfigUrl and "
            "analyticsUrl, or HEXFILL_REMOTE_CONFIG_URL and HEXFILL_ANALYTICS_URL)"};
}

void OutsideServices::CheckDependenciesAsync(std::function<void(const DependencyResult&)> completion) {
    // The completion runs on the worker of completions_, not on the caller's thread, and an empty
    // one is skipped.
    completions_.Post([this, completion = std::move(completion)] {
        if (completion) completion(CheckDependencies());
    });
}

void OutsideServices::SetCurrent(std::unique_ptr<OutsideServices> services) {
    // The old services shut down before the new ones take their place: both may use the same files.
    CurrentSlot().reset();
    CurrentSlot() = std::move(services);
}

OutsideServices& OutsideServices::Current() {
    if (!CurrentSlot())
        throw std::logic_error(
            "Outside services: none are open (the app opens them with OutsideServices::SetCurrent)");
    // The reference lasts only until the next SetCurrent or ResetCurrent, which destroy the
    // object.
    return *CurrentSlot();
}

bool OutsideServices::HasCurrent() {
    return CurrentSlot() != nullptr;
}

void OutsideServices::ResetCurrent() {
    CurrentSlot().reset();
}

}  // namespace engine
