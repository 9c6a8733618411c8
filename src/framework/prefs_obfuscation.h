#pragma once
// The reversible scrambling that CPrefs puts between the game's small saved values and the store.
//
// This is NOT a security measure: the scheme is fixed, lives in this file and undoes itself. It only
// keeps casual edits of the save file from working, and it keeps the wrapper's entries apart from
// the entries the game writes to the store directly: a scrambled key always starts with
// SCRAMBLED_KEY_PREFIX, which no plain key of the game uses, so the same name on the two roads names
// two different entries.
#include <optional>
#include <string>
#include <string_view>

namespace hexfill {

inline constexpr std::string_view SCRAMBLED_KEY_PREFIX = "~c1:";

// "sound_enabled" -> "~c1:" + hex digits. Any bytes go in; the result is printable ASCII.
std::string ScrambleKey(std::string_view key);
// The plain key, or nothing when `scrambled` was not made by ScrambleKey.
std::optional<std::string> UnscrambleKey(std::string_view scrambled);

// A value is scrambled with a stream drawn from its plain key, so equal values under different keys
// do not look alike. The result is printable ASCII.
std::string ScrambleValue(std::string_view key, std::string_view value);
// The plain value, or nothing when `scrambled` is not a scrambled text.
std::optional<std::string> UnscrambleValue(std::string_view key, std::string_view scrambled);

}  // namespace hexfill
