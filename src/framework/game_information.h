#pragma once
// The world catalogue: the worlds of the game in catalogue order, each with its levels in playing
// order. One catalogue lives for the whole run: the first one created becomes the instance and
// survives scene loads, and any later copy destroys its object at once.
//
// Where the catalogue comes from: a component made with no worlds reads them, when it is created,
// from assets/catalogue.json (and each listed level file); one given worlds by code keeps them.
// Instance() works before any scene has placed one: it takes the loaded component if there is one,
// and otherwise creates a persistent one that reads the file. So the progress record, which needs
// the catalogue on its first use, never meets an empty slot.
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#include "framework/world_info.h"
#include "platform/engine/objects/singleton.h"

namespace hexfill {

// The catalogue file is not in its form; the message names the file and the entry.
class CatalogueError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

class GameInformation : public engine::Singleton<GameInformation> {
  public:
    static constexpr const char* CATALOGUE_FILE = "catalogue.json";

    GameInformation();  // reads CATALOGUE_FILE when created
    explicit GameInformation(std::vector<WorldInfo> worlds);

    std::vector<WorldInfo> worldInfos;

    // The live catalogue; see above for how it is found or made. Needs a running engine.
    static GameInformation* Instance();

    // The first world with this id, in catalogue order; null when there is none.
    const WorldInfo* FindWorld(int32_t worldId) const;

    // One world as the catalogue file lists it, its levels still unread.
    struct CatalogueEntry {
        int32_t worldId = 0;
        std::string worldNameTerm;
        std::vector<std::string> levelFiles;  // relative to assets/, in playing order
    };

    // Reads a catalogue file {"worlds": [{"worldId", "worldNameTerm", "levels": [paths]}]}, paths
    // relative to assets/, and checks its form. Throws CatalogueError.
    static std::vector<CatalogueEntry> ReadCatalogueFile(const std::string& relativePath = CATALOGUE_FILE);
    // The same and every level it lists. Throws CatalogueError, or the level file's own error.
    static std::vector<WorldInfo> LoadCatalogue(const std::string& relativePath = CATALOGUE_FILE);

  protected:
    void OnClaimed() override;

  private:
    bool readFile_;
};

}  // namespace hexfill
