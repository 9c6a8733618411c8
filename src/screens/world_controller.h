#pragma once
// The world list: one row per world of the progress record, with the world's name and its cleared
// levels, under the total of levels cleared in the whole game. The rows slide and fade in one after
// another, each with the row sound. Touching a row chooses that world's next level and goes back to
// the play scene; touching a row's badge opens that world's level-selection screen, where any passed
// level can be played again. The back button and, once every row is in, the back key go back without
// a choice.
#include <vector>

#include "platform/engine/audio/audio_clip.h"
#include "platform/engine/objects/component.h"
#include "platform/engine/objects/handle.h"
#include "platform/engine/objects/object.h"
#include "platform/engine/objects/routine.h"

namespace engine {
class Text;
}  // namespace engine

namespace hexfill {

class WorldRowController;

class WorldController : public engine::Component {
  public:
    // When the rows start to come in, and how they come.
    static constexpr float FIRST_ROW_DELAY = 0.5f;
    static constexpr float ROW_FADE_SECONDS = 0.4f;
    static constexpr float ROW_SLIDE_SECONDS = 0.4f;
    static constexpr float ROW_INTERVAL = 0.2f;
    // Where a row slides in from, in world units along x.
    static constexpr float ROW_START_X = -2;

    engine::AudioClip rowAppearSound;
    engine::Handle<engine::Text> starReceived;  // "012/80"
    engine::Template<WorldRowController> rowTemplate;
    // The rows' parent, its pivot on its top edge. Rows are stacked from there downwards,
    // `rowSpacing` apart, and it is made as tall as they are, so a scroll view around it can show
    // more worlds than fit.
    engine::Handle<engine::Object> rowContainer;
    float rowSpacing = 200;

    // The rows made, in the order of the progress record.
    std::vector<engine::Handle<WorldRowController>> rows;

    // Back to the play scene without a choice: the back button, and the back key once every row
    // has come in.
    void OnBackClicked();
    // Whether the rows have all come in and the back key answers.
    bool rowsShown() const { return rowsShown_; }

  protected:
    void Start() override;
    void OnDestroy() override;

  private:
    engine::Routine ShowRows();
    void OnRowClick(WorldRowController* row);
    void OnBadgeClick(WorldRowController* row);
    void Leave(int sceneIndex);

    bool rowsShown_ = false;
    // Set by the first choice or back: the fade to the play scene has begun, and nothing else may
    // start another or register the back key behind it.
    bool leaving_ = false;
};

}  // namespace hexfill
