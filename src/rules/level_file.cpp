#include "rules/level_file.h"

#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

namespace hexfill {

GameLevel ParseLevelJson(std::string_view text, const std::string& name) {
    nlohmann::json root;
    try {
        root = nlohmann::json::parse(text);
    } catch (const nlohmann::json::parse_error& error) {
        throw LevelFileError(name + ": not valid JSON (" + error.what() + ")");
    }
    if (!root.is_object()) throw LevelFileError(name + ": a level must be a JSON object");
    for (const auto& [key, value] : root.items()) {
        if (key != "positions" && key != "pieces")
            throw LevelFileError(name + ": unknown key \"" + key + "\"");
    }
    GameLevel level;
    for (const char* key : {"positions", "pieces"}) {
        if (!root.contains(key)) throw LevelFileError(name + ": missing key \"" + key + "\"");
        if (!root[key].is_string()) throw LevelFileError(name + ": \"" + key + "\" is not a string");
    }
    level.positions = root["positions"].get<std::string>();
    level.pieces = root["pieces"].get<std::string>();
    return level;
}

GameLevel ReadLevelFile(const std::filesystem::path& path) {
    std::error_code ec;
    if (std::filesystem::is_directory(path, ec))
        throw LevelFileError(path.string() + ": is a folder, not a file");
    std::ifstream in(path, std::ios::binary);
    if (!in) throw LevelFileError(path.string() + ": cannot open the file");
    std::ostringstream content;
    content << in.rdbuf();
    if (in.bad()) throw LevelFileError(path.string() + ": cannot read the file");
    return ParseLevelJson(content.str(), path.string());
}

}  // namespace hexfill
