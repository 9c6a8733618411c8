#pragma once
// A field for a whole number, typed on the keyboard. A tap on the field focuses it; while focused it
// shows a blinking caret after the number and takes the keys 0-9, minus (first character only, when
// negative numbers are allowed), backspace, and return, which ends the edit. A tap anywhere else ends
// the edit too.
//
// The field's object holds the graphic that takes the tap (its background image); the number is
// shown by a text label among its children, which the field writes and nobody else should.
#include <cstdint>
#include <optional>
#include <string>

#include "platform/engine/drawing/text.h"
#include "platform/engine/objects/component.h"
#include "platform/engine/objects/handle.h"
#include "platform/engine/objects/listener_list.h"
#include "platform/engine/objects/routine.h"
#include "platform/engine/widgets/pointer_events.h"

namespace engine {

class NumberField : public Component, public IPointerDownHandler, public IPointerClickHandler {
  public:
    static constexpr char CARET = '|';
    static constexpr float CARET_BLINK_SECONDS = 0.53f;

    // The label showing the number; the first text among the field's children unless set before the
    // field wakes.
    Handle<Text> textComponent;
    bool interactable = true;
    bool allowNegative = true;
    // Most characters the text may hold, the minus sign included; 0 for no limit.
    int characterLimit = 0;

    ListenerList<const std::string&> onValueChanged{"NumberField.onValueChanged"};
    ListenerList<const std::string&> onEndEdit{"NumberField.onEndEdit"};

    const std::string& text() const { return text_; }
    // Sets the text, keeping only what could have been typed (digits, a leading minus when allowed,
    // at most characterLimit characters); raises onValueChanged when it changed.
    void SetText(const std::string& text);
    void SetTextWithoutNotify(const std::string& text);
    // The number, or nothing when the text is not a whole number that fits 32 bits ("", "-").
    std::optional<int> value() const;

    bool isFocused() const { return focused_; }
    // Focusing needs an interactable field; ending an edit raises onEndEdit.
    void Focus();
    void Unfocus();
    bool IsInteractable() const;

    void OnPointerDown(PointerEventData& e) override;
    void OnPointerClick(PointerEventData& e) override;

  protected:
    void Awake() override;
    void Update() override;
    void OnDisable() override;

  private:
    std::string Sanitize(const std::string& text) const;
    bool Accepts(char c) const;
    void Type(char c);
    void Backspace();
    void Changed();
    void Refresh();
    Routine Blink();

    std::string text_;
    bool focused_ = false;
    bool caretVisible_ = false;
    bool pointerWasPressed_ = false;
    uint64_t ownPressFrame_ = 0;
    RoutineHandle blink_;
};

}  // namespace engine
