#pragma once
// The application-wide message box: a title, a message and either one button (done) or two (ok and
// cancel), above everything else and apart from the stack of dialogs. It reports the button that
// closed it (0 for done and ok, 1 for cancel) and answers the back key while it is shown: done in
// the one-button form, cancel in the two-button form. The quit warning and the rate prompt use it.
//
// The panel and its elements are scene data; the panel hides its own object when it wakes, and a
// copy placed by a later scene destroys itself.
#include <string>

#include "platform/engine/drawing/canvas.h"
#include "platform/engine/drawing/text.h"
#include "platform/engine/objects/callback.h"
#include "platform/engine/objects/handle.h"
#include "platform/engine/objects/singleton.h"
#include "platform/engine/widgets/button.h"

namespace hexfill {

class AlertPanel : public engine::Singleton<AlertPanel> {
  public:
    // The panel and the index of the button used.
    using OnAlertDidClosed = engine::Callback<AlertPanel*, int>;

    static constexpr int DONE_OR_OK = 0;
    static constexpr int CANCEL = 1;

    // Scene data.
    engine::Handle<engine::Canvas> canvas;
    engine::Handle<engine::Text> _title, _message;
    engine::Handle<engine::Button> _buttonDone, _buttonOk, _buttonCancel;
    engine::Handle<engine::Text> _buttonDoneTitle, _buttonOkTitle, _buttonCancelTitle;

    // One button, no callback.
    void show(const std::string& title, const std::string& message, const std::string& buttonTitle,
              bool willNotCloseOnclick = false);
    // One button.
    void show(const std::string& title, const std::string& message, const std::string& buttonTitle,
              OnAlertDidClosed callBack, bool willNotCloseOnclick = false);
    // Two buttons: ok (index 0) and cancel (index 1).
    void show(const std::string& title, const std::string& message, const std::string& buttonOkTitle,
              const std::string& buttonCancelTitle, OnAlertDidClosed callBack,
              bool willNotCloseOnclick = false);
    void Hide();

    // Bound to the buttons and to the dimmed area around the box.
    void onButtonDoneClick();
    void onButtonOkClick();
    void onButtonCancelClick();
    // A tap beside the box answers done in the one-button form and does nothing in the other: a
    // question with two answers is never answered by a stray tap.
    void onMaskClick();
    // The back key while the panel is shown.
    void OnBackClicked();

    // Hidden at once, as the panel is at start.
    void Inactive();

    static bool isShowing();
    // Whether the panel is up with this callback's question (the one shown last).
    bool IsShowingFor(const OnAlertDidClosed& callBack) const;
    // True when a button leaves the panel shown (the last show's willNotCloseOnclick).
    bool willCloseOnButtonClick() const { return willCloseOnButtonClick_; }

  protected:
    void OnClaimed() override;

  private:
    void SetForm(bool twoButtons);
    void SelfShow();
    void SelfHide();
    void Answer(int selectedButtonIndex);

    OnAlertDidClosed callBack_;
    bool willCloseOnButtonClick_ = false;
    bool backHandlerRegistered_ = false;
};

}  // namespace hexfill
