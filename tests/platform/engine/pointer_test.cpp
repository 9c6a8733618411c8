// Pointer routing through canvases and images, and the camera's screen-to-world mapping, at the
// screen sizes the game meets.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/engine/drawing/camera.h"
#include "platform/engine/drawing/canvas_group.h"
#include "platform/engine/drawing/frame_renderer.h"
#include "platform/engine/engine_test_support.h"
#include "platform/engine/input/input.h"
#include "platform/engine/objects/engine.h"
#include "platform/engine/widgets/event_system.h"

namespace engine::test {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Down, up and click only: the shape of a button.
class PressProbe : public Component,
                   public IPointerDownHandler,
                   public IPointerUpHandler,
                   public IPointerClickHandler {
  public:
    PressProbe(Journal* journal, std::string tag) : journal_(journal), tag_(std::move(tag)) {}
    void OnPointerDown(PointerEventData&) override { journal_->push_back(tag_ + " down"); }
    void OnPointerUp(PointerEventData&) override { journal_->push_back(tag_ + " up"); }
    void OnPointerClick(PointerEventData&) override { journal_->push_back(tag_ + " click"); }

  private:
    Journal* journal_;
    std::string tag_;
};

class PointerTest : public EngineTest {
  protected:
    // The name of the topmost target under a screen point, or "" when there is none.
    std::string HitAt(Vec2 screen) {
        const Object* o = runner.engine().renderer().Raycast(screen);
        return o ? o->name : "";
    }
};

// At 1080 x 1920 a width-matched canvas maps one reference pixel to one screen pixel, with its
// origin at the centre of the screen: reference (x, y) is screen (540 + x, 960 + y).
constexpr Vec2 CENTRE{540, 960};

TEST_F(PointerTest, TopmostHexagonUnderThePointerIsHit) {
    LoadTestScene(runner, [] {
        Canvas* canvas = MakeCanvas("canvas");
        Object* root = canvas->object();
        MakeImage(root, "backdrop", {0, 0}, {1000, 1000});
        MakeImage(root, "lower", {0, 0}, {200, 200}, Sprite::Hexagon(PLAIN_HEX));
        MakeImage(root, "upper", {60, 0}, {200, 200}, Sprite::Hexagon(LAYERED_HEX));
    });
    struct Case {
        Vec2 reference;
        const char* hit;
    };
    // The hexagons are flat-topped: corners at (+-100, 0) and (+-50, +-100) around their centres.
    const Case cases[] = {
        {{30, 0}, "upper"},       // inside both: the later one is on top
        {{-60, 0}, "lower"},      // only inside the lower one
        {{140, 0}, "upper"},      // only inside the upper one
        {{-90, 90}, "backdrop"},  // inside the lower one's rectangle but outside its hexagon
        {{150, 95}, "backdrop"},  // a corner of the upper one's rectangle
        {{-80, 20}, "lower"},     // near the lower one's left corner, still inside
        {{600, 0}, ""},           // nothing there
    };
    for (const Case& c : cases)
        EXPECT_EQ(HitAt(CENTRE + c.reference), c.hit) << c.reference.x << "," << c.reference.y;
}

TEST_F(PointerTest, PointerEventsGoToTheHandlerUnderThePointerOrItsParent) {
    LoadTestScene(runner, [&] {
        Canvas* canvas = MakeCanvas("canvas");
        Image* panel = MakeImage(canvas->object(), "panel", {0, 0}, {600, 600});
        panel->object()->AddComponent<PointerProbe>(&journal, "panel");
        // A label over the panel is no target; an icon without handlers passes events to its parent.
        MakeImage(panel->object(), "icon", {100, 100}, {100, 100});
        Image* hex = MakeImage(canvas->object(), "hex", {0, -500}, {200, 200}, Sprite::Hexagon(PLAIN_HEX));
        hex->object()->AddComponent<PointerProbe>(&journal, "hex");
    });
    runner.Tap(CENTRE + Vec2{100, 100});
    runner.Tap(CENTRE + Vec2{0, -500});
    runner.Tap(CENTRE + Vec2{-250, -420});  // beside the hexagon, below the panel, out of reach: nothing
    EXPECT_THAT(journal,
                ElementsAre("panel down", "panel up", "panel click", "hex down", "hex up", "hex click"));
}

TEST_F(PointerTest, ReleasingAwayFromThePressedObjectDoesNotClick) {
    LoadTestScene(runner, [&] {
        Canvas* canvas = MakeCanvas("canvas");
        MakeImage(canvas->object(), "a", {-300, 0}, {200, 200})
            ->object()
            ->AddComponent<ClickProbe>(&journal, "a");
        MakeImage(canvas->object(), "b", {300, 0}, {200, 200})
            ->object()
            ->AddComponent<ClickProbe>(&journal, "b");
    });
    runner.PointerDown(CENTRE + Vec2{-300, 0});
    runner.Step();
    runner.PointerUp(CENTRE + Vec2{300, 0});
    runner.Step();
    EXPECT_THAT(journal, IsEmpty());
    runner.Tap(CENTRE + Vec2{300, 0});
    EXPECT_THAT(journal, ElementsAre("b click"));
}

TEST_F(PointerTest, DragIsCapturedByItsHandlerUntilRelease) {
    PointerProbe* piece = nullptr;
    LoadTestScene(runner, [&] {
        Canvas* canvas = MakeCanvas("canvas");
        Image* img = MakeImage(canvas->object(), "piece", {0, 0}, {100, 100}, Sprite::Hexagon(LAYERED_HEX));
        piece = img->object()->AddComponent<PointerProbe>(&journal, "piece");
        MakeImage(canvas->object(), "other", {0, 400}, {300, 300})
            ->object()
            ->AddComponent<PointerProbe>(&journal, "other");
    });
    // From the piece to far over the other object, and beyond the screen's top.
    runner.Drag(CENTRE, CENTRE + Vec2{0, 1200}, 4);
    EXPECT_THAT(journal, ElementsAre("piece down", "piece begin drag", "piece drag", "piece drag",
                                     "piece drag", "piece drag", "piece up", "piece end drag"));
    EXPECT_EQ(piece->lastDrag, (CENTRE + Vec2{0, 1200}));

    // A drag that ends over the piece again still clicks it: the press was never given away.
    journal.clear();
    runner.PointerDown(CENTRE);
    runner.Step();
    runner.PointerMove(CENTRE + Vec2{0, 300});
    runner.PointerMove(CENTRE + Vec2{0, 10});
    runner.PointerUp(CENTRE + Vec2{0, 10});
    runner.Step();
    EXPECT_THAT(journal, ElementsAre("piece down", "piece begin drag", "piece drag", "piece drag", "piece up",
                                     "piece click", "piece end drag"));
}

TEST_F(PointerTest, TapClicksButADragPastTheThresholdGoesToTheParentScroller) {
    LoadTestScene(runner, [&] {
        Canvas* canvas = MakeCanvas("canvas");
        Image* list = MakeImage(canvas->object(), "list", {0, 0}, {800, 1200});
        list->object()->AddComponent<DragProbe>(&journal, "list");
        Image* button = MakeImage(list->object(), "button", {0, 0}, {400, 150});
        button->object()->AddComponent<PressProbe>(&journal, "button");
    });
    runner.Tap(CENTRE);
    EXPECT_THAT(journal, ElementsAre("button down", "button up", "button click"));

    // A wobble below the threshold is still a tap.
    journal.clear();
    runner.PointerDown(CENTRE);
    runner.Step();
    runner.PointerMove(CENTRE + Vec2{6, -6});
    runner.Step();
    runner.PointerUp(CENTRE + Vec2{6, -6});
    runner.Step();
    EXPECT_THAT(journal, ElementsAre("button down", "button up", "button click"));

    // Past the threshold the scroller takes the drag; the button is released and never clicks,
    // even when the pointer comes back over it.
    journal.clear();
    runner.PointerDown(CENTRE);
    runner.Step();
    runner.PointerMove(CENTRE + Vec2{0, 30});
    runner.Step();
    runner.PointerMove(CENTRE + Vec2{0, 2});
    runner.Step();
    runner.PointerUp(CENTRE + Vec2{0, 2});
    runner.Step();
    EXPECT_THAT(journal, ElementsAre("button down", "list begin drag", "button up", "list drag", "list drag",
                                     "list end drag"));
}

TEST_F(PointerTest, GroupThatDoesNotBlockRaycastsLetsThePointerThrough) {
    CanvasGroup* group = nullptr;
    LoadTestScene(runner, [&] {
        Canvas* canvas = MakeCanvas("canvas");
        MakeImage(canvas->object(), "below", {0, 0}, {400, 400})
            ->object()
            ->AddComponent<ClickProbe>(&journal, "below");
        Object* overlay = Object::Create("overlay", canvas->object());
        group = overlay->AddComponent<CanvasGroup>();
        MakeImage(overlay, "veil", {0, 0}, {1080, 1920})
            ->object()
            ->AddComponent<ClickProbe>(&journal, "veil");
    });
    runner.Tap(CENTRE);
    group->blocksRaycasts = false;
    runner.Tap(CENTRE);
    group->blocksRaycasts = true;
    group->SetEnabled(false);  // a group switched off no longer counts
    runner.Tap(CENTRE);
    // An image that is no raycast target never takes the pointer.
    group->SetEnabled(true);
    group->object()->child(0)->GetComponent<Image>()->raycastTarget = false;
    runner.Tap(CENTRE);
    EXPECT_THAT(journal, ElementsAre("veil click", "below click", "veil click", "below click"));
}

TEST_F(PointerTest, InactiveObjectsAndDisabledHandlersTakeNoEvents) {
    Object* top = nullptr;
    ClickProbe* handler = nullptr;
    LoadTestScene(runner, [&] {
        Canvas* canvas = MakeCanvas("canvas");
        MakeImage(canvas->object(), "below", {0, 0}, {400, 400})
            ->object()
            ->AddComponent<ClickProbe>(&journal, "below");
        top = MakeImage(canvas->object(), "top", {0, 0}, {400, 400})->object();
        handler = top->AddComponent<ClickProbe>(&journal, "top");
    });
    runner.Tap(CENTRE);
    top->SetActive(false);
    runner.Tap(CENTRE);
    top->SetActive(true);
    handler->SetEnabled(false);  // the image still blocks; there is just nobody to hear the click
    runner.Tap(CENTRE);
    EXPECT_THAT(journal, ElementsAre("top click", "below click"));
}

TEST_F(PointerTest, LaterCanvasesAndHigherSortOrdersAreOnTop) {
    LoadTestScene(runner, [&] {
        Canvas* high = MakeCanvas("high", 5);
        MakeImage(high->object(), "on high", {0, 0}, {200, 200});
        Canvas* low = MakeCanvas("low", 0);
        MakeImage(low->object(), "on low", {0, 0}, {400, 400});
        Canvas* later = MakeCanvas("later", 5);
        MakeImage(later->object(), "on later", {100, 0}, {100, 100});
    });
    EXPECT_EQ(HitAt(CENTRE), "on high");
    EXPECT_EQ(HitAt(CENTRE + Vec2{100, 0}), "on later");
    EXPECT_EQ(HitAt(CENTRE + Vec2{-150, 0}), "on low");
}

TEST_F(PointerTest, InputPollingSeesThePointerAndKeys) {
    std::vector<std::string> seen;
    LoadTestScene(runner, [&] {
        auto* s = Object::Create("poll")->AddComponent<Script>(nullptr, "poll");
        s->onUpdate = [&](Script&) {
            std::string line = Input::pointerPressed() ? "pressed" : "released";
            line += " " + std::to_string(int(Input::pointerPosition().x));
            if (Input::GetKeyDown(KEY_BACK)) line += " back down";
            if (Input::GetKey(KEY_BACK)) line += " back held";
            if (Input::GetKeyUp(KEY_BACK)) line += " back up";
            seen.push_back(line);
        };
    });
    runner.PointerDown({10, 10});
    runner.KeyDown(KEY_BACK);
    runner.Step();
    runner.PointerMove({20, 10});
    runner.Step();
    runner.PointerUp({30, 10});
    runner.KeyUp(KEY_BACK);
    runner.Step(2);
    EXPECT_THAT(seen, ElementsAre("pressed 10 back down back held", "pressed 20 back held",
                                  "released 30 back up", "released 30"));
}

// A press that meets no target goes to the nearest one within 48 dp of it (48 screen pixels at the
// baseline density, twice that at 320 dpi), unless something else lies on top of that target there;
// a tap released there clicks it. A press on a target never goes elsewhere.
TEST_F(PointerTest, APressNearATargetReachesTheNearestOneThatNothingCovers) {
    LoadTestScene(runner, [&] {
        Canvas* canvas = MakeCanvas("canvas");
        Object* root = canvas->object();
        // Two hexagons side by side, 100 reference pixels wide, with a 60-pixel gap between their
        // side corners; a button-like rectangle below; a panel over the right half of the rectangle.
        MakeImage(root, "left", {-80, 300}, {100, 100}, Sprite::Hexagon(PLAIN_HEX))
            ->object()
            ->AddComponent<PressProbe>(&journal, "left");
        MakeImage(root, "right", {80, 300}, {100, 100}, Sprite::Hexagon(PLAIN_HEX))
            ->object()
            ->AddComponent<PressProbe>(&journal, "right");
        MakeImage(root, "button", {0, -300}, {400, 100})
            ->object()
            ->AddComponent<PressProbe>(&journal, "button");
        MakeImage(root, "cover", {150, -300}, {100, 300});
    });
    struct Case {
        Vec2 reference;
        float dpi;
        const char* reached;  // "" for nothing
    };
    const Case cases[] = {
        {{-20, 300}, 160, "left"},      // 10 from the left corner, 50 from the right one
        {{15, 300}, 160, "right"},      // nearer the right one
        {{-80, 395}, 160, "left"},      // 45 above the left one's flat top
        {{-80, 410}, 160, ""},          // 60 above it: out of reach
        {{-80, 410}, 320, "left"},      // ... but within 48 dp at 320 dpi
        {{-100, -390}, 160, "button"},  // 40 below the button's lower edge
        {{230, -300}, 160, ""},         // beside the button's end, which the cover lies over
        {{0, -300}, 160, "button"},     // on it
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.reference.x) + "," + std::to_string(c.reference.y));
        runner.device().dpi = c.dpi;
        journal.clear();
        runner.Tap(CENTRE + c.reference);
        if (*c.reached)
            EXPECT_THAT(journal, ElementsAre(std::string(c.reached) + " down", std::string(c.reached) + " up",
                                             std::string(c.reached) + " click"));
        else
            EXPECT_THAT(journal, IsEmpty());
    }
    // A press on the cover, which takes no press itself, reaches nothing under it.
    runner.device().dpi = 160;
    journal.clear();
    runner.Tap(CENTRE + Vec2{150, -300});
    EXPECT_THAT(journal, IsEmpty());
}

// ---- the camera ----

class CameraTest : public PointerTest, public ::testing::WithParamInterface<Vec2i> {};

// A camera away from the origin, a canvas bound to it, and a hexagon 100 reference pixels right of
// the screen's centre.
Camera* BuildCameraScene(Journal* journal) {
    Object* camObject = Object::Create("camera");
    camObject->SetPosition({2, -1, -10});
    auto* cam = camObject->AddComponent<Camera>();
    Canvas* canvas = MakeCanvas("world canvas");
    canvas->renderMode = RenderMode::ScreenSpaceCamera;
    canvas->SetWorldCamera(cam);
    Image* hex = MakeImage(canvas->object(), "hex", {100, 0}, {84, 72.744f}, Sprite::Hexagon(PLAIN_HEX));
    hex->object()->AddComponent<ClickProbe>(journal, "hex");
    return cam;
}

TEST_P(CameraTest, HundredReferencePixelsMakeOneWorldUnit) {
    const Vec2i size = GetParam();
    runner.device().SetScreen(size.x, size.y);
    Camera* cam = nullptr;
    LoadTestScene(runner, [&] { cam = BuildCameraScene(&journal); });
    ASSERT_EQ(Camera::main(), cam);
    // The canvas is matched on the width: one reference pixel is this many screen pixels.
    const float scale = float(size.x) / 1080;
    const Vec2 centre{float(size.x) / 2, float(size.y) / 2};
    EXPECT_NEAR(cam->pixelsPerUnit(), 100 * scale, 1e-3);
    EXPECT_NEAR(cam->orthographicSize(), float(size.y) / scale / 200, 1e-3);

    const Vec3 atCentre = cam->ScreenToWorldPoint(centre);
    EXPECT_NEAR(atCentre.x, 2, 1e-5);
    EXPECT_NEAR(atCentre.y, -1, 1e-5);
    const Vec3 right = cam->ScreenToWorldPoint(centre + Vec2{100 * scale, 0});
    EXPECT_NEAR(right.x, 3, 1e-4);
    const Vec3 up = cam->ScreenToWorldPoint(centre + Vec2{0, 250 * scale});
    EXPECT_NEAR(up.y, 1.5f, 1e-4);
    const Vec2 back = cam->WorldToScreenPoint({3.5f, 0, 0});
    EXPECT_NEAR(back.x, centre.x + 150 * scale, 1e-2);
    EXPECT_NEAR(back.y, centre.y + 100 * scale, 1e-2);

    // The hexagon 100 reference pixels right of the centre stands one world unit right of the camera.
    Object* hex = SceneManager::GetActiveScene().roots()[1]->child(0);
    EXPECT_NEAR(hex->position().x, 3, 1e-4);
    EXPECT_NEAR(hex->position().y, -1, 1e-4);
    const Vec2 onScreen = runner.ScreenPositionOf(hex);
    EXPECT_NEAR(onScreen.x, centre.x + 100 * scale, 1e-2);
    EXPECT_NEAR(onScreen.y, centre.y, 1e-2);
    runner.Tap(onScreen);
    runner.Tap(onScreen + Vec2{-35 * scale, 5 * scale});  // near its left corner, inside
    EXPECT_EQ(HitAt(onScreen + Vec2{40 * scale, 30 * scale}), "")
        << "inside the rectangle, outside the hexagon";
    runner.Tap(onScreen + Vec2{200 * scale, 0});  // beyond the touch reach
    EXPECT_THAT(journal, ElementsAre("hex click", "hex click"));
}

INSTANTIATE_TEST_SUITE_P(ScreenSizes, CameraTest,
                         ::testing::Values(Vec2i{1080, 1920}, Vec2i{540, 960}, Vec2i{1125, 2436},
                                           Vec2i{1440, 2560}),
                         [](const ::testing::TestParamInfo<Vec2i>& size) {
                             return std::to_string(size.param.x) + "x" + std::to_string(size.param.y);
                         });

TEST_F(PointerTest, ScreenSizeChangesAreFollowedByTheNextFrame) {
    Camera* cam = nullptr;
    LoadTestScene(runner, [&] { cam = BuildCameraScene(&journal); });
    runner.Step();
    runner.device().SetScreen(540, 960);
    runner.Step();
    EXPECT_NEAR(cam->pixelsPerUnit(), 50, 1e-4);
    EXPECT_NEAR(cam->ScreenToWorldPoint({270 + 50, 480}).x, 3, 1e-4);
    runner.Tap({270 + 50, 480});
    EXPECT_THAT(journal, ElementsAre("hex click"));
}

TEST_F(PointerTest, ScreenSpaceCanvasAtAPhoneSizeMatchesItsWidth) {
    runner.device().SetScreen(1125, 2436);
    LoadTestScene(runner, [&] {
        Canvas* canvas = MakeCanvas("canvas");
        // A bar along the top of the screen, laid out with anchors the way the game's headers are.
        Object* bar = Object::Create("bar", canvas->object());
        bar->SetAnchors({0, 1}, {1, 1});
        bar->SetPivot({0.5f, 1});
        bar->SetSize({0, 200});
        bar->SetAnchoredPosition({0, 0});
        bar->AddComponent<Image>();
        bar->AddComponent<ClickProbe>(&journal, "bar");
    });
    const float scale = 1125.f / 1080;
    runner.Tap({5, 2436 - 5});                   // the top left corner
    runner.Tap({1120, 2436 - 200 * scale + 3});  // just inside its lower edge on the right
    EXPECT_EQ(HitAt({560, 2436 - 200 * scale - 3}), "") << "just below it";
    runner.Tap({560, 2436 - 200 * scale - 60});  // below it, beyond the touch reach
    EXPECT_THAT(journal, ElementsAre("bar click", "bar click"));
}

}  // namespace
}  // namespace engine::test
