#pragma once
// A cell address on the hex grid and its text form, shared by the level strings and the saved placement.
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace hexfill {

// Column and row of a cell. They are floats because positions on screen are floats, but every
// coordinate the game makes holds a whole number, so equality is exact.
struct GridCoord {
    float x = 0;  // column, growing to the right
    float y = 0;  // row, growing upwards
    friend constexpr bool operator==(GridCoord a, GridCoord b) = default;
    friend constexpr GridCoord operator+(GridCoord a, GridCoord b) { return {a.x + b.x, a.y + b.y}; }
    friend constexpr GridCoord operator-(GridCoord a, GridCoord b) { return {a.x - b.x, a.y - b.y}; }
};

// Lets a GridCoord key an unordered table (the board's cell table).
struct GridCoordHash {
    std::size_t operator()(GridCoord c) const noexcept {
        const std::size_t hx = std::hash<float>{}(c.x);
        const std::size_t hy = std::hash<float>{}(c.y);
        return hx ^ (hy + 0x9e3779b97f4a7c15ULL + (hx << 6) + (hx >> 2));
    }
};

// Reads "c,r": the text is cut at every comma, field 0 is the column and field 1 the row, each a
// 32-bit signed decimal integer that may carry white space around it and a leading sign. Fields after
// the second are ignored. Throws LayoutFormatError (without entry context) on fewer than two fields or
// a field that is not such an integer.
GridCoord ConvertToVector2(std::string_view text);

// Writes "c,r" with each number in its shortest decimal form; whole numbers have no point or exponent.
std::string ConvertToString(GridCoord coord);

// Cuts text at every separator and drops the empty items (from leading, trailing or doubled
// separators). Nothing is trimmed; an empty text gives an empty list.
std::vector<std::string> BuildListFromString(std::string_view text, char separator);

// Cuts text at every separator keeping empty fields: "4,2," has three fields, the last one empty.
std::vector<std::string> SplitFields(std::string_view text, char separator);

// Reads one 32-bit signed decimal integer with optional surrounding white space and a leading sign.
// Returns false when the text is not such an integer (including values out of range).
bool TryParseInt32(std::string_view text, int& value);

}  // namespace hexfill
