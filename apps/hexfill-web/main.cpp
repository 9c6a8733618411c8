// hexfill-web: the game in a browser. The page (web/index.html) loads this program; main returns at
// once and the game runs from the browser's event loop.
#include <cstdlib>

#include "platform/engine/files/resources.h"
#include "platform/web/web_app.h"
#include "scenes/game_setup.h"

int main() {
    // The assets are packed into the page's file system at these places.
    engine::Resources::SetAssetsDirectory("/assets");
    setenv("HEXFILL_GENERATED_ASSETS_DIR", "/generated-assets", 1);
    engine::RunWebApp([](engine::EngineHost& host) {
        hexfill::scenes::PrepareGame({});
        hexfill::scenes::StartGame(host, {});
    });
    return 0;
}
