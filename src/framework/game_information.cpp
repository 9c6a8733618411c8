#include "framework/game_information.h"

#include <limits>
#include <nlohmann/json.hpp>
#include <utility>

#include "platform/engine/object.h"
#include "platform/engine/resources.h"
#include "rules/level_file.h"

namespace hexfill {
namespace {

int32_t ReadWorldId(const nlohmann::json& value, const std::string& where) {
    if (!value.is_number_integer()) throw CatalogueError(where + ": \"worldId\" must be a whole number");
    const auto id = value.get<int64_t>();
    if (id < std::numeric_limits<int32_t>::min() || id > std::numeric_limits<int32_t>::max())
        throw CatalogueError(where + ": \"worldId\" " + std::to_string(id) + " is out of range");
    return static_cast<int32_t>(id);
}

}  // namespace

GameInformation::GameInformation() : readFile_(true) {}

GameInformation::GameInformation(std::vector<WorldInfo> worlds)
    : worldInfos(std::move(worlds)), readFile_(false) {}

void GameInformation::OnClaimed() {
    // Read once: a catalogue found again after a reset keeps what it read.
    if (readFile_) worldInfos = LoadCatalogue();
    readFile_ = false;
}

GameInformation* GameInformation::Instance() {
    if (GameInformation* live = Singleton::Instance()) return live;
    // No scene placed a catalogue yet: make the one of the shipped file. It claims the slot as it
    // wakes.
    engine::Object* holder = engine::Object::Create("GameInformation");
    holder->AddComponent<GameInformation>();
    return instance();
}

const WorldInfo* GameInformation::FindWorld(int32_t worldId) const {
    for (const WorldInfo& w : worldInfos)
        if (w.worldId == worldId) return &w;
    return nullptr;
}

std::vector<WorldInfo> GameInformation::LoadCatalogue(const std::string& relativePath) {
    nlohmann::json root;
    try {
        root = engine::Resources::LoadJson(relativePath);
    } catch (const engine::ResourceError& e) {
        throw CatalogueError(std::string("World catalogue: ") + e.what());
    }
    if (!root.is_object() || !root.contains("worlds") || !root["worlds"].is_array())
        throw CatalogueError(relativePath + ": expected an object with a \"worlds\" array");
    for (const auto& [name, value] : root.items())
        if (name != "worlds") throw CatalogueError(relativePath + ": unknown member \"" + name + "\"");

    std::vector<WorldInfo> worlds;
    const nlohmann::json& list = root["worlds"];
    for (size_t i = 0; i < list.size(); ++i) {
        const nlohmann::json& entry = list[i];
        const std::string where = relativePath + ": world " + std::to_string(i);
        if (!entry.is_object()) throw CatalogueError(where + " is not an object");
        for (const auto& [name, value] : entry.items())
            if (name != "worldId" && name != "worldNameTerm" && name != "levels")
                throw CatalogueError(where + ": unknown member \"" + name + "\"");
        if (!entry.contains("worldId")) throw CatalogueError(where + ": \"worldId\" is missing");
        if (!entry.contains("worldNameTerm") || !entry["worldNameTerm"].is_string())
            throw CatalogueError(where + ": \"worldNameTerm\" must be a text");
        if (!entry.contains("levels") || !entry["levels"].is_array())
            throw CatalogueError(where + ": \"levels\" must be an array of level file paths");

        WorldInfo world;
        world.worldId = ReadWorldId(entry["worldId"], where);
        world.worldNameTerm = entry["worldNameTerm"].get<std::string>();
        const nlohmann::json& levels = entry["levels"];
        for (size_t j = 0; j < levels.size(); ++j) {
            if (!levels[j].is_string())
                throw CatalogueError(where + ": level " + std::to_string(j) + " is not a file path");
            const std::string path = levels[j].get<std::string>();
            std::string text;
            try {
                text = engine::Resources::LoadText(path);
            } catch (const engine::ResourceError& e) {
                throw CatalogueError(where + ", level " + std::to_string(j) + ": " + e.what());
            }
            world.gameLevels.push_back(ParseLevelJson(text, path));
        }
        worlds.push_back(std::move(world));
    }
    return worlds;
}

}  // namespace hexfill
