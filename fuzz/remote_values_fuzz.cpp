// Any bytes as the remote configuration server's answer, fetched by the real service from a server
// on 127.0.0.1. Whatever the bytes, the fetch ends. An answer it takes is kept in the cache, and a
// service that starts within the cache's time answers every member of it the same without asking
// the server again.
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "fuzz_support.h"
#include "platform/outside/remote_config_service.h"
#include "support/test_http_server.h"

namespace {

using namespace std::chrono_literals;
using engine::RemoteConfigService;

// Every member of an answer the service took, as the service answers it.
std::map<std::string, std::string> Answered(const RemoteConfigService& service, const std::string& body) {
    std::map<std::string, std::string> values;
    const nlohmann::json answer = nlohmann::json::parse(body);
    for (const auto& [key, value] : answer.items()) values[key] = service.GetString(key);
    return values;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::filesystem::path& folder = hexfill::fuzzing::ScratchFolder("hexfill-fuzz-remote-values");
    // The server records every request: a new one now and then keeps that from growing without end.
    static std::unique_ptr<hexfill::test::TestHttpServer> server;
    if (!server || server->RequestCount() > 10000) {
        server.reset();
        server = std::make_unique<hexfill::test::TestHttpServer>();
    }
    const std::string body(reinterpret_cast<const char*>(data), size);
    server->SetDefaultReply(hexfill::test::Reply::Ok(body));
    std::filesystem::remove(folder / RemoteConfigService::CACHE_FILE_NAME);

    RemoteConfigService::Options options;
    options.url = server->Url("/remote.json");
    options.dataDirectory = folder.string();
    options.now = [] { return std::chrono::system_clock::time_point(1'800'000'000s); };
    std::map<std::string, std::string> fetched;
    {
        RemoteConfigService service(options);
        service.SetDeveloperMode(true);
        hexfill::fuzzing::WaitForCompletion([&](auto done) { service.FetchAsync(3h, done); });
        if (service.LastFetchStatus() != engine::FetchStatus::Success) return 0;
        service.ActivateFetched();
        fetched = Answered(service, body);
        (void)RemoteConfigService::ParseInt("interstitial_delay", service.GetString("interstitial_delay"),
                                            60);
    }
    const std::size_t asked = server->RequestCount();
    RemoteConfigService again(options);
    hexfill::fuzzing::WaitForCompletion([&](auto done) { again.FetchAsync(3h, done); });
    if (again.LastFetchStatus() != engine::FetchStatus::Success || server->RequestCount() != asked)
        __builtin_trap();
    again.ActivateFetched();
    if (Answered(again, body) != fetched) __builtin_trap();
    return 0;
}
