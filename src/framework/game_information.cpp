/*
 * Reads the world catalogue in two passes and keeps the result in the live component.
 * ReadCatalogueFile checks the JSON's form and collects level paths; LoadCatalogue then opens and
 * parses each listed level. OnClaimed starts this for a component made without worlds, so
 * Instance() can throw a read error when it has to create the component. The first fault ends the
 * read with an exception, and no partial catalogue is returned.
 */
#include "framework/game_information.h"

#include <limits>
#include <nlohmann/json.hpp>
#include <utility>

#include "platform/engine/files/resources.h"
#include "platform/engine/objects/object.h"
#include "rules/level_file.h"

namespace hexfill {
namespace {

// Reads into 64 bits first, so that 2147483648 reaches the range check instead of being narrowed
// to a wrong id. A value written as 3.0 is a floating-point number in the JSON library and is
// refused.
int32_t ReadWorldId(const nlohmann::json& value, const std::string& where) {
    if (!value.is_number_integer()) throw CatalogueError(where + ": \"worldId\" must be a whole number");
    const auto id = value.get<int64_t>();
    if (id < std::numeric_limits<int32_t>::min() || id > std::numeric_limits<int32_t>::max())
        throw CatalogueError(where + ": \"worldId\" " + std::to_string(id) + " is out of range");
    return static_cast<int32_t>(id);
}

// How an error names a world of the catalogue file.
std::string WorldPlace(const std::string& relativePath, size_t index) {
    // The index counts from 0, so the third entry is reported as "world 2".
    return relativePath + ": world " + std::to_string(index);
}

}  // namespace

GameInformation::GameInformation() : readFile_(true) {}

GameInformation::GameInformation(std::vector<WorldInfo> worlds)
    : worldInfos(std::move(worlds)), readFile_(false) {}

void GameInformation::OnClaimed() {
    // Read once: a catalogue found again after a reset keeps what it read.
    if (readFile_) worldInfos = LoadCatalogue();
    // Cleared only after the load has returned; if it throws, worldInfos is unchanged and the flag
    // stays set.
    readFile_ = false;
}

GameInformation* GameInformation::Instance() {
    if (GameInformation* live = Singleton::Instance()) return live;
    // No scene placed a catalogue yet: make the one of the shipped file. It claims the slot as it
    // wakes.
    engine::Object* holder = engine::Object::Create("GameInformation");
    holder->AddComponent<GameInformation>();
    return Live();
}

// The pointer leads into worldInfos, so it holds only until that vector is changed or destroyed.
const WorldInfo* GameInformation::FindWorld(int32_t worldId) const {
    for (const WorldInfo& w : worldInfos)
        if (w.worldId == worldId) return &w;
    return nullptr;
}

std::vector<GameInformation::CatalogueEntry> GameInformation::ReadCatalogueFile(
    const std::string& relativePath) {
    nlohmann::json root;
    try {
        root = engine::Resources::LoadJson(relativePath);
    } catch (const engine::ResourceError& e) {
        throw CatalogueError(std::string("World catalogue: ") + e.what());
    }
    // The order matters: contains comes before root["worlds"], which would insert a null member if
    // the key were absent.
    if (!root.is_object() || !root.contains("worlds") || !root["worlds"].is_array())
        throw CatalogueError(relativePath + ": expected an object with a \"worlds\" array");
    // Refusing unknown names turns a misspelled key into an error instead of silently ignoring it.
    for (const auto& [name, value] : root.items())
        if (name != "worlds") throw CatalogueError(relativePath + ": unknown member \"" + name + "\"");

    std::vector<CatalogueEntry> worlds;
    const nlohmann::json& list = root["worlds"];
    for (size_t i = 0; i < list.size(); ++i) {
        const nlohmann::json& entry = list[i];
        const std::string where = WorldPlace(relativePath, i);
        if (!entry.is_object()) throw CatalogueError(where + " is not an object");
        for (const auto& [name, value] : entry.items())
            if (name != "worldId" && name != "worldNameTerm" && name != "levels")
                throw CatalogueError(where + ": unknown member \"" + name + "\"");
        if (!entry.contains("worldId")) throw CatalogueError(where + ": \"worldId\" is missing");
        // entry is const, and operator[] on a const object requires the key to exist, so each
        // lookup stands behind contains.
        if (!entry.contains("worldNameTerm") || !entry["worldNameTerm"].is_string())
            throw CatalogueError(where + ": \"worldNameTerm\" must be a text");
        if (!entry.contains("levels") || !entry["levels"].is_array())
            throw CatalogueError(where + ": \"levels\" must be an array of level file paths");

        CatalogueEntry world;
        world.worldId = ReadWorldId(entry["worldId"], where);
        world.worldNameTerm = entry["worldNameTerm"].get<std::string>();
        const nlohmann::json& levels = entry["levels"];
        // An empty array is accepted and gives a world with no levels.
        for (size_t j = 0; j < levels.size(); ++j) {
            if (!levels[j].is_string())
                throw CatalogueError(where + ": level " + std::to_string(j) + " is not a file path");
            world.levelFiles.push_back(levels[j].get<std::string>());
        }
        worlds.push_back(std::move(world));
    }
    return worlds;
}

std::vector<WorldInfo> GameInformation::LoadCatalogue(const std::string& relativePath) {
    // The form of the whole catalogue is checked here, before the first level file is opened.
    const std::vector<CatalogueEntry> entries = ReadCatalogueFile(relativePath);
    std::vector<WorldInfo> worlds;
    for (size_t i = 0; i < entries.size(); ++i) {
        WorldInfo world;
        world.worldId = entries[i].worldId;
        world.worldNameTerm = entries[i].worldNameTerm;
        const std::vector<std::string>& files = entries[i].levelFiles;
        for (size_t j = 0; j < files.size(); ++j) {
            std::string text;
            try {
                text = engine::Resources::LoadText(files[j]);
            } catch (const engine::ResourceError& e) {
                // Adds the place to the resource error, as in "catalogue.json: world 0, level 2:
                // ...". Errors from ParseLevelJson are not caught here; they pass through with
                // their own type.
                throw CatalogueError(WorldPlace(relativePath, i) + ", level " + std::to_string(j) + ": " +
                                     e.what());
            }
            world.gameLevels.push_back(ParseLevelJson(text, files[j]));
        }
        worlds.push_back(std::move(world));
    }
    return worlds;
}

}  // namespace hexfill
