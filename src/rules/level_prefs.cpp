#include "rules/level_prefs.h"

#include <limits>
#include <nlohmann/json.hpp>

#include "rules/layout_error.h"

namespace hexfill {

namespace {

using Json = nlohmann::ordered_json;

[[noreturn]] void Fail(const std::string& what) {
    throw LevelPrefsError("saved placement: " + what);
}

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

}  // namespace

std::string WriteLevelPrefs(const LevelPrefs& prefs) {
    Json list = Json::array();
    for (const PiecePrefs& entry : prefs.piecesPrefs) {
        Json item = Json::object();
        item["id"] = entry.id;
        item["boardPosition"] = entry.boardPosition;
        list.push_back(std::move(item));
    }
    Json root = Json::object();
    root["piecesPrefs"] = std::move(list);
    return root.dump();
}

LevelPrefs ReadLevelPrefs(std::string_view text) {
    LevelPrefs prefs;
    if (text.empty()) return prefs;
    Json root;
    try {
        root = Json::parse(text);
    } catch (const Json::parse_error& error) {
        Fail(std::string("not valid JSON (") + error.what() + ")");
    }
    if (!root.is_object()) Fail("the record is not a JSON object");
    if (root.size() != 1 || !root.contains("piecesPrefs"))
        Fail("the record must hold exactly the key piecesPrefs");
    const Json& list = root["piecesPrefs"];
    if (!list.is_array()) Fail("piecesPrefs is not an array");
    for (std::size_t i = 0; i < list.size(); ++i) {
        const Json& item = list[i];
        const std::string where = "piecesPrefs[" + std::to_string(i) + "]";
        if (!item.is_object()) Fail(where + " is not an object");
        if (item.size() != 2 || !item.contains("id") || !item.contains("boardPosition")) {
            Fail(where + " must hold exactly the keys id and boardPosition");
        }
        PiecePrefs entry;
        entry.id = ReadId(item["id"], i);
        if (!item["boardPosition"].is_string()) Fail(where + ".boardPosition is not a string");
        entry.boardPosition = item["boardPosition"].get<std::string>();
        prefs.piecesPrefs.push_back(std::move(entry));
    }
    return prefs;
}

GridCoord ReadBoardPosition(const LevelPrefs& prefs, std::size_t index) {
    const std::string& text = prefs.piecesPrefs.at(index).boardPosition;
    try {
        return ConvertToVector2(text);
    } catch (const LayoutFormatError& error) {
        throw error.InEntry("saved placement", index, text);
    }
}

}  // namespace hexfill
