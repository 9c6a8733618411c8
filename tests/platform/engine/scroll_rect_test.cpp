// The scroll view follows the finger in its canvas's units, glides and slows after a flick, springs
// back or stops at its ends, and leaves taps on its items to the items.
#include "platform/engine/widgets/scroll_rect.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "platform/engine/objects/engine.h"
#include "platform/engine/objects/engine_host.h"
#include "platform/engine/widget_scene.h"
#include "platform/engine/widgets/button.h"

namespace widgettest {
namespace {

using Movement = ScrollRect::MovementType;

// The viewport is 800 x 1000 reference pixels at the centre of the screen: screen (270, 480), 500
// reference pixels (250 screen pixels) up and down. A vertical list's content hangs from the
// viewport's top; a horizontal one starts at its left edge.
constexpr Vec2 VIEW_SIZE{800, 1000};
constexpr Vec2 VIEW_CENTER_SCREEN{270, 480};

class ScrollRectTest : public WidgetScene {
  protected:
    void BuildList(bool horizontal, Movement movement, float contentLength) {
        Build([&](Object* canvas) {
            Image* view = MakeImage(canvas, "View", VIEW_SIZE, {0, 0}, Color::Clear());
            scroll_ = view->object()->AddComponent<ScrollRect>();
            scroll_->horizontal = horizontal;
            scroll_->vertical = !horizontal;
            scroll_->movementType = movement;
            content_ = Object::Create("Content", view->object());
            if (horizontal) {
                content_->SetPivot({0, 0.5f});
                content_->SetSize({contentLength, VIEW_SIZE.y});
                content_->SetLocalPosition({-VIEW_SIZE.x / 2, 0, 0});
            } else {
                content_->SetPivot({0.5f, 1});
                content_->SetSize({VIEW_SIZE.x, contentLength});
                content_->SetLocalPosition({0, VIEW_SIZE.y / 2, 0});
            }
            scroll_->content = content_->handle();
            // The first item: a button near the content's start.
            Image* item = MakeImage(content_, "Item", {600, 150}, horizontal ? Vec2{200, 0} : Vec2{0, -100});
            item_ = item->object()->AddComponent<Button>();
        });
        scroll_->onValueChanged.AddListener([this](Vec2 p) { changes_.push_back(p); });
    }
    float Position() const {
        return scroll_->horizontal ? scroll_->horizontalNormalizedPosition()
                                   : scroll_->verticalNormalizedPosition();
    }
    bool Settle(int maxFrames = 600) {
        return runner().StepUntil([this] { return !scroll_->IsAnimating(); }, maxFrames);
    }

    ScrollRect* scroll_ = nullptr;
    Object* content_ = nullptr;
    Button* item_ = nullptr;
    std::vector<Vec2> changes_;
};

TEST_F(ScrollRectTest, DragMovesTheContentAndTheNormalizedPositionFollows) {
    struct Case {
        bool horizontal;
        float contentLength;
        Vec2 drag;  // screen pixels; two reference pixels each
        float expected;
        bool onCamera = false;
    };
    const std::vector<Case> cases = {
        // Vertical: 2000 reference pixels hidden below; dragging up by d screen pixels shows 2d more.
        {false, 3000, {0, 100}, 0.9f},
        {false, 3000, {0, 250}, 0.75f},
        {false, 3000, {0, 400}, 0.6f},
        {false, 3000, {60, 250}, 0.75f},  // sideways motion does not count
        // Horizontal: 1600 hidden to the right; dragging left scrolls towards 1.
        {true, 2400, {-200, 0}, 0.25f},
        {true, 2400, {-240, 30}, 0.3f},
        // The same in a canvas bound to a camera: still reference pixels.
        {false, 3000, {0, 250}, 0.75f, true},
        {true, 2400, {-200, 0}, 0.25f, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << (c.horizontal ? "horizontal " : "vertical ") << c.drag.x << ","
                                        << c.drag.y << (c.onCamera ? " on a camera" : ""));
        TearDown();
        SetUp();
        cameraCanvas = c.onCamera;
        BuildList(c.horizontal, Movement::Elastic, c.contentLength);
        EXPECT_FLOAT_EQ(Position(), c.horizontal ? 0.f : 1.f);
        const Vec2 from = VIEW_CENTER_SCREEN + Vec2{0, c.horizontal ? 0.f : -150.f};
        const Vec3 contentBefore = content_->localPosition();
        runner().Drag(from, from + c.drag, 8, false);
        EXPECT_NEAR(Position(), c.expected, 1e-4);
        ASSERT_FALSE(changes_.empty());
        EXPECT_NEAR(c.horizontal ? changes_.back().x : changes_.back().y, c.expected, 1e-4);
        // Only the scrolling axis moves.
        const Vec3 moved = content_->localPosition() - contentBefore;
        EXPECT_FLOAT_EQ(c.horizontal ? moved.y : moved.x, 0);
        EXPECT_NEAR(c.horizontal ? moved.x : moved.y,
                    (c.horizontal ? c.drag.x : c.drag.y) * REF_PER_SCREEN_PIXEL, 1e-3);
        runner().PointerUp(from + c.drag);
        runner().Step();
    }
}

TEST_F(ScrollRectTest, DragListenersFramePerDragAndTheDragItself) {
    BuildList(false, Movement::Elastic, 3000);
    std::vector<std::string> events;
    scroll_->onBeginDrag.AddListener([&](const PointerEventData&) { events.push_back("begin"); });
    scroll_->onDrag.AddListener([&](const PointerEventData&) {
        if (events.back() != "drag") events.push_back("drag");
    });
    scroll_->onEndDrag.AddListener([&](const PointerEventData&) { events.push_back("end"); });
    runner().Drag(VIEW_CENTER_SCREEN, VIEW_CENTER_SCREEN + Vec2{0, 100}, 5);
    runner().Tap(VIEW_CENTER_SCREEN);  // a tap is no drag
    EXPECT_EQ(events, (std::vector<std::string>{"begin", "drag", "end"}));
}

TEST_F(ScrollRectTest, FlickGlidesOnAndSlowsToAStop) {
    BuildList(false, Movement::Elastic, 20000);
    EXPECT_EQ(runner().engine().IdleWait(), EngineHost::FOREVER);
    const Vec2 from = VIEW_CENTER_SCREEN + Vec2{0, -100};
    runner().Drag(from, from + Vec2{0, 150}, 3);
    const float releasedAt = content_->localPosition().y;
    const float v0 = scroll_->velocity().y;
    ASSERT_GT(v0, 1000) << "a quick flick up leaves a fast upward velocity";
    EXPECT_EQ(runner().engine().IdleWait(), 0.f);

    // The velocity keeps its sign and only shrinks; after a second it is down to the deceleration rate.
    float last = v0;
    for (int frame = 0; frame < 60; ++frame) {
        runner().Step();
        const float v = scroll_->velocity().y;
        EXPECT_GE(v, 0);
        EXPECT_LE(v, last);
        last = v;
    }
    EXPECT_NEAR(last / v0, scroll_->decelerationRate, 0.01);
    EXPECT_GT(content_->localPosition().y, releasedAt);

    ASSERT_TRUE(Settle());
    EXPECT_EQ(scroll_->velocity().y, 0);
    const float restedAt = content_->localPosition().y;
    runner().Step(30);
    EXPECT_EQ(content_->localPosition().y, restedAt);
    EXPECT_EQ(runner().engine().IdleWait(), EngineHost::FOREVER) << "a resting list lets the loop sleep";
}

TEST_F(ScrollRectTest, FingerOnAGlidingListHoldsIt) {
    BuildList(false, Movement::Elastic, 20000);
    const Vec2 from = VIEW_CENTER_SCREEN + Vec2{0, -100};
    runner().Drag(from, from + Vec2{0, 150}, 3);
    runner().Step(5);
    ASSERT_GT(scroll_->velocity().y, 0);
    runner().PointerDown(VIEW_CENTER_SCREEN);
    runner().Step();
    const float heldAt = content_->localPosition().y;
    runner().Step(10);
    EXPECT_EQ(scroll_->velocity().y, 0);
    EXPECT_EQ(content_->localPosition().y, heldAt);
    runner().PointerUp(VIEW_CENTER_SCREEN);
    runner().Step(10);
    EXPECT_EQ(content_->localPosition().y, heldAt);
}

TEST_F(ScrollRectTest, ElasticListStretchesPastItsEndAndSpringsBack) {
    struct Case {
        const char* name;
        float contentLength;
        Vec2 drag;
        float restingPosition;  // a list shorter than its view rests at its top and reads 0
    };
    const std::vector<Case> cases = {
        {"pulled down past the top", 3000, {0, -100}, 1},
        {"content shorter than the view, pushed up", 600, {0, 120}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        BuildList(false, Movement::Elastic, c.contentLength);
        const float rest = content_->localPosition().y;
        runner().Drag(VIEW_CENTER_SCREEN, VIEW_CENTER_SCREEN + c.drag, 10, false);
        const float pulled = content_->localPosition().y - rest;
        const float fingerMoved = c.drag.y * REF_PER_SCREEN_PIXEL;
        // Past the end the content gives way less than the finger moves, but it does give way.
        EXPECT_GT(std::fabs(pulled), 0.2f * std::fabs(fingerMoved));
        EXPECT_LT(std::fabs(pulled), 0.8f * std::fabs(fingerMoved));
        EXPECT_GT(pulled * fingerMoved, 0) << "in the finger's direction";
        EXPECT_TRUE(scroll_->IsAnimating());

        // Let go while still moving: the content may run on a little, then the spring takes it home.
        runner().PointerUp(VIEW_CENTER_SCREEN + c.drag);
        for (int frame = 0; frame < 60; ++frame) {
            runner().Step();
            const float gap = content_->localPosition().y - rest;
            EXPECT_LE(std::fabs(gap), 1.25f * std::fabs(pulled));
            EXPECT_GE(gap * pulled, -1e-3f) << "without overshooting home";
            if (frame == 30) {
                EXPECT_LT(std::fabs(gap), 0.05f * std::fabs(pulled)) << "half a second later";
            }
        }
        ASSERT_TRUE(Settle());
        EXPECT_NEAR(content_->localPosition().y, rest, 0.01);
        EXPECT_FLOAT_EQ(Position(), c.restingPosition);
    }
}

TEST_F(ScrollRectTest, ElasticFlickIntoTheEndComesToRestAtTheEnd) {
    BuildList(false, Movement::Elastic, 1400);  // 400 hidden: a flick overshoots the bottom
    const Vec2 from = VIEW_CENTER_SCREEN + Vec2{0, -150};
    runner().Drag(from, from + Vec2{0, 150}, 3);
    float lowest = 1;
    for (int frame = 0; frame < 240; ++frame) {
        runner().Step();
        lowest = std::min(lowest, Position());
    }
    EXPECT_LT(lowest, 0) << "it runs past the end before the spring catches it";
    ASSERT_TRUE(Settle());
    EXPECT_NEAR(Position(), 0, 1e-4);
}

TEST_F(ScrollRectTest, ClampedListStopsAtItsEnds) {
    BuildList(false, Movement::Clamped, 1500);  // 500 hidden
    const float top = content_->localPosition().y;
    runner().Drag(VIEW_CENTER_SCREEN, VIEW_CENTER_SCREEN + Vec2{0, -150}, 10, false);
    EXPECT_EQ(content_->localPosition().y, top);
    EXPECT_FLOAT_EQ(Position(), 1);
    runner().PointerUp(VIEW_CENTER_SCREEN + Vec2{0, -150});
    runner().Step();

    const Vec2 from = VIEW_CENTER_SCREEN + Vec2{0, -200};
    runner().Drag(from, from + Vec2{0, 450}, 6);  // 900 reference pixels, more than is hidden
    EXPECT_FLOAT_EQ(Position(), 0);
    ASSERT_TRUE(Settle());
    EXPECT_FLOAT_EQ(Position(), 0);
    EXPECT_NEAR(content_->localPosition().y - top, 500, 1e-3);
}

TEST_F(ScrollRectTest, UnrestrictedListLetsTheContentGo) {
    BuildList(false, Movement::Unrestricted, 1500);
    runner().Drag(VIEW_CENTER_SCREEN, VIEW_CENTER_SCREEN + Vec2{0, -150}, 10, false);
    runner().PointerUp(VIEW_CENTER_SCREEN + Vec2{0, -150});
    scroll_->StopMovement();
    runner().Step();
    EXPECT_FALSE(scroll_->IsAnimating());
    runner().Step(60);
    EXPECT_NEAR(Position(), 1 + 300.f / 500, 1e-3) << "it stays where it was left, past the top";
}

TEST_F(ScrollRectTest, SettingTheNormalizedPositionPlacesTheItemsOnScreen) {
    BuildList(false, Movement::Elastic, 3000);
    struct Case {
        float position;
        float itemScreenY;  // the item sits 400 reference pixels above the view's centre at the top
    };
    for (const Case c : std::vector<Case>{{1, 680}, {0.75f, 930}, {0.5f, 1180}, {0, 1680}}) {
        scroll_->SetVerticalNormalizedPosition(c.position);
        EXPECT_NEAR(scroll_->verticalNormalizedPosition(), c.position, 1e-5);
        EXPECT_NEAR(ScreenOf(item_).y, c.itemScreenY, 1e-3);
        EXPECT_NEAR(ScreenOf(item_).x, VIEW_CENTER_SCREEN.x, 1e-3);
    }
    runner().Step(30);
    EXPECT_NEAR(scroll_->verticalNormalizedPosition(), 0, 1e-5) << "an in-range position stays put";
}

TEST_F(ScrollRectTest, TapOnAnItemClicksItAndADragFromItScrollsWithoutAClick) {
    BuildList(false, Movement::Elastic, 3000);
    int clicks = 0;
    item_->onClick.AddListener([&] { ++clicks; });
    runner().Tap(ScreenOf(item_));
    EXPECT_EQ(clicks, 1);
    EXPECT_FLOAT_EQ(Position(), 1) << "a tap does not scroll";

    const Vec2 from = ScreenOf(item_);
    runner().Drag(from, from + Vec2{0, 100}, 10, false);
    EXPECT_FALSE(item_->isPressed()) << "the drag took the press from the item";
    EXPECT_NEAR(Position(), 0.9f, 1e-4);
    runner().PointerUp(from + Vec2{0, 100});
    runner().Step();
    EXPECT_EQ(clicks, 1);
    ASSERT_TRUE(Settle());
    runner().Step(20);
    EXPECT_EQ(item_->object()->localScale(), Vec3::One());

    // Where the item has scrolled to, it still answers a tap.
    runner().Tap(ScreenOf(item_));
    EXPECT_EQ(clicks, 2);
}

TEST_F(ScrollRectTest, DisablingDuringADragStopsIt) {
    BuildList(false, Movement::Elastic, 3000);
    runner().Drag(VIEW_CENTER_SCREEN, VIEW_CENTER_SCREEN + Vec2{0, 100}, 5, false);
    ASSERT_TRUE(scroll_->dragging());
    scroll_->SetEnabled(false);
    EXPECT_FALSE(scroll_->dragging());
    EXPECT_EQ(scroll_->velocity().y, 0);
    const float at = content_->localPosition().y;
    runner().PointerMove(VIEW_CENTER_SCREEN + Vec2{0, 200});
    runner().Step();
    EXPECT_EQ(content_->localPosition().y, at);
}

}  // namespace
}  // namespace widgettest
