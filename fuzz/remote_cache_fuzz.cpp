// Any bytes as the remote configuration cache in the data folder, read by the real service at its
// fetch. Whatever the bytes, the fetch ends: from the cache, or (failing) at an address the HTTP
// client refuses to ask. A fetch answered from the cache answers every value the cache holds.
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>

#include "fuzz_support.h"
#include "platform/outside/remote_config_service.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace std::chrono_literals;
    using engine::RemoteConfigService;
    const std::filesystem::path& folder = hexfill::fuzzing::ScratchFolder("hexfill-fuzz-remote-cache");
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::ofstream(folder / RemoteConfigService::CACHE_FILE_NAME, std::ios::binary | std::ios::trunc) << text;

    RemoteConfigService::Options options;
    // The seeds name this address by its digest, so they reach the values. No http address: a cache
    // that is not used then costs no connection, so the fuzzer spends its time on the reader.
    options.url = "fuzz://remote.json";
    options.dataDirectory = folder.string();
    options.now = [] { return std::chrono::system_clock::time_point(1'800'000'000s); };
    RemoteConfigService service(options);
    hexfill::fuzzing::WaitForCompletion([&](auto done) { service.FetchAsync(3h, done); });
    if (service.LastFetchStatus() != engine::FetchStatus::Success) return 0;
    service.ActivateFetched();
    const nlohmann::json cache = nlohmann::json::parse(text);
    for (const auto& [key, value] : cache.at("values").items())
        if (service.GetString(key) != value.get<std::string>()) __builtin_trap();
    return 0;
}
