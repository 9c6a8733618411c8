// The number field takes a tap to focus, then digits, a leading minus, backspace and return from the
// keyboard, within its limit, and tells its listeners about every change and the end of the edit.
#include "platform/engine/widgets/number_field.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "platform/engine/drawing/canvas_group.h"
#include "platform/engine/drawing/text.h"
#include "platform/engine/input/input_event.h"
#include "platform/engine/widget_scene.h"

namespace widgettest {
namespace {

class NumberFieldTest : public WidgetScene {
  protected:
    void BuildField(const std::string& startText = "", int limit = 0, bool allowNegative = true) {
        Build([&](Object* canvas) {
            Image* background = MakeImage(canvas, "Pieces", {400, 120}, {0, 300});
            Object* label = Object::Create("Text", background->object());
            label->SetAnchors({0, 0}, {1, 1});
            label->SetOffsets({0, 0}, {0, 0});
            label_ = label->AddComponent<Text>();
            label_->text = startText;
            field_ = background->object()->AddComponent<NumberField>();
            field_->characterLimit = limit;
            field_->allowNegative = allowNegative;
            MakeImage(canvas, "Elsewhere", {200, 200}, {0, -500});
        });
        field_->onValueChanged.AddListener([this](const std::string& t) { changes_.push_back(t); });
        field_->onEndEdit.AddListener([this](const std::string& t) { ends_.push_back(t); });
    }
    void Type(const std::string& keys) {
        for (char c : keys) {
            int key = static_cast<unsigned char>(c);
            if (c == '\b') key = KEY_BACKSPACE;
            if (c == '\r') key = KEY_RETURN;
            runner().KeyPress(key);
        }
    }
    void TapField() { runner().Tap(ScreenOf(field_)); }

    NumberField* field_ = nullptr;
    Text* label_ = nullptr;
    std::vector<std::string> changes_, ends_;
};

TEST_F(NumberFieldTest, TypingIntoTheFocusedFieldBuildsTheNumber) {
    struct Case {
        const char* keys;  // '\b' backspace
        int limit;
        bool allowNegative;
        std::string text;
        // Empty when the text is no 32-bit integer, which covers "", a lone minus and a number
        // that is too big.
        std::optional<int> value;
    };
    const std::vector<Case> cases = {
        {"123", 0, true, "123", 123},
        {"12345", 3, true, "123", 123},  // the limit stops typing
        {"-42", 0, true, "-42", -42},
        {"-42", 2, true, "-4", -4},  // the minus counts towards the limit
        {"4-2", 0, true, "42", 42},  // a minus only as the first character
        {"--7", 0, true, "-7", -7},
        {"-7", 0, false, "7", 7},           // no minus when negatives are off
        {"-", 0, true, "-", std::nullopt},  // not a number yet
        {"12\b3", 0, true, "13", 13},
        {"1\b\b\b", 0, true, "", std::nullopt},  // backspace on empty text does nothing
        {"-\b5", 0, true, "5", 5},
        {"007", 0, true, "007", 7},
        {"a 9x", 0, true, "9", 9},                              // letters and space are ignored
        {"99999999999", 0, true, "99999999999", std::nullopt},  // too big for 32 bits
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keys);
        // The framework has already called SetUp once and will call TearDown once more at the end,
        // so calling them in this order keeps the pairs matched and gives each case a fresh scene.
        TearDown();
        SetUp();
        BuildField("", c.limit, c.allowNegative);
        TapField();
        // Typing without focus does nothing, so going on after a failure here would only add
        // misleading ones.
        ASSERT_TRUE(field_->isFocused());
        Type(c.keys);
        EXPECT_EQ(field_->text(), c.text);
        EXPECT_EQ(field_->value(), c.value);
    }
}

TEST_F(NumberFieldTest, EveryChangeIsReportedAndNothingIsTypedWithoutFocus) {
    BuildField("2");
    EXPECT_EQ(field_->text(), "2") << "the label's starting number is the field's text";
    Type("5");
    EXPECT_EQ(field_->text(), "2");
    TapField();
    Type("5\b\b9");
    // One entry for each key, holding the text after it: "2" and 5 give "25", the backspaces give
    // "2" and "", and 9 gives "9". The 5 typed before the tap left none.
    EXPECT_EQ(changes_, (std::vector<std::string>{"25", "2", "", "9"}));
    Type("\r");
    EXPECT_FALSE(field_->isFocused());
    Type("7");
    EXPECT_EQ(field_->text(), "9");
    EXPECT_EQ(ends_, std::vector<std::string>{"9"});
}

TEST_F(NumberFieldTest, CaretShowsAndBlinksWhileFocusedOnly) {
    BuildField("12");
    EXPECT_EQ(label_->text, "12");
    TapField();
    EXPECT_EQ(label_->text, "12|");
    // The small extra time carries the clock past the blink, so the check does not hang on an
    // exact frame.
    runner().StepSeconds(NumberField::CARET_BLINK_SECONDS + 0.02f);
    // The hidden caret leaves a space in its place, so the label keeps its length.
    EXPECT_EQ(label_->text, "12 ");
    Type("3");
    runner().StepSeconds(NumberField::CARET_BLINK_SECONDS);
    // Only the digits are compared, because the fourth character depends on the caret's phase.
    EXPECT_EQ(label_->text.substr(0, 3), "123");
    Type("\r");
    EXPECT_EQ(label_->text, "123");
    runner().StepSeconds(2 * NumberField::CARET_BLINK_SECONDS);
    EXPECT_EQ(label_->text, "123") << "no caret comes back after the edit";
}

TEST_F(NumberFieldTest, TapElsewhereEndsTheEditAndATapOnTheFieldKeepsIt) {
    BuildField("4");
    TapField();
    TapField();
    EXPECT_TRUE(field_->isFocused());
    EXPECT_TRUE(ends_.empty());
    // The field is 120 reference pixels tall, so a point 400 below its centre lies outside it.
    runner().Tap(ScreenOf(field_) + Vec2{0, -400});
    EXPECT_FALSE(field_->isFocused());
    EXPECT_EQ(ends_, std::vector<std::string>{"4"});
    EXPECT_EQ(label_->text, "4");
}

TEST_F(NumberFieldTest, FieldThatCannotBeUsedTakesNoFocusAndLosesIt) {
    BuildField("1");
    field_->interactable = false;
    TapField();
    EXPECT_FALSE(field_->isFocused());

    field_->interactable = true;
    TapField();
    ASSERT_TRUE(field_->isFocused());
    field_->object()->AddComponent<CanvasGroup>()->interactable = false;
    // The field notices the group's change during a frame, so a step is needed before focus is
    // checked.
    runner().Step();
    EXPECT_FALSE(field_->isFocused());
    // One entry only: the refused tap above began no edit, so it had none to end.
    EXPECT_EQ(ends_, std::vector<std::string>{"1"});
    Type("5");
    EXPECT_EQ(field_->text(), "1");
}

TEST_F(NumberFieldTest, SetTextKeepsOnlyWhatCouldBeTyped) {
    struct Case {
        std::string in;
        int limit;
        std::string text;
    };
    const std::vector<Case> cases = {
        {"17", 0, "17"},   {"-3", 0, "-3"},       {"1-3", 0, "13"},
        {"x4y2", 0, "42"}, {"123456", 4, "1234"}, {"", 0, ""},
    };
    BuildField();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.in);
        // The limit must be set before the text, because SetText cuts by the limit in force:
        // "123456" with 4 becomes "1234".
        field_->characterLimit = c.limit;
        field_->SetText(c.in);
        EXPECT_EQ(field_->text(), c.text);
        EXPECT_EQ(label_->text, c.text);
    }
    // The last case left the text empty, which is what makes the next SetText a change to the same
    // text.
    changes_.clear();
    field_->SetText("");
    EXPECT_TRUE(changes_.empty()) << "setting the same text is no change";
    field_->SetText("8");
    EXPECT_EQ(changes_, std::vector<std::string>{"8"});
    field_->SetTextWithoutNotify("9");
    EXPECT_EQ(changes_.size(), 1u);
    EXPECT_EQ(field_->value(), 9);
}

TEST_F(NumberFieldTest, DeactivatingAFocusedFieldEndsTheEdit) {
    BuildField("3");
    TapField();
    field_->object()->SetActive(false);
    // No step comes between, so deactivation itself must end the edit and report it.
    EXPECT_FALSE(field_->isFocused());
    EXPECT_EQ(ends_, std::vector<std::string>{"3"});
    field_->object()->SetActive(true);
    runner().Step();
    // Being active again does not bring the focus back, so this key is dropped.
    Type("4");
    EXPECT_EQ(field_->text(), "3");
}

}  // namespace
}  // namespace widgettest
