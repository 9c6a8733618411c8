// Any bytes as assets/settings.json, read by the real loader from an assets folder of its own. Whatever
// the bytes, loading gives settings (its defaults when the file is unusable) and every getter answers
// every key the game reads.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz_support.h"
#include "platform/engine/device/settings.h"
#include "platform/engine/files/resources.h"

namespace {

// The keys of the shipped file, and one it does not have.
constexpr std::string_view KEYS[] = {
    "remoteConfigUrl",    "analyticsUrl",  "developmentMode",          "facebookPageUrl",
    "makerScreenshotDir", "storeWebHost",  "rateUsLevelsBeforePrompt", "adsAndroidInterstitialUnitId",
    "adsTestDeviceIds",   "productName",   "crossPromotionStoreHost",  "giftMinHint",
    "giftMaxHint",        "noSuchSetting",
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::filesystem::path& folder = hexfill::fuzzing::ScratchFolder("hexfill-fuzz-settings");
    std::ofstream(folder / engine::Settings::FILE_NAME, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(data), std::streamsize(size));
    engine::Resources::SetAssetsDirectory(folder.string());
    const engine::Settings settings = engine::Settings::LoadFromAssets();
    for (const std::string_view key : KEYS) {
        (void)settings.Has(key);
        (void)settings.GetString(key, "default");
        (void)settings.GetInt(key, 7);
        (void)settings.GetNumber(key, 0.5);
        (void)settings.GetBool(key, true);
        (void)settings.GetStringArray(key, {"default"});
        (void)settings.GetIntArray(key, {7});
    }
    return 0;
}
