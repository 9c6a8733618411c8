#pragma once
// The keys of the remote values and their defaults. The names are the remote configuration
// project's own, spelling included ("cross_promption"): a corrected name would never be answered.
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/outside/remote_config_service.h"

namespace hexfill {

struct RemoteConfigKey {
    // Interstitial requests before the first interstitial may be shown.
    static constexpr std::string_view kInterstitialAdStartAt = "interstitial_start_at";
    // The fewest seconds between two shown interstitials.
    static constexpr std::string_view kInterstitialDelay = "interstitial_delay";
    // The JSON description of the promoted app.
    static constexpr std::string_view kCrossPromotion = "cross_promption";

    // The three keys with their defaults, in this order.
    static const std::vector<std::pair<std::string, engine::RemoteDefault>>& Defaults();
};

}  // namespace hexfill
