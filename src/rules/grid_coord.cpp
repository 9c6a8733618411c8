#include "rules/grid_coord.h"

#include <charconv>
#include <cstdint>
#include <limits>
#include <system_error>

#include "rules/layout_error.h"
#include "rules/level_limits.h"

namespace hexfill {

namespace {

// The white space a number field may carry around its digits.
bool IsSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}

// Reads one field of a coordinate; `what` is "column" or "row".
int ReadCoordinateField(std::string_view text, std::string_view field, const char* what) {
    int value = 0;
    if (!TryParseInt32(field, value)) {
        throw LayoutFormatError("coordinate \"" + std::string(text) + "\": " + what + " \"" +
                                std::string(field) + "\" is not a 32-bit integer");
    }
    // Beyond this a float no longer tells neighbouring cells apart.
    if (value <= -COORDINATE_LIMIT || value >= COORDINATE_LIMIT) {
        throw LayoutFormatError("coordinate \"" + std::string(text) + "\": " + what + " " +
                                std::to_string(value) + " is out of range (grid coordinates stay below " +
                                std::to_string(COORDINATE_LIMIT) + " in magnitude)");
    }
    return value;
}

}  // namespace

bool TryParseInt32(std::string_view text, int& value) {
    std::size_t begin = 0;
    std::size_t end = text.size();
    while (begin < end && IsSpace(text[begin])) ++begin;
    while (end > begin && IsSpace(text[end - 1])) --end;
    if (begin == end) return false;
    bool negative = false;
    if (text[begin] == '+' || text[begin] == '-') {
        negative = text[begin] == '-';
        ++begin;
    }
    if (begin == end) return false;
    // Accumulate the magnitude in 64 bits so that -2147483648 is accepted and anything beyond is not.
    std::int64_t magnitude = 0;
    for (std::size_t i = begin; i < end; ++i) {
        const char c = text[i];
        if (c < '0' || c > '9') return false;
        magnitude = magnitude * 10 + (c - '0');
        if (magnitude > std::int64_t{std::numeric_limits<std::int32_t>::max()} + 1) return false;
    }
    const std::int64_t signedValue = negative ? -magnitude : magnitude;
    if (signedValue > std::numeric_limits<std::int32_t>::max()) return false;
    value = static_cast<int>(signedValue);
    return true;
}

std::vector<std::string> SplitFields(std::string_view text, char separator) {
    std::vector<std::string> fields;
    std::size_t start = 0;
    while (true) {
        const std::size_t cut = text.find(separator, start);
        if (cut == std::string_view::npos) {
            fields.emplace_back(text.substr(start));
            return fields;
        }
        fields.emplace_back(text.substr(start, cut - start));
        start = cut + 1;
    }
}

std::vector<std::string> BuildListFromString(std::string_view text, char separator) {
    std::vector<std::string> items;
    for (std::string& field : SplitFields(text, separator)) {
        if (!field.empty()) items.push_back(std::move(field));
    }
    return items;
}

GridCoord ConvertToVector2(std::string_view text) {
    // Only the first two fields count; the rest of the text is not even cut up.
    const std::size_t firstComma = text.find(',');
    if (firstComma == std::string_view::npos) {
        throw LayoutFormatError("coordinate \"" + std::string(text) + "\" has fewer than two fields");
    }
    const std::size_t secondComma = text.find(',', firstComma + 1);
    const std::string_view rowField = secondComma == std::string_view::npos
                                          ? text.substr(firstComma + 1)
                                          : text.substr(firstComma + 1, secondComma - firstComma - 1);
    const int column = ReadCoordinateField(text, text.substr(0, firstComma), "column");
    const int row = ReadCoordinateField(text, rowField, "row");
    return {static_cast<float>(column), static_cast<float>(row)};
}

std::string FormatNumber(float value) {
    // Negative zero reads back as plain zero, so it is written as one.
    if (value == 0) value = 0;
    char buffer[64];
    // Fixed notation in its shortest round-trip form: whole numbers come out without a point or exponent.
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed);
    if (result.ec != std::errc()) return std::to_string(value);
    return std::string(buffer, result.ptr);
}

std::string ConvertToString(GridCoord coord) {
    return FormatNumber(coord.x) + "," + FormatNumber(coord.y);
}

}  // namespace hexfill
