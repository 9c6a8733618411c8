#pragma once
// The framework's level-selection screen: the chosen world's name over its pages of level buttons,
// opened at the page that holds the first level still to play.
#include "platform/engine/objects/handle.h"
#include "screens/base_controller.h"

namespace engine {
class Text;
}  // namespace engine

namespace hexfill {

class SnapScrollRect;

class SelectLevelController : public BaseController {
  public:
    using BaseController::BaseController;

    engine::Handle<engine::Text> worldText;
    engine::Handle<SnapScrollRect> scroll;

  protected:
    void Start() override;
};

}  // namespace hexfill
