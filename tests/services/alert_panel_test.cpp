// The alert panel as the game builds it: both forms, the index each way of closing reports, the
// mask, the back key, a panel that stays up, and a callback that shows the panel again.
#include "services/alert_panel.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "services_test_support.h"

namespace hexfill::test {
namespace {

using engine::Callback;

// Records what the panel reports; may show the panel again from inside the callback.
class Listener : public engine::Component {
  public:
    std::vector<int> answers;
    bool showAgain = false;
    void OnClosed(AlertPanel* panel, int index) {
        answers.push_back(index);
        // Cleared before showing again, so the second close only records its index. Left set, each
        // close would put up another panel and a test could never see it stay down.
        if (showAgain) {
            showAgain = false;
            panel->show("Thanks", "Noted.", "OK", AlertPanel::OnAlertDidClosed(this, &Listener::OnClosed));
        }
    }
};

class AlertPanelTest : public ServicesTest {
  public:
    void SetUp() override {
        ServicesTest::SetUp();
        OpenServices();
        StartScene();
        listener = engine::Object::Create("listener")->AddComponent<Listener>();
    }
    // Built anew for each show and bound to the listener SetUp created, so every panel in a test
    // reports into the same answers vector.
    AlertPanel::OnAlertDidClosed Answers() { return {listener, &Listener::OnClosed}; }
    void ShowOne(bool stays = false) { panel().show("Title", "One button", "Done", Answers(), stays); }
    void ShowTwo(bool stays = false) {
        panel().show("Title", "Two buttons", "Ok", "Cancel", Answers(), stays);
    }
    // A point on the mask well away from the box.
    void TapBeside() { runner().Tap({20, 20}); }
    // Handlers on the back-key stack: 1 while the panel is down, 2 while it is up. A count of 3
    // would mean the panel had registered twice.
    std::size_t Registered() { return app().backKeyCallbacks().size(); }

    Listener* listener = nullptr;
};

TEST_F(AlertPanelTest, EachWayOfClosingReportsItsIndexAndHidesThePanel) {
    struct Case {
        const char* what;
        bool twoButtons;
        std::function<void(AlertPanelTest&)> close;
        std::vector<int> answers;  // what the listener hears
        bool showing;              // afterwards
    };
    // The back key gives the answer of the last button: 0 with Done alone, 1 for Cancel when there
    // are two. A tap on the mask counts as Done on a one-button panel, but with two buttons it is
    // ignored, so no answer is heard and the panel stays.
    const std::vector<Case> cases = {
        {"done", false, [](AlertPanelTest& t) { t.TapOn(t.panel()._buttonDone->object()); }, {0}, false},
        {"ok", true, [](AlertPanelTest& t) { t.TapOn(t.panel()._buttonOk->object()); }, {0}, false},
        {"cancel", true, [](AlertPanelTest& t) { t.TapOn(t.panel()._buttonCancel->object()); }, {1}, false},
        {"back, one button", false, [](AlertPanelTest& t) { t.PressBackAndRest(); }, {0}, false},
        {"back, two buttons", true, [](AlertPanelTest& t) { t.PressBackAndRest(); }, {1}, false},
        {"mask, one button", false, [](AlertPanelTest& t) { t.TapBeside(); }, {0}, false},
        {"mask, two buttons", true, [](AlertPanelTest& t) { t.TapBeside(); }, {}, true},
        {"the box itself",
         false,
         [](AlertPanelTest& t) {
             t.runner().Tap({540, 1100});
         },
         {},
         true},
    };
    // The cases share one scene and one listener, so each starts with the answers emptied and the
    // panel down.
    for (const Case& c : cases) {
        listener->answers.clear();
        EXPECT_FALSE(AlertPanel::isShowing()) << c.what;
        c.twoButtons ? ShowTwo() : ShowOne();
        runner().Step();
        ASSERT_TRUE(AlertPanel::isShowing()) << c.what;
        EXPECT_EQ(Registered(), 2u) << c.what;
        EXPECT_EQ(panel()._buttonDone->object()->activeSelf(), !c.twoButtons) << c.what;
        EXPECT_EQ(panel()._buttonCancel->object()->activeSelf(), c.twoButtons) << c.what;
        c.close(*this);
        EXPECT_EQ(listener->answers, c.answers) << c.what;
        EXPECT_EQ(AlertPanel::isShowing(), c.showing) << c.what;
        EXPECT_EQ(Registered(), c.showing ? 2u : 1u) << c.what << ": the back handler goes with the panel";
        // Takes down the panel in the two cases that left it showing. In the others it is already
        // hidden, and this second Hide must not remove the one handler that remains.
        panel().Hide();
        EXPECT_EQ(Registered(), 1u) << c.what;
        runner().StepSeconds(0.3f);
    }
}

TEST_F(AlertPanelTest, APanelThatStaysUpAnswersEveryPressUntilItIsHidden) {
    ShowTwo(true);
    runner().Step();
    TapOn(panel()._buttonOk->object());
    EXPECT_EQ(listener->answers, std::vector<int>{0});
    EXPECT_TRUE(AlertPanel::isShowing());
    PressBackAndRest();
    // Answers add up because the panel was never closed: 0 from Ok, then 1 from the back key.
    EXPECT_EQ(listener->answers, (std::vector<int>{0, 1}));
    EXPECT_TRUE(AlertPanel::isShowing());
    EXPECT_EQ(Registered(), 2u);

    // Shown again while up, it still holds one place on the back-key stack.
    ShowOne(true);
    // A second registration would make this 3, and the single Hide below would then leave a
    // handler for a hidden panel.
    EXPECT_EQ(Registered(), 2u);
    panel().Hide();
    EXPECT_FALSE(AlertPanel::isShowing());
    EXPECT_EQ(Registered(), 1u);
    // So the next press reaches the quit warning, not a hidden panel.
    PressBackAndRest();
    EXPECT_TRUE(AlertPanel::isShowing());
    EXPECT_EQ(panel()._title->text, "Warning");
}

TEST_F(AlertPanelTest, ACallbackMayShowThePanelAgainAndAOneButtonPanelWithoutOneJustCloses) {
    listener->showAgain = true;
    ShowTwo();
    runner().Step();
    TapOn(panel()._buttonCancel->object());
    EXPECT_EQ(listener->answers, std::vector<int>{1});
    // The listener showed the new panel while Cancel was still being handled. Hiding after the
    // callback instead of before it would take "Thanks" down at once.
    ASSERT_TRUE(AlertPanel::isShowing());
    EXPECT_EQ(panel()._title->text, "Thanks");
    EXPECT_TRUE(panel()._buttonDone->object()->activeSelf());
    EXPECT_EQ(Registered(), 2u);
    PressBackAndRest();
    EXPECT_EQ(listener->answers, (std::vector<int>{1, 0}));
    EXPECT_FALSE(AlertPanel::isShowing());

    // No callback is passed, so the answers must stay {1, 0} after the close: the listener given
    // to the earlier panel is not called again.
    panel().show("Note", "Nothing to answer.", "OK");
    runner().Step();
    TapBeside();
    EXPECT_FALSE(AlertPanel::isShowing());
    EXPECT_EQ(listener->answers, (std::vector<int>{1, 0}));
}

}  // namespace
}  // namespace hexfill::test
