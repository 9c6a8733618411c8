/*
 * Keeps one handle to the BoardAssets that woke last, so callers need no reference to it; with
 * none live, Scale falls back to 1.
 */
#include "puzzle/board_assets.h"

#include "platform/engine/objects/statics.h"

namespace hexfill {
namespace {
engine::Handle<BoardAssets>& live() {
    static engine::Resettable<engine::Handle<BoardAssets>> h;
    return h.value;
}
}  // namespace

BoardAssets* BoardAssets::Live() {
    return live().get();
}

float BoardAssets::Scale() {
    const BoardAssets* a = Live();
    return a ? a->scale : 1;
}

void BoardAssets::Awake() {
    live() = handleAs<BoardAssets>();
}

}  // namespace hexfill
