/*
 * Plays a board in a headless scene with pointer presses, moves and releases. SetUp opens a fresh
 * store in a temporary folder before a test calls Open, which builds the scene, hands the saved
 * placement to the owner and then loads the level. Press, MoveAnchorTo and Release belong in that
 * order, and DropOn chains them and waits for the flight to end. The owner answers a completion by
 * counting it and turning GameState::canPlay off.
 */
#include "board_fixture.h"

#include <random>

#include "framework/audio_players.h"
#include "framework/common_utils.h"
#include "framework/game_state.h"
#include "platform/engine/drawing/camera.h"
#include "platform/engine/input/input.h"
#include "platform/engine/objects/log.h"
#include "platform/engine/objects/object.h"
#include "platform/engine/objects/scene.h"
#include "platform/store/key_value_store.h"
#include "puzzle/piece.h"
#include "puzzle/pooler.h"
#include "puzzle/tile.h"
#include "puzzle/tile_region.h"
#include "scenes/play_scene.h"
#include "scenes/scene_kit.h"

namespace hexfill::testing {

Pooler* TestOwner::pooler() {
    return object()->GetComponent<Pooler>();
}

void TestOwner::OnComplete(int numTile) {
    ++completions;
    lastNumTile = numTile;
    GameState::canPlay = false;
}

void TestOwner::OnDestroy() {
    // The check keeps an owner that is destroyed late from clearing one that has registered itself
    // since.
    if (BoardOwner::Current() == this) BoardOwner::SetCurrent(nullptr);
}

void BoardFixture::SetUp() {
    runner.audio().RecordPlays();
    engine::Log::Clear();
    // The random number keeps test processes running side by side out of one another's store.
    dataDir = std::filesystem::temp_directory_path() /
              ("hexfill-board-" + std::to_string(std::random_device{}()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::create_directories(dataDir);
    engine::KeyValueStore::SetCurrent(engine::KeyValueStore::Open((dataDir / "hexfill.db").string()));
    // canPlay is static, so a completion in an earlier test of the same process would leave it off
    // here.
    GameState::canPlay = true;
}

void BoardFixture::TearDown() {
    // The store is let go before its folder is deleted, since its file lies in there.
    engine::KeyValueStore::ResetCurrent();
    std::filesystem::remove_all(dataDir);
}

void BoardFixture::Open(const std::string& positions, const std::string& pieces, const LevelPrefs& saved) {
    engine::SceneManager::Register(0, "Board", [this] {
        const scenes::Stage stage = scenes::MakeStage("Canvas");
        const scenes::BoardLayout layout = scenes::BuildBoardLayout(stage.root);
        owner = layout.ownerObject->AddComponent<TestOwner>();
        MakeSoundTemplate().Instantiate(nullptr);
    });
    // The scene function above sets owner, so prefs can be filled only after this call, and must
    // be filled before Load for pieces to be restored from it.
    runner.LoadScene(0);
    *owner->prefs = saved;
    board().Load({positions, pieces});
    runner.Step(2);
}

TileRegion& BoardFixture::board() const {
    return *TileRegion::Live();
}

Piece& BoardFixture::piece(int id) const {
    return *board().pieces.at(size_t(id)).get();
}

Tile& BoardFixture::cell(GridCoord at) const {
    Tile* t = board().SlotAt(at);
    if (!t) throw std::logic_error("no cell " + ConvertToString(at));
    return *t;
}

engine::Vec3 BoardFixture::WorldOfCell(GridCoord at) const {
    return cell(at).object()->position();
}

void BoardFixture::Press(int id) {
    runner.PointerDown(ScreenOf(piece(id).tileCenter()->object()->position()));
    runner.Step(6);  // the lift takes 0.06 s
}

void BoardFixture::MoveAnchorTo(engine::Vec3 world) {
    const Piece* dragged = nullptr;
    for (const auto& h : board().pieces)
        if (h.get() && h->status == Piece::Status::Dragging) dragged = h.get();
    if (!dragged) throw std::logic_error("no piece is being dragged");
    // A dragged anchor stands at beginPosition + upDelta + (pointer - beginTouchPosition), solved
    // here for the pointer: with x values of 1, 0 and 1.2 and a target of 3, the pointer goes to
    // 3.2.
    const engine::Vec3 pointer =
        world - dragged->beginPosition - dragged->upDelta + dragged->beginTouchPosition;
    // Go by way of a point far off, so the drag threshold is always passed.
    runner.PointerMove(ScreenOf(pointer + engine::Vec3(0.5f, 0.5f, 0)));
    runner.Step();
    runner.PointerMove(ScreenOf(pointer));
    runner.Step();
}

void BoardFixture::Release() {
    // Letting go where the pointer already is adds no movement to the drag.
    runner.PointerUp(engine::Input::pointerPosition());
    runner.Step();
}

void BoardFixture::DropOn(int id, GridCoord at, engine::Vec3 offset) {
    Press(id);
    MoveAnchorTo(WorldOfCell(at) + offset);
    Release();
    SettleFlights();
}

void BoardFixture::SettleFlights() {
    // A handle whose piece is gone counts as settled, so it can't hold up the wait.
    runner.StepUntil([this] {
        for (const auto& h : board().pieces)
            if (h.get() && h->status == Piece::Status::OnTween) return false;
        return true;
    });
    runner.Step(2);
}

int BoardFixture::Moves() const {
    return CommonUtils::GetNumMoves(GameState::chosenWorld, GameState::chosenLevel);
}

}  // namespace hexfill::testing
