// Buttons answer taps at their place on the screen, in order and safely, and show a press that
// always comes back to the look the game gave them.
#include "platform/engine/widgets/button.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/engine/drawing/canvas_group.h"
#include "platform/engine/drawing/draw_list.h"
#include "platform/engine/drawing/frame_renderer.h"
#include "platform/engine/objects/engine.h"
#include "platform/engine/objects/engine_host.h"
#include "platform/engine/widget_scene.h"

namespace widgettest {
namespace {

// Red and green are above zero, so a darkening press tint visibly lowers them, and full alpha
// leaves room for the disabled fade to show.
constexpr Color REST{0.2f, 0.6f, 1.0f, 1.0f};

// Tests press the button through the runner's pointer calls, in screen pixels, and read its look
// back from the image's colour and the object's scale. The button writes its pressed and faded
// looks into those same two values, so they must return exactly to what the game set.
class ButtonTest : public WidgetScene {
  protected:
    // A button in a panel (the panel may carry a group), away from the screen's centre.
    void BuildButton() {
        Build([this](Object* canvas) {
            panel_ = Object::Create("Panel", canvas);
            Image* img = MakeImage(panel_, "Play", {300, 120}, {100, -300}, REST);
            image_ = img;
            button_ = img->object()->AddComponent<Button>();
            // Clear of the button: in reference pixels from the centre the button covers x -50 to
            // 250 and y -360 to -240, this image x -400 to -200 and y 400 to 600.
            MakeImage(canvas, "Elsewhere", {200, 200}, {-300, 500});
        });
    }
    Vec2 ButtonCenter() { return ScreenOf(button_); }
    // The button's upper edge is 30 screen pixels above its centre, so this point lies 170 beyond
    // it, outside the touch reach as well.
    Vec2 Outside() { return ButtonCenter() + Vec2{0, 200}; }  // 400 reference pixels above: off the button

    Object* panel_ = nullptr;
    Image* image_ = nullptr;
    Button* button_ = nullptr;
};

TEST_F(ButtonTest, TapRunsListenersInOrderAndAThrowingOneDoesNotStopTheOthers) {
    BuildButton();
    std::vector<std::string> calls;
    button_->onClick.AddListener([&] { calls.push_back("first"); });
    button_->onClick.AddListener([&] {
        calls.push_back("thrower");
        throw std::runtime_error("listener broke");
    });
    // The id stays spent after removal: the first RemoveListener finds it, the second returns
    // false.
    const ListenerId removed = button_->onClick.AddListener([&] { calls.push_back("removed"); });
    button_->onClick.AddListener([&] { calls.push_back("last"); });
    EXPECT_TRUE(button_->onClick.RemoveListener(removed));
    EXPECT_FALSE(button_->onClick.RemoveListener(removed));

    runner().Tap(ButtonCenter());
    EXPECT_EQ(calls, (std::vector<std::string>{"first", "thrower", "last"}));
    EXPECT_TRUE(Log::Contains("Button.onClick"));
    EXPECT_TRUE(Log::Contains("listener broke"));

    calls.clear();
    runner().Tap(Outside());
    runner().Tap(ButtonCenter() + Vec2{74, 29});  // just inside the corner: 148 x 58 of 150 x 60 reference
    // One click makes three calls. Had the tap outside clicked too, there would be six.
    EXPECT_EQ(calls.size(), 3u);
}

TEST_F(ButtonTest, ListenerRemovedByAnEarlierOneDuringTheClickDoesNotRun) {
    BuildButton();
    int second = 0;
    ListenerId secondId = 0;
    // The id is captured by reference because the second listener does not exist yet; it is read
    // when the click runs. The list is therefore changed while it is being invoked.
    button_->onClick.AddListener([&] { button_->onClick.RemoveListener(secondId); });
    secondId = button_->onClick.AddListener([&] { ++second; });
    runner().Tap(ButtonCenter());
    EXPECT_EQ(second, 0);
    EXPECT_EQ(button_->onClick.listenerCount(), 1u);
}

TEST_F(ButtonTest, ButtonThatCannotBeUsedIgnoresTapsAndClickAndShowsFaded) {
    struct Case {
        const char* name;
        std::function<void(Button*, Object* panel)> disable;
    };
    const std::vector<Case> cases = {
        {"not interactable", [](Button* b, Object*) { b->interactable = false; }},
        {"group not interactable",
         [](Button*, Object* p) { p->AddComponent<CanvasGroup>()->interactable = false; }},
        {"group above an ignoring group",
         [](Button* b, Object* p) {
             p->AddComponent<CanvasGroup>()->interactable = false;
             // A group that ignores its parents but is itself off still switches the button off.
             auto* own = b->object()->AddComponent<CanvasGroup>();
             // This cuts off the panel's group, so the button's own group is what must switch it
             // off here. Looking just at the parents, or stopping at the ignore flag before
             // reading interactable, would leave the button usable.
             own->ignoreParentGroups = true;
             own->interactable = false;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The scene is rebuilt for each case so that groups added by one do not carry over to the
        // next. The framework's own TearDown then matches the last SetUp.
        TearDown();
        SetUp();
        BuildButton();
        int clicks = 0;
        button_->onClick.AddListener([&] { ++clicks; });
        c.disable(button_, panel_);
        runner().Step();
        EXPECT_FALSE(button_->IsInteractable());
        runner().Tap(ButtonCenter());
        // Click called from code must be refused just as a tap is.
        button_->Click();
        EXPECT_EQ(clicks, 0);
        runner().Step(3);
        // The fade multiplies the resting alpha by the tint's alpha and leaves blue as it was. The
        // scale is checked after three frames, when a wrongly accepted press would have begun to
        // show.
        EXPECT_FLOAT_EQ(image_->color.a, REST.a * button_->disabledTint.a);
        EXPECT_FLOAT_EQ(image_->color.b, REST.b);
        EXPECT_EQ(button_->object()->localScale(), Vec3::One()) << "a refused press must not sink the button";
    }
}

TEST_F(ButtonTest, GroupThatIgnoresItsParentsKeepsTheButtonUsable) {
    BuildButton();
    panel_->AddComponent<CanvasGroup>()->interactable = false;
    // The panel's group is off, but the search for groups ends at this one, which is interactable
    // by default.
    button_->object()->AddComponent<CanvasGroup>()->ignoreParentGroups = true;
    int clicks = 0;
    button_->onClick.AddListener([&] { ++clicks; });
    runner().Tap(ButtonCenter());
    EXPECT_EQ(clicks, 1);
}

TEST_F(ButtonTest, ComingBackToInteractableRestoresTheFullColour) {
    BuildButton();
    button_->interactable = false;
    runner().Step(2);
    EXPECT_LT(image_->color.a, 1);
    button_->interactable = true;
    // A single frame is enough: the full colour comes back at once, and exactly, not by easing.
    runner().Step();
    EXPECT_EQ(image_->color, REST);
}

TEST_F(ButtonTest, PressedLookShowsWhileHeldAndIsRestoredOnRelease) {
    BuildButton();
    runner().PointerDown(ButtonCenter());
    // Ten frames let the press finish easing, so the scale is at its final 0.96 and the engine can
    // go idle.
    runner().Step(10);
    EXPECT_TRUE(button_->isPressed());
    EXPECT_NEAR(button_->object()->localScale().x, 0.96f, 1e-5);
    EXPECT_LT(image_->color.r, REST.r);
    EXPECT_LT(image_->color.g, REST.g);
    EXPECT_FLOAT_EQ(image_->color.a, REST.a);
    EXPECT_EQ(runner().engine().IdleWait(), EngineHost::FOREVER) << "a held, settled button needs no frames";

    runner().PointerUp(ButtonCenter());
    // One frame after the release the button is still partway back, so the engine must ask for the
    // next frame without waiting.
    runner().Step();
    EXPECT_TRUE(button_->IsAnimating()) << "the release eases back";
    EXPECT_EQ(runner().engine().IdleWait(), 0.f);
    runner().Step(20);
    EXPECT_FALSE(button_->IsAnimating());
    // Exact equality: an ease that ended merely close to the resting scale would leave the button
    // slightly off after each press.
    EXPECT_EQ(button_->object()->localScale(), Vec3::One());
    EXPECT_EQ(image_->color, REST);
}

// Held within the touch reach beside it, the button shows its press as it does under the finger,
// and the release there clicks it.
TEST_F(ButtonTest, HeldJustBesideItTheButtonShowsItsPressAndClicks) {
    BuildButton();
    int clicks = 0;
    button_->onClick.AddListener([&] { ++clicks; });
    // Its lower edge is 30 pixels below its centre on this screen: 20 pixels (20 dp) below that.
    const Vec2 beside = ButtonCenter() + Vec2{0, -50};
    // Confirms that the press below lands through the touch reach and not on the drawn image: 50
    // pixels under the centre is 20 past the edge.
    ASSERT_EQ(runner().engine().renderer().Raycast(beside), nullptr) << "nothing is drawn there";
    runner().PointerDown(beside);
    runner().Step(10);
    EXPECT_TRUE(button_->isPressed());
    EXPECT_NEAR(button_->object()->localScale().x, 0.96f, 1e-5);
    runner().PointerUp(beside);
    runner().Step();
    EXPECT_EQ(clicks, 1);
}

TEST_F(ButtonTest, SlidingOffReleasesTheLookAndNoClickFollows) {
    BuildButton();
    int clicks = 0;
    button_->onClick.AddListener([&] { ++clicks; });
    runner().PointerDown(ButtonCenter());
    runner().Step(10);
    // The pointer stays down, so the look comes back because of the slide and not because of a
    // release.
    runner().PointerMove(Outside());
    runner().Step(20);
    EXPECT_EQ(button_->object()->localScale(), Vec3::One());
    EXPECT_EQ(image_->color, REST);
    runner().PointerMove(ButtonCenter());
    runner().Step(10);
    EXPECT_NEAR(button_->object()->localScale().x, 0.96f, 1e-5) << "back over the button, it sinks again";
    runner().PointerMove(Outside());
    runner().Step();
    // What counts for a click is where the release happens, although the press began on the button
    // and came back to it once.
    runner().PointerUp(Outside());
    runner().Step(20);
    EXPECT_EQ(clicks, 0);
    EXPECT_EQ(button_->object()->localScale(), Vec3::One());
}

TEST_F(ButtonTest, ColourAndScaleSetByTheGameDuringAPressBecomeTheRestingLook) {
    BuildButton();
    runner().PointerDown(ButtonCenter());
    runner().Step(10);
    const Color recoloured{1, 0.5f, 0, 0.8f};
    // The image holds the button's pressed tint at this moment. The button has to tell this
    // outside write from its own and take the new value as the colour to return to.
    image_->color = recoloured;
    button_->object()->SetLocalScale(1.5f);
    runner().Step();
    EXPECT_LT(image_->color.r, 1) << "still shown pressed over the new colour";
    // The press is applied over the new resting scale: 1.5 * 0.96 = 1.44.
    EXPECT_NEAR(button_->object()->localScale().x, 1.5f * 0.96f, 1e-5);
    runner().PointerUp(ButtonCenter());
    runner().Step(20);
    EXPECT_EQ(image_->color, recoloured);
    EXPECT_EQ(button_->object()->localScale(), Vec3(1.5f, 1.5f, 1.5f));
}

TEST_F(ButtonTest, DeactivatingAHeldButtonRestoresItsLook) {
    BuildButton();
    runner().PointerDown(ButtonCenter());
    runner().Step(10);
    // No frame follows before the checks, so the look must be restored within this call.
    button_->object()->SetActive(false);
    EXPECT_EQ(button_->object()->localScale(), Vec3::One());
    EXPECT_EQ(image_->color, REST);
    EXPECT_FALSE(button_->isPressed());
}

TEST_F(ButtonTest, PressedButtonIsDrawnSmallerAroundItsCentre) {
    BuildButton();
    // Draws a new list and returns the bounding box of the button's quad, in the draw list's
    // coordinates.
    auto quadOf = [&]() -> Rect {
        DrawList list;
        runner().engine().renderer().Build(list);
        // Tree order: the button's quad comes first (its panel draws nothing), the other image after.
        for (const auto& cmd : list.commands()) {
            const auto* b = std::get_if<TriangleBatch>(&cmd);
            // Skips clip changes and text, which are not triangle batches, and batches too small
            // to hold a quad.
            if (!b || b->vertices.size() < 4) continue;
            float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
            // Images may share a batch, so reading past the first four vertices could mix the
            // other image's corners into the box.
            for (size_t i = 0; i < 4; ++i) {
                x0 = std::min(x0, b->vertices[i].position.x);
                x1 = std::max(x1, b->vertices[i].position.x);
                y0 = std::min(y0, b->vertices[i].position.y);
                y1 = std::max(y1, b->vertices[i].position.y);
            }
            return {x0, y0, x1 - x0, y1 - y0};
        }
        // With no quad found the empty box fails the size checks below.
        return {};
    };
    const Rect rest = quadOf();
    const Vec2 c = ButtonCenter();
    // 300 x 120 reference pixels at half scale, centred where the runner says the button is (y flipped).
    EXPECT_NEAR(rest.width, 150, 1e-3);
    EXPECT_NEAR(rest.height, 60, 1e-3);
    EXPECT_NEAR(rest.x + rest.width / 2, c.x, 1e-3);
    // Pointer positions count y up from the bottom of the screen and the draw list counts it down
    // from the top, hence the subtraction.
    EXPECT_NEAR(rest.y + rest.height / 2, SCREEN_H - c.y, 1e-3);

    runner().PointerDown(c);
    runner().Step(10);
    const Rect pressed = quadOf();
    // 150 x 60 becomes 144 x 57.6, that is 3 pixels less at each side and 1.2 at top and bottom,
    // which keeps the centre in place.
    EXPECT_NEAR(pressed.width, 150 * 0.96f, 1e-3);
    EXPECT_NEAR(pressed.height, 60 * 0.96f, 1e-3);
    EXPECT_NEAR(pressed.x + pressed.width / 2, c.x, 1e-3);
    EXPECT_NEAR(pressed.y + pressed.height / 2, SCREEN_H - c.y, 1e-3);
}

}  // namespace
}  // namespace widgettest
