// The showcase as a player meets it: opened through the game's start-up with the showcase option, its
// button tapped with the pointer, its pages dragged with the finger.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/play_test_support.h"
#include "platform/engine/drawing/canvas_group.h"
#include "platform/engine/objects/object.h"
#include "platform/engine/objects/scene.h"
#include "platform/engine/widgets/button.h"
#include "platform/engine/widgets/scroll_rect.h"
#include "scenes/game_setup.h"
#include "scenes/scene_table.h"
#include "scenes/showcase_scene.h"

namespace {

using engine::Vec2;
using hexfill::scenes::SHOWCASE_PAGES;

// Drives the showcase scene through simulated taps, drags and elapsed time, and judges it by
// recorded sounds, group alphas and scroll positions. SetUp opens the scene anew for each test, so
// click counts start at zero and the pages at the first one. Input is given in screen pixels while
// the scroll view reports a normalized position from 0 to 1, so the paging tests convert between
// them through PAGE_SCREEN_PIXELS.
class ShowcaseTest : public hexfill::test::StoreAndEngineTest {
  protected:
    // A phone-sized screen: half the reference, so one screen pixel is two reference pixels.
    static constexpr float PAGE_SCREEN_PIXELS = 540;

    void SetUp() override {
        StoreAndEngineTest::SetUp();
        // The width has to agree with PAGE_SCREEN_PIXELS, or the drags below would no longer cover
        // the page fractions they name.
        runner().device().SetScreen(540, 960);
        hexfill::scenes::GameOptions options;
        options.showcase = true;
        hexfill::scenes::PrepareGame(options);
        hexfill::scenes::StartGame(runner().host(), options);
        runner().Step(2);
    }

    static engine::Object* Named(const std::string& name) {
        // The search goes through Graphic components, so an object that has none is not found by
        // name. The fading group is looked up by its CanvasGroup instead.
        for (engine::Graphic* g : engine::SceneManager::FindObjectsOfType<engine::Graphic>())
            if (g->object()->name == name) return g->object();
        return nullptr;
    }
    static engine::ScrollRect& pages() {
        engine::Object* o = Named(SHOWCASE_PAGES);
        EXPECT_NE(o, nullptr);
        return *o->GetComponent<engine::ScrollRect>();
    }
    // Counts every click recorded since the scene started, not since the last call, so a test
    // compares successive totals.
    int ButtonClicks() {
        int n = 0;
        for (const auto& play : runner().audio().plays())
            if (play.path.ends_with("button.wav")) ++n;
        return n;
    }
};

TEST_F(ShowcaseTest, TheShowcaseOptionOpensTheShowcase) {
    const engine::Scene& scene = engine::SceneManager::GetActiveScene();
    EXPECT_EQ(scene.buildIndex(), hexfill::scenes::SHOWCASE_SCENE);
    EXPECT_EQ(scene.name(), "Showcase");
}

TEST_F(ShowcaseTest, TappingTheButtonPlaysTheClick) {
    engine::Object* button = Named(hexfill::scenes::SHOWCASE_SOUND_BUTTON);
    ASSERT_NE(button, nullptr);
    ASSERT_NE(button->GetComponent<engine::Button>(), nullptr);
    EXPECT_EQ(ButtonClicks(), 0);
    runner().Tap(runner().ScreenPositionOf(button));
    runner().Step();
    EXPECT_EQ(ButtonClicks(), 1);
    // A press that slides off the button before it lifts is no tap.
    const Vec2 at = runner().ScreenPositionOf(button);
    runner().Drag(at, at + Vec2{0, -200}, 6);
    runner().Step();
    EXPECT_EQ(ButtonClicks(), 1);
}

TEST_F(ShowcaseTest, TheFadingGroupFadesOutAndBackIn) {
    engine::Object* group = nullptr;
    for (auto* g : engine::SceneManager::FindObjectsOfType<engine::CanvasGroup>())
        if (g->object()->name == hexfill::scenes::SHOWCASE_FADING_GROUP) group = g->object();
    ASSERT_NE(group, nullptr);
    const engine::CanvasGroup& fade = *group->GetComponent<engine::CanvasGroup>();
    EXPECT_GT(fade.alpha, 0.9f);
    // The steps follow the fade's timing: near its low point after 1.25 seconds and back near full
    // after 1.2 more. A change to the fade's duration has to be matched here.
    runner().StepSeconds(1.25f);
    EXPECT_LT(fade.alpha, 0.2f);
    runner().StepSeconds(1.2f);
    EXPECT_GT(fade.alpha, 0.9f);
}

TEST_F(ShowcaseTest, DraggedPagesSettleOnAWholePage) {
    struct Case {
        const char* what;
        float startPosition;  // normalized
        float dragPages;      // negative: finger to the left, bringing the next page in
        // The moves the drag is split into; the same distance in fewer steps is a faster finger.
        int steps;
        float expected;
    };
    // With three pages, one page is 0.5 of the normalized range. The first case moves about 0.35 *
    // 0.5 = 0.175, which is nearer to 0 than to 0.5 and still has to turn the page, so plain
    // rounding to the nearest page would fail it. The drag back from page 2 likewise stops near
    // 0.3 and must end at 0.
    const std::vector<Case> cases = {
        {"a drag of a third of a page turns to page 2", 0, -0.35f, 12, 0.5f},
        {"a slow short drag falls back to page 1", 0, -0.1f, 30, 0},
        {"a drag of almost two pages goes to page 3", 0, -1.7f, 30, 1},
        {"a drag right from page 2 goes back to page 1", 0.5f, 0.4f, 12, 0},
        {"a pull past the last page springs back to it", 1, -0.4f, 12, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        engine::ScrollRect& view = pages();
        view.SetHorizontalNormalizedPosition(c.startPosition);
        // The cases share one view, so whatever the jump set moving gets time to settle, and the
        // assertion below confirms the start before the drag.
        runner().StepSeconds(0.5f);
        ASSERT_NEAR(view.horizontalNormalizedPosition(), c.startPosition, 1e-3);

        const Vec2 centre = runner().ScreenPositionOf(view.object());
        // The finger starts 150 pixels off centre, on the side it moves away from, to leave room
        // for the stroke. For -0.35 of a page, 189 pixels, it runs from 150 right of the centre to
        // 39 left of it.
        const Vec2 from = centre + Vec2{c.dragPages < 0 ? 150.f : -150.f, 0};
        runner().Drag(from, from + Vec2{c.dragPages * PAGE_SCREEN_PIXELS, 0}, c.steps);
        runner().StepSeconds(1);
        // Rules out a view that is merely passing through the expected position.
        EXPECT_FALSE(view.IsAnimating());
        EXPECT_NEAR(view.horizontalNormalizedPosition(), c.expected, 1e-3);
    }
}

TEST_F(ShowcaseTest, OnlyThePageInViewIsShown) {
    engine::ScrollRect& view = pages();
    const Vec2 centre = runner().ScreenPositionOf(view.object());
    // The same stroke as the first case above, so the view ends on page 2.
    runner().Drag(centre, centre + Vec2{-0.35f * PAGE_SCREEN_PIXELS, 0}, 12);
    runner().StepSeconds(1);
    std::vector<float> alphas;
    for (int i = 1; i <= hexfill::scenes::SHOWCASE_PAGE_COUNT; ++i)
        alphas.push_back(view.object()
                             ->FindChild("content/page" + std::to_string(i))
                             ->GetComponent<engine::CanvasGroup>()
                             ->alpha);
    // The comparison is exact: the neighbours must reach 0 and page 2 must reach 1, not just come
    // close. The list's length also ties this test to a page count of three.
    EXPECT_EQ(alphas, (std::vector<float>{0, 1, 0}));
}

}  // namespace
