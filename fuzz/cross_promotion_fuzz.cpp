// Any bytes as the remote description of the apps to promote. Whatever the bytes, the reader returns;
// the store address of every eligible app carries its bundle id as one escaped query value, so no
// character of it can end the value or change the address.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "services/cross_promotion_controller.h"

namespace {

bool Unreserved(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
           c == '.' || c == '_' || c == '~';
}

int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// The escaped value back as it was, or a trap when it holds anything but unreserved characters and
// well-formed escapes.
std::string Unescaped(std::string_view value) {
    std::string out;
    for (std::size_t i = 0; i < value.size(); ++i) {
        if (Unreserved(value[i])) {
            out += value[i];
            continue;
        }
        if (value[i] != '%' || i + 2 >= value.size() || HexValue(value[i + 1]) < 0 ||
            HexValue(value[i + 2]) < 0)
            __builtin_trap();
        out += char(HexValue(value[i + 1]) * 16 + HexValue(value[i + 2]));
        i += 2;
    }
    return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using hexfill::CrossPromotionController;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    std::string error;
    const auto promotion = CrossPromotionController::Parse(text, &error);
    if (!promotion) {
        if (error.empty()) __builtin_trap();
        return 0;
    }
    if (!promotion->crossPromotionItems) return 0;
    constexpr std::string_view PREFIX = "https://play.google.com/store/apps/details?id=";
    for (const auto& item :
         CrossPromotionController::Eligible(*promotion->crossPromotionItems, "org.hexfill.game", {})) {
        const std::string url =
            CrossPromotionController::StoreUrl("play.google.com", item.bundleId, "hexfill");
        const std::size_t referrer = url.find("&referrer=");
        if (url.rfind(PREFIX, 0) != 0 || referrer == std::string::npos) __builtin_trap();
        if (Unescaped(std::string_view(url).substr(PREFIX.size(), referrer - PREFIX.size())) != item.bundleId)
            __builtin_trap();
    }
    return 0;
}
