// A mask clips its subtree: outside its rectangle nothing is drawn and nothing takes the pointer.
#include <gtest/gtest.h>

#include "platform/engine/drawing/canvas.h"
#include "platform/engine/drawing/draw_list.h"
#include "platform/engine/drawing/frame_renderer.h"
#include "platform/engine/drawing/image.h"
#include "platform/engine/drawing/rect_mask.h"
#include "platform/engine/objects/engine.h"
#include "platform/engine/objects/object.h"
#include "platform/engine/objects/scene.h"
#include "platform/headless/headless_runner.h"

namespace {

using namespace engine;

TEST(RectMask, ClipsDrawingAndPointerToItsRectangle) {
    HeadlessRunner runner;
    Object* viewport = nullptr;
    Object* inside = nullptr;
    Object* below = nullptr;
    SceneManager::Register(0, "Mask", [&] {
        Object* canvas = Object::Create("canvas");
        canvas->AddComponent<Canvas>();  // overlay, scale 1 on the 1080 x 1920 device
        below = Object::Create("below", canvas);
        below->SetSize({1080, 1920});
        below->AddComponent<Image>();
        viewport = Object::Create("viewport", canvas);
        viewport->SetSize({200, 100});
        viewport->AddComponent<RectMask>();
        inside = Object::Create("content", viewport);
        inside->SetSize({600, 100});  // reaches 200 past each side of the viewport
        inside->AddComponent<Image>();
    });
    runner.LoadScene(0);
    runner.Step();

    DrawList list;
    runner.engine().renderer().Build(list);
    std::vector<std::optional<Rect>> clips;
    for (const auto& cmd : list.commands())
        if (const auto* c = std::get_if<ClipChange>(&cmd)) clips.push_back(c->clip);
    // The viewport's rectangle in screen pixels (origin top left): centred, 200 x 100.
    ASSERT_EQ(clips.size(), 1u);
    ASSERT_TRUE(clips[0].has_value());
    EXPECT_EQ(*clips[0], (Rect{440, 910, 200, 100}));

    FrameRenderer& r = runner.engine().renderer();
    EXPECT_EQ(r.Raycast({540, 960}), inside) << "inside the mask the content is hit";
    EXPECT_EQ(r.Raycast({540 + 250, 960}), below) << "outside it the content is not there";
}

}  // namespace
