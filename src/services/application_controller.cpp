#include "services/application_controller.h"

#include <exception>
#include <utility>

#include "framework/data_manager.h"
#include "framework/screen_fader.h"
#include "platform/engine/drawing/image.h"
#include "platform/engine/input/input.h"
#include "platform/engine/objects/application.h"
#include "platform/engine/objects/guard.h"
#include "platform/engine/objects/log.h"
#include "platform/engine/objects/scene.h"
#include "platform/engine/objects/statics.h"
#include "platform/engine/objects/time.h"
#include "platform/i18n/localization.h"
#include "platform/outside/outside_services.h"
#include "platform/store/key_value_store.h"
#include "services/alert_panel.h"
#include "services/services_init.h"

namespace hexfill {
namespace {

// The quit warning lies at the bottom of the back-key stack once per run, whichever controller
// registered it.
bool& quitWarningRegistered() {
    static engine::Resettable<bool> registered;
    return registered.value;
}

[[maybe_unused]] const bool enableSaveReset =
    engine::Statics::OnReset([] { ApplicationController::enableSave = true; });

std::string TextOf(const nlohmann::ordered_json& value) {
    return value.is_string() ? value.get<std::string>() : value.dump();
}

}  // namespace

bool ApplicationController::enableSave = true;

void ApplicationController::Start() {
    if (!isInstance()) return;
    // The engine's tweens need no set-up of their own: the tween manager is part of the engine and
    // ready before the first scene is built.
    // The held events go once the services say they are ready (ServicesInit hands that over to the
    // main thread); they may have been ready before this controller started.
    if (ServicesInit::isServicesInitialized) StartAnalyticsFlush();
    StartRoutine(DoActionCheckPressBackKey());
    if (!quitWarningRegistered()) {
        quitWarningRegistered() = true;
        RegisterBackKeyCallback(engine::Callback<>(this, &ApplicationController::ShowQuitWarning));
    }
    sceneLoadedListener_ = engine::SceneManager::AddSceneLoaded(
        [self = handleAs<ApplicationController>()](const engine::Scene&) {
            if (ApplicationController* app = self.get()) app->CloseQuitWarning();
        });
    // The record is taken at the first frame, when every object of the first scene exists (the
    // catalogue among them, which completes the record with its worlds). A store that cannot be read
    // is logged, and must not take the back key with it.
    engine::Guard("ApplicationController.InitData", this, [this] { InitData(); });
}

void ApplicationController::OnDestroy() {
    if (sceneLoadedListener_ >= 0) engine::SceneManager::RemoveSceneLoaded(sceneLoadedListener_);
    sceneLoadedListener_ = -1;
}

void ApplicationController::RegisterBackKeyCallback(engine::Callback<> cb, BackKeyLayer layer) {
    size_t at = layers_.size();
    while (at > 0 && layers_[at - 1] > layer) --at;
    if (at == layers_.size()) topChangedFrame_ = engine::Time::frameCount();
    onKeyBackClicked_.insert(onKeyBackClicked_.begin() + std::ptrdiff_t(at), std::move(cb));
    layers_.insert(layers_.begin() + std::ptrdiff_t(at), layer);
}

void ApplicationController::RemoveBackKeyCallback(const engine::Callback<>& cb) {
    for (size_t i = 0; i < onKeyBackClicked_.size(); ++i)
        if (onKeyBackClicked_[i] == cb) {
            if (i + 1 == onKeyBackClicked_.size()) topChangedFrame_ = engine::Time::frameCount();
            onKeyBackClicked_.erase(onKeyBackClicked_.begin() + std::ptrdiff_t(i));
            layers_.erase(layers_.begin() + std::ptrdiff_t(i));
            return;
        }
}

void ApplicationController::ClearAllCallback() {
    onKeyBackClicked_.clear();
    layers_.clear();
    topChangedFrame_ = engine::Time::frameCount();
}

engine::Routine ApplicationController::DoActionCheckPressBackKey() {
    for (;;) {
        // On release, not on press: the key that closes a dialog must not also reach what the
        // dialog uncovers on the same press. Waiting for the release, rather than looking every
        // frame, lets a resting screen sleep.
        co_await engine::Wait::KeyUp(engine::KEY_BACK);
        if (canPressButtonEscape_ && !onKeyBackClicked_.empty()) {
            canPressButtonEscape_ = false;
            CallTopBackKeyCallback();
            co_await engine::Wait::RealSeconds(BACK_KEY_COOL_DOWN);
            canPressButtonEscape_ = true;
        }
    }
}

bool ApplicationController::TopMayAnswer() const {
    if (onKeyBackClicked_.empty()) return false;
    // The press was meant for what was on top when the player pressed: when that answer came or went
    // earlier in this frame (a tap on Next closed its dialog, code opened a dialog), the press is
    // spent on it, and what it uncovered or covered does not hear it.
    if (topChangedFrame_ == engine::Time::frameCount()) return false;
    // A scene change under way: the fader covers the screens and their dialogs, which belong to a
    // scene that is leaving or not yet shown; only what is drawn above the cover may answer.
    const ScreenFader* fader = ScreenFader::Live();
    const engine::Image* cover = fader ? fader->image.get() : nullptr;
    return !(cover && cover->enabled()) || layers_.back() != BackKeyLayer::Screen;
}

void ApplicationController::CallTopBackKeyCallback() {
    if (!TopMayAnswer()) return;
    // A copy: the callback may register or remove callbacks while it runs.
    const engine::Callback<> top = onKeyBackClicked_.back();
    // A callback whose owner is gone cannot answer; like one that fails, it leaves the top so that
    // it never blocks the back key.
    bool failed = !top;
    if (!failed) {
        try {
            top();
        } catch (const std::exception& e) {
            failed = true;
            engine::Log::Warning(std::string("Back key: a callback failed (") + e.what() + "); removed it");
        } catch (...) {
            failed = true;
            engine::Log::Warning("Back key: a callback failed; removed it");
        }
    }
    if (failed && !onKeyBackClicked_.empty()) RemoveBackKeyCallback(onKeyBackClicked_.back());
}

void ApplicationController::ShowQuitWarning() {
    AlertPanel* panel = AlertPanel::Live();
    if (!panel) panel = AlertPanel::Instance();
    if (!panel) throw std::runtime_error("the quit warning has no alert panel to show in");
    const engine::Localization& terms = engine::Localization::Instance();
    panel->show(terms.Translate("UI/Warning"), terms.Translate("UI/QuitGameWarning"),
                terms.Translate("UI/Yes"), terms.Translate("UI/No"),
                engine::Callback<AlertPanel*, int>(this, &ApplicationController::OnQuitWarningClosed), false);
}

void ApplicationController::OnQuitWarningClosed(AlertPanel* /*panel*/, int selectedButtonIndex) {
    if (selectedButtonIndex == 0) engine::Application::Quit();
}

void ApplicationController::CloseQuitWarning() {
    // The warning asks about leaving the screen the player was on; it does not outlive that screen.
    AlertPanel* panel = AlertPanel::Live();
    if (panel && panel->IsShowingFor({this, &ApplicationController::OnQuitWarningClosed})) panel->Hide();
}

void ApplicationController::LogEvent(const std::string& name) {
    if (engine::OutsideServices::HasCurrent()) engine::OutsideServices::Current().Builtin().RecordEvent(name);
    PendingAnalyticsEvent event{name, std::nullopt};
    if (ServicesInit::isServicesInitialized)
        SendToService(event);
    else
        cachedAnalyticsEvents_.push_back(std::move(event));
}

void ApplicationController::LogEvent(const std::string& name, const nlohmann::ordered_json& params) {
    if (engine::OutsideServices::HasCurrent())
        engine::OutsideServices::Current().Builtin().RecordEvent(name, params);
    std::vector<engine::AnalyticsParameter> list;
    if (params.is_object())
        for (const auto& [key, value] : params.items()) list.push_back({key, TextOf(value)});
    PendingAnalyticsEvent event{name, std::move(list)};
    if (ServicesInit::isServicesInitialized)
        SendToService(event);
    else
        cachedAnalyticsEvents_.push_back(std::move(event));
}

void ApplicationController::SendToService(const PendingAnalyticsEvent& event) {
    if (!engine::OutsideServices::HasCurrent()) return;
    engine::AnalyticsService& service = engine::OutsideServices::Current().Analytics();
    if (event.parameters)
        service.LogEvent(event.eventName, *event.parameters);
    else
        service.LogEvent(event.eventName);
}

void ApplicationController::OnServicesInitialized() {
    if (ApplicationController* controller = Instance()) controller->StartAnalyticsFlush();
}

void ApplicationController::StartAnalyticsFlush() {
    if (flushStarted_) return;
    flushStarted_ = true;
    StartRoutine(WaitForAnalyticsAndLogEvent());
}

engine::Routine ApplicationController::WaitForAnalyticsAndLogEvent() {
    co_await engine::Wait::Seconds(FLUSH_DELAY);
    while (!cachedAnalyticsEvents_.empty()) {
        const PendingAnalyticsEvent event = std::move(cachedAnalyticsEvents_.front());
        cachedAnalyticsEvents_.pop_front();
        SendToService(event);
        co_await engine::Wait::NextFrame();
    }
}

void ApplicationController::OnApplicationPause(bool paused) {
    if (!paused || !enableSave || !isInstance()) return;
    DataManager::Save();
    // The game may never come back from the background: what was written must reach the disk now.
    if (engine::KeyValueStore::HasCurrent()) engine::KeyValueStore::Current().Flush();
    if (engine::OutsideServices::HasCurrent()) engine::OutsideServices::Current().Analytics().SaveUnsent();
}

void ApplicationController::InitData() {
    (void)DataManager::Instance();
}

void ApplicationController::ClearSave() {
    engine::KeyValueStore& store = engine::KeyValueStore::Current();
    store.DeleteAll();
    DataManager::ResetToDefault();
    store.Flush();
}

}  // namespace hexfill
