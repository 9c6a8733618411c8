#pragma once
// What the desktop app needs before it opens its window: where the player's saves live, and a way to
// tell the player why the game will not start.
#include <string>

namespace engine {

// The data folder the desktop gives the game: HEXFILL_DATA_DIR when set, else SDL's per-user folder
// (the same answer the running game's device gives).
std::string DesktopDataDirectory();

// Shows an error message box when a display can show one; under the offscreen and dummy video
// drivers, or without any display, it shows nothing. Returns whether a box was shown (and closed).
bool ShowErrorMessageBox(const std::string& title, const std::string& message);

}  // namespace engine
