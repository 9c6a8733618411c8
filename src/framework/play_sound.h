#pragma once
// Plays one clip through the sound player some seconds after its object starts.
#include "platform/engine/audio/audio_clip.h"
#include "platform/engine/objects/component.h"

namespace hexfill {

class PlaySound : public engine::Component {
  public:
    float delay = 0;  // seconds of game time
    engine::AudioClip audioClip;

    void Play();

  protected:
    void Start() override;
};

}  // namespace hexfill
