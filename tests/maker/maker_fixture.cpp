/*
 * Gives each maker test a folder tree, store and screen of its own, then drives the scene through
 * the pointer. SetUp prepares the process-wide settings the scene reads. A test may then write
 * level files or stored values before Open loads and starts the scene. The input helpers turn
 * positions of scene objects into screen points and step frames, while the lookups throw with the
 * missing name or cell. TearDown resets the store and the assets directory for whichever test runs
 * next.
 */
#include "maker/maker_fixture.h"

#include <chrono>
#include <random>
#include <stdexcept>
#include <thread>

#include "maker/level_file_writer.h"
#include "maker/maker_status.h"
#include "platform/engine/drawing/text.h"
#include "platform/engine/files/resources.h"
#include "platform/engine/objects/log.h"
#include "platform/engine/objects/object.h"
#include "platform/engine/objects/scene.h"
#include "platform/store/key_value_store.h"
#include "puzzle/tile.h"
#include "scenes/maker_scene.h"
#include "scenes/scene_table.h"

namespace hexfill::testing {

namespace fs = std::filesystem;

void MakerFixture::SetUp() {
    engine::Log::Clear();
    const std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
    // The random number keeps runs at the same time apart, and the test's name tells whose folder
    // it is.
    const fs::path root =
        fs::temp_directory_path() / ("hexfill-maker-" + std::to_string(std::random_device{}()) + "-" + name);
    dataDir = root / "data";
    assetsDir = root / "assets";
    fs::create_directories(dataDir);
    // Tests work on a copy, so whatever they write leaves the source assets as they were.
    fs::copy(HEXFILL_TEST_ASSETS_DIR, assetsDir, fs::copy_options::recursive);
    engine::Resources::SetAssetsDirectory(assetsDir.string());
    levelsDir = root / "levels";
    MakeLevelController::SetLevelsFolder(levelsDir.string());
    engine::KeyValueStore::SetCurrent(engine::KeyValueStore::Open((dataDir / "hexfill.db").string()));
    runner.device().SetScreen(scenes::MAKER_WINDOW_WIDTH, scenes::MAKER_WINDOW_HEIGHT);
    runner.device().dataDirectory = dataDir.string() + "/";
    scenes::RegisterScenes();
}

void MakerFixture::TearDown() {
    // The store goes first, because its database file lies in the folder removed below.
    engine::KeyValueStore::ResetCurrent();
    engine::Resources::SetAssetsDirectory(HEXFILL_TEST_ASSETS_DIR);
    // The parent of dataDir is the test's root, so this removes the data, assets and levels
    // folders together.
    fs::remove_all(dataDir.parent_path());
}

void MakerFixture::WriteMakerLevel(int world, int level, const GameLevel& content) {
    WriteMakerFile(levelsDir / MakeLevelController::LevelFile(world, level), LevelFileText(content));
}

// The hook runs while the board exists but has not started, so a size set there decides which
// cells are made.
void MakerFixture::Open(const std::function<void()>& beforeStart) {
    runner.LoadScene(scenes::MAKER_SCENE);
    if (beforeStart) beforeStart();
    runner.Step(2);
}

void MakerFixture::AwaitReload(int level) {
    ASSERT_TRUE(runner.StepUntil(
        [&] {
            // Asked anew on each step, as the reload replaces the controller and there may be none
            // in between. Filled slots show that the new one has started.
            const MakeLevelController* now = MakeLevelController::Live();
            return now && now->level == level && !now->listSlots.empty();
        },
        10));
    runner.Step();
}

Tile& MakerFixture::cell(GridCoord at) const {
    Tile* t = board().SlotAt(at);
    if (!t) throw std::logic_error("no top-board cell " + ConvertToString(at));
    return *t;
}

engine::Object* MakerFixture::Find(const std::string& name) const {
    for (const auto& root : engine::SceneManager::GetActiveScene().roots())
        if (engine::Object* o = root->FindChild(name)) return o;
    throw std::logic_error("the maker scene has no object " + name);
}

// Unlike Press, this steps no further frame after the tap. A test that reads something refreshed
// per frame must step first.
void MakerFixture::ClickCell(GridCoord at) {
    runner.Tap(runner.ScreenOfWorld(cell(at).object()->position()));
}

void MakerFixture::Press(const char* buttonLabel) {
    runner.Tap(runner.ScreenPositionOf(Find(scenes::MakerButtonName(buttonLabel))));
    runner.Step();
}

engine::Vec3 MakerFixture::WorldOfBottomCell(GridCoord at) const {
    Tile* t = board().BottomSlotAt(at);
    if (!t) throw std::logic_error("no bottom-board cell " + ConvertToString(at));
    return t->object()->position();
}

// The piece is grabbed at its centre tile, so the pointer's end point is also where the anchor is
// let go. An offset added to a cell's position therefore sets the exact snap distance.
void MakerFixture::DragAnchorTo(int id, engine::Vec3 world) {
    Piece2& p = piece(id);
    const engine::Vec3 grab = p.tileCenter()->object()->position();
    runner.PointerDown(runner.ScreenOfWorld(grab));
    runner.Step();
    // By way of a point far off, so the drag threshold is always passed.
    runner.PointerMove(runner.ScreenOfWorld(grab + engine::Vec3(0.6f, 0.6f, 0)));
    runner.Step();
    runner.PointerMove(runner.ScreenOfWorld(world));
    runner.Step();
    runner.PointerUp(runner.ScreenOfWorld(world));
    runner.Step();
    // Waits for the flight home or onto a cell to end, so callers read a resting position.
    runner.StepUntil([&] { return !engine::Tweens::RunningCount(); }, 600);
    runner.Step();
}

std::string MakerFixture::StatusLine() {
    // The level check answers from a thread of its own: frames go on until it has.
    for (int frame = 0; frame < 6000 && controller().object()->GetComponent<MakerStatus>()->checking();
         ++frame) {
        runner.Step();
        // Headless frames can pass faster than the checking thread works. With the pause, the 6000
        // frames allow it at least six seconds, after which the line is returned as it stands.
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return ShownStatusLine();
}

// Steps no frame, so a test can catch the line while the check is still running.
std::string MakerFixture::ShownStatusLine() const {
    return Find(scenes::MAKER_STATUS_LINE)->GetComponent<engine::Text>()->text;
}

}  // namespace hexfill::testing
