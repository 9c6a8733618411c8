#pragma once
// The application-wide controller: the back key, analytics events and saving when the game goes to
// the background. One lives for the whole run; a copy placed by a later scene destroys itself.
//
// The back key calls only the most recently registered callback: every dialog registers its own
// closing while it is shown, and the quit warning, registered first, answers when nothing else is
// on top. A press starts a short cool-down in real time, so a key held down on a slow frame, or two
// quick taps, never close two things at once.
//
// Events go at once to the engine's built-in analytics. The analytics service only counts once the
// outside services are up (ServicesInit), so until then events wait here, and are handed to it one
// per frame from a second after it became ready. Nothing looks for that moment every frame: the
// services report it, so a game whose services never come up rests like any other.
#include <deque>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "platform/engine/callback.h"
#include "platform/engine/singleton.h"
#include "platform/outside/analytics_event.h"

namespace hexfill {

class AlertPanel;

class ApplicationController : public engine::Singleton<ApplicationController> {
  public:
    // How long the back key rests after a press, in real seconds.
    static constexpr float BACK_KEY_COOL_DOWN = 0.2f;
    // How long after the analytics service became ready the waiting events start to go.
    static constexpr float FLUSH_DELAY = 1.0f;

    // Saving on pause; on unless a tool turns it off for a run that must not touch the save.
    static bool enableSave;

    struct PendingAnalyticsEvent {
        std::string eventName;
        // Absent for an event logged without parameters.
        std::optional<std::vector<engine::AnalyticsParameter>> parameters;
    };

    // Appends the callback: it becomes the top, the one the next back-key press calls. The same
    // callback may be registered more than once.
    void RegisterBackKeyCallback(engine::Callback<> cb);
    // Removes the oldest registration equal to this one (same owner, same operation); nothing when
    // there is none.
    void RemoveBackKeyCallback(const engine::Callback<>& cb);
    void ClearAllCallback();
    const std::vector<engine::Callback<>>& backKeyCallbacks() const { return onKeyBackClicked_; }

    void LogEvent(const std::string& name);
    // Parameters in the order given; each reaches the analytics service as its text form (a string
    // as it is, anything else as JSON: 3 reads "3").
    void LogEvent(const std::string& name, const nlohmann::ordered_json& params);
    const std::deque<PendingAnalyticsEvent>& cachedAnalyticsEvents() const { return cachedAnalyticsEvents_; }

    // Takes the progress record (reading it from the store on its first use).
    void InitData();
    // Deletes every saved value and starts the progress record afresh, written at once.
    void ClearSave();

    // On the main thread, once the analytics service is ready: the held events start to go.
    static void OnServicesInitialized();

    // False while the back key rests after a press.
    bool canPressButtonEscape() const { return canPressButtonEscape_; }

  protected:
    void Start() override;
    void OnApplicationPause(bool paused) override;

  private:
    engine::Routine DoActionCheckPressBackKey();
    void StartAnalyticsFlush();
    engine::Routine WaitForAnalyticsAndLogEvent();
    void CallTopBackKeyCallback();
    void ShowQuitWarning();
    void OnQuitWarningClosed(AlertPanel* panel, int selectedButtonIndex);
    static void SendToService(const PendingAnalyticsEvent& event);

    std::vector<engine::Callback<>> onKeyBackClicked_;
    std::deque<PendingAnalyticsEvent> cachedAnalyticsEvents_;
    bool canPressButtonEscape_ = true;
    bool flushStarted_ = false;
};

}  // namespace hexfill
