#pragma once
// The gift box: a closed box with an open button. The button plays the box's "open" animation and,
// a second later, grants a number of hints drawn from the configured range and shows the opened
// look with the reward. The box opens once per showing; the dialog closes as every dialog does.
#include <cstdint>
#include <string>

#include "platform/engine/objects/handle.h"
#include "screens/dialog.h"

namespace engine {
class Animator;
class Object;
class Text;
}  // namespace engine

namespace hexfill {

class GiftDialog : public Dialog {
  public:
    // The settings of the range of hints a gift grants, both ends included.
    static constexpr const char* MIN_HINT_SETTING = "giftMinHint";
    static constexpr const char* MAX_HINT_SETTING = "giftMaxHint";
    static constexpr int32_t DEFAULT_MIN_HINT = 1;
    static constexpr int32_t DEFAULT_MAX_HINT = 3;
    static constexpr int32_t MAX_GIFT_HINTS = 99;
    // The message for several hints; "{0}" stands for their number.
    static constexpr const char* MULTIPLE_HINTS_TERM = "UI/GiftHints";
    static constexpr float OPEN_DELAY = 1;

    // Set by the scene.
    engine::Handle<engine::Object> before;  // the closed look
    engine::Handle<engine::Object> after;   // the opened look
    engine::Handle<engine::Object> oneHint;
    engine::Handle<engine::Object> multipleHints;
    engine::Handle<engine::Text> multipleHintText;
    engine::Handle<engine::Text> multipleHintNumberText;
    engine::Handle<engine::Animator> boxAnimator;
    int32_t minHint = DEFAULT_MIN_HINT;
    int32_t maxHint = DEFAULT_MAX_HINT;

    bool isOpeningBox = false;

    // Reads minHint and maxHint from the game's settings.
    void ReadSettings();

    // Opens the box, once: the animation now, the hints a second later.
    void OnOkDialog();
    void OpenBox();

    // The hints the opening granted; 0 before it.
    int32_t granted() const { return granted_; }

  private:
    int32_t granted_ = 0;
};

}  // namespace hexfill
