/*
 * Runs the base click, then loads the configured scene.
 */
#include "screens/button_play.h"

#include "framework/c_utils.h"

namespace hexfill {

void ButtonPlay::OnButtonClick() {
    MyButton::OnButtonClick();
    CUtils::LoadScene(gotoIndex, useScreenFader);
}

}  // namespace hexfill
