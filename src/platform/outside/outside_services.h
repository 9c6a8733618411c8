#pragma once
// The outside services the game reaches: the remote configuration service, the analytics service and
// the engine's built-in analytics, made once per run by the app and reached through Current().
//
// Their addresses are the settings "remoteConfigUrl" and "analyticsUrl" (assets/settings.json); the
// environment variables HEXFILL_REMOTE_CONFIG_URL and HEXFILL_ANALYTICS_URL, when set and not empty,
// take their place. Only http and https addresses are used. With no usable address at all the
// dependency check reports the services unavailable, and the game runs on its defaults.
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "platform/engine/device/settings.h"
#include "platform/outside/analytics_service.h"
#include "platform/outside/builtin_analytics.h"
#include "platform/outside/remote_config_service.h"
#include "platform/outside/worker_thread.h"

namespace engine {

enum class DependencyStatus {
    Available,           // at least one service has a usable address
    UnavailableMissing,  // no address is set
    UnavailableInvalid,  // the addresses set are not http or https addresses
};
std::string_view ToString(DependencyStatus status);

struct DependencyResult {
    DependencyStatus status = DependencyStatus::UnavailableMissing;
    std::string detail;  // what the status means here, for the one log line of the caller
};

struct OutsideEndpoints {
    std::string remoteConfigUrl;
    std::string analyticsUrl;

    static OutsideEndpoints FromSettings(const Settings& settings);
};

class OutsideServices {
  public:
    struct Options {
        std::string dataDirectory;
        OutsideEndpoints endpoints;
        // Their url and dataDirectory are taken from the two fields above.
        RemoteConfigService::Options remoteConfig;
        AnalyticsService::Options analytics;
    };

    explicit OutsideServices(Options options);
    // Shuts the services down: a running fetch or post is cut short, unsent events are kept.
    ~OutsideServices();
    OutsideServices(const OutsideServices&) = delete;
    OutsideServices& operator=(const OutsideServices&) = delete;

    // Checks that the services can work; `completion` runs on a worker thread with the result. A
    // service whose address is unusable while the other's is fine is logged here and left without one.
    void CheckDependenciesAsync(std::function<void(const DependencyResult&)> completion);
    DependencyResult CheckDependencies() const;

    RemoteConfigService& RemoteConfig() { return remoteConfig_; }
    AnalyticsService& Analytics() { return analytics_; }
    BuiltinAnalytics& Builtin() { return builtin_; }

    // The process-wide services. SetCurrent replaces (and so shuts down) any earlier ones.
    static void SetCurrent(std::unique_ptr<OutsideServices> services);
    static OutsideServices& Current();  // throws std::logic_error when none were set
    static bool HasCurrent();
    static void ResetCurrent();

  private:
    struct Prepared {
        Options options;
        std::string rejected;
    };
    static Prepared Prepare(Options options);
    explicit OutsideServices(Prepared prepared);

    const std::string rejected_;  // the addresses that were set but refused, for the dependency check
    const OutsideEndpoints endpoints_;
    RemoteConfigService remoteConfig_;
    AnalyticsService analytics_;
    BuiltinAnalytics builtin_;
    WorkerThread completions_;  // last: stopped first
};

}  // namespace engine
