#pragma once
// The application-wide controller: the back key, analytics events and saving when the game goes to
// the background. One lives for the whole run; a copy placed by a later scene destroys itself.
//
// The back key answers what is on top of the screen: every dialog registers its own closing while
// it is shown, the alert panel and a full-screen ad register above every dialog, and the quit
// warning, registered first, answers when nothing else is on top. Within its layer the most recently
// registered callback is the top. One press has exactly one answer: a press in the frame where the
// top answer came or went (a tap closed the dialog the key was meant for) is spent on that, and a
// press while the screen fader covers a scene change reaches nothing under the cover. A press starts
// a short cool-down in real time, so a key held down on a slow frame, or two quick taps, never close
// two things at once.
//
// Events go at once to the engine's built-in analytics. The analytics service only counts once the
// outside services are up (ServicesInit), so until then events wait here, and are handed to it one
// per frame from a second after it became ready. Nothing looks for that moment every frame: the
// services report it, so a game whose services never come up rests like any other.
#include <cstdint>
#include <deque>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "platform/engine/objects/callback.h"
#include "platform/engine/objects/singleton.h"
#include "platform/outside/analytics_event.h"

namespace hexfill {

class AlertPanel;

// Where a back-key answer lies on the screen, from the bottom up. A registration never goes above
// one of a higher layer: what is drawn above answers first.
enum class BackKeyLayer {
    Screen,  // the screens and their dialogs, with the quit warning beneath them all
    Alert,   // the alert panel, drawn above every scene and dialog and above the screen fader
    AdCard,  // a full-screen ad, drawn above everything
};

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

    // Puts the callback on top of its layer: with nothing registered in a layer above, it is the
    // one the next back-key press calls. The same callback may be registered more than once.
    void RegisterBackKeyCallback(engine::Callback<> cb, BackKeyLayer layer = BackKeyLayer::Screen);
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
    // True from the frame the services-ready hand-off reached the main thread.
    bool analyticsFlushStarted() const { return flushStarted_; }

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
    void OnDestroy() override;
    void OnApplicationPause(bool paused) override;

  private:
    engine::Routine DoActionCheckPressBackKey();
    void StartAnalyticsFlush();
    engine::Routine WaitForAnalyticsAndLogEvent();
    void CallTopBackKeyCallback();
    // Whether the top answer may hear a press now (see the rules at the top).
    bool TopMayAnswer() const;
    void ShowQuitWarning();
    void OnQuitWarningClosed(AlertPanel* panel, int selectedButtonIndex);
    void CloseQuitWarning();
    static void SendToService(const PendingAnalyticsEvent& event);

    std::vector<engine::Callback<>> onKeyBackClicked_;
    std::vector<BackKeyLayer> layers_;  // the layer of each entry of onKeyBackClicked_
    uint64_t topChangedFrame_ = 0;
    int sceneLoadedListener_ = -1;
    std::deque<PendingAnalyticsEvent> cachedAnalyticsEvents_;
    bool canPressButtonEscape_ = true;
    bool flushStarted_ = false;
};

}  // namespace hexfill
