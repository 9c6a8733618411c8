// Any bytes as a JSON asset (the catalogue, the settings): only ResourceError may leave the reader.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/engine/files/resources.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    try {
        (void)engine::Resources::ParseJson(text, "fuzz.json");
    } catch (const engine::ResourceError&) {
    }
    return 0;
}
