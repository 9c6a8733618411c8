/*
 * Builds the table of remote keys and their typed defaults on the first call and hands out the
 * same table from then on.
 */
#include "services/remote_config_key.h"

namespace hexfill {

const std::vector<std::pair<std::string, engine::RemoteDefault>>& RemoteConfigKey::Defaults() {
    static const std::vector<std::pair<std::string, engine::RemoteDefault>> defaults = {
        {std::string(kInterstitialAdStartAt), 5LL},
        {std::string(kInterstitialDelay), 60LL},
        {std::string(kCrossPromotion), std::string("{}")},
    };
    return defaults;
}

}  // namespace hexfill
