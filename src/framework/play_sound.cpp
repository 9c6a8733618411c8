/*
 * Schedules one delayed play.
 */
#include "framework/play_sound.h"

#include "framework/behaviour_extensions.h"
#include "framework/sound.h"

namespace hexfill {

void PlaySound::Start() {
    BehaviourExtensions::Invoke(
        this,
        [self = handleAs<PlaySound>()] {
            if (PlaySound* p = self.get()) p->Play();
        },
        delay);
}

void PlaySound::Play() {
    if (Sound* sound = Sound::Live()) sound->Play(audioClip);
}

}  // namespace hexfill
