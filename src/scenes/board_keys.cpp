/*
 * Polls the H key and asks the board for a hint, with a log line when there is none to show.
 */
#include "scenes/board_keys.h"

#include "platform/engine/input.h"
#include "platform/engine/log.h"
#include "puzzle/tile_region.h"

namespace hexfill::scenes {

void BoardKeys::Update() {
    TileRegion* b = board.get();
    if (!b || !engine::Input::GetKeyDown('h')) return;
    if (!b->ShowHint()) engine::Log::Info("No hint to show");
}

}  // namespace hexfill::scenes
