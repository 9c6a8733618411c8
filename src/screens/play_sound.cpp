/*
 * Plays the clip once, `delay` after Start.
 */
#include "screens/play_sound.h"

#include "screens/sound.h"
#include "services/behaviour_extensions.h"

namespace hexfill {

void PlaySound::Start() {
    BehaviourExtensions::Invoke(
        this,
        [self = handleAs<PlaySound>()] {
            // The handle is empty if the component was destroyed during the wait.
            if (PlaySound* p = self.get()) p->Play();
        },
        delay);
}

void PlaySound::Play() {
    if (Sound* sound = Sound::instance()) sound->Play(audioClip);
}

}  // namespace hexfill
