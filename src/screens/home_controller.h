#pragma once
// The framework's controller of a home screen. Its buttons call OnClick with their index; the
// social-page button opens the game's page (a setting), and every button clicks.
#include "screens/base_controller.h"

namespace hexfill {

class HomeController : public BaseController {
  public:
    using BaseController::BaseController;

    void OnClick(int index);

  private:
    static constexpr int FACEBOOK = 0;
};

}  // namespace hexfill
