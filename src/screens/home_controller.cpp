/*
 * Plays the default button sound for every index, if a Sound is live, after index 0 has opened the
 * page whose id is read from the game settings.
 */
#include "screens/home_controller.h"

#include "framework/c_utils.h"
#include "framework/sound.h"
#include "platform/engine/device/settings.h"

namespace hexfill {

void HomeController::OnClick(int index) {
    if (index == FACEBOOK)
        CUtils::LikeFacebookPage(engine::Settings::Game().GetString(CUtils::FACEBOOK_PAGE_ID_SETTING));
    if (Sound* sound = Sound::Live()) sound->PlayButton(Sound::Button::Default);
}

}  // namespace hexfill
