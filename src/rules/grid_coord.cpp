#include "rules/grid_coord.h"

#include <cstdint>
#include <optional>

#include "platform/engine/values/number_text.h"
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
    std::string_view number = text.substr(begin, end - begin);
    // The number reader takes a '-' but not a '+'; a '+' must be followed by the digits themselves.
    if (number.starts_with('+')) {
        number.remove_prefix(1);
        if (number.starts_with('-')) return false;
    }
    const std::optional<std::int32_t> read = engine::TryParseNumber<std::int32_t>(number);
    if (!read) return false;
    value = *read;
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

std::string ConvertToString(GridCoord coord) {
    // Fixed notation, so whole numbers come out without a point or exponent; negative zero reads
    // back as plain zero, so it is written as one.
    auto number = [](float value) {
        return engine::FormatNumber(value == 0 ? 0.0f : value, engine::NumberNotation::Fixed);
    };
    return number(coord.x) + "," + number(coord.y);
}

}  // namespace hexfill
