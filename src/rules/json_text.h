#pragma once
// Reading JSON text the way the readers of level data want it.
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string_view>

namespace hexfill {

// Text that is not JSON, nests deeper than the engine's MAX_JSON_DEPTH, or holds an object with a
// repeated key.
class JsonTextError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// Parses a whole JSON text. An object that holds one key twice is refused: the parser alone would
// keep the last value and drop the first without a word, so a level file could mean something other
// than what its author sees. Every failure, a number too large for a double included, comes out as
// JsonTextError.
nlohmann::json ParseJsonText(std::string_view text);

}  // namespace hexfill
