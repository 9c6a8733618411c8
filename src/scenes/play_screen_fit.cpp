#include "scenes/play_screen_fit.h"

#include <algorithm>
#include <vector>

#include "platform/engine/objects/object.h"
#include "puzzle/board_assets.h"
#include "rules/hex_grid.h"

namespace hexfill::scenes {
namespace {

// The board's extent: what its cells, underlays and stones take, as the level check measures it.
BoardSize BoardOf(const engine::Object& cells) {
    std::vector<engine::Vec3> locals;
    for (const auto& c : cells.children()) locals.push_back(c->localPosition());
    return BoardExtent(ComputeBoardArea(locals));
}

// How far the tray places reach around the tray's origin: every slot cell, a tray-scaled hexagon.
Reach TrayOf(const engine::Object& slots, engine::Vec3 origin) {
    Reach r;
    constexpr float HALF_W = WIDTH / 2 * TRAY_SCALE, HALF_H = HEIGHT / 2 * TRAY_SCALE;
    for (const auto& c : slots.children()) {
        const engine::Vec3 at = origin + c->localPosition();
        r.left = std::max(r.left, -(at.x - HALF_W));
        r.right = std::max(r.right, at.x + HALF_W);
        r.below = std::max(r.below, -(at.y - HALF_H));
        r.above = std::max(r.above, at.y + HALF_H);
    }
    return r;
}

}  // namespace

float PlayScreenFit::Fit() {
    BoardAssets* a = assets.get();
    engine::Object* cells = a ? a->topBoardBackgroundTileContainer.get() : nullptr;
    engine::Object* slots = a ? a->bottomRegionBGTransform.get() : nullptr;
    engine::Object* board = boardScale.get();
    engine::Object* tray = trayScale.get();
    if (!cells || !slots || !board || !tray) return 1;
    // The slots' container sits inside the tray area, which sits inside the scaled container.
    const engine::Object* area = slots->parent();
    const engine::Vec3 slotsOrigin = (area ? area->localPosition() : engine::Vec3{}) + slots->localPosition();
    const float scale = PlayScale(BoardOf(*cells), TrayOf(*slots, slotsOrigin), trayRoom);
    board->SetLocalScale(scale);
    tray->SetLocalScale(scale);
    if (engine::Object* drag = dragScale.get()) drag->SetLocalScale(scale);
    a->scale = scale;
    return scale;
}

}  // namespace hexfill::scenes
