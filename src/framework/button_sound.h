#pragma once
// Clips for the framework's buttons, set up in scene data.
#include <vector>

#include "platform/engine/audio/audio_clip.h"
#include "platform/engine/objects/component.h"

namespace hexfill {

class ButtonSound : public engine::Component {
  public:
    enum class Type { Def = 0, Gratz = 1 };
    std::vector<engine::AudioClip> audioClips;  // indexed by Type
};

}  // namespace hexfill
