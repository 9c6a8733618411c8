/*
 * Builds level text and keeps the catalogue that lists level paths, with each write going through
 * WriteMakerFile. AddToCatalogue reads the whole catalogue, changes it in memory and writes it
 * back, so entries it does not understand survive. The ordered JSON type keeps keys in the order
 * they were read or added.
 */
#include "maker/level_file_writer.h"

#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "platform/engine/files/atomic_file.h"
#include "platform/engine/values/json_depth.h"

namespace hexfill {
namespace {

namespace fs = std::filesystem;
using Json = nlohmann::ordered_json;

}  // namespace

void WriteMakerFile(const fs::path& path, std::string_view text) {
    std::string why;
    if (!engine::WriteFileAtomically(path.string(), text, &why))
        throw LevelWriteError("Could not write " + path.string() + ": " + why);
}

std::string LevelFileText(const GameLevel& level) {
    Json j = Json::object();
    j["positions"] = level.positions;
    j["pieces"] = level.pieces;
    return j.dump(2) + "\n";
}

bool AddToCatalogue(const fs::path& catalogueFile, int32_t worldId, const std::string& levelPath) {
    Json root = {{"worlds", Json::array()}};
    std::error_code ec;
    // An error while looking for the file counts as "it exists", so the read below is tried and
    // can throw, instead of a new catalogue replacing one that could not be seen.
    if (fs::exists(catalogueFile, ec) || ec) {
        std::ifstream in(catalogueFile, std::ios::binary);
        if (!in) throw LevelWriteError("Could not read the catalogue " + catalogueFile.string());
        std::ostringstream text;
        text << in.rdbuf();
        if (const auto deep = engine::JsonTooDeep(text.str()))
            throw LevelWriteError("The catalogue " + catalogueFile.string() + " is " + *deep);
        try {
            root = Json::parse(text.str());
        } catch (const nlohmann::json::exception& e) {
            throw LevelWriteError("The catalogue " + catalogueFile.string() + " is not JSON: " + e.what());
        }
    }
    if (!root.is_object() || !root.contains("worlds") || !root["worlds"].is_array())
        throw LevelWriteError("The catalogue " + catalogueFile.string() + " has no \"worlds\" array");
    Json& worlds = root["worlds"];
    Json* target = nullptr;
    for (Json& w : worlds) {
        if (!w.is_object() || !w.contains("levels") || !w["levels"].is_array()) continue;
        // The search goes through the worlds after the target too, since a later one may list the
        // path.
        for (const Json& l : w["levels"])
            if (l.is_string() && l.get<std::string>() == levelPath) return false;
        // The first world with the id wins. Comparing in 64 bits keeps an id such as 4294967297
        // from being cut down to 1.
        if (!target && w.contains("worldId") && w["worldId"].is_number_integer() &&
            w["worldId"].get<int64_t>() == worldId)
            target = &w;
    }
    if (!target) {
        Json w = Json::object();
        w["worldId"] = worldId;
        w["worldNameTerm"] = "World/World " + std::to_string(worldId);
        w["levels"] = Json::array();
        worlds.push_back(std::move(w));
        // Taken after push_back, which may move the array's elements.
        target = &worlds.back();
    }
    (*target)["levels"].push_back(levelPath);
    WriteMakerFile(catalogueFile, root.dump(2) + "\n");
    return true;
}

}  // namespace hexfill
