/*
 * Builds the list of worlds from the progress record, then turns the first accepted touch or back
 * into a single scene load. Start launches the ShowRows routine, which makes and places every row
 * before its first wait, animates them one by one and registers the back key last. The row
 * callbacks write the player's choice into shared state, and every way out ends in Leave, whose
 * leaving_ flag makes later input do nothing.
 */
#include "screens/world_controller.h"

#include <string>

#include "framework/c_utils.h"
#include "framework/data_manager.h"
#include "framework/game_information.h"
#include "framework/game_state.h"
#include "framework/progress_totals.h"
#include "framework/sound.h"
#include "framework/world_info.h"
#include "platform/engine/drawing/canvas_group.h"
#include "platform/engine/drawing/text.h"
#include "platform/engine/objects/tween.h"
#include "screens/level_selection.h"
#include "screens/world_row_controller.h"
#include "services/application_controller.h"

namespace hexfill {
namespace {

// Build indexes of the scene table.
constexpr int PLAY_SCENE = 0;
constexpr int SELECT_LEVEL_SCENE = 2;

}  // namespace

void WorldController::Start() {
    StartRoutine(ShowRows());
}

// Leave may have removed the callback already, and a controller destroyed while its rows were
// still coming in never added it, so this removal may find nothing to remove.
void WorldController::OnDestroy() {
    if (ApplicationController* app = ApplicationController::Live())
        app->RemoveBackKeyCallback({this, &WorldController::OnBackClicked});
}

engine::Routine WorldController::ShowRows() {
    DataManager& record = DataManager::Instance();
    if (engine::Text* total = starReceived.get())
        total->text = ProgressTotals::Count(record, GameInformation::Instance()).Text();

    engine::Object* container = rowContainer.get();
    for (const WorldData& w : record.worldDatas) {
        // A world that has left the catalogue keeps its entry in the record, but there is nothing of
        // it to show or to play.
        if (!w.info()) continue;
        WorldRowController* row = rowTemplate.Instantiate(container);
        if (!row) continue;
        row->SetData(w);
        row->onClick = {this, &WorldController::OnRowClick};
        row->onBadgeClick = {this, &WorldController::OnBadgeClick};
        // Every row is transparent from the start, so rows waiting for their turn do not show at
        // their final places.
        if (engine::CanvasGroup* group = row->canvasGroup.get()) group->alpha = 0;
        // rows.size() is the count before this row is added, so a skipped world leaves no gap.
        // With a spacing of 200, three rows sit at -100, -300 and -500 and the container becomes
        // 600 tall.
        row->object()->SetLocalPosition({0, -rowSpacing * (float(rows.size()) + 0.5f), 0});
        rows.push_back(row->handleAs<WorldRowController>());
    }
    if (container) container->layout().sizeDelta.y = rowSpacing * float(rows.size());

    co_await engine::Wait::NextFrame();
    co_await engine::Wait::Seconds(FIRST_ROW_DELAY);

    // The routine is suspended inside this loop, so nothing may add to or remove from rows until
    // it ends: the loop's iterators would become invalid. A row destroyed meanwhile only empties
    // its handle and is skipped without a wait.
    for (const auto& h : rows) {
        WorldRowController* row = h.get();
        if (!row) continue;
        engine::Object* o = row->object();
        if (engine::CanvasGroup* group = row->canvasGroup.get()) {
            group->alpha = 0;
            group->Fade(1, ROW_FADE_SECONDS).SetEase(engine::Ease::OutQuad);
        }
        const engine::Vec3 home = o->localPosition();
        const engine::Vec3 world = o->position();
        // ROW_START_X is a world coordinate, so it is converted to the parent's space. Only x is
        // taken from the result; y and z stay those of home, which must be read before the row is
        // moved.
        const engine::Vec3 start = o->parent()
                                       ? o->parent()->InverseTransformPoint({ROW_START_X, world.y, world.z})
                                       : engine::Vec3{};
        o->SetLocalPosition({start.x, home.y, home.z});
        engine::Tweens::MoveLocal(o, home, ROW_SLIDE_SECONDS).SetEase(engine::Ease::OutCubic);
        if (Sound* sound = Sound::Live()) sound->Play(rowAppearSound);
        co_await engine::Wait::Seconds(ROW_INTERVAL);
    }

    // Rows can be touched while later ones are still coming in, so a choice may already have been
    // made here. With three rows this point comes about 1.1 s after the first frame, 0.5 plus
    // three times 0.2.
    if (leaving_) co_return;
    rowsShown_ = true;
    if (ApplicationController* app = ApplicationController::Instance())
        app->RegisterBackKeyCallback({this, &WorldController::OnBackClicked});
}

void WorldController::OnRowClick(WorldRowController* row) {
    if (leaving_ || !row) return;
    DataManager& record = DataManager::Instance();
    record.selectedWorldId = row->worldData.worldId;
    // The number of cleared levels doubles as the zero-based index of the next one: 7 cleared of
    // 20 selects index 7, the eighth level. A negative count selects 0.
    const int32_t cleared = row->worldData.numberOfLevelCleared;
    // Every level cleared: the world starts over at its first level.
    record.selectedLevelIndex = cleared >= 0 && cleared < row->LevelCount() ? cleared : 0;
    Leave(PLAY_SCENE);
}

void WorldController::OnBadgeClick(WorldRowController* row) {
    if (leaving_ || !row) return;
    // The selection screen counts worlds from 1 and reads the record's passed levels.
    GameState::chosenWorld = row->worldData.worldId + 1;
    LevelSelection::fromWorldList = true;
    Leave(SELECT_LEVEL_SCENE);
}

void WorldController::OnBackClicked() {
    if (leaving_) return;
    Leave(PLAY_SCENE);
}

void WorldController::Leave(int sceneIndex) {
    // Nothing sets the flag back, so one controller can leave only once.
    leaving_ = true;
    if (ApplicationController* app = ApplicationController::Live())
        app->RemoveBackKeyCallback({this, &WorldController::OnBackClicked});
    CUtils::LoadScene(sceneIndex, true);
}

}  // namespace hexfill
