#pragma once
// The controller of the play scene: it owns the level being played and its saved placement, holds
// the pool of match markers on its object, and hears from the board when the level is complete.
// It is the play scene's scene controller: the base makes the application-wide objects, counts the
// entry and starts the music before the level opens.
#include <memory>

#include "platform/engine/handle.h"
#include "puzzle/board_owner.h"
#include "rules/game_level.h"
#include "rules/level_prefs.h"
#include "screens/base_controller.h"

namespace hexfill {

class TileRegion;
class Pooler;

class MainController : public BaseController, public BoardOwner {
  public:
    using BaseController::BaseController;

    static MainController* instance();

    engine::Handle<TileRegion> tileRegion;
    GameLevel gameLevel;

    std::shared_ptr<LevelPrefs> levelPrefs() override { return levelPrefs_; }
    Pooler* pooler() override;
    void OnComplete(int numTile) override;

    // Goes to the world list behind the screen fader (the header's worlds button).
    void OnLevelClick();

  protected:
    void Awake() override;
    void Start() override;
    void OnDestroy() override;

  private:
    std::shared_ptr<LevelPrefs> levelPrefs_;
};

}  // namespace hexfill
