// The rate prompt in the real play scene, called as the completion dialog calls it: the sixth call
// shows it, later (button or back key) starts the count again, rate opens the store page and ends the
// prompt for good, and each answer reloads the play scene. The store page's address on each platform
// with every value from the settings escaped, and the rate button.
#include "services/rate_us_manager.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "framework/c_prefs.h"
#include "framework/c_utils.h"
#include "framework/job_worker.h"
#include "platform/engine/drawing/image.h"
#include "platform/engine/objects/callback.h"
#include "platform/engine/widgets/button.h"
#include "platform/outside/outside_test_support.h"
#include "platform/store/key_value_store.h"
#include "play_scene_services_fixture.h"
#include "scenes/scene_kit.h"
#include "services/button_rate.h"

namespace hexfill::test {
namespace {

using engine::Log;

// Expectations read the count from the store rather than from the manager, so they check what
// would survive a restart. Tests call StartGame first, because the accessors look up objects the
// play scene creates.
class RateUsManagerTest : public PlaySceneServicesTest {
  protected:
    static RateUsManager& rate() { return *RateUsManager::Instance(); }
    // A missing key reads as 0, the same as a player who has not been counted yet.
    int32_t counter() { return store().GetInt(RateUsManager::COUNTER_KEY, 0); }

    // What the completion dialog's next button does: ask the prompt, and once it is answered, reload.
    bool Next() {
        // True means the prompt is being shown and the reload waits for the answer; false means
        // this call was only counted, or the prompt has ended for good.
        return rate().CheckIfPromptRateDialogue(engine::Callback<>([] { CUtils::ReloadScene(true); }));
    }
    // Counts the scene loads from here on.
    void CountLoads() {
        // Called after StartGame, so the first load of the play scene is not counted. One call per
        // test is enough: a second listener would count each load twice.
        engine::SceneManager::AddSceneLoaded([this](const engine::Scene&) { ++loads; });
    }

    int loads = 0;
};

TEST_F(RateUsManagerTest, TheSixthCallPromptsLaterStartsAgainRateEndsItAndEveryAnswerReloads) {
    StartGame();
    CountLoads();
    const std::string shippedStorePage = "https://play.google.com/store/apps/details?id=org.hexfill.game";

    struct Answer {
        const char* what;
        std::function<void(RateUsManagerTest&)> give;
        int32_t counterAfter;
        bool opensStore;
    };
    // The order matters: the first two answers put the count back to 0 so the next round can count
    // up again, while the rate button stores NEVER_AGAIN, after which no round could reach the
    // prompt.
    const std::vector<Answer> answers = {
        {"the later button", [](RateUsManagerTest& t) { t.TapOn(t.panel()._buttonCancel->object()); }, 0,
         false},
        {"the back key", [](RateUsManagerTest& t) { t.PressBackAndRest(); }, 0, false},
        {"the rate button", [](RateUsManagerTest& t) { t.TapOn(t.panel()._buttonOk->object()); },
         RateUsManager::NEVER_AGAIN, true},
    };
    for (const Answer& a : answers) {
        SCOPED_TRACE(a.what);
        // From a count of 0, five calls store 1 to 5 and return false; the sixth finds 5 and
        // prompts without storing 6.
        for (int call = 1; call <= 5; ++call) {
            EXPECT_FALSE(Next()) << "call " << call;
            EXPECT_EQ(counter(), call);
        }
        EXPECT_FALSE(AlertPanel::isShowing());
        // Cleared here so that the PROMPT entry found below can only come from the sixth call.
        Log::Clear();
        ASSERT_TRUE(Next());
        EXPECT_EQ(counter(), 5) << "showing the prompt does not count";
        EXPECT_TRUE(Log::Contains("PROMPT"));
        runner().Step();
        ASSERT_TRUE(AlertPanel::isShowing());
        EXPECT_EQ(panel()._title->text, "Enjoying hexfill?");
        EXPECT_EQ(panel()._message->text,
                  "If you like the game, please take a moment to rate it. Thank you for your support!");
        EXPECT_EQ(panel()._buttonOkTitle->text, "Rate now");
        EXPECT_EQ(panel()._buttonCancelTitle->text, "Later");
        EXPECT_TRUE(panel()._buttonCancel->object()->activeSelf()) << "the two-button form";

        // Taken before the answer, as the reload may arrive in any later frame. The device's lists
        // are emptied so they hold only what this answer opens.
        const int loadsBefore = loads;
        runner().device().openedUrls.clear();
        runner().device().openedStorePages.clear();
        a.give(*this);
        EXPECT_FALSE(AlertPanel::isShowing());
        EXPECT_EQ(counter(), a.counterAfter);
        EXPECT_EQ(runner().device().openedUrls,
                  a.opensStore ? std::vector<std::string>{shippedStorePage} : std::vector<std::string>{});
        EXPECT_EQ(runner().device().openedStorePages, runner().device().openedUrls)
            << "through the platform's way to the game's store page";
        ASSERT_TRUE(StepUntil([&] { return loads > loadsBefore; })) << "the play scene reloads";
        EXPECT_EQ(activeScene(), scenes::PLAY_SCENE);
        // Lets the reloaded scene's objects start before the next round looks them up again.
        runner().Step(2);
    }

    // Rated: never again, and the count stays as it is, in this run and the next.
    for (int call = 1; call <= 8; ++call) EXPECT_FALSE(Next());
    EXPECT_EQ(counter(), RateUsManager::NEVER_AGAIN);
    // The restart keeps the store file, so the refusal below has to come from the saved value and
    // not from memory.
    RestartGame();
    StartGame();
    EXPECT_FALSE(Next());
    EXPECT_EQ(counter(), RateUsManager::NEVER_AGAIN);
}

TEST_F(RateUsManagerTest, ASettingOfZeroPromptsAtOnceAndTheCallbacksAreTheCallersToSet) {
    StartGame();
    // With a threshold of 0, a count of 0 is already enough, so the very first call prompts and
    // the count stays 0.
    rate().NumberOfLevelPlayedToShowRateUs = 0;
    int rated = 0, later = 0, no = 0;
    RateUsManager::onRateApp = engine::Callback<>([&] { ++rated; });
    RateUsManager::onLater = engine::Callback<>([&] { ++later; });
    RateUsManager::onNo = engine::Callback<>([&] { ++no; });
    ASSERT_TRUE(rate().CheckIfPromptRateDialogue());
    EXPECT_EQ(counter(), 0);
    runner().Step();
    TapOn(panel()._buttonCancel->object());
    // Later left the count at 0, so the prompt shows again at once, still with the callbacks set
    // above. The final counts of 1 and 1 show that each button raised only its own.
    ASSERT_TRUE(rate().CheckIfPromptRateDialogue());
    runner().Step();
    TapOn(panel()._buttonOk->object());
    EXPECT_EQ(rated, 1);
    EXPECT_EQ(later, 1);
    EXPECT_EQ(no, 0) << "the prompt has no button for never";
}

// The store page without the play scene: a stage of its own with the rate button, settings of the
// test's own, and the device posing as each platform.
class StorePageTest : public StoreAndEngineTest {
  protected:
    void SetUp() override {
        StoreAndEngineTest::SetUp();
        // Each value carries characters with a meaning in an address: & and = would add a
        // parameter, / and ? would end the host early, and the space is not allowed.
        assets.Write("settings.json", R"({"applicationIdentifier": "org.hexfill.game&x=1",
            "iosAppId": "12 34", "storeWebHost": "store.example/evil?"})");
        engine::Resources::SetAssetsDirectory(assets.Path());
    }
    // A member, so the directory lasts as long as the test that reads its settings.
    TempDir assets;
};

TEST_F(StorePageTest, TheAddressOfEachPlatformEscapesTheSettingsAndTheRateButtonOpensIt) {
    struct Case {
        engine::RuntimePlatform platform;
        std::string address;
    };
    // Each platform uses different settings: Android the application identifier, iPhone the app
    // id, Linux the web host and the identifier. Escaped, "&x=1" becomes "%26x%3D1" and stays part
    // of the id.
    const std::vector<Case> cases = {
        {engine::RuntimePlatform::Android, "market://details?id=org.hexfill.game%26x%3D1"},
        {engine::RuntimePlatform::IPhonePlayer, "itms-apps://itunes.apple.com/app/id12%2034"},
        {engine::RuntimePlatform::LinuxPlayer,
         "https://store.example%2Fevil%3F/store/apps/details?id=org.hexfill.game%26x%3D1"},
    };

    int linked = 0;
    engine::Object* button = nullptr;
    // The builder runs when the scene loads and hands the button out through the captured pointer,
    // which is null until then.
    engine::SceneManager::Register(0, "Rate", [&] {
        const scenes::Stage stage = scenes::MakeStage("Rate");
        engine::Object::Create("JobWorker")->AddComponent<JobWorker>()->onLink2Store.AddListener([&] {
            ++linked;
        });
        button = scenes::MakeImage(stage.root, "rate", {300, 120}, engine::Sprite::Rounded(20),
                                   scenes::palette::ACCENT, {}, true)
                     ->object();
        button->AddComponent<engine::Button>();
        button->AddComponent<ButtonRate>();
    });
    runner().LoadScene(0);
    runner().Step();
    // Neither 0 nor missing, so a button that reset or advanced the count would show at the end.
    store().SetInt(RateUsManager::COUNTER_KEY, 3);

    // The same button serves all three cases without a reload, so the platform has to be looked up
    // at each tap.
    for (const Case& c : cases) {
        runner().device().platform = c.platform;
        // The argument equals the iosAppId in the settings, so the direct call and the tap below
        // must give the same address.
        EXPECT_EQ(CUtils::StorePageUrl("12 34"), c.address);
        runner().device().openedUrls.clear();
        runner().device().openedStorePages.clear();
        runner().Tap(runner().ScreenPositionOf(button));
        EXPECT_EQ(runner().device().openedUrls, std::vector<std::string>{c.address});
        EXPECT_EQ(runner().device().openedStorePages, std::vector<std::string>{c.address});
    }
    // One tap in each of the three cases, each raising the event once.
    EXPECT_EQ(linked, 3);
    // The default is false, so true can only come from a stored value.
    EXPECT_TRUE(CPrefs::GetBool("rate_game", false));
    EXPECT_EQ(store().GetInt(RateUsManager::COUNTER_KEY, 0), 3)
        << "the button leaves the prompt's count alone";
}

}  // namespace
}  // namespace hexfill::test
