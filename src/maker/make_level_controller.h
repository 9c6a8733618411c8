#pragma once
// The level maker's scene controller. It remembers which level the designer edits (world and level
// in the store, so the maker reopens where it was closed), loads that level, has the maker board
// build its grids and pieces, and offers the controls the scene binds to its buttons and number
// field: saving the board and the tray, the piece generators, hints, moving between levels, and
// writing the level to its file under assets/.
//
// Every layout string it writes goes to the diagnostic log as well.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/drawing/text.h"
#include "platform/engine/objects/handle.h"
#include "platform/engine/widgets/number_field.h"
#include "rules/game_level.h"
#include "rules/level_prefs.h"
#include "screens/base_controller.h"

namespace hexfill {

class TileRegion2;
class Tile;

class MakeLevelController : public BaseController {
  public:
    using BaseController::BaseController;

    // Keys of the store, read and written directly (not scrambled like the game's small values).
    static constexpr const char* WORLD_KEY = "MakeLevel_World";
    static constexpr const char* LEVEL_KEY = "MakeLevel_Level";
    static constexpr const char* NUMBER_OF_PIECE_KEY = "MakeLevel_NumberOfPiece";
    static constexpr int32_t DEFAULT_NUMBER_OF_PIECE = 2;

    static MakeLevelController* Live();

    // Where the maker's levels live, inside its levels folder: "MakeLevels/World_1/Level_7", and its
    // file.
    static std::string LevelPath(int32_t world, int32_t level);
    static std::string LevelFile(int32_t world, int32_t level);

    // The folder "write file" writes to: the levels and a catalogue of its own (catalogue.json) that
    // lists them. The maker sets it to its data folder's levels/ or to the folder the designer names;
    // the shipped assets/ change only when the designer names that folder. A level not found there is
    // opened from assets/ (a shipped level to start from), and written back to the levels folder.
    static void SetLevelsFolder(const std::string& folder);
    static std::filesystem::path LevelsFolder();

    engine::Handle<TileRegion2> tileRegion;
    std::shared_ptr<GameLevel> gameLevel;
    engine::Handle<engine::Text> txtWorldAndLevel;
    int32_t world = 1;
    int32_t level = 1;
    LevelPrefs levelPrefs;
    std::vector<engine::Handle<Tile>> listSlots;
    engine::Handle<engine::NumberField> inputNumberOfPieces;

    // Whether the level being edited came from a file (false: a new, empty level).
    bool levelFileFound() const { return levelFileFound_; }

    // Controls.
    void SaveTopBoard();
    void SavePiecePositionOnBottomBoard();
    void IncreaseNumberOfPiece();
    void DecreaseNumberOfPiece();
    void OnNextLevelClick();
    void OnPreviousLevelClick();
    void ShowHint();
    void OnComplete();
    void CreateNewPieceWithEmptySlotOnTopBoard();
    void GetRedundant();
    void RandomLevel();
    // Writes the level being edited to its file under assets/ (a whole file or none, whatever
    // happens), and lists it in the catalogue when it is not listed yet.
    void OnWriteFileClick();

    // The board as SaveTopBoard would write it now, and the pieces as the tray shows them now.
    std::string DrawnPositions() const;
    std::string TrayPieces() const;

  protected:
    void Awake() override;
    void Start() override;
    void OnApplicationQuit() override;
    void OnDestroy() override;

  private:
    void LoadListSlots();
    bool HasElement(const Tile* element) const;
    void GenerateWholeLevelFromListPieces(const std::vector<std::vector<GridCoord>>& pieces);
    void ChangeNumberOfPiece(int delta);
    void GoToLevel(int32_t next);
    TileRegion2* board() const;

    std::vector<std::vector<engine::Handle<Tile>>> pieces_;
    int32_t totalTiles_ = 0;
    std::string redundantPiece_;
    bool levelFileFound_ = false;
};

}  // namespace hexfill
