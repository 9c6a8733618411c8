// The game's screens fitted to the phones the front ends can pose as: the scaler's match and the
// safe-area panel on a notched iPhone, a tall Android phone and a 16:9 phone, the camera found again,
// and the application-wide objects made once however often the first screen is entered. Driven
// through the real scenes of the scene table in the headless engine with a real store file.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/audio_players.h"
#include "framework/donot_destroy_on_load.h"
#include "framework/main_thread_dispatcher.h"
#include "framework/screen_fader.h"
#include "framework/sound.h"
#include "platform/engine/device/device_profiles.h"
#include "platform/engine/drawing/camera.h"
#include "platform/engine/drawing/canvas.h"
#include "platform/engine/objects/scene.h"
#include "screens/scene_flow_fixture.h"
#include "services/alert_panel.h"
#include "services/application_controller.h"
#include "services/attach_to_main_camera_on_enable.h"
#include "services/auto_load_singleton_objects.h"
#include "services/canvas_iphone_x_support.h"
#include "services/services_init.h"

namespace hexfill::test {
namespace {

class ScreenFittingTest : public SceneFlowTest {
  protected:
    void Pose(const char* name) {
        const engine::DeviceProfile* profile = engine::FindDeviceProfile(name);
        ASSERT_NE(profile, nullptr) << name;
        runner().device().Pose(*profile);
    }
    static engine::CanvasScaler* Scaler() {
        engine::Object* canvas = Find("Canvas", "SafeArea")->parent();
        return canvas->GetComponent<engine::CanvasScaler>();
    }
    // The panel's rectangle in screen pixels (origin lower left).
    engine::Rect PanelOnScreen() {
        engine::Object* panel = Find("Canvas", "SafeArea");
        const engine::Rect local = panel->localRect();
        const engine::Vec2 low =
            runner().ScreenOfWorld(panel->TransformPoint({local.xMin(), local.yMin(), 0}));
        const engine::Vec2 high =
            runner().ScreenOfWorld(panel->TransformPoint({local.xMax(), local.yMax(), 0}));
        return {low.x, low.y, high.x - low.x, high.y - low.y};
    }
};

TEST_F(ScreenFittingTest, EveryScreenMatchesTheWidthOfTallPhonesAndKeepsOutOfTheNotchOnIphone) {
    struct Case {
        const char* device;
        float match;
        engine::Rect panel;  // on the screen, pixels
    };
    // iPhone X: 1125 / 2436 = 0.46, tall; its panel leaves the 132 pixels of the notch and the 102 of
    // the home indicator. The Android phone is as tall but reports no inset. 1080 / 1920 = 0.5625 is
    // not tall, on an iPhone too.
    const std::vector<Case> cases = {
        {"iphone-x", 0, {0, 102, 1125, 2436 - 132 - 102}},
        {"android-tall", 0, {0, 0, 1080, 2400}},
        {"phone-16-9", 1, {0, 0, 1080, 1920}},
    };
    for (const Case& c : cases)
        for (const int scene : {scenes::PLAY_SCENE, scenes::WORLD_SCENE}) {
            SCOPED_TRACE(std::string(c.device) + " scene " + std::to_string(scene));
            Restart();
            scenes::RegisterScenes();
            Pose(c.device);
            Open(scene);
            runner().Step(2);  // the fit waits a frame for the canvas to take its scale
            ASSERT_NE(Find("Canvas", "SafeArea"), nullptr);
            EXPECT_EQ(Scaler()->matchWidthOrHeight, c.match);
            const engine::Rect panel = PanelOnScreen();
            EXPECT_NEAR(panel.x, c.panel.x, 1);
            EXPECT_NEAR(panel.y, c.panel.y, 1);
            EXPECT_NEAR(panel.width, c.panel.width, 1);
            EXPECT_NEAR(panel.height, c.panel.height, 1);

            // The reference screen the scenes are laid out on, around the canvas's centre, is whole on
            // the screen and inside the safe area: nothing at its edges is cut off or under the notch.
            engine::Object* canvas = Find("Canvas", "SafeArea")->parent();
            const engine::Vec2 low = runner().ScreenOfWorld(canvas->TransformPoint({-540, -960, 0}));
            const engine::Vec2 high = runner().ScreenOfWorld(canvas->TransformPoint({540, 960, 0}));
            EXPECT_GE(low.x, -0.5f);
            EXPECT_LE(high.x, float(runner().device().screenSize.x) + 0.5f);
            EXPECT_GE(low.y, panel.y - 0.5f);
            EXPECT_LE(high.y, panel.yMax() + 0.5f);
            ExpectNoErrors();
        }
}

TEST_F(ScreenFittingTest, TheSafeAreaIsOnlyAppliedOnAnIphoneNarrowerThanTheBoundary) {
    // A made-up inset on every shape, so only the platform and the shape decide.
    struct Case {
        engine::RuntimePlatform platform;
        engine::Vec2i screen;
        bool inset;
    };
    const std::vector<Case> cases = {
        {engine::RuntimePlatform::IPhonePlayer, {1000, 1800}, true},   // 0.5556
        {engine::RuntimePlatform::IPhonePlayer, {1400, 2500}, false},  // exactly 0.56
        {engine::RuntimePlatform::Android, {1000, 1800}, false},
        {engine::RuntimePlatform::LinuxPlayer, {1000, 1800}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.screen.x) + " x " + std::to_string(c.screen.y));
        Restart();
        scenes::RegisterScenes();
        runner().device().SetScreen(c.screen.x, c.screen.y);
        runner().device().safeArea = {0, 100, float(c.screen.x), float(c.screen.y - 300)};
        runner().device().platform = c.platform;
        Open(scenes::PLAY_SCENE);
        runner().Step(2);
        const engine::Rect panel = PanelOnScreen();
        EXPECT_NEAR(panel.y, c.inset ? 100 : 0, 1);
        EXPECT_NEAR(panel.yMax(), float(c.screen.y) - (c.inset ? 200 : 0), 1);
        EXPECT_NEAR(panel.width, float(c.screen.x), 1);
    }
}

TEST_F(ScreenFittingTest, EnteringTheFirstScreenAgainMakesNoSecondSetOfApplicationObjects) {
    Open(scenes::PLAY_SCENE);
    AutoLoadSingleTonObjects* loader = AutoLoadSingleTonObjects::ins();
    ASSERT_NE(loader, nullptr);
    EXPECT_TRUE(loader->object()->persistent());
    DonotDestroyOnLoad* keeper = DonotDestroyOnLoad::Live();
    ASSERT_NE(keeper, nullptr);

    auto expectOneSet = [&] {
        EXPECT_EQ(DonotDestroyOnLoad::Live(), keeper);
        EXPECT_EQ(AutoLoadSingleTonObjects::ins(), loader);
        EXPECT_EQ(engine::SceneManager::FindObjectsOfType<DonotDestroyOnLoad>().size(), 1u);
        EXPECT_EQ(engine::SceneManager::FindObjectsOfType<ApplicationController>().size(), 1u);
        EXPECT_EQ(engine::SceneManager::FindObjectsOfType<ServicesInit>().size(), 1u);
        EXPECT_EQ(engine::SceneManager::FindObjectsOfType<AlertPanel>(true).size(), 1u);
        EXPECT_EQ(engine::SceneManager::FindObjectsOfType<Sound>().size(), 1u);
        EXPECT_EQ(engine::SceneManager::FindObjectsOfType<ScreenFader>().size(), 1u);
        EXPECT_EQ(engine::SceneManager::FindObjectsOfType<MainThreadDispatcher>().size(), 1u);
    };
    expectOneSet();
    for (const int scene : {scenes::PLAY_SCENE, scenes::WORLD_SCENE, scenes::PLAY_SCENE}) {
        SCOPED_TRACE(scene);
        engine::SceneManager::LoadScene(scene);
        runner().Step(2);
        ASSERT_EQ(activeIndex(), scene);
        // The scene's own loader is there and stays inert.
        const std::vector<AutoLoadSingleTonObjects*> loaders =
            engine::SceneManager::FindObjectsOfType<AutoLoadSingleTonObjects>();
        EXPECT_EQ(loaders.size(), 2u);
        expectOneSet();
    }
    ExpectNoErrors();
}

TEST_F(ScreenFittingTest, ACanvasWithoutACameraTakesTheMainCameraAgain) {
    Open(scenes::PLAY_SCENE);
    engine::Object* canvasObject = Find("Canvas", "SafeArea")->parent();
    auto* canvas = canvasObject->GetComponent<engine::Canvas>();
    ASSERT_NE(canvasObject->GetComponent<AttachToMainCameraOnEnable>(), nullptr);
    engine::Camera* main = engine::Camera::main();
    ASSERT_EQ(canvas->worldCamera(), main);

    // Enabled again without one: it is given at once.
    canvas->SetWorldCamera(nullptr);
    canvasObject->SetActive(false);
    canvasObject->SetActive(true);
    EXPECT_EQ(canvas->worldCamera(), main);

    // A canvas that outlives its scene loses its camera with the scene, and takes the next scene's
    // main camera a moment after that scene has loaded.
    engine::Object::DontDestroyOnLoad(canvasObject);
    engine::SceneManager::LoadScene(scenes::WORLD_SCENE);
    runner().Step();
    ASSERT_EQ(activeIndex(), scenes::WORLD_SCENE);
    EXPECT_EQ(canvas->worldCamera(), nullptr);
    runner().StepSeconds(AttachToMainCameraOnEnable::AFTER_SCENE_LOAD + 0.05f);
    ASSERT_NE(engine::Camera::main(), nullptr);
    EXPECT_EQ(canvas->worldCamera(), engine::Camera::main());
}

}  // namespace
}  // namespace hexfill::test
