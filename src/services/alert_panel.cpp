#include "services/alert_panel.h"

#include <cmath>
#include <utility>

#include "platform/engine/objects/object.h"
#include "platform/i18n/localization.h"
#include "services/application_controller.h"

namespace hexfill {
namespace {

void SetText(const engine::Handle<engine::Text>& label, const std::string& text) {
    if (engine::Text* t = label.get()) t->text = text;
}

void SetActive(const engine::Handle<engine::Button>& button, bool active) {
    if (engine::Button* b = button.get()) b->object()->SetActive(active);
}

}  // namespace

void AlertPanel::OnClaimed() {
    object()->SetActive(false);
}

void AlertPanel::show(const std::string& title, const std::string& message, const std::string& buttonTitle,
                      bool willNotCloseOnclick) {
    // The empty callback replaces the one from an earlier show, so this message cannot answer an
    // older question.
    show(title, message, buttonTitle, OnAlertDidClosed(), willNotCloseOnclick);
}

void AlertPanel::show(const std::string& title, const std::string& message, const std::string& buttonTitle,
                      OnAlertDidClosed callBack, bool willNotCloseOnclick) {
    SetText(_title, title);
    SetText(_message, message);
    SetText(_buttonDoneTitle, buttonTitle);
    SetForm(false);
    callBack_ = std::move(callBack);
    SelfShow();
    willCloseOnButtonClick_ = willNotCloseOnclick;
}

void AlertPanel::show(const std::string& title, const std::string& message, const std::string& buttonOkTitle,
                      const std::string& buttonCancelTitle, OnAlertDidClosed callBack,
                      bool willNotCloseOnclick) {
    SetText(_title, title);
    SetText(_message, message);
    SetText(_buttonOkTitle, buttonOkTitle);
    SetText(_buttonCancelTitle, buttonCancelTitle);
    SetForm(true);
    callBack_ = std::move(callBack);
    SelfShow();
    willCloseOnButtonClick_ = willNotCloseOnclick;
}

void AlertPanel::SetForm(bool twoButtons) {
    SetActive(_buttonDone, !twoButtons);
    SetActive(_buttonOk, twoButtons);
    SetActive(_buttonCancel, twoButtons);
    // The first answer stands where a reader starts: at the left, or at the right in a language
    // read from the right. The panel outlives a change of language, so this is settled per showing.
    engine::Button* ok = _buttonOk.get();
    engine::Button* cancel = _buttonCancel.get();
    if (!twoButtons || !ok || !cancel) return;
    const float start = engine::Localization::Instance().IsRightToLeft() ? 1.f : -1.f;
    engine::Vec3 okAt = ok->object()->localPosition(), cancelAt = cancel->object()->localPosition();
    const float apart = std::abs(okAt.x - cancelAt.x) / 2, middle = (okAt.x + cancelAt.x) / 2;
    okAt.x = middle + start * apart;
    cancelAt.x = middle - start * apart;
    ok->object()->SetLocalPosition(okAt);
    cancel->object()->SetLocalPosition(cancelAt);
}

// Closes without an answer; the stored callback is not called.
void AlertPanel::Hide() {
    SelfHide();
}

void AlertPanel::SelfShow() {
    // Shown again with new content while it is up, it keeps its one place on the back-key stack: a
    // second registration would outlive the hide and swallow a later press.
    if (!backHandlerRegistered_)
        if (ApplicationController* app = ApplicationController::Instance()) {
            app->RegisterBackKeyCallback(engine::Callback<>(this, &AlertPanel::OnBackClicked),
                                         BackKeyLayer::Alert);
            backHandlerRegistered_ = true;
        }
    if (engine::Canvas* c = canvas.get()) c->renderMode = engine::RenderMode::ScreenSpaceOverlay;
    object()->SetActive(true);
}

// The controller removes the first callback equal to the one given, so a new one built from the
// same object and method finds the registration.
void AlertPanel::SelfHide() {
    if (backHandlerRegistered_) {
        if (ApplicationController* app = ApplicationController::Instance())
            app->RemoveBackKeyCallback(engine::Callback<>(this, &AlertPanel::OnBackClicked));
        backHandlerRegistered_ = false;
    }
    object()->SetActive(false);
}

void AlertPanel::Inactive() {
    object()->SetActive(false);
    if (engine::Canvas* c = canvas.get()) c->renderMode = engine::RenderMode::ScreenSpaceOverlay;
}

void AlertPanel::Answer(int selectedButtonIndex) {
    // Hidden first, so that the callback may show the panel again with new content.
    if (!willCloseOnButtonClick_) SelfHide();
    // A copy: a callback that shows the panel again replaces the stored one.
    const OnAlertDidClosed callBack = callBack_;
    // Runs for each press, so a panel that stays up can report more than one answer for a single
    // show.
    callBack(this, selectedButtonIndex);
}

void AlertPanel::onButtonDoneClick() {
    Answer(DONE_OR_OK);
}

void AlertPanel::onButtonOkClick() {
    Answer(DONE_OR_OK);
}

void AlertPanel::onButtonCancelClick() {
    Answer(CANCEL);
}

void AlertPanel::onMaskClick() {
    const engine::Button* done = _buttonDone.get();
    if (done && done->object()->activeSelf()) onButtonDoneClick();
}

void AlertPanel::OnBackClicked() {
    const engine::Button* done = _buttonDone.get();
    // Done must be visible, enabled and interactable to be chosen. In any other case the answer is
    // cancel, so a one-button panel whose done button is not interactable reports 1.
    if (done && done->object()->activeInHierarchy() && done->enabled() && done->interactable)
        onButtonDoneClick();
    else
        onButtonCancelClick();
}

bool AlertPanel::isShowing() {
    const AlertPanel* panel = Live();
    return panel && panel->object()->activeSelf();
}

bool AlertPanel::IsShowingFor(const OnAlertDidClosed& callBack) const {
    return object()->activeSelf() && callBack_ == callBack;
}

}  // namespace hexfill
