/*
 * Stores typed values in the key-value store as scrambled text whose first plain character names
 * the kind. Setters format the value and pass it to Write, which scrambles both the key and the
 * tagged text; getters go through Read, which undoes this and yields nothing unless the kind
 * matches. No state is held here, as each call asks for the current store.
 */
#include "framework/c_prefs.h"

#include <optional>

#include "framework/prefs_obfuscation.h"
#include "platform/engine/values/number_text.h"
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

// Puts the kind in front of the payload, so 42 from SetInt becomes "i42" before scrambling. The
// value is scrambled with the plain key, so Read must pass that same key to get it back.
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
    // The empty check must come before the first character is read. An empty text is saved as "s"
    // and comes back as a present, empty string, not as an absent one.
    if (!plain || plain->empty() || (*plain)[0] != kind) return std::nullopt;
    return plain->substr(1);
}

// A number written as `kind`; the default when it is absent, of another kind or not a number.
template <class T>
T ReadNumber(std::string_view key, char kind, T defaultValue) {
    const std::optional<std::string> text = Read(key, kind);
    if (!text) return defaultValue;
    return engine::TryParseNumber<T>(*text).value_or(defaultValue);
}

}  // namespace

bool CPrefs::HasKey(std::string_view key) {
    return Store().HasKey(ScrambleKey(key));
}

int32_t CPrefs::GetInt(std::string_view key, int32_t defaultValue) {
    return ReadNumber(key, KIND_INT, defaultValue);
}

void CPrefs::SetInt(std::string_view key, int32_t value) {
    Write(key, KIND_INT, engine::FormatNumber(value));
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
    // GetInt gives 0 for an entry of another kind, so a present key that does not hold the integer
    // 1 reads as false even when the default is true.
    return GetInt(key) == 1;
}

void CPrefs::SetBool(std::string_view key, bool value) {
    SetInt(key, value ? 1 : 0);
}

float CPrefs::GetFloat(std::string_view key, float defaultValue) {
    return ReadNumber(key, KIND_DECIMAL, defaultValue);
}

void CPrefs::SetFloat(std::string_view key, float value) {
    Write(key, KIND_DECIMAL, engine::FormatNumber(value));
}

double CPrefs::GetDouble(std::string_view key, double defaultValue) {
    return ReadNumber(key, KIND_DECIMAL, defaultValue);
}

void CPrefs::SetDouble(std::string_view key, double value) {
    Write(key, KIND_DECIMAL, engine::FormatNumber(value));
}

void CPrefs::DeleteKey(std::string_view key) {
    Store().DeleteKey(ScrambleKey(key));
}

}  // namespace hexfill
