#pragma once
// The browser's loop: the backends on the page's canvas, an engine host, and one frame per animation
// frame while anything moves. When the engine says only input can change the picture, the loop stops
// asking for frames until input, a resize, work from another thread or the engine's next due time
// wakes it, so a resting game costs the phone nothing.
#include <functional>

#include "platform/engine/objects/engine_host.h"

namespace engine {

// Reads the saved data back from IndexedDB, then starts the game with setup (which registers the
// scenes and loads the first one) and returns to the browser; the frames run from its event loop.
void RunWebApp(std::function<void(EngineHost&)> setup);

}  // namespace engine
