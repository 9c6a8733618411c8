/*
 * Turns the saved placement record into compact JSON and back. Writing builds the tree in a fixed
 * key order and dumps it; reading parses the text, then checks the shape of each object before
 * taking its values. Parse and shape errors both leave as LevelPrefsError through one helper. The
 * position strings pass through unread and are turned into coordinates only on request, one entry
 * at a time, with a different error type.
 */
#include "rules/level_prefs.h"

#include <limits>
#include <nlohmann/json.hpp>

#include "rules/json_text.h"
#include "rules/layout_error.h"

namespace hexfill {

namespace {

using Json = nlohmann::json;
// The writer keeps the keys in the order it sets them: id before boardPosition.
using OrderedJson = nlohmann::ordered_json;

[[noreturn]] void Fail(const std::string& what) {
    throw LevelPrefsError("saved placement: " + what);
}

// The unsigned test has to come first, because the library also counts unsigned values as
// integers: 18446744073709551615 read as a signed 64-bit number would become -1 and pass the range
// check. So 2147483648 is refused in the first branch, -5 is accepted in the second, and 3.0 is a
// float and reaches the last line.
std::int32_t ReadId(const Json& value, std::size_t index) {
    const std::string where = "piecesPrefs[" + std::to_string(index) + "].id";
    if (value.is_number_unsigned()) {
        const auto id = value.get<std::uint64_t>();
        if (id > static_cast<std::uint64_t>(std::numeric_limits<std::int32_t>::max())) {
            Fail(where + " is out of the 32-bit range");
        }
        return static_cast<std::int32_t>(id);
    }
    if (value.is_number_integer()) {
        const auto id = value.get<std::int64_t>();
        if (id < std::numeric_limits<std::int32_t>::min() || id > std::numeric_limits<std::int32_t>::max()) {
            Fail(where + " is out of the 32-bit range");
        }
        return static_cast<std::int32_t>(id);
    }
    Fail(where + " is not a whole number");
}

void ReadRecord(const Json& root, LevelPrefs& prefs) {
    if (!root.is_object()) Fail("the record is not a JSON object");
    // One key in all, and that key present, together rule out extra keys; the entries below use
    // the same test with two.
    if (root.size() != 1 || !root.contains("piecesPrefs"))
        Fail("the record must hold exactly the key piecesPrefs");
    const Json& list = root.at("piecesPrefs");
    if (!list.is_array()) Fail("piecesPrefs is not an array");
    for (std::size_t i = 0; i < list.size(); ++i) {
        const Json& item = list[i];
        const std::string where = "piecesPrefs[" + std::to_string(i) + "]";
        if (!item.is_object()) Fail(where + " is not an object");
        if (item.size() != 2 || !item.contains("id") || !item.contains("boardPosition")) {
            Fail(where + " must hold exactly the keys id and boardPosition");
        }
        PiecePrefs entry;
        entry.id = ReadId(item.at("id"), i);
        if (!item.at("boardPosition").is_string()) Fail(where + ".boardPosition is not a string");
        // The text is not parsed here, so a record holding a malformed position still loads and
        // fails only in ReadBoardPosition.
        entry.boardPosition = item.at("boardPosition").get<std::string>();
        prefs.piecesPrefs.push_back(std::move(entry));
    }
}

}  // namespace

std::string WriteLevelPrefs(const LevelPrefs& prefs) {
    OrderedJson list = OrderedJson::array();
    for (const PiecePrefs& entry : prefs.piecesPrefs) {
        OrderedJson item = OrderedJson::object();
        item["id"] = entry.id;
        item["boardPosition"] = entry.boardPosition;
        list.push_back(std::move(item));
    }
    OrderedJson root = OrderedJson::object();
    root["piecesPrefs"] = std::move(list);
    return root.dump();
}

LevelPrefs ReadLevelPrefs(std::string_view text) {
    LevelPrefs prefs;
    // Empty text is not valid JSON, so it must be answered before the parser sees it.
    if (text.empty()) return prefs;
    Json root;
    try {
        root = ParseJsonText(text);
    } catch (const JsonTextError& error) {
        Fail(std::string("not valid JSON (") + error.what() + ")");
    }
    try {
        ReadRecord(root, prefs);
    } catch (const Json::exception& error) {
        // The checks leave nothing for the library to refuse; should one slip through, it is still
        // this reader's error.
        Fail(error.what());
    }
    return prefs;
}

GridCoord ReadBoardPosition(const LevelPrefs& prefs, std::size_t index) {
    // An index past the end throws std::out_of_range here, outside the try block.
    const std::string& text = prefs.piecesPrefs.at(index).boardPosition;
    try {
        return ConvertToVector2(text);
    } catch (const LayoutFormatError& error) {
        throw error.InEntry("saved placement", index, text);
    }
}

}  // namespace hexfill
