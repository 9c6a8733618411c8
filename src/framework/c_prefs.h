#pragma once
// The game's wrapper over the preference store for its small saved values (switches, counters, the
// level maker's placements). Every key and value goes through the scrambling of prefs_obfuscation.h
// before it reaches the store, so an entry written here is not readable through the store directly
// under the same key, nor the reverse. Values are read from the store at each call; nothing is
// cached. Reading never writes, not even the default.
//
// Each entry remembers which kind it was written as: an integer, a decimal (float and double share
// one decimal text, so either getter reads it) or a text. A getter of another kind returns its
// default, as for an absent key.
#include <cstdint>
#include <string>
#include <string_view>

namespace hexfill {

class CPrefs {
  public:
    static bool HasKey(std::string_view key);

    static int32_t GetInt(std::string_view key, int32_t defaultValue = 0);
    static void SetInt(std::string_view key, int32_t value);

    static std::string GetString(std::string_view key, std::string_view defaultValue = {});
    static void SetString(std::string_view key, std::string_view value);

    // True exactly when the key is present and GetInt gives 1; the default when the key is absent.
    static bool GetBool(std::string_view key, bool defaultValue);
    static void SetBool(std::string_view key, bool value);  // 1 or 0 through SetInt

    // Decimal text in the shortest form that reads back to the same number.
    static float GetFloat(std::string_view key, float defaultValue = 0.0f);
    static void SetFloat(std::string_view key, float value);
    static double GetDouble(std::string_view key, double defaultValue = 0.0);
    static void SetDouble(std::string_view key, double value);

    static void DeleteKey(std::string_view key);
};

}  // namespace hexfill
