#pragma once
// The rate prompt: counts how often the completion dialog leads on to the next level and, after a
// number of them, asks the player through the alert panel to rate the game now or later. Rating opens
// the store page and the prompt never comes back; later starts the count again from 0.
//
// The count lives under "NUMOFLEVELPLAYED1" in the preference store (-1: never again) and is saved
// at every change. One manager lives for the whole run; a copy placed by a later scene destroys
// itself.
//
//   if (RateUsManager::Instance()->CheckIfPromptRateDialogue(Callback<>(this, &Dialog::Reload)))
//       return;  // the prompt is up; Reload runs once the player has answered it
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/engine/objects/callback.h"
#include "platform/engine/objects/singleton.h"

namespace hexfill {

class AlertPanel;

class RateUsManager : public engine::Singleton<RateUsManager> {
  public:
    static constexpr std::string_view COUNTER_KEY = "NUMOFLEVELPLAYED1";
    static constexpr int32_t NEVER_AGAIN = -1;
    static constexpr int32_t DEFAULT_LEVELS_BEFORE_PROMPT = 5;

    // The localized terms of the prompt.
    static constexpr std::string_view TITLE_TERM = "UI/Remind_RatingUs_Title";
    static constexpr std::string_view MESSAGE_TERM = "UI/Remind_RatingUs_Message";
    static constexpr std::string_view RATE_TERM = "UI/Remind_RatingUs_Button_Rate";
    static constexpr std::string_view LATER_TERM = "UI/Remind_RatingUs_Button_Later";

    // Raised after the player chose to rate, and after later (the later button or the back key).
    // onNo is never raised: the prompt has no button for never. Replaced by the caller before each
    // prompt; absent ones are skipped.
    static engine::Callback<> onRateApp;
    static engine::Callback<> onLater;
    static engine::Callback<> onNo;

    // How many counted calls pass before the prompt (the setting "rateUsLevelsBeforePrompt").
    int32_t NumberOfLevelPlayedToShowRateUs = DEFAULT_LEVELS_BEFORE_PROMPT;
    // The store id of the iOS store page (the setting "iosAppId").
    std::string iosAppId;

    // Counts one more call, or shows the prompt once the count has passed the setting; true when the
    // prompt is now showing. Never true again once the player chose to rate.
    bool CheckIfPromptRateDialogue();
    // The same; when it shows the prompt, every answer (rate or later) calls `onAnswered`: onRateApp,
    // onLater and onNo are all set to it.
    bool CheckIfPromptRateDialogue(const engine::Callback<>& onAnswered);

    void PromptPopup();
    void OnClickedYes();
    void OnClickedLater();

  protected:
    void OnClaimed() override;

  private:
    void OnPromptClosed(AlertPanel* panel, int selectedButtonIndex);
};

}  // namespace hexfill
