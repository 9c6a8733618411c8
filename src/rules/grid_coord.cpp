#include "rules/grid_coord.h"

#include <cstdint>
#include <optional>

#include "platform/engine/number_text.h"
#include "rules/layout_error.h"

namespace hexfill {

namespace {

// The white space a number field may carry around its digits.
bool IsSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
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
    const std::vector<std::string> fields = SplitFields(text, ',');
    if (fields.size() < 2) {
        throw LayoutFormatError("coordinate \"" + std::string(text) + "\" has fewer than two fields");
    }
    int column = 0;
    int row = 0;
    if (!TryParseInt32(fields[0], column)) {
        throw LayoutFormatError("coordinate \"" + std::string(text) + "\": column \"" + fields[0] +
                                "\" is not a 32-bit integer");
    }
    if (!TryParseInt32(fields[1], row)) {
        throw LayoutFormatError("coordinate \"" + std::string(text) + "\": row \"" + fields[1] +
                                "\" is not a 32-bit integer");
    }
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
