#pragma once
// What the level maker app does before and at the start of a run. The maker keeps its own saved
// values (which level it edits, the number of pieces) in a folder of its own, "maker" inside the
// game's data folder, so a designer can play a level in the game while the maker stays open.
#include <cstdint>
#include <optional>
#include <string>

namespace engine {
class EngineHost;
}

namespace hexfill::scenes {

struct MakerStart {
    bool refused = false;  // another maker uses the folder
    std::string message;
};

// Takes the maker's data folder (HEXFILL_DATA_DIR, else `platformDataDir`, then "maker") and opens
// its store; refused while another maker holds it. A store that cannot be opened gives a run that
// keeps nothing, with an error in the log.
MakerStart OpenMakerData(const std::string& platformDataDir);
void CloseMakerData();
// The folder opened (ending in '/'); empty before OpenMakerData.
std::string MakerDataFolder();

// Makes the maker open on this level (stored as the level it edits), before the scene starts.
void ChooseMakerLevel(std::optional<int32_t> world, std::optional<int32_t> level);

// Registers the scenes and opens the maker's scene.
void StartMaker(engine::EngineHost& host);

}  // namespace hexfill::scenes
