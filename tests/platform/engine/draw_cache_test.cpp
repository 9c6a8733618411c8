// Hexagons drawn as triangles (as they are while they scale or fade, or with textures switched off):
// images keep the triangles they built and move them when only their place on the screen changed. A frame
// drawn from those copies must be the frame that building every hexagon afresh draws: same batches, clips and
// text in the same order, same indices, same colours, and vertices that differ at most by the rounding of the
// move.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "platform/engine/drawing/canvas_group.h"
#include "platform/engine/drawing/draw_list.h"
#include "platform/engine/drawing/frame_renderer.h"
#include "platform/engine/drawing/hex_shapes.h"
#include "platform/engine/drawing/rect_mask.h"
#include "platform/engine/drawing/text.h"
#include "platform/engine/engine_test_support.h"
#include "platform/engine/objects/application.h"
#include "platform/engine/objects/engine.h"

namespace engine::test {
namespace {

// What the renderer draws when every hexagon is built from its style on the spot: the renderer's
// own walk and culling, with the hexagons built straight into the list at their screen mapping.
DrawList FreshlyBuilt(const FrameRenderer& renderer) {
    DrawList out;
    renderer.UpdateLayouts();
    const Vec2i screen = Application::device().ScreenSize();
    const Rect bounds{0, 0, float(screen.x), float(screen.y)};
    auto overlaps = [](Rect a, Rect b) {
        return a.xMax() >= b.x && a.x <= b.xMax() && a.yMax() >= b.y && a.y <= b.yMax();
    };
    renderer.ForEachGraphic([&](const FrameRenderer::Visit& v) {
        const Rect r = v.map.ApplyRect(v.graphic->object()->localRect());
        if (!overlaps(r, bounds) || (v.clip && !overlaps(r, *v.clip))) return;
        out.SetClip(v.clip);
        const auto* img = dynamic_cast<const Image*>(v.graphic);
        if (!img || img->sprite.kind != Sprite::Kind::Hexagon) {
            v.graphic->Build(v.map, v.groupAlpha, out);
            return;
        }
        Color c = img->color * img->sprite.tint;
        c.a *= v.groupAlpha;
        if (c.a > 0.001f)
            BuildHexLook(*renderer.looks().Find(img->sprite.hexLook), img->object()->localRect(), c, v.map,
                         out);
    });
    return out;
}

// Empty when the two lists draw the same, else what differs first.
std::string Difference(const DrawList& got, const DrawList& want) {
    const auto& g = got.commands();
    const auto& w = want.commands();
    if (g.size() != w.size())
        return "commands: " + std::to_string(g.size()) + " against " + std::to_string(w.size());
    for (size_t i = 0; i < g.size(); ++i) {
        const std::string at = "command " + std::to_string(i) + ": ";
        if (g[i].index() != w[i].index()) return at + "kind";
        if (const auto* gc = std::get_if<ClipChange>(&g[i])) {
            if (gc->clip != std::get<ClipChange>(w[i]).clip) return at + "clip";
        } else if (const auto* gt = std::get_if<TextDraw>(&g[i])) {
            const auto& wt = std::get<TextDraw>(w[i]);
            if (gt->text != wt.text || gt->box != wt.box || gt->color != wt.color) return at + "text";
        } else {
            const auto& gb = std::get<TriangleBatch>(g[i]);
            const auto& wb = std::get<TriangleBatch>(w[i]);
            if (gb.texture != wb.texture) return at + "texture";
            if (gb.indices != wb.indices) return at + "indices";
            if (gb.vertices.size() != wb.vertices.size()) return at + "vertex count";
            for (size_t k = 0; k < gb.vertices.size(); ++k) {
                const Vertex &a = gb.vertices[k], &b = wb.vertices[k];
                const std::string vat = at + "vertex " + std::to_string(k) + " ";
                if (std::abs(a.position.x - b.position.x) > 1e-3f ||
                    std::abs(a.position.y - b.position.y) > 1e-3f)
                    return vat + "at (" + std::to_string(a.position.x) + ", " + std::to_string(a.position.y) +
                           ") against (" + std::to_string(b.position.x) + ", " +
                           std::to_string(b.position.y) + ")";
                if (a.color != b.color) return vat + "colour";
                if (a.uv != b.uv) return vat + "uv";
            }
        }
    }
    return "";
}

// Every test look five times over, in a faded group, under a mask, between a label and plain quads,
// so the frame has several batches and clip changes.
struct HexScene {
    std::vector<Image*> hexes;
    Object* group = nullptr;
    CanvasGroup* fade = nullptr;
    Image* quad = nullptr;
};

HexScene BuildHexScene() {
    HexScene s;
    Canvas* canvas = MakeCanvas("canvas");
    s.group = Object::Create("group", canvas->object());
    s.group->SetLocalPosition({-120, 200, 0});
    s.fade = s.group->AddComponent<CanvasGroup>();
    s.fade->alpha = 0.8f;
    Object* masked = Object::Create("masked", canvas->object());
    masked->SetLocalPosition({0, -250, 0});
    masked->SetSize({500, 200});
    masked->AddComponent<RectMask>();
    for (size_t i = 0; i < 16; ++i) {
        Object* parent = i < 8 ? s.group : masked;
        const Vec2 at{-220 + float(i % 8) * 60, i < 8 ? float(i % 2) * 40 : float(i % 3) * 30 - 30};
        const Color color = Color::Rgb(i % 2 ? 0x3a4a70 : 0xe8684a).WithAlpha(i % 3 ? 1 : 0.6f);
        s.hexes.push_back(MakeImage(parent, "hex", at, {52, 45}, Sprite::Hexagon(TEST_LOOKS[i % 3]), color));
    }
    Object* label = Object::Create("label", canvas->object());
    label->SetSize({200, 40});
    label->AddComponent<Text>()->text = "Score";
    s.quad = MakeImage(canvas->object(), "quad", {0, 350}, {80, 30}, {}, Color::Rgb(0x222f4d));
    MakeImage(canvas->object(), "rounded", {100, 350}, {80, 30}, Sprite::Rounded(8), Color::White());
    MakeImage(canvas->object(), "last hex", {200, 350}, {52, 45}, Sprite::Hexagon(LAYERED_HEX),
              Color::Rgb(0x55aa66));
    return s;
}

class DrawCacheTest : public EngineTest {
  protected:
    DrawList Frame() {
        DrawList list;
        runner.engine().renderer().Build(list);
        return list;
    }
    HexScene scene;
    void SetUp() override {
        runner.engine().renderer().SetHexagonTextures(false);
        LoadTestScene(runner, [this] { scene = BuildHexScene(); });
    }
};

TEST_F(DrawCacheTest, FramesDrawnFromKeptHexagonsMatchHexagonsBuiltAfresh) {
    const DrawList first = Frame();
    ASSERT_GT(first.triangleCount(), 0u);
    EXPECT_EQ(Difference(first, FreshlyBuilt(runner.engine().renderer())), "");
    // Nothing changed: the copies alone.
    EXPECT_EQ(Difference(Frame(), first), "");

    // Each change on top of the ones before; every frame is checked against building afresh, and
    // must differ from the frame before it, or the change would prove nothing.
    Image* const cell = scene.hexes[0];
    Image* const piece = scene.hexes[3];
    Image* const hint = scene.hexes[6];
    Image* const stone = scene.hexes[10];
    const std::vector<std::pair<std::string, std::function<void()>>> changes = {
        {"one object moves",
         [&] {
             cell->object()->SetLocalPosition({-230.25f, 7.5f, 0});
         }},
        {"the group moves",
         [&] {
             scene.group->SetLocalPosition({-90.5f, 180.75f, 0});
         }},
        {"a colour changes", [&] { piece->color = Color::Rgb(0x44cc88); }},
        {"an alpha changes", [&] { hint->color.a = 0.35f; }},
        {"a tint changes",
         [&] {
             stone->sprite.tint = Color{0.5f, 0.9f, 1, 1};
         }},
        {"a style changes", [&] { cell->sprite = Sprite::Hexagon(RING_HEX); }},
        {"a hexagon becomes a rounded box", [&] { piece->sprite = Sprite::Rounded(6); }},
        {"and a hexagon again, of another style", [&] { piece->sprite = Sprite::Hexagon(PLAIN_HEX); }},
        {"the group fades", [&] { scene.fade->alpha = 0.45f; }},
        {"a size changes",
         [&] {
             hint->object()->SetSize({60, 52});
         }},
        {"a scale changes", [&] { scene.group->SetLocalScale(1.25f); }},
        {"a pivot changes",
         [&] {
             stone->object()->SetPivot({0.2f, 0.7f});
         }},
        {"a quad before the hexagons changes",
         [&] {
             scene.quad->color = Color{1, 0, 0, 1};
         }},
        {"the group fades out and a hexagon is hidden",
         [&] {
             scene.fade->alpha = 0;
             stone->object()->SetActive(false);
         }},
        {"the group shows again, moved",
         [&] {
             scene.fade->alpha = 1;
             scene.group->SetLocalPosition({-100, 150, 0});
         }},
    };
    DrawList before = Frame();
    for (const auto& [name, change] : changes) {
        SCOPED_TRACE(name);
        change();
        const DrawList now = Frame();
        EXPECT_EQ(Difference(now, FreshlyBuilt(runner.engine().renderer())), "");
        EXPECT_NE(Difference(now, before), "");
        // And the frame after, from the copies only, is the same again.
        EXPECT_EQ(Difference(Frame(), now), "");
        before = Frame();
    }
}

TEST_F(DrawCacheTest, AChangedSceneDrawsAsTheSameSceneBuiltNew) {
    Frame();
    Frame();
    scene.hexes[1]->object()->SetLocalPosition({10, -20, 0});
    scene.hexes[4]->color = Color::Rgb(0x123456);
    scene.hexes[9]->sprite = Sprite::Hexagon(RING_HEX);
    scene.fade->alpha = 0.3f;
    const DrawList changed = Frame();

    // The same scene built new, from images that have drawn nothing yet.
    LoadTestScene(
        runner,
        [this] {
            scene = BuildHexScene();
            scene.hexes[1]->object()->SetLocalPosition({10, -20, 0});
            scene.hexes[4]->color = Color::Rgb(0x123456);
            scene.hexes[9]->sprite = Sprite::Hexagon(RING_HEX);
            scene.fade->alpha = 0.3f;
        },
        1, "Again");
    runner.Step();
    EXPECT_EQ(Difference(changed, Frame()), "");
}

}  // namespace
}  // namespace engine::test
