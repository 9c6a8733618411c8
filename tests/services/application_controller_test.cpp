// The application controller in the game's own scene data: the back-key stack with its cool-down and
// its quit warning, analytics events held until the service is ready, saving on pause, and the one
// controller of the run.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "framework/data_manager.h"
#include "platform/engine/objects/engine.h"
#include "platform/engine/objects/object.h"
#include "platform/engine/objects/time.h"
#include "services_test_support.h"
#include "support/test_http_server.h"

namespace hexfill::test {
namespace {

using engine::Callback;
using engine::Log;
using engine::LogLevel;
using namespace std::chrono_literals;

class ApplicationControllerTest : public ServicesTest {
  protected:
    void SetUp() override {
        ServicesTest::SetUp();
        OpenServices();
    }
    std::size_t Registered() { return app().backKeyCallbacks().size(); }
};

TEST_F(ApplicationControllerTest, TheBackKeyCallsOnlyTheTopAndRemovalTakesOneEqualRegistration) {
    StartScene();
    ASSERT_EQ(Registered(), 1u) << "the quit warning lies at the bottom";
    Probe* dialog = PlaceProbe("dialog");
    Probe* other = PlaceProbe("other");

    app().RegisterBackKeyCallback(Callback<>(dialog, &Probe::Close));
    app().RegisterBackKeyCallback(Callback<>(other, &Probe::Other));
    PressBackAndRest();
    EXPECT_EQ(other->others, 1);
    EXPECT_EQ(dialog->closes, 0);
    EXPECT_FALSE(AlertPanel::isShowing()) << "the quit warning answers only when nothing else is on top";

    // Callbacks made separately from one owner and one operation are equal: a double registration
    // removed once stays registered once.
    app().RemoveBackKeyCallback(Callback<>(other, &Probe::Other));
    app().RegisterBackKeyCallback(Callback<>(dialog, &Probe::Close));
    app().RemoveBackKeyCallback(Callback<>(dialog, &Probe::Close));
    ASSERT_EQ(Registered(), 2u);
    PressBackAndRest();
    EXPECT_EQ(dialog->closes, 1);

    // Removing what is not registered, or the same operation of another owner, changes nothing.
    app().RemoveBackKeyCallback(Callback<>(other, &Probe::Close));
    app().RemoveBackKeyCallback(Callback<>(dialog, &Probe::Other));
    EXPECT_EQ(Registered(), 2u);
    app().RemoveBackKeyCallback(Callback<>(dialog, &Probe::Close));
    EXPECT_EQ(Registered(), 1u);

    // With an empty list the key does nothing at all.
    app().ClearAllCallback();
    PressBackAndRest();
    EXPECT_FALSE(AlertPanel::isShowing());
    EXPECT_TRUE(Log::Texts(LogLevel::Warning).empty());
}

TEST_F(ApplicationControllerTest, AnswersDrawnAboveTheDialogsStayOnTopOfLaterDialogs) {
    StartScene();
    Probe* older = PlaceProbe("older dialog");
    Probe* ad = PlaceProbe("ad");
    Probe* alert = PlaceProbe("alert");
    Probe* newer = PlaceProbe("newer dialog");
    app().RegisterBackKeyCallback(Callback<>(older, &Probe::Close));
    app().RegisterBackKeyCallback(Callback<>(ad, &Probe::Close), BackKeyLayer::AdCard);
    app().RegisterBackKeyCallback(Callback<>(alert, &Probe::Close), BackKeyLayer::Alert);
    app().RegisterBackKeyCallback(Callback<>(newer, &Probe::Close));
    // Each press answers the top one, which then goes, as a closing dialog's entry does.
    for (Probe* expected : {ad, alert, newer, older}) {
        SCOPED_TRACE(expected->object()->name);
        PressBackAndRest();
        EXPECT_EQ(expected->closes, 1);
        app().RemoveBackKeyCallback(Callback<>(expected, &Probe::Close));
        runner().Step();
    }
    EXPECT_EQ(older->closes + ad->closes + alert->closes + newer->closes, 4);
    EXPECT_EQ(Registered(), 1u);
}

TEST_F(ApplicationControllerTest, PressesDuringTheCoolDownAreIgnoredInRealTime) {
    StartScene();
    Probe* dialog = PlaceProbe();
    app().RegisterBackKeyCallback(Callback<>(dialog, &Probe::Close));
    // Game time stopped: the cool-down runs on real time all the same.
    engine::Time::SetTimeScale(0);

    PressBack();
    EXPECT_EQ(dialog->closes, 1);
    EXPECT_FALSE(app().canPressButtonEscape());
    runner().StepSeconds(0.1f);
    PressBack();
    EXPECT_EQ(dialog->closes, 1) << "a second release 0.1 s after the first is not handled";
    runner().StepSeconds(0.2f);
    EXPECT_TRUE(app().canPressButtonEscape());
    PressBack();
    EXPECT_EQ(dialog->closes, 2);
    // A key held down is handled on its release only.
    runner().StepSeconds(0.3f);
    runner().KeyDown(engine::KEY_BACK);
    runner().Step(3);
    EXPECT_EQ(dialog->closes, 2);
    runner().KeyUp(engine::KEY_BACK);
    runner().Step();
    EXPECT_EQ(dialog->closes, 3);
}

TEST_F(ApplicationControllerTest, AFailingOrOrphanedCallbackLeavesTheTopAndNeverBlocksTheKey) {
    StartScene();
    Probe* dialog = PlaceProbe("dialog");
    Probe* broken = PlaceProbe("broken");
    Probe* gone = PlaceProbe("gone");
    app().RegisterBackKeyCallback(Callback<>(dialog, &Probe::Close));
    app().RegisterBackKeyCallback(Callback<>(broken, &Probe::Fail));
    app().RegisterBackKeyCallback(Callback<>(gone, &Probe::Close));
    engine::Object::Destroy(gone->object());
    runner().Step();

    // The callback of a destroyed owner cannot answer: it goes, and the press is spent on it.
    PressBackAndRest();
    EXPECT_EQ(Registered(), 3u);
    // The failing one goes as well, with one warning, and the game goes on.
    PressBackAndRest();
    EXPECT_EQ(Registered(), 2u);
    EXPECT_EQ(LogLinesWith("the dialog is broken").size(), 1u);
    EXPECT_TRUE(Log::Texts(LogLevel::Error).size() <= 1u);  // the unavailable services, nothing else
    PressBackAndRest();
    EXPECT_EQ(dialog->closes, 1);
}

TEST_F(ApplicationControllerTest, TheQuitWarningAsksWithTheFourTermsAndOnlyYesQuits) {
    StartScene();
    PressBackAndRest();
    ASSERT_TRUE(AlertPanel::isShowing());
    EXPECT_EQ(panel()._title->text, "Warning");
    EXPECT_EQ(panel()._message->text, "Do you really want to quit the game?");
    EXPECT_EQ(panel()._buttonOkTitle->text, "Yes");
    EXPECT_EQ(panel()._buttonCancelTitle->text, "No");
    EXPECT_FALSE(panel()._buttonDone->object()->activeSelf());
    EXPECT_EQ(Registered(), 2u) << "the panel's back handler lies on top of the quit warning";

    // A second press answers No: the panel goes, the game runs on.
    PressBackAndRest();
    EXPECT_FALSE(AlertPanel::isShowing());
    EXPECT_EQ(Registered(), 1u);
    EXPECT_FALSE(runner().engine().quitRequested());

    // A third press asks again; No on the screen closes it too.
    PressBackAndRest();
    ASSERT_TRUE(AlertPanel::isShowing());
    TapOn(panel()._buttonCancel->object());
    EXPECT_FALSE(AlertPanel::isShowing());
    EXPECT_FALSE(runner().engine().quitRequested());

    PressBackAndRest();
    TapOn(panel()._buttonOk->object());
    EXPECT_FALSE(AlertPanel::isShowing());
    EXPECT_TRUE(runner().engine().quitRequested());
}

TEST_F(ApplicationControllerTest, ASecondSetFromALaterSceneDestroysItselfAndTheFirstKeepsItsState) {
    StartScene();
    Probe* dialog = PlaceProbe();
    engine::Object::DontDestroyOnLoad(dialog->object());
    app().RegisterBackKeyCallback(Callback<>(dialog, &Probe::Close));
    app().LogEvent("Before_The_Load");
    ApplicationController* first = &app();
    AlertPanel* firstPanel = &panel();
    ServicesInit* firstServices = ServicesInit::Live();
    ASSERT_TRUE(Eventually([] { return ServicesInit::dependencyStatus().has_value(); }));

    engine::SceneManager::Register(1, "Later", [] { scenes::BuildApplicationServices(nullptr); });
    engine::SceneManager::LoadScene(1);
    runner().Step(2);
    EXPECT_EQ(&app(), first);
    EXPECT_EQ(&panel(), firstPanel);
    EXPECT_EQ(ServicesInit::Live(), firstServices);
    EXPECT_EQ(engine::SceneManager::FindObjectsOfType<ApplicationController>().size(), 1u);
    EXPECT_EQ(engine::SceneManager::FindObjectsOfType<ServicesInit>().size(), 1u);
    EXPECT_EQ(engine::SceneManager::FindObjectsOfType<AlertPanel>(true).size(), 1u);
    EXPECT_EQ(Registered(), 2u) << "the quit warning is registered once per run";
    ASSERT_EQ(app().cachedAnalyticsEvents().size(), 1u);
    EXPECT_EQ(app().cachedAnalyticsEvents().front().eventName, "Before_The_Load");
    // The services started once: one line that they are off.
    EXPECT_EQ(LogLinesWith("the analytics and remote configuration are off").size(), 1u);
    PressBackAndRest();
    EXPECT_EQ(dialog->closes, 1);
}

TEST_F(ApplicationControllerTest, PausingSavesTheProgressRecordToDiskAndClearSaveStartsAfresh) {
    StartScene();
    DataManager::Instance().numberOfHint = 7;
    engine::KeyValueStore::Current().SetString("other_value", "kept until cleared");
    runner().engine().SetApplicationPaused(true);
    runner().engine().SetApplicationPaused(false);
    // Reopened from the file: what the pause wrote is on disk.
    engine::KeyValueStore::SetCurrent(
        engine::KeyValueStore::Open(data.File(std::string(engine::STORE_FILE_NAME))));
    EXPECT_EQ(DataManager::FromJson(engine::KeyValueStore::Current().GetString("Data")).numberOfHint, 7);

    DataManager::Instance().numberOfHint = 8;
    ApplicationController::enableSave = false;
    runner().engine().SetApplicationPaused(true);
    EXPECT_EQ(DataManager::FromJson(engine::KeyValueStore::Current().GetString("Data")).numberOfHint, 7);
    ApplicationController::enableSave = true;

    app().ClearSave();
    EXPECT_FALSE(engine::KeyValueStore::Current().HasKey("other_value"));
    EXPECT_EQ(DataManager::Instance().numberOfHint, 0);
    EXPECT_EQ(DataManager::FromJson(engine::KeyValueStore::Current().GetString("Data")).numberOfHint, 0);
}

}  // namespace
}  // namespace hexfill::test
