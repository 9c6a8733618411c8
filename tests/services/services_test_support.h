#pragma once
// What the tests of the application-wide services share: a data folder of their own with a real
// store file, the outside services made current on that folder (with or without an HTTP server
// playing the remote side), the English terms, and the headless engine with the game's own
// application-wide objects built into a scene.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "platform/engine/files/resources.h"
#include "platform/engine/input/input_event.h"
#include "platform/engine/objects/log.h"
#include "platform/engine/objects/object.h"
#include "platform/engine/objects/scene.h"
#include "platform/headless/headless_runner.h"
#include "platform/i18n/localization.h"
#include "platform/outside/outside_services.h"
#include "platform/outside/outside_test_support.h"
#include "platform/store/key_value_store.h"
#include "scenes/services_objects.h"
#include "services/alert_panel.h"
#include "services/application_controller.h"
#include "services/services_init.h"

namespace hexfill::test {

// A component whose operations the tests register as back-key callbacks.
class Probe : public engine::Component {
  public:
    int closes = 0;
    int others = 0;
    void Close() { ++closes; }
    void Other() { ++others; }
    void Fail() { throw std::runtime_error("the dialog is broken"); }
};

class ServicesTest : public ::testing::Test {
  public:
    void SetUp() override {
        engine::Log::Clear();
        engine::Log::SetEchoToStderr(false);
        engine::KeyValueStore::SetCurrent(
            engine::KeyValueStore::Open(data.File(std::string(engine::STORE_FILE_NAME))));
        engine::Localization::SetInstance(
            engine::Localization::Load(engine::Resources::AssetsDirectory(), {"en"}));
        runner_ = std::make_unique<engine::HeadlessRunner>();
    }

    void TearDown() override {
        // The services first: their worker threads must not raise a flag after the reset.
        engine::OutsideServices::ResetCurrent();
        runner_.reset();
        engine::KeyValueStore::ResetCurrent();
        engine::Localization::ResetInstance();
        engine::Resources::SetAssetsDirectory("");
        engine::Log::SetEchoToStderr(true);
    }

    // Ends the run as the app does (services shut down, engine gone, every static reset) and starts
    // a new one on the same data folder; the outside services are opened again by the test.
    void Restart() {
        engine::OutsideServices::ResetCurrent();
        runner_.reset();
        engine::Log::Clear();
        runner_ = std::make_unique<engine::HeadlessRunner>();
    }

    // The outside services on the test's data folder; without addresses they report themselves
    // unavailable, as in a build that ships none.
    void OpenServices(const std::string& remoteUrl = {}, const std::string& analyticsUrl = {},
                      const std::function<void(engine::OutsideServices::Options&)>& tweak = {}) {
        engine::OutsideServices::Options options;
        options.dataDirectory = data.Path();
        options.endpoints = {remoteUrl, analyticsUrl};
        options.analytics.batchDelay = std::chrono::hours(1);  // sent when the test flushes
        if (tweak) tweak(options);
        engine::OutsideServices::SetCurrent(std::make_unique<engine::OutsideServices>(options));
    }

    // A scene with the application-wide objects as the game builds them, and whatever else the test
    // adds; the first frame runs, so every component has started.
    void StartScene(const std::function<void()>& more = {}, int buildIndex = 0) {
        engine::SceneManager::Register(buildIndex, "Scene " + std::to_string(buildIndex), [more] {
            scenes::BuildApplicationServices(nullptr);
            if (more) more();
        });
        runner().LoadScene(buildIndex);
        runner().Step();
    }

    // A back-key press as the player makes it: down, a frame, up, a frame.
    void PressBack() { runner().KeyPress(engine::KEY_BACK); }
    // Presses and lets the cool-down pass, so the next press counts.
    void PressBackAndRest() {
        PressBack();
        runner().StepSeconds(ApplicationController::BACK_KEY_COOL_DOWN + 0.05f);
    }
    void TapOn(const engine::Object* o) { runner().Tap(runner().ScreenPositionOf(o)); }

    static Probe* PlaceProbe(const std::string& name = "dialog") {
        return engine::Object::Create(name)->AddComponent<Probe>();
    }

    ApplicationController& app() { return *ApplicationController::Instance(); }
    AlertPanel& panel() { return *AlertPanel::Live(); }
    engine::HeadlessRunner& runner() { return *runner_; }

    TempDir data;

  private:
    std::unique_ptr<engine::HeadlessRunner> runner_;
};

}  // namespace hexfill::test
