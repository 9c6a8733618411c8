#include "services/rate_us_manager.h"

#include "framework/c_utils.h"
#include "platform/engine/device/settings.h"
#include "platform/engine/objects/log.h"
#include "platform/engine/objects/statics.h"
#include "platform/i18n/localization.h"
#include "platform/store/key_value_store.h"
#include "services/alert_panel.h"

namespace hexfill {

engine::Callback<> RateUsManager::onRateApp;
engine::Callback<> RateUsManager::onLater;
engine::Callback<> RateUsManager::onNo;

namespace {

[[maybe_unused]] const bool callbacksReset = engine::Statics::OnReset([] {
    RateUsManager::onRateApp.reset();
    RateUsManager::onLater.reset();
    RateUsManager::onNo.reset();
});

// The counter is the store's own value, not one of the scrambled small values, and every change is
// synced at once: a prompt answered just before the game is killed must stay answered.
void StoreCounter(int32_t value) {
    engine::KeyValueStore& store = engine::KeyValueStore::Current();
    store.SetInt(RateUsManager::COUNTER_KEY, value);
    store.Flush();
}

}  // namespace

void RateUsManager::OnClaimed() {
    const engine::Settings& settings = engine::Settings::Game();
    NumberOfLevelPlayedToShowRateUs =
        static_cast<int32_t>(settings.GetInt("rateUsLevelsBeforePrompt", DEFAULT_LEVELS_BEFORE_PROMPT));
    iosAppId = settings.GetString(CUtils::IOS_APP_ID_SETTING);
}

bool RateUsManager::CheckIfPromptRateDialogue() {
    engine::KeyValueStore& store = engine::KeyValueStore::Current();
    const int32_t counter = store.GetInt(COUNTER_KEY, 0);
    if (counter == NEVER_AGAIN) return false;
    if (counter + 1 > NumberOfLevelPlayedToShowRateUs) {
        // Without the panel there is nothing to answer: the caller goes on as if it had not been due,
        // rather than waiting for an answer that can never come. The count stays, so it asks next time.
        if (!AlertPanel::Instance()) {
            engine::Log::Error("The rate prompt has no alert panel to show in");
            return false;
        }
        PromptPopup();
        store.Flush();
        return true;
    }
    StoreCounter(counter + 1);
    return false;
}

bool RateUsManager::CheckIfPromptRateDialogue(const engine::Callback<>& onAnswered) {
    if (!CheckIfPromptRateDialogue()) return false;
    onRateApp = onAnswered;
    onLater = onAnswered;
    onNo = onAnswered;
    return true;
}

void RateUsManager::PromptPopup() {
    engine::Log::Info("PROMPT");
    AlertPanel* panel = AlertPanel::Instance();
    if (!panel) throw std::runtime_error("the rate prompt has no alert panel to show in");
    const engine::Localization& terms = engine::Localization::Instance();
    panel->show(terms.Translate(TITLE_TERM), terms.Translate(MESSAGE_TERM), terms.Translate(RATE_TERM),
                terms.Translate(LATER_TERM),
                AlertPanel::OnAlertDidClosed(this, &RateUsManager::OnPromptClosed), false);
}

void RateUsManager::OnPromptClosed(AlertPanel* /*panel*/, int selectedButtonIndex) {
    // The later button and the back key both answer 1: either way the player is asked again later.
    if (selectedButtonIndex == AlertPanel::DONE_OR_OK)
        OnClickedYes();
    else
        OnClickedLater();
}

void RateUsManager::OnClickedYes() {
    // The player has answered either way: a store that does not open does not bring the prompt back.
    CUtils::OpenStorePage(iosAppId);
    StoreCounter(NEVER_AGAIN);
    // A copy: the callback may replace the callbacks for the next prompt.
    const engine::Callback<> callback = onRateApp;
    callback();
}

void RateUsManager::OnClickedLater() {
    StoreCounter(0);
    const engine::Callback<> callback = onLater;
    callback();
}

}  // namespace hexfill
