#pragma once
// A push button on an object with an image. A tap (down and up over the button) raises onClick; while
// the finger is down and over it, the button shows itself pressed (its graphic darker, the object a
// little smaller), eased in and out so it feels like a physical key; a button that cannot be used is
// shown faded and ignores the pointer.
//
// The button's look sits on top of whatever colour and scale the game gives the graphic and the
// object: a value written by other code (a fade, a tween, a new colour) is taken as the new resting
// value, and the press or disabled tint is applied over it before the frame is drawn.
#include <optional>

#include "platform/engine/drawing/graphic.h"
#include "platform/engine/objects/component.h"
#include "platform/engine/objects/handle.h"
#include "platform/engine/objects/listener_list.h"
#include "platform/engine/widgets/pointer_events.h"

namespace engine {

class Button : public Component,
               public IPointerDownHandler,
               public IPointerUpHandler,
               public IPointerClickHandler {
  public:
    ListenerList<> onClick{"Button.onClick"};

    bool interactable = true;
    // The graphic that shows the press; the image (or else any graphic) of the button's object unless
    // set before the button wakes.
    Handle<Graphic> targetGraphic;

    // Multiplied with the graphic's resting colour.
    Color pressedTint{0.78f, 0.78f, 0.78f, 1};
    Color disabledTint{1, 1, 1, 0.5f};
    float pressedScale = 0.96f;
    // Seconds of real time to sink in and to come back.
    float pressDuration = 0.05f;
    float releaseDuration = 0.12f;

    // Whether a tap would click now: the button is interactable, active and enabled, and no enclosing
    // group switches interaction off.
    bool IsInteractable() const;
    // Clicks as a tap would: raises onClick when the button can be used, else does nothing.
    void Click();

    // True while the pointer holds the button down.
    bool isPressed() const { return pressed_; }
    // How far the pressed look is shown, 0 (resting) to 1 (fully pressed).
    float pressAmount() const { return pressAmount_; }

    bool IsAnimating() const override;

    void OnPointerDown(PointerEventData& e) override;
    void OnPointerUp(PointerEventData& e) override;
    void OnPointerClick(PointerEventData& e) override;

  protected:
    void Awake() override;
    void Update() override;
    void LateUpdate() override;
    void OnDisable() override;

  private:
    bool PointerOverButton() const;
    float TargetAmount() const;
    void ApplyLook();
    void RestoreRestingLook();

    bool pressed_ = false;
    bool pointerOver_ = false;
    float pressAmount_ = 0;
    // What the button last wrote, to tell its own writes from those of other code.
    std::optional<Color> writtenColor_;
    std::optional<Vec3> writtenScale_;
    Color restColor_;
    Vec3 restScale_ = Vec3::One();
};

}  // namespace engine
