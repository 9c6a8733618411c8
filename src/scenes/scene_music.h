#pragma once
// The music a scene asks for when it starts; the track already playing goes on undisturbed.
#include "framework/music.h"
#include "platform/engine/component.h"

namespace hexfill::scenes {

class SceneMusic : public engine::Component {
  public:
    Music::Type music = Music::Type::MainMusic;

  protected:
    void Start() override {
        if (Music* m = Music::instance()) m->Play(music);
    }
};

}  // namespace hexfill::scenes
