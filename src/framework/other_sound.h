#pragma once
// Clips for the framework's other effects, set up in scene data.
#include <vector>

#include "platform/engine/audio/audio_clip.h"
#include "platform/engine/objects/component.h"

namespace hexfill {

class OtherSound : public engine::Component {
  public:
    enum class Type { CoinCollected = 0 };
    std::vector<engine::AudioClip> audioClips;  // indexed by Type
};

}  // namespace hexfill
