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
    std::string levelFile;  // empty: the first level of the catalogue
    bool showcase = false;
};

// Reads the level to open and checks both of its layout strings in full (throws with a clear message
// naming the file when it cannot, or when the level is beyond the level limits).
void PrepareGame(const GameOptions& options);
// Opens the player's saved values and the outside services (analytics, remote values) in the device's
// data folder, unless they are open already, and chooses the language from the device's preferred
// ones.
void OpenPlayerServices(engine::DeviceServices& device);
void StartGame(engine::EngineHost& host, const GameOptions& options);

}  // namespace hexfill::scenes
