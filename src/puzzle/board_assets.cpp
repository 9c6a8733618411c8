#include "puzzle/board_assets.h"

#include "platform/engine/statics.h"

namespace hexfill {
namespace {
engine::Handle<BoardAssets>& live() {
    static engine::Handle<BoardAssets> h;
    static bool registered = engine::Statics::OnReset([] { h.reset(); });
    (void)registered;
    return h;
}
}  // namespace

BoardAssets* BoardAssets::instance() { return live().get(); }

void BoardAssets::Awake() { live() = handleAs<BoardAssets>(); }

}  // namespace hexfill
