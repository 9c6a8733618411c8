/*
 * Pulses the alpha of the object's CanvasGroup between LOW and HIGH. Start creates the tween, and
 * LateUpdate keeps its wake flag in step with whether an active child exists.
 */
#include "puzzle/hint_effect.h"

#include "platform/engine/drawing/canvas_group.h"
#include "platform/engine/objects/object.h"
#include "platform/engine/objects/tween.h"

namespace hexfill {

void HintEffect::Start() {
    engine::CanvasGroup* group = object()->GetComponent<engine::CanvasGroup>();
    if (!group) return;
    canvasG = group->handleAs<engine::CanvasGroup>();
    // The callback captures a handle, not the raw pointer, so a tick after the group is gone
    // changes nothing.
    engine::Handle<engine::CanvasGroup> g = canvasG;
    pulse_ = engine::Tweens::Value(token(), LOW, HIGH, HALF_PERIOD,
                                   [g](float a) {
                                       if (engine::CanvasGroup* cg = g.get()) cg->alpha = a;
                                   })
                 .SetEase(engine::Ease::InOutSine)
                 .SetPingPong()
                 .SetFrameRate(FRAME_RATE)
                 .SetWakesLoop(HasHintPieces());
}

void HintEffect::LateUpdate() {
    pulse_.SetWakesLoop(HasHintPieces());
}

bool HintEffect::HasHintPieces() const {
    // Inactive children do not count.
    for (const auto& c : object()->children())
        if (c->activeSelf()) return true;
    return false;
}

}  // namespace hexfill
