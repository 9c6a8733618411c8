#pragma once
// The notice that a run cannot save the player's progress: a banner across the top of the screen that
// says why, shown once per run by the first scene that carries it, for a few seconds, then faded out.
// The game plays on under it; it never takes the pointer.
#include <string>

#include "platform/engine/objects/component.h"
#include "platform/engine/objects/handle.h"
#include "platform/engine/objects/routine.h"

namespace engine {
class Object;
class Text;
class CanvasGroup;
}  // namespace engine

namespace hexfill::scenes {

class SaveNotice : public engine::Component {
  public:
    engine::Handle<engine::Text> reasonLabel;
    engine::Handle<engine::CanvasGroup> group;
    float showSeconds = 6;  // real seconds, so a paused game does not keep it up
    float fadeSeconds = 0.6f;

    // The reason as the banner shows it: a sentence of its own.
    static std::string SentenceOf(const std::string& reason);

  protected:
    void Start() override;

  private:
    engine::Routine ShowThenFade();
};

// The banner (hidden until its notice decides) at the top of a reference-sized canvas.
SaveNotice* MakeSaveNotice(engine::Object* canvas);

}  // namespace hexfill::scenes
