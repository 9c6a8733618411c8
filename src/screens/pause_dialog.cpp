#include "screens/pause_dialog.h"

#include "framework/sound.h"
#include "screens/level_replay.h"

namespace hexfill {

void PauseDialog::OnReplayClick() {
    Close();
    if (Sound* sound = Sound::Live()) sound->PlayButton(Sound::Button::Default);
    if (LevelReplay* level = LevelReplay::Current().get()) level->Replay();
}

}  // namespace hexfill
