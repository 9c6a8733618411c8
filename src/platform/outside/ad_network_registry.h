#pragma once
// Which ad network the game talks to. The setting "adNetwork" of assets/settings.json names it
// ("simulated" when the setting is missing); a front end that brings a network of its platform
// registers it under a name, and may choose it in place of the setting. A name that no network has
// turns every ad off, with one log line, rather than stopping the game: the game asks for ads only
// through AdsManager, which treats a missing network as a network that never fills.
//
//   AdNetworkRegistry::Register("phone", [] { return std::make_unique<PhoneAdNetwork>(); });
//   AdNetworkRegistry::Choose("phone");   // or "adNetwork": "phone" in the settings
//
// Safe from any thread. The network is made on the first Shared() and kept until the engine's reset
// point, which stops it; what was registered and chosen stays for the next run.
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/outside/ad_network.h"

namespace engine {

class AdNetworkRegistry {
  public:
    static constexpr std::string_view SETTING = "adNetwork";
    // The network every build has: AdNetworkSimulator.
    static constexpr std::string_view SIMULATED = "simulated";

    using Factory = std::function<std::unique_ptr<AdNetwork>()>;

    // Adds a network under a name, or replaces the factory of that name; a network made already is
    // not replaced before the next reset.
    static void Register(std::string name, Factory factory);
    // A front end's choice, taking the place of the setting from the next network made on; empty
    // leaves the choice to the setting again.
    static void Choose(std::string name);
    // Every name registered, sorted.
    static std::vector<std::string> Names();

    // The process-wide network, made on first use; nullptr when ads are off because the name chosen
    // is no network's.
    static AdNetwork* Shared();
};

}  // namespace engine
