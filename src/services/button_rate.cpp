/*
 * Runs the base button's click handling first, then CUtils::RateGame.
 */
#include "services/button_rate.h"

#include "framework/c_utils.h"

namespace hexfill {

void ButtonRate::OnButtonClick() {
    MyButton::OnButtonClick();
    CUtils::RateGame();
}

}  // namespace hexfill
