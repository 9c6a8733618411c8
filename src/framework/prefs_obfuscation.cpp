/*
 * XORs text with a byte stream grown from a seed and writes each resulting byte as two hex digits;
 * the way back decodes the digits and runs the same stream again, which cancels the XOR. Keys
 * share one fixed seed, so a key scrambles to the same text each time. Values take their seed from
 * a hash of the plain key, so both directions need the same key.
 */
#include "framework/prefs_obfuscation.h"

#include <cstdint>

namespace hexfill {
namespace {

constexpr char HEX_DIGITS[] = "0123456789abcdef";

// xorshift32: a tiny, fixed byte stream. Its seed must never be 0.
class Stream {
  public:
    // Xorshift turns 0 into 0 for ever, and a hash can come out as 0, so that seed is replaced by
    // a nonzero constant.
    explicit Stream(uint32_t seed) : state_(seed ? seed : 0x9e3779b9u) {}
    uint8_t Next() {
        state_ ^= state_ << 13;
        state_ ^= state_ >> 17;
        state_ ^= state_ << 5;
        return static_cast<uint8_t>(state_ >> 24);
    }

  private:
    uint32_t state_;
};

uint32_t Fnv1a(std::string_view text, uint32_t basis) {
    uint32_t h = basis;
    for (const char c : text) {
        h ^= static_cast<uint8_t>(c);
        h *= 16777619u;
    }
    return h;
}

// Stored text depends on both constants: with other values, existing entries would decode to
// different bytes.
constexpr uint32_t KEY_SEED = 0x6b1f3a5du;
constexpr uint32_t VALUE_BASIS = 0x811c9dc5u;

// The stream is taken by value, so each call starts at the seed's first byte.
std::string XorToHex(std::string_view text, Stream stream) {
    std::string out;
    out.reserve(text.size() * 2);
    for (const char c : text) {
        const uint8_t b = static_cast<uint8_t>(static_cast<uint8_t>(c) ^ stream.Next());
        // High digit first: the byte 0x2f becomes "2f".
        out.push_back(HEX_DIGITS[b >> 4]);
        out.push_back(HEX_DIGITS[b & 15]);
    }
    return out;
}

int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    // Lowercase only, as XorToHex writes; an 'A' gives -1 and the whole text is refused.
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

std::optional<std::string> HexToXor(std::string_view hex, Stream stream) {
    if (hex.size() % 2 != 0) return std::nullopt;
    std::string out;
    out.reserve(hex.size() / 2);
    for (size_t i = 0; i < hex.size(); i += 2) {
        const int hi = HexValue(hex[i]);
        const int lo = HexValue(hex[i + 1]);
        if (hi < 0 || lo < 0) return std::nullopt;
        const uint8_t b = static_cast<uint8_t>((hi << 4) | lo);
        out.push_back(static_cast<char>(b ^ stream.Next()));
    }
    return out;
}

}  // namespace

std::string ScrambleKey(std::string_view key) {
    return std::string(SCRAMBLED_KEY_PREFIX) + XorToHex(key, Stream(KEY_SEED));
}

std::optional<std::string> UnscrambleKey(std::string_view scrambled) {
    if (!scrambled.starts_with(SCRAMBLED_KEY_PREFIX)) return std::nullopt;
    return HexToXor(scrambled.substr(SCRAMBLED_KEY_PREFIX.size()), Stream(KEY_SEED));
}

std::string ScrambleValue(std::string_view key, std::string_view value) {
    return XorToHex(value, Stream(Fnv1a(key, VALUE_BASIS)));
}

std::optional<std::string> UnscrambleValue(std::string_view key, std::string_view scrambled) {
    return HexToXor(scrambled, Stream(Fnv1a(key, VALUE_BASIS)));
}

}  // namespace hexfill
