#pragma once
// Reading a level file: {"positions": "...", "pieces": "..."}.
#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>

#include "rules/game_level.h"

namespace hexfill {

// A level file that cannot be read or is not in the level form; the message starts with the file name.
class LevelFileError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// Both keys must be present and hold strings, and no other key may appear, nor any key twice: a
// misspelt or repeated key would otherwise load silently as something else than its author sees.
// The text and each layout string must stay within the level limits. The layout strings themselves
// are not parsed here. Every fault throws LevelFileError, whose message starts with `name`.
GameLevel ParseLevelJson(std::string_view text, const std::string& name);
GameLevel ReadLevelFile(const std::filesystem::path& path);

}  // namespace hexfill
