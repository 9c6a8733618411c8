#include "play/main_controller.h"

#include "framework/c_utils.h"
#include "framework/game_state.h"
#include "platform/engine/log.h"
#include "platform/engine/object.h"
#include "platform/engine/statics.h"
#include "puzzle/pooler.h"
#include "puzzle/tile_region.h"

namespace hexfill {
namespace {

// The world list's build index in the scene table.
constexpr int WORLD_LIST_SCENE = 1;

engine::Handle<MainController>& live() {
    static engine::Resettable<engine::Handle<MainController>> h;
    return h.value;
}
}  // namespace

MainController* MainController::instance() {
    return live().get();
}

void MainController::Awake() {
    BaseController::Awake();
    live() = handleAs<MainController>();
    BoardOwner::SetCurrent(this);
}

void MainController::OnDestroy() {
    // The board's handle on its owner empties by itself; only a live look-up is left to clear.
    if (live().get() == this) live().reset();
}

Pooler* MainController::pooler() {
    return object()->GetComponent<Pooler>();
}

void MainController::Start() {
    BaseController::Start();
    // Every level starts with all pieces in the tray: a new, empty placement record.
    levelPrefs_ = std::make_shared<LevelPrefs>();
    if (TileRegion* board = tileRegion.get()) board->Load(gameLevel);
    GameState::canPlay = true;
}

void MainController::OnLevelClick() {
    CUtils::LoadScene(WORLD_LIST_SCENE, true);
}

void MainController::OnComplete(int numTile) {
    GameState::canPlay = false;
    engine::Log::Info("Level complete: " + std::to_string(numTile) + " tiles");
}

}  // namespace hexfill
