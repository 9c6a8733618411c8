/*
 * Loads a level from a file or from text already in memory, and reports faults as LevelFileError
 * with the source's name in front. ReadLevelFile gathers the bytes under a size cap and hands them
 * to ParseLevelJson, which parses them and has the object's keys, types and string lengths checked
 * before the two strings are copied out.
 */
#include "rules/level_file.h"

#include <fstream>
#include <nlohmann/json.hpp>

#include "rules/json_text.h"
#include "rules/level_limits.h"

namespace hexfill {

namespace {

GameLevel ReadLevelObject(const nlohmann::json& root, const std::string& name) {
    if (!root.is_object()) throw LevelFileError(name + ": a level must be a JSON object");
    // Unknown keys are looked for first, so a misspelt "position" is itself named instead of
    // "positions" being called missing.
    for (const auto& [key, value] : root.items()) {
        if (key != "positions" && key != "pieces")
            throw LevelFileError(name + ": unknown key \"" + key + "\"");
    }
    for (const char* key : {"positions", "pieces"}) {
        const auto it = root.find(key);
        if (it == root.end()) throw LevelFileError(name + ": missing key \"" + key + "\"");
        if (!it->is_string()) throw LevelFileError(name + ": \"" + key + "\" is not a string");
        // get_ref reads the length without copying the string; it throws on another type, hence
        // the test before it.
        const std::size_t length = it->get_ref<const std::string&>().size();
        if (length > MAX_LAYOUT_STRING_LENGTH) {
            throw LevelFileError(name + ": \"" + key + "\" is " + std::to_string(length) +
                                 " characters long; at most " + std::to_string(MAX_LAYOUT_STRING_LENGTH) +
                                 " are allowed");
        }
    }
    GameLevel level;
    level.positions = root.at("positions").get<std::string>();
    level.pieces = root.at("pieces").get<std::string>();
    return level;
}

}  // namespace

GameLevel ParseLevelJson(std::string_view text, const std::string& name) {
    // Callers may pass text that did not come through ReadLevelFile, so the size is tested here
    // too, before parsing.
    if (text.size() > MAX_LEVEL_FILE_BYTES) {
        throw LevelFileError(name + ": the level is " + std::to_string(text.size()) +
                             " bytes long; at most " + std::to_string(MAX_LEVEL_FILE_BYTES) + " are allowed");
    }
    nlohmann::json root;
    try {
        root = ParseJsonText(text);
    } catch (const JsonTextError& error) {
        throw LevelFileError(name + ": not valid JSON (" + error.what() + ")");
    }
    try {
        return ReadLevelObject(root, name);
    } catch (const nlohmann::json::exception& error) {
        // The checks above leave nothing for the library to refuse; should one slip through, it is
        // still this reader's error.
        throw LevelFileError(name + ": " + error.what());
    }
}

GameLevel ReadLevelFile(const std::filesystem::path& path) {
    std::error_code ec;
    // With `ec` a failed query does not throw but yields false, and the open below then reports
    // the problem.
    if (std::filesystem::is_directory(path, ec))
        throw LevelFileError(path.string() + ": is a folder, not a file");
    std::ifstream in(path, std::ios::binary);
    if (!in) throw LevelFileError(path.string() + ": cannot open the file");
    // Read at most one byte beyond the limit, so that neither a huge file nor an endless stream
    // (a pipe, a device) is taken into memory.
    std::string content;
    char buffer[1 << 16];
    // The size is tested between blocks, so the content can pass the limit by up to one buffer of
    // 65,536 bytes before the loop stops.
    while (content.size() <= MAX_LEVEL_FILE_BYTES) {
        in.read(buffer, sizeof buffer);
        // The last, partly filled read sets the stream's fail state, yet gcount still tells how
        // many bytes arrived.
        const std::streamsize got = in.gcount();
        if (got <= 0) break;
        content.append(buffer, static_cast<std::size_t>(got));
    }
    // bad() is asked rather than fail(), which is also set by simply reaching the end.
    if (in.bad()) throw LevelFileError(path.string() + ": cannot read the file");
    if (content.size() > MAX_LEVEL_FILE_BYTES) {
        throw LevelFileError(path.string() + ": the file is larger than " +
                             std::to_string(MAX_LEVEL_FILE_BYTES) + " bytes, the most a level may have");
    }
    return ParseLevelJson(content, path.string());
}

}  // namespace hexfill
