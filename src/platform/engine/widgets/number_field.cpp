/*
 * Edits a whole number as text: text_ holds the accepted characters, and the label is only a
 * picture of it that Refresh redraws, with a caret while focused. Update polls the keys and feeds
 * Type and Backspace, while other code uses SetText; these end in Changed, which redraws before it
 * raises onValueChanged. Focus starts the blink routine, and Unfocus stops it and raises
 * onEndEdit.
 */
#include "platform/engine/widgets/number_field.h"

#include <charconv>

#include "platform/engine/drawing/canvas_group.h"
#include "platform/engine/input/input.h"
#include "platform/engine/objects/object.h"
#include "platform/engine/objects/time.h"

namespace engine {
namespace {

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

}  // namespace

void NumberField::Awake() {
    if (!textComponent)
        if (Text* t = object()->GetComponentInChildren<Text>(true)) textComponent = t->handleAs<Text>();
    // A label laid out with a starting number gives the field its first value.
    if (Text* t = textComponent.get()) text_ = Sanitize(t->text);
    // Writes the cleaned text back without an event: a label laid out as "12 pts" now shows "12".
    Refresh();
}

bool NumberField::IsInteractable() const {
    return interactable && isActiveAndEnabled() && CanvasGroup::AllowsInteraction(object());
}

bool NumberField::Accepts(char c) const {
    if (characterLimit > 0 && int(text_.size()) >= characterLimit) return false;
    if (c == '-') return allowNegative && text_.empty();  // the caret stands at the end: only a first minus
    return IsDigit(c);
}

std::string NumberField::Sanitize(const std::string& text) const {
    std::string out;
    for (char c : text) {
        // Dropped characters do not use up the limit: with a limit of 3, "1a234" becomes "123".
        if (characterLimit > 0 && int(out.size()) >= characterLimit) break;
        if (IsDigit(c) || (c == '-' && allowNegative && out.empty())) out += c;
    }
    return out;
}

void NumberField::SetText(const std::string& text) {
    const std::string clean = Sanitize(text);
    // Compared after cleaning, so setting "12x" over "12" raises nothing.
    if (clean == text_) return;
    text_ = clean;
    Changed();
}

void NumberField::SetTextWithoutNotify(const std::string& text) {
    text_ = Sanitize(text);
    Refresh();
}

std::optional<int> NumberField::value() const {
    int v = 0;
    const char* begin = text_.data();
    const char* end = begin + text_.size();
    const auto [ptr, ec] = std::from_chars(begin, end, v);
    // Testing ptr against end demands that the whole text was read; "-" and "2147483648" fail
    // through ec.
    if (ec != std::errc() || ptr != end || text_.empty()) return std::nullopt;
    return v;
}

void NumberField::Focus() {
    // Returning when already focused keeps a second blink routine from starting.
    if (focused_ || !IsInteractable()) return;
    focused_ = true;
    caretVisible_ = true;
    blink_ = StartRoutine(Blink());
    Refresh();
}

void NumberField::Unfocus() {
    if (!focused_) return;
    // Cleared first, so Refresh draws no caret and a listener calling Unfocus again does not raise
    // onEndEdit twice.
    focused_ = false;
    StopRoutine(blink_);
    caretVisible_ = false;
    Refresh();
    onEndEdit.Invoke(text_);
}

void NumberField::OnPointerDown(PointerEventData& /*e*/) {
    // Lets Update tell a press on this field from one elsewhere by comparing frame numbers.
    ownPressFrame_ = Time::frameCount();
}

void NumberField::OnPointerClick(PointerEventData& /*e*/) {
    Focus();
}

void NumberField::Update() {
    const bool pressed = Input::pointerPressed();
    const bool pressedNow = pressed && !pointerWasPressed_;
    // Recorded even without focus, so a press already held when focus arrives does not count as
    // new.
    pointerWasPressed_ = pressed;
    if (!focused_) return;
    if (!IsInteractable() || (pressedNow && ownPressFrame_ != Time::frameCount())) {
        Unfocus();  // switched off, or a tap somewhere else
        return;
    }
    for (char c = '0'; c <= '9'; ++c)
        if (Input::GetKeyDown(c)) Type(c);
    if (Input::GetKeyDown('-')) Type('-');
    if (Input::GetKeyDown(KEY_BACKSPACE)) Backspace();
    // Handled last, so digits pressed in the same frame are part of the text onEndEdit reports.
    if (Input::GetKeyDown(KEY_RETURN)) Unfocus();
}

void NumberField::OnDisable() {
    pointerWasPressed_ = false;
    Unfocus();
}

void NumberField::Type(char c) {
    if (!Accepts(c)) return;
    text_ += c;
    Changed();
}

void NumberField::Backspace() {
    if (text_.empty()) return;
    text_.pop_back();
    Changed();
}

void NumberField::Changed() {
    Refresh();
    onValueChanged.Invoke(text_);
}

void NumberField::Refresh() {
    Text* t = textComponent.get();
    if (!t) return;
    // A space of about the caret's width while it blinks off, so a centred number does not shift.
    t->text = focused_ ? text_ + (caretVisible_ ? CARET : ' ') : text_;
}

Routine NumberField::Blink() {
    // Has no end of its own; Unfocus stops it through blink_. The wait comes first, so the caret
    // stays visible for a full interval after focusing.
    for (;;) {
        co_await Wait::RealSeconds{CARET_BLINK_SECONDS};
        caretVisible_ = !caretVisible_;
        Refresh();
    }
}

}  // namespace engine
