#pragma once
// The controller of the play scene. When the scene starts it opens the level that the progress
// record selects, fills the labels, reports the start and, on the very first level of the game,
// shows the hand that points from a tray piece to the board. It spends hints, sends every piece
// home on replay, and when the board is covered it records the clear, picks the next level, saves
// the record and opens the completion dialog after a pause that grows with the board.
//
// It is the play scene's scene controller (the base makes the application-wide objects, counts the
// entry and starts the music), it holds the pool of match markers on its object, and the board
// reaches it as its owner.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "platform/engine/objects/handle.h"
#include "platform/engine/objects/routine.h"
#include "puzzle/board_owner.h"
#include "rules/game_level.h"
#include "rules/level_prefs.h"
#include "screens/base_controller.h"
#include "screens/level_replay.h"

namespace engine {
class Button;
class Image;
class Text;
}  // namespace engine

namespace hexfill {

class CompleteDialog;
class Pooler;
class TileRegion;
struct WorldInfo;

class MainController : public BaseController, public BoardOwner, public LevelReplay {
  public:
    using BaseController::BaseController;

    // How long the completion dialog waits after the board is covered: a base pause and a little
    // more for every tile the completion fade runs over.
    static constexpr float COMPLETE_DELAY = 0.7f;
    static constexpr float COMPLETE_DELAY_PER_TILE = 0.03f;
    // Every fourth level of a world carries a gift.
    static constexpr int GIFT_LEVEL_SPACING = 4;
    static constexpr float GIFT_DELAY = 0.5f;

    static MainController* Live();

    // Set by the scene.
    engine::Handle<CompleteDialog> completeDialog;
    engine::Handle<engine::Image> handTutorial;
    engine::Handle<engine::Button> btnHint;
    engine::Handle<engine::Text> txtHint;
    engine::Handle<TileRegion> tileRegion;
    engine::Handle<engine::Text> levelText;
    engine::Handle<engine::Text> starReceived;

    // A level to open instead of the record's choice, for a run started on one level file. With a
    // catalogue place it is played as that level of the catalogue; without one it is a loose level,
    // shown under `title`, that counts for no world.
    struct LevelRequest {
        GameLevel level;
        std::string title;
        std::optional<int32_t> worldId;
        std::optional<int32_t> levelIndex;
    };
    std::optional<LevelRequest> request;

    // Set by the code when the level opens.
    int32_t worldId = 1;
    const WorldInfo* worldInfo = nullptr;  // into the live catalogue
    int32_t levelIndex = 1;
    GameLevel gameLevel;

    std::shared_ptr<LevelPrefs> levelPrefs() override { return levelPrefs_; }
    Pooler* pooler() override;

    // Spends one hint when the board has one to give.
    void ShowHint();
    // Sends every piece back to the tray and lets the player play again; nothing once the board is
    // covered, since the completion dialog is on its way.
    void Replay() override;
    bool IsComplete() const override { return complete_; }
    // The board is covered: records the clear, chooses the next level, saves the record and opens
    // the completion dialog a little later.
    void OnComplete(int numTile) override;
    // Goes to the world list behind the screen fader.
    void OnLevelClick();
    // Grants the gift of a gift level once: the gift box opens a little later.
    void ProcessLevelGift();
    // Shows the hint stock on the hint button, which works only while hints remain.
    void RefreshHintCount();

    // The completion dialog's pause for a fade over this many tiles.
    static float CompleteDelay(int numTile);
    // Whether this level was opened loose, outside the catalogue.
    bool IsLooseLevel() const { return loose_; }

  protected:
    void Awake() override;
    void Start() override;
    void OnDestroy() override;

  private:
    // Takes the world and level to play from the record (or the request), mending a choice that
    // names no playable world.
    void ChooseLevel();
    engine::Routine HandTutorial();
    void HideHand();

    std::shared_ptr<LevelPrefs> levelPrefs_;
    bool loose_ = false;
    bool complete_ = false;
    std::string looseTitle_;
};

}  // namespace hexfill
