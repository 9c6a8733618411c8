#include "platform/outside/ad_network_registry.h"

#include <map>
#include <mutex>
#include <utility>

#include "platform/engine/device/settings.h"
#include "platform/engine/objects/log.h"
#include "platform/engine/objects/statics.h"
#include "platform/outside/ad_network_simulator.h"

namespace engine {
namespace {

struct Registry {
    std::mutex mutex;
    std::map<std::string, AdNetworkRegistry::Factory, std::less<>> factories{
        {std::string(AdNetworkRegistry::SIMULATED), [] { return std::make_unique<AdNetworkSimulator>(); }}};
    std::string chosen;
    std::unique_ptr<AdNetwork> network;
    bool settled = false;  // the name was looked up: `network` is the answer, empty or not
};

Registry& registry() {
    // The log is touched first so that it outlives the registry: a network stopped at exit may log.
    static Registry r = ((void)Log::Lines(), Registry{});
    return r;
}

// Registered while the program starts, on the main thread. The old network goes outside the lock: its
// worker may be inside a handler that asks for the shared network.
[[maybe_unused]] const bool sharedReset = Statics::OnReset([] {
    std::unique_ptr<AdNetwork> old;
    {
        Registry& r = registry();
        std::lock_guard lock(r.mutex);
        old = std::move(r.network);
        r.settled = false;
    }
});

}  // namespace

void AdNetworkRegistry::Register(std::string name, Factory factory) {
    Registry& r = registry();
    std::lock_guard lock(r.mutex);
    r.factories[std::move(name)] = std::move(factory);
}

void AdNetworkRegistry::Choose(std::string name) {
    Registry& r = registry();
    std::lock_guard lock(r.mutex);
    r.chosen = std::move(name);
}

std::vector<std::string> AdNetworkRegistry::Names() {
    Registry& r = registry();
    std::lock_guard lock(r.mutex);
    std::vector<std::string> names;
    for (const auto& entry : r.factories) names.push_back(entry.first);
    return names;
}

AdNetwork* AdNetworkRegistry::Shared() {
    Registry& r = registry();
    std::lock_guard lock(r.mutex);
    if (r.settled) return r.network.get();
    r.settled = true;
    const std::string name = !r.chosen.empty() ? r.chosen : Settings::Game().GetString(SETTING, SIMULATED);
    const auto found = r.factories.find(name);
    if (found == r.factories.end()) {
        std::string known;
        for (const auto& entry : r.factories) known += (known.empty() ? "" : ", ") + entry.first;
        Log::Error("Ad network: there is no network called \"" + name + "\" (there are: " + known +
                   "); ads are off");
        return nullptr;
    }
    r.network = found->second();
    return r.network.get();
}

}  // namespace engine
