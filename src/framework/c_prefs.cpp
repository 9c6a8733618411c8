#include "framework/c_prefs.h"

#include <charconv>
#include <optional>
#include <system_error>

#include "framework/prefs_obfuscation.h"
#include "platform/store/key_value_store.h"

namespace hexfill {
namespace {

// The first character of a plain value says what kind it was written as.
constexpr char KIND_INT = 'i';
constexpr char KIND_DECIMAL = 'd';
constexpr char KIND_TEXT = 's';

engine::KeyValueStore& Store() {
    return engine::KeyValueStore::Current();
}

void Write(std::string_view key, char kind, std::string_view payload) {
    std::string plain;
    plain.reserve(payload.size() + 1);
    plain.push_back(kind);
    plain.append(payload);
    Store().SetString(ScrambleKey(key), ScrambleValue(key, plain));
}

// The payload stored under `key` when it was written as `kind`.
std::optional<std::string> Read(std::string_view key, char kind) {
    const std::string scrambledKey = ScrambleKey(key);
    engine::KeyValueStore& store = Store();
    if (!store.HasKey(scrambledKey)) return std::nullopt;
    std::optional<std::string> plain = UnscrambleValue(key, store.GetString(scrambledKey));
    if (!plain || plain->empty() || (*plain)[0] != kind) return std::nullopt;
    return plain->substr(1);
}

template <class T>
std::optional<T> ParseNumber(const std::string& text) {
    T value{};
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, value);
    if (ec != std::errc() || ptr != end) return std::nullopt;
    return value;
}

template <class T>
std::string FormatNumber(T value) {
    char buffer[64];
    auto [ptr, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
    return ec == std::errc() ? std::string(buffer, ptr) : std::string();
}

}  // namespace

bool CPrefs::HasKey(std::string_view key) {
    return Store().HasKey(ScrambleKey(key));
}

int32_t CPrefs::GetInt(std::string_view key, int32_t defaultValue) {
    const std::optional<std::string> text = Read(key, KIND_INT);
    if (!text) return defaultValue;
    return ParseNumber<int32_t>(*text).value_or(defaultValue);
}

void CPrefs::SetInt(std::string_view key, int32_t value) {
    Write(key, KIND_INT, FormatNumber(value));
}

std::string CPrefs::GetString(std::string_view key, std::string_view defaultValue) {
    std::optional<std::string> text = Read(key, KIND_TEXT);
    return text ? std::move(*text) : std::string(defaultValue);
}

void CPrefs::SetString(std::string_view key, std::string_view value) {
    Write(key, KIND_TEXT, value);
}

bool CPrefs::GetBool(std::string_view key, bool defaultValue) {
    if (!HasKey(key)) return defaultValue;
    return GetInt(key) == 1;
}

void CPrefs::SetBool(std::string_view key, bool value) {
    SetInt(key, value ? 1 : 0);
}

float CPrefs::GetFloat(std::string_view key, float defaultValue) {
    const std::optional<std::string> text = Read(key, KIND_DECIMAL);
    if (!text) return defaultValue;
    return ParseNumber<float>(*text).value_or(defaultValue);
}

void CPrefs::SetFloat(std::string_view key, float value) {
    Write(key, KIND_DECIMAL, FormatNumber(value));
}

double CPrefs::GetDouble(std::string_view key, double defaultValue) {
    const std::optional<std::string> text = Read(key, KIND_DECIMAL);
    if (!text) return defaultValue;
    return ParseNumber<double>(*text).value_or(defaultValue);
}

void CPrefs::SetDouble(std::string_view key, double value) {
    Write(key, KIND_DECIMAL, FormatNumber(value));
}

void CPrefs::DeleteKey(std::string_view key) {
    Store().DeleteKey(ScrambleKey(key));
}

}  // namespace hexfill
