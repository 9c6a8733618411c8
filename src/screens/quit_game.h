#pragma once
// Asks the player to confirm quitting: with a promotion to offer on the way out it shows that,
// otherwise the quit dialog, each in place of any open dialog.
#include <functional>

#include "platform/engine/objects/component.h"

namespace hexfill {

class QuitGame : public engine::Component {
  public:
    static QuitGame* Live();

    // Whether a promotion is ready to be shown at quitting; the game carries no such source, and
    // with none set the quit dialog is shown.
    std::function<bool()> hasQuitPromotion;

    void ShowConfirmDialog();

  protected:
    void Awake() override;
    void OnDestroy() override;
};

}  // namespace hexfill
