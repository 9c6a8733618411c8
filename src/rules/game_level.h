#pragma once
// A level: its two layout strings, as the level files and the catalogue hold them.
#include <string>

namespace hexfill {

struct GameLevel {
    std::string positions;  // board cells and stones
    std::string pieces;     // pieces with solution cells, tray places and redundancy marks
    friend bool operator==(const GameLevel&, const GameLevel&) = default;
};

}  // namespace hexfill
