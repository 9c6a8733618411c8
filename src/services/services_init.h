#pragma once
// Starts the analytics and remote configuration services once per run, at the first frame of the
// one live component: the dependency check, then collection on, the defaults, one fetch that takes
// values up to three hours old from the cache, and activation of what was fetched. The steps after
// the check run on the services' completion threads; they only call the services and raise the two
// flags below, each of which goes from false to true once.
//
// Remote values are answered from the defaults until the fetch has finished (whatever its outcome),
// and always in development mode (the setting "developmentMode"), where no fetch is made. Nothing a
// server sends can stop the game: a value of the wrong kind falls back to its default with a log
// line (GetIntValueRemoteConfig, GetJsonValueRemoteConfig), for an integer once per run however often
// it is read.
#include <atomic>
#include <chrono>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>

#include "platform/engine/objects/singleton.h"
#include "platform/outside/outside_services.h"

namespace hexfill {

class ServicesInit : public engine::Singleton<ServicesInit> {
  public:
    // Values fetched less than this long ago are answered from the cache.
    static constexpr std::chrono::hours CACHE_EXPIRATION{3};

    // Raised once the services are initialised and the fetch has been started; releases the
    // analytics events that the application controller holds.
    static std::atomic<bool> isServicesInitialized;
    // Raised when the fetch has finished, whatever its outcome (at once in development mode).
    static std::atomic<bool> isRemoteConfigFetched;
    // The result of the dependency check; none before it has completed.
    static std::optional<engine::DependencyStatus> dependencyStatus();

    // The text of a remote value: the default until the fetch has finished, then the service's
    // active value (the default when nothing was activated for the key). Empty for a key that has
    // no default.
    static std::string GetValueRemoteConfig(std::string_view key);
    // The value read as an integer; the key's default, with one warning, when it is not one.
    static int GetIntValueRemoteConfig(std::string_view key);
    // The value read as JSON; the key's default, with one warning, when it is not valid JSON.
    static nlohmann::json GetJsonValueRemoteConfig(std::string_view key);

    // The development mode of the settings: the game is being worked on, so every remote value is
    // its default and nothing is fetched.
    static bool InDevelopmentMode();

  protected:
    void Start() override;

  private:
    static void StartServices();
    static void Initialise(engine::OutsideServices& services, bool development);
    static void FetchData(engine::OutsideServices& services, bool development);
    static void FetchComplete(engine::OutsideServices& services);
    static void RaiseFetched();
    static std::string DefaultText(std::string_view key);
};

}  // namespace hexfill
