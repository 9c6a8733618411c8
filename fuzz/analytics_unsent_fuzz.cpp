// Any bytes as analytics_unsent.jsonl, the events an earlier run could not send, read by the real
// analytics service as it starts. Whatever the bytes, it starts and shuts down; what it keeps at
// shutdown is a file that the next run reads back to the very same file.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "fuzz_support.h"
#include "platform/engine/files/bounded_file.h"
#include "platform/outside/analytics_service.h"

namespace {

// One run: starts on what the folder holds (collection stays disabled, so nothing is sent) and shuts
// down. What it left behind.
std::optional<std::string> RunOnce(const std::filesystem::path& folder) {
    engine::AnalyticsService::Options options;
    options.url = "http://127.0.0.1:9/collect";  // nobody listens there, and nothing is sent anyway
    options.dataDirectory = folder.string();
    engine::AnalyticsService(options).Shutdown();
    const engine::BoundedFile::Result left = engine::BoundedFile::Read(
        (folder / engine::AnalyticsService::UNSENT_FILE_NAME).string(), std::size_t{64} << 20);
    if (!left.ok()) return std::nullopt;
    return left.contents;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::filesystem::path& folder = hexfill::fuzzing::ScratchFolder("hexfill-fuzz-analytics-unsent");
    std::ofstream(folder / engine::AnalyticsService::UNSENT_FILE_NAME, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(data), std::streamsize(size));
    const std::optional<std::string> kept = RunOnce(folder);
    if (RunOnce(folder) != kept) __builtin_trap();
    return 0;
}
