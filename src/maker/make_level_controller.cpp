/*
 * Runs the level maker's scene: it opens one level, lets its board and pieces be changed, and
 * writes it to a file. Start takes the world and level from the store, fills gameLevel and draws
 * both boards, and listSlots then gives the handlers the top board's cells. The save handlers copy
 * the screen into gameLevel, the piece generators put their pieces there themselves, and
 * OnWriteFileClick writes gameLevel rather than the screen. Moving to another level stores its
 * number and reloads the scene, so that Start runs afresh.
 */
#include "maker/make_level_controller.h"

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <limits>

#include "framework/common_utils.h"
#include "framework/game_information.h"
#include "framework/game_state.h"
#include "maker/level_file_writer.h"
#include "maker/piece2.h"
#include "maker/tile_region2.h"
#include "platform/engine/files/resources.h"
#include "platform/engine/objects/application.h"
#include "platform/engine/objects/log.h"
#include "platform/engine/objects/object.h"
#include "platform/engine/objects/random.h"
#include "platform/engine/objects/scene.h"
#include "platform/engine/objects/statics.h"
#include "platform/store/key_value_store.h"
#include "puzzle/board_assets.h"
#include "puzzle/tile.h"
#include "rules/layout_strings.h"
#include "rules/level_check.h"
#include "rules/level_file.h"
#include "rules/random_partition.h"

namespace hexfill {
namespace {

// Holds the controller that woke last: Awake sets it and OnDestroy clears it.
engine::Handle<MakeLevelController>& live() {
    static engine::Resettable<engine::Handle<MakeLevelController>> h;
    return h.value;
}

std::string& levelsFolder() {
    static engine::Resettable<std::string> folder;
    return folder.value;
}

engine::KeyValueStore& Store() {
    return engine::KeyValueStore::Current();
}

// Gives one cell as piece text. Callers join several of these and then add the position and the
// closing bar that end a piece's entry.
std::string CellText(const Tile& t) {
    return WritePieceText({t.position});
}

}  // namespace

MakeLevelController* MakeLevelController::Live() {
    return live().get();
}

std::string MakeLevelController::LevelPath(int32_t world, int32_t level) {
    return "MakeLevels/World_" + std::to_string(world) + "/Level_" + std::to_string(level);
}

// The same relative path names the file under LevelsFolder, the resource and the catalogue entry,
// so a change here loses touch with levels already written. World 2, level 7 gives
// MakeLevels/World_2/Level_7.json.
std::string MakeLevelController::LevelFile(int32_t world, int32_t level) {
    return LevelPath(world, level) + ".json";
}

void MakeLevelController::SetLevelsFolder(const std::string& folder) {
    levelsFolder() = folder;
}

std::filesystem::path MakeLevelController::LevelsFolder() {
    if (!levelsFolder().empty()) return levelsFolder();
    // Unset only when something other than the maker's start-up opened the scene: the data folder.
    return std::filesystem::path(engine::Application::dataDirectory()) / "levels";
}

TileRegion2* MakeLevelController::board() const {
    return tileRegion.get();
}

void MakeLevelController::Awake() {
    BaseController::Awake();
    live() = handleAs<MakeLevelController>();
    // While the maker's controller lives, background cells answer clicks.
    CommonUtils::SetLevelMaker(handle());
}

void MakeLevelController::OnDestroy() {
    // Clears the handle only while it still points here; if another controller has woken in the
    // meantime, its handle must stay.
    if (live().get() == this) live().reset();
}

void MakeLevelController::Start() {
    BaseController::Start();
    world = Store().GetInt(WORLD_KEY, 1);
    level = Store().GetInt(LEVEL_KEY, 1);
    if (engine::Text* label = txtWorldAndLevel.get())
        label->text = "World " + std::to_string(world) + " Level " + std::to_string(level);
    if (engine::NumberField* field = inputNumberOfPieces.get())
        field->SetText(std::to_string(Store().GetInt(NUMBER_OF_PIECE_KEY, DEFAULT_NUMBER_OF_PIECE)));

    // A level that has no file yet (before the first, after the last, or one never written) opens as
    // a new, empty level that "write file" can then create.
    const std::string file = LevelFile(world, level);
    // Made before the file is looked for, because the handlers dereference gameLevel whether or
    // not a file was found.
    gameLevel = std::make_shared<GameLevel>();
    std::error_code ec;
    const std::filesystem::path own = LevelsFolder() / file;
    // A file in the maker's own folder goes before a resource of the same name, so what
    // OnWriteFileClick wrote is what opens next time. With the error code, a failed check counts
    // as "no file" instead of throwing.
    const bool ownFile = std::filesystem::is_regular_file(own, ec);
    levelFileFound_ = ownFile || engine::Resources::Exists(file);
    if (levelFileFound_) {
        const std::string path = ownFile ? own.string() : engine::Resources::PathOf(file);
        *gameLevel = ReadLevelFile(path);
        engine::Log::Info("Editing " + path);
    } else {
        engine::Log::Info("No level at " + file + ": a new, empty level");
    }

    levelPrefs = ReadLevelPrefs(CommonUtils::GetLevelData(GameState::chosenWorld, GameState::chosenLevel));
    if (TileRegion2* b = board()) {
        try {
            b->LoadTopBoard();
        } catch (...) {
            // A saved cell beyond the top board stops the drawing there, with every cell made and
            // those before it lit: the status line and "save board" must see the board as it is.
            LoadListSlots();
            throw;
        }
        b->LoadBottomBoard();
        if (!gameLevel->pieces.empty()) b->LoadPieces(*gameLevel);
    }
    LoadListSlots();
}

// Start reads these two keys, so the next session opens the level that was being edited.
void MakeLevelController::OnApplicationQuit() {
    Store().SetInt(WORLD_KEY, world);
    Store().SetInt(LEVEL_KEY, level);
}

// Gathers the top board's cells in child order, which works only once LoadTopBoard has made them.
// The list is cleared first, so without the assets or their container it ends up empty instead of
// keeping old cells.
void MakeLevelController::LoadListSlots() {
    listSlots.clear();
    BoardAssets* assets = BoardAssets::Live();
    engine::Object* cells = assets ? assets->topBoardBackgroundTileContainer.get() : nullptr;
    if (!cells) return;
    for (const auto& child : cells->children())
        if (Tile* t = child->GetComponent<Tile>()) listSlots.push_back(t->handleAs<Tile>());
}

// Reads the screen and leaves gameLevel alone: SaveTopBoard stores the result, while
// OnWriteFileClick only compares it with the saved board.
std::string MakeLevelController::DrawnPositions() const {
    std::vector<GridCoord> on;
    for (const auto& h : listSlots)
        if (const Tile* t = h.get(); t && t->isActive) on.push_back(t->position);
    return WritePositions(on);
}

// Writes the tray's pieces in their order, each with its cells, one position and its redundant
// mark. A piece with no boardPositions gets its bottomPosition; one with boardPositions (3,4) and
// (3,5) gets the first, (3,4).
std::string MakeLevelController::TrayPieces() const {
    std::string text;
    if (const TileRegion2* b = board())
        for (const auto& h : b->pieces)
            if (const Piece2* p = h.get())
                text +=
                    WritePieceEntry(p->defaultPositions,
                                    p->boardPositions.empty() ? p->bottomPosition : p->boardPositions.front(),
                                    p->isRedundant);
    return text;
}

void MakeLevelController::SaveTopBoard() {
    LoadListSlots();
    gameLevel->positions = DrawnPositions();
    engine::Log::Info(gameLevel->positions);
}

void MakeLevelController::SavePiecePositionOnBottomBoard() {
    const std::string text = TrayPieces();
    engine::Log::Info(text);
    gameLevel->pieces = text;
}

// Steps the number in the field and remembers it for the next Start. Text that is not a 32-bit
// number leaves both field and store unchanged.
void MakeLevelController::ChangeNumberOfPiece(int delta) {
    engine::NumberField* field = inputNumberOfPieces.get();
    if (!field) return;
    int n = 0;
    if (!TryParseInt32(field->text(), n)) return;
    // At the ends of the 32-bit range the number stays where it is.
    if ((delta > 0 && n == std::numeric_limits<int>::max()) ||
        (delta < 0 && n == std::numeric_limits<int>::min()))
        return;
    field->SetText(std::to_string(n + delta));
    int stored = 0;
    // Read back from the field, so that the store gets the number the field really shows.
    if (TryParseInt32(field->text(), stored)) Store().SetInt(NUMBER_OF_PIECE_KEY, stored);
}

void MakeLevelController::IncreaseNumberOfPiece() {
    ChangeNumberOfPiece(1);
}

void MakeLevelController::DecreaseNumberOfPiece() {
    ChangeNumberOfPiece(-1);
}

// The numbers must be stored before the scene loads, since the new controller's Start reads them.
// Changes not yet written to the file are not carried over.
void MakeLevelController::GoToLevel(int32_t next) {
    Store().SetInt(WORLD_KEY, world);
    Store().SetInt(LEVEL_KEY, next);
    engine::SceneManager::LoadScene(engine::SceneManager::GetActiveScene().name());
}

// The only limit is the integer range, where adding one would overflow. A number without a file is
// allowed, as Start opens it as an empty level.
void MakeLevelController::OnNextLevelClick() {
    if (level < std::numeric_limits<int32_t>::max()) GoToLevel(level + 1);
}

void MakeLevelController::OnPreviousLevelClick() {
    if (level > std::numeric_limits<int32_t>::min()) GoToLevel(level - 1);
}

void MakeLevelController::ShowHint() {
    if (TileRegion2* b = board()) b->ShowHint();
}

void MakeLevelController::OnComplete() {
    CommonUtils::SetLevelData(GameState::chosenWorld, GameState::chosenLevel, WriteLevelPrefs(levelPrefs));
    engine::Log::Info("On Complete");
}

// ---- the piece generators ----

bool MakeLevelController::HasElement(const Tile* element) const {
    // A cell is taken when pieces_ holds that very tile, or when a piece in the tray has its
    // position among defaultPositions. Redundant tray pieces are passed over, so their cells
    // remain free for a piece the solution needs.
    for (const auto& piece : pieces_)
        for (const auto& cell : piece)
            if (cell.get() == element) return true;
    if (const TileRegion2* b = board())
        for (const auto& h : b->pieces)
            if (const Piece2* p = h.get(); p && !p->isRedundant)
                if (std::find(p->defaultPositions.begin(), p->defaultPositions.end(), element->position) !=
                    p->defaultPositions.end())
                    return true;
    return false;
}

void MakeLevelController::CreateNewPieceWithEmptySlotOnTopBoard() {
    if (const TileRegion2* b = board())
        for (const auto& h : b->pieces)
            if (const Piece2* p = h.get(); p && !p->isRedundant)
                totalTiles_ += int32_t(p->defaultPositions.size());
    std::vector<engine::Handle<Tile>> collected;
    int32_t switchedOn = 0;
    // All active cells that HasElement finds free go into one new piece, so cells that are to be
    // separate pieces must be switched on and collected in turn.
    for (const auto& h : listSlots) {
        const Tile* t = h.get();
        if (!t || !t->isActive) continue;
        ++switchedOn;
        if (!HasElement(t)) collected.push_back(h);
    }
    if (collected.empty()) return;
    totalTiles_ += int32_t(collected.size());
    pieces_.push_back(collected);
    std::string text;
    for (const auto& h : collected) text += CellText(*h.get());
    text += "0,0|";
    text += redundantPiece_;
    engine::Log::Info(text);
    if (totalTiles_ != switchedOn) return;
    gameLevel->pieces += text;
    if (TileRegion2* b = board()) b->LoadPieces(*gameLevel);
}

// Makes one redundant entry from the inactive cells that no piece has taken. The text waits in
// redundantPiece_, leaving tray and gameLevel alone, until CreateNewPieceWithEmptySlotOnTopBoard
// puts it behind the piece it makes.
void MakeLevelController::GetRedundant() {
    std::string text;
    for (const auto& h : listSlots)
        if (const Tile* t = h.get(); t && !t->isActive && !HasElement(t)) text += CellText(*t);
    if (text.empty()) return;
    redundantPiece_ += text + "0,0-r|";
    engine::Log::Info(redundantPiece_);
}

void MakeLevelController::RandomLevel() {
    std::vector<GridCoord> free;
    // The cells come from the screen, not from gameLevel->positions, so after a change to the
    // drawing SaveTopBoard is needed too, or the file's board and pieces will not match.
    for (const auto& h : listSlots)
        if (const Tile* t = h.get(); t && t->isActive) free.push_back(t->position);
    engine::NumberField* field = inputNumberOfPieces.get();
    int n = 0;
    if (!field || !TryParseInt32(field->text(), n)) return;
    // Drawn from a seed of its own, which the log names, so that the level tool can make the same
    // division again.
    std::uint64_t seed = 0;
    // Each draw supplies 16 bits and the first ends up on top: draws of 1, 2, 3 and 4 give
    // 0x0001000200030004.
    for (int part = 0; part < 4; ++part) seed = seed << 16 | std::uint64_t(engine::Random::Range(0, 1 << 16));
    engine::Log::Info("Random level: " + std::to_string(n) + " pieces from seed " + std::to_string(seed) +
                      " (hexfill-levels random --pieces " + std::to_string(n) + " --seed " +
                      std::to_string(seed) + ")");
    SeededDraw draw(seed);
    // The lambda holds the draw by reference, so every request continues the one sequence that the
    // logged seed starts.
    const auto pieces = RandomPartition(free, n, [&draw](int count) { return draw(count); });
    if (!pieces) {
        engine::Log::Warning("Cannot make " + std::to_string(n) + " pieces of " +
                             std::to_string(free.size()) + " cells: the level stays as it was");
        return;
    }
    GenerateWholeLevelFromListPieces(*pieces);
}

// Replaces the whole pieces text, redundant entries included, where the hand-made piece is
// appended to it. The file stays as it was until OnWriteFileClick.
void MakeLevelController::GenerateWholeLevelFromListPieces(
    const std::vector<std::vector<GridCoord>>& pieces) {
    gameLevel->pieces = WriteGeneratedPieces(pieces);
    engine::Log::Info(gameLevel->pieces);
    if (TileRegion2* b = board()) b->LoadPieces(*gameLevel);
}

// ---- the level file ----

void MakeLevelController::OnWriteFileClick() {
    namespace fs = std::filesystem;
    if (DrawnPositions() != gameLevel->positions)
        engine::Log::Warning("The drawn board differs from the saved one; the file gets the saved board");
    if (TrayPieces() != gameLevel->pieces)
        engine::Log::Warning("The tray differs from the saved pieces; the file gets the saved pieces");
    const fs::path folder = LevelsFolder();
    const std::string file = LevelFile(world, level);
    // The level goes first and the catalogue second: if this write throws, the catalogue does not
    // come to list a level that was never written. If the catalogue fails instead, the level is on
    // disk and another click can list it.
    WriteMakerFile(folder / file, LevelFileText(*gameLevel));
    levelFileFound_ = true;
    engine::Log::Info("Level written to " + (folder / file).string());
    if (AddToCatalogue(folder / GameInformation::CATALOGUE_FILE, world, file))
        engine::Log::Info("Added " + file + " to world " + std::to_string(world) + " of the catalogue");
    // Checked after writing and only logged, so an unfinished level can be saved and taken up
    // again later. Only the first problem is shown.
    const std::vector<std::string> problems = CheckLevel(*gameLevel);
    if (!problems.empty())
        engine::Log::Warning("The written level does not pass the level check: " + problems.front());
}

}  // namespace hexfill
