#pragma once
// What the game app does before and at the start of a run: choose the level, register the scenes,
// open the first one. Shared by the windowed app and the tests that start the game headless.
#include <string>

namespace engine {
class EngineHost;
class DeviceServices;
}  // namespace engine

namespace hexfill::scenes {

struct GameOptions {
    std::string levelFile;  // empty: the level the player's progress selects
    bool showcase = false;
};

// Reads the level file to open first, if one is named, and checks both of its layout strings in full
// (throws with a clear message naming the file when it cannot, or when the level is beyond the level
// limits). Without one, the play scene opens the level the player's progress selects.
void PrepareGame(const GameOptions& options);

// What the start of a run found in the player's data folder.
struct PlayerDataStart {
    bool refused = false;  // another copy of the game uses the folder: this one must not start
    std::string message;   // for the player, when refused
};
// Takes the player's data folder (HEXFILL_DATA_DIR, else `platformDataDir`) for this run and opens
// the saved values in it. A folder or store that cannot keep saves does not stop the game: the run
// plays on a store in memory that says why, which the play scene shows once. Refused, with nothing
// opened, while another copy of the game holds the folder.
PlayerDataStart OpenPlayerData(const std::string& platformDataDir);
// Closes the outside services and the store, then lets the data folder go.
void ClosePlayerData();

// Opens the player's saved values (unless a store is open already; throws when another copy of the
// game holds the folder) and the outside services (analytics, remote values) in the device's data
// folder, unless they are open already, and chooses the language from the device's preferred ones.
void OpenPlayerServices(engine::DeviceServices& device);
void StartGame(engine::EngineHost& host, const GameOptions& options);

}  // namespace hexfill::scenes
