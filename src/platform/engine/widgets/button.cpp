/*
 * Turns pointer events into clicks and an eased pressed look. The pointer handlers only set flags
 * or forward the click; Update moves pressAmount_ towards the target those flags give, and
 * LateUpdate lays tint and scale over the resting values. The last written colour and scale are
 * kept to recognise changes made elsewhere, and disabling the button takes its look off again.
 */
#include "platform/engine/widgets/button.h"

#include <algorithm>

#include "platform/engine/drawing/canvas_group.h"
#include "platform/engine/drawing/image.h"
#include "platform/engine/input/input.h"
#include "platform/engine/objects/engine.h"
#include "platform/engine/objects/object.h"
#include "platform/engine/objects/time.h"
#include "platform/engine/widgets/event_system.h"

namespace engine {
namespace {

// Takes the channels that other code changed since our last write as the new resting values.
float Adopt(float current, float written, float rest) {
    // Exact comparison per channel: with rest 1 and written 0.78, a current 0.78 keeps rest at 1,
    // while a current 0.5 becomes the new rest. A fade of alpha alone thus leaves the resting red,
    // green and blue untouched.
    return current != written ? current : rest;
}

Color AdoptColor(Color current, const std::optional<Color>& written, Color rest) {
    // Nothing written yet, so what is there now is the resting value.
    if (!written) return current;
    return {Adopt(current.r, written->r, rest.r), Adopt(current.g, written->g, rest.g),
            Adopt(current.b, written->b, rest.b), Adopt(current.a, written->a, rest.a)};
}

Vec3 AdoptScale(Vec3 current, const std::optional<Vec3>& written, Vec3 rest) {
    if (!written) return current;
    return {Adopt(current.x, written->x, rest.x), Adopt(current.y, written->y, rest.y),
            Adopt(current.z, written->z, rest.z)};
}

Color LerpColor(Color a, Color b, float t) {
    return {Lerp(a.r, b.r, t), Lerp(a.g, b.g, t), Lerp(a.b, b.b, t), Lerp(a.a, b.a, t)};
}

}  // namespace

void Button::Awake() {
    // A graphic set beforehand is kept. If none is found either, the button still shows its press
    // through the scale.
    if (targetGraphic) return;
    if (auto* img = object()->GetComponent<Image>())
        targetGraphic = img->handleAs<Graphic>();
    else if (auto* g = object()->GetComponent<Graphic>())
        targetGraphic = g->handleAs<Graphic>();
}

bool Button::IsInteractable() const {
    return interactable && isActiveAndEnabled() && CanvasGroup::AllowsInteraction(object());
}

void Button::Click() {
    if (IsInteractable()) onClick.Invoke();
}

void Button::OnPointerDown(PointerEventData& /*e*/) {
    if (!IsInteractable()) return;
    pressed_ = true;
    // A press starts on the button, so it counts as over until the next Update checks the
    // position.
    pointerOver_ = true;
}

void Button::OnPointerUp(PointerEventData& /*e*/) {
    pressed_ = false;
    pointerOver_ = false;
}

void Button::OnPointerClick(PointerEventData& /*e*/) {
    Click();
}

bool Button::PointerOverButton() const {
    // The same rule as the click: the nearest click handler above where a press there goes (within
    // the touch reach of the button too) must be this button.
    const Object* hit = Engine::Current().events().PressTarget(Input::pointerPosition());
    // The nearest active click handler decides: a child with its own handler makes this false,
    // although this button is its ancestor. With nothing hit the loop is skipped.
    for (const Object* o = hit; o; o = o->parent()) {
        for (const auto& c : o->components())
            if (c->isActiveAndEnabled() && dynamic_cast<const IPointerClickHandler*>(c.get()))
                return o == object();
    }
    return false;
}

float Button::TargetAmount() const {
    // Checked at every call, so a button made unusable while held eases back up.
    return pressed_ && pointerOver_ && IsInteractable() ? 1.f : 0.f;
}

bool Button::IsAnimating() const {
    // Exact comparison works because Update clamps its last step onto the target.
    return pressAmount_ != TargetAmount();
}

void Button::Update() {
    // The finger may slide off a held button and back: the look follows, as the click will.
    if (pressed_) pointerOver_ = PointerOverButton();
    const float target = TargetAmount();
    const float dt = Time::unscaledDeltaTime();
    if (target > pressAmount_) {
        // With a duration of 0.05 and frames of 0.016 s each step adds 0.32, reaching 1 on the
        // fourth. A duration of zero or less jumps straight there, avoiding the division.
        pressAmount_ = pressDuration > 0 ? std::min(target, pressAmount_ + dt / pressDuration) : target;
    } else if (target < pressAmount_) {
        pressAmount_ = releaseDuration > 0 ? std::max(target, pressAmount_ - dt / releaseDuration) : target;
    }
}

void Button::LateUpdate() {
    ApplyLook();
}

void Button::ApplyLook() {
    // Maps 0.25 to about 0.16, 0.5 to 0.5 and 1 to 1.
    const float a = pressAmount_ * pressAmount_ * (3 - 2 * pressAmount_);  // eased in and out
    if (Graphic* g = targetGraphic.get()) {
        // Must come before the write below, which would otherwise hide a colour set by other code.
        restColor_ = AdoptColor(g->color, writtenColor_, restColor_);
        Color tint = LerpColor(Color::White(), pressedTint, a);
        // Applied in full at once, on top of any press tint still easing out.
        if (!IsInteractable()) tint = tint * disabledTint;
        g->color = restColor_ * tint;
        // Without this record the next frame would take the tinted colour as resting and darken it
        // again, 0.78 then 0.61 and so on.
        writtenColor_ = g->color;
    }
    Object* o = object();
    restScale_ = AdoptScale(o->localScale(), writtenScale_, restScale_);
    const float s = Lerp(1.f, pressedScale, a);
    o->SetLocalScale(restScale_ * s);
    // Read back from the object, so the next comparison is with the value it really holds.
    writtenScale_ = o->localScale();
}

void Button::RestoreRestingLook() {
    if (Graphic* g = targetGraphic.get()) {
        // Channels changed elsewhere since the last write keep their new value; the others return
        // to rest.
        if (writtenColor_) g->color = AdoptColor(g->color, writtenColor_, restColor_);
    }
    if (writtenScale_) object()->SetLocalScale(AdoptScale(object()->localScale(), writtenScale_, restScale_));
    // Forgetting the writes makes the next ApplyLook take whatever it finds as the resting look.
    writtenColor_.reset();
    writtenScale_.reset();
}

void Button::OnDisable() {
    pressed_ = false;
    pointerOver_ = false;
    // No release is eased here: the button comes back unpressed when enabled again.
    pressAmount_ = 0;
    RestoreRestingLook();
}

}  // namespace engine
