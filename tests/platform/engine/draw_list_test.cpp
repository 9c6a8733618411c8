// What a frame draws, read from the draw list the renderer builds (no backend needed).
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "platform/engine/drawing/camera.h"
#include "platform/engine/drawing/canvas_group.h"
#include "platform/engine/drawing/draw_list.h"
#include "platform/engine/drawing/frame_renderer.h"
#include "platform/engine/drawing/text.h"
#include "platform/engine/engine_test_support.h"
#include "platform/engine/objects/engine.h"

namespace engine::test {
namespace {

using ::testing::ElementsAre;

// Checks what the renderer emits by comparing the commands of a draw list with expected colours,
// texts, positions and alphas. The fixture tests set the screen or renderer options first, load a
// scene whose lambda creates the objects, then call Build() to fill a new list from the scene as
// it stands. Sequence() and Vertices() reduce that list to colour names or to one flat run of
// vertices. The colours act as labels that tell one quad from another. The soft-edge test needs no
// scene and adds shapes straight to a DrawList.
const Color RED{1, 0, 0, 1}, GREEN{0, 1, 0, 1}, BLUE{0, 0, 1, 1}, YELLOW{1, 1, 0, 1};

// A colour that matches none of the four becomes "other", so an unexpected quad still takes a
// place in the sequence and fails the comparison.
std::string Name(Color c) {
    if (c == RED) return "red";
    if (c == GREEN) return "green";
    if (c == BLUE) return "blue";
    if (c == YELLOW) return "yellow";
    return "other";
}

class DrawListTest : public EngineTest {
  protected:
    // Starts from an empty list on each call and steps no frame, so a test can change the tree and
    // build again to see just that change.
    DrawList Build() {
        DrawList list;
        runner.engine().renderer().Build(list);
        return list;
    }
    // The colours of the solid quads in drawing order, and text boxes as "text:<string>".
    std::vector<std::string> Sequence() {
        std::vector<std::string> out;
        // Held in a local because commands() refers into the list; looping over Build().commands()
        // directly could leave the loop reading a destroyed temporary.
        const DrawList frame = Build();
        for (const auto& cmd : frame.commands()) {
            if (const auto* b = std::get_if<TriangleBatch>(&cmd)) {
                // One batch may hold several quads. A solid quad has four vertices of one colour,
                // so its first vertex stands for it: 8 vertices give the names at 0 and 4.
                // Outlines with other vertex counts don't fit this stride.
                for (size_t i = 0; i < b->vertices.size(); i += 4) out.push_back(Name(b->vertices[i].color));
            } else {
                // std::get throws if the command is neither a batch nor a text, so a further kind
                // of command would fail the test rather than be skipped.
                out.push_back("text:" + std::get<TextDraw>(cmd).text);
            }
        }
        return out;
    }
    // Joins the batches in drawing order and drops text. A batch's indices don't apply to the
    // joined vector once there is more than one batch.
    static std::vector<Vertex> Vertices(const DrawList& list) {
        std::vector<Vertex> out;
        for (const auto& cmd : list.commands())
            if (const auto* b = std::get_if<TriangleBatch>(&cmd))
                out.insert(out.end(), b->vertices.begin(), b->vertices.end());
        return out;
    }
};

TEST_F(DrawListTest, DrawingFollowsSortOrderThenTheTreeChildrenAfterTheirParent) {
    LoadTestScene(runner, [] {
        // The canvas with the higher sort order is created first, so creation order alone can't
        // produce the expected result.
        Canvas* front = MakeCanvas("front", 1);
        Image* red = MakeImage(front->object(), "red", {0, 0}, {400, 400}, {}, RED);
        MakeImage(red->object(), "green", {0, 0}, {100, 100}, {}, GREEN);
        Canvas* back = MakeCanvas("back", 0);
        MakeImage(back->object(), "blue", {0, 0}, {800, 800}, {}, BLUE);
        Object* label = Object::Create("label", back->object());
        label->SetSize({300, 80});
        label->AddComponent<Text>()->text = "Score";
        MakeImage(back->object(), "yellow", {0, 0}, {600, 600}, {}, YELLOW);
    });
    EXPECT_THAT(Sequence(), ElementsAre("blue", "text:Score", "yellow", "red", "green"));

    // Moving an object among its siblings moves it in the drawing order.
    Object* backRoot = SceneManager::GetActiveScene().roots()[1].get();
    // "back" was created second, hence root 1. Only "yellow" moves; the text keeps its place after
    // "blue", which shows that text and quads share one order.
    backRoot->FindChild("yellow")->SetAsFirstSibling();
    EXPECT_THAT(Sequence(), ElementsAre("yellow", "blue", "text:Score", "red", "green"));
}

TEST_F(DrawListTest, CanvasesOfEqualSortOrderDrawInTreeOrderPersistentFirst) {
    Object* late = nullptr;
    // The lambda stays registered as scene 0 and runs again at the later LoadScene(0), writing to
    // `late` a second time, so the captured variable must still be in scope then.
    LoadTestScene(runner, [&] {
        MakeImage(MakeCanvas("first")->object(), "red", {0, 0}, {100, 100}, {}, RED);
        Object* second = MakeCanvas("second")->object();
        MakeImage(second, "green", {0, 0}, {100, 100}, {}, GREEN);
        Object* kept = MakeCanvas("kept")->object();
        MakeImage(kept, "blue", {0, 0}, {100, 100}, {}, BLUE);
        Object::DontDestroyOnLoad(kept);
        late = Object::Create("late");
        late->SetActive(false);
        // The canvas is created as a root and goes under a parent that is already inactive, which
        // keeps "yellow" out of the first sequence.
        MakeCanvas("late canvas")->object()->SetParent(late);
        MakeImage(late->child(0), "yellow", {0, 0}, {100, 100}, {}, YELLOW);
    });
    EXPECT_THAT(Sequence(), ElementsAre("blue", "red", "green"));
    late->SetActive(true);  // a canvas that wakes later joins in its place
    late->SetAsFirstSibling();
    EXPECT_THAT(Sequence(), ElementsAre("blue", "yellow", "red", "green"));
    // Index 1 is right only because "late" has just been moved to index 0. The frame stepped next
    // comes before the new sequence is read.
    Object::Destroy(SceneManager::GetActiveScene().roots()[1].get());  // "first"
    runner.Step();
    EXPECT_THAT(Sequence(), ElementsAre("blue", "yellow", "green"));
    SceneManager::LoadScene(0);
    runner.Step();  // built again: the kept canvas stays first, the new build keeps one more after it
    // "red" returns because the scene is rebuilt, and "yellow" is missing because the rebuilt
    // "late" is inactive again.
    EXPECT_THAT(Sequence(), ElementsAre("blue", "blue", "red", "green"));
}

// Green marks what must be left out, while red and blue must remain, so a green entry in the
// result points at a broken rule.
TEST_F(DrawListTest, InactiveDisabledTransparentAndOffScreenGraphicsAreNotDrawn) {
    LoadTestScene(runner, [] {
        Canvas* c = MakeCanvas("canvas");
        MakeImage(c->object(), "kept", {0, 0}, {100, 100}, {}, RED);
        MakeImage(c->object(), "inactive", {0, 0}, {100, 100}, {}, GREEN)->object()->SetActive(false);
        MakeImage(c->object(), "disabled", {0, 0}, {100, 100}, {}, GREEN)->SetEnabled(false);
        MakeImage(c->object(), "clear", {0, 0}, {100, 100}, {}, GREEN.WithAlpha(0));
        MakeImage(c->object(), "far right", {2000, 0}, {100, 100}, {}, GREEN);
        // Reference y points up and screen y down: the top edge lies at 960 + 1100 - 50 = 2010,
        // below the 1920 pixel high screen.
        MakeImage(c->object(), "far down", {0, -1100}, {100, 100}, {}, GREEN);
        // The left edge is at 540 + 580 - 50 = 1070, still inside the 1080 pixel width, so a
        // partial overlap is enough to be drawn.
        MakeImage(c->object(), "edge", {580, 0}, {100, 100}, {}, BLUE);  // half on the screen
        Object* hidden = Object::Create("hidden parent", c->object());
        hidden->SetActive(false);
        // This object is active itself; the inactive parent alone must keep it from being drawn.
        MakeImage(hidden, "under hidden", {0, 0}, {100, 100}, {}, GREEN);
    });
    EXPECT_THAT(Sequence(), ElementsAre("red", "blue"));
}

TEST_F(DrawListTest, QuadsLandOnTheScreenPixelsOfTheirRectangle) {
    runner.device().SetScreen(540, 960);
    LoadTestScene(runner, [] {
        Canvas* c = MakeCanvas("canvas");
        Object* parent = Object::Create("parent", c->object());
        parent->SetLocalPosition({200, -400, 0});
        // The scale applies to the child's offset and its size: 100 becomes 50, and 200 by 100
        // becomes 100 by 50.
        parent->SetLocalScale(0.5f);
        MakeImage(parent, "quad", {100, 0}, {200, 100}, {}, RED);
    });
    const auto v = Vertices(Build());
    ASSERT_EQ(v.size(), 4u);
    // Reference (250 +- 50, -400 +- 25) at half scale of the screen; screen origin top left.
    EXPECT_EQ(v[0].position, (Vec2{270 + 100, 480 + 187.5f}));  // top left
    // Vertices 0 and 2 are opposite corners, so together they fix the whole rectangle. Here x is
    // 270 + (250 + 50) / 2 = 420 and y is 480 + (400 + 25) / 2 = 692.5.
    EXPECT_EQ(v[2].position, (Vec2{270 + 150, 480 + 212.5f}));  // bottom right
}

TEST_F(DrawListTest, HexagonAsTrianglesIsAntiAliasedWithATransparentOuterRing) {
    // With hexagon textures off the outline arrives as triangles, which the vertex checks below
    // rely on.
    runner.engine().renderer().SetHexagonTextures(false);
    LoadTestScene(runner, [] {
        Canvas* c = MakeCanvas("canvas");
        MakeImage(c->object(), "hex", {0, 0}, {200, 200}, Sprite::Hexagon(PLAIN_HEX), RED.WithAlpha(0.8f));
    });
    const DrawList list = Build();
    ASSERT_EQ(list.commands().size(), 1u);
    const auto& batch = std::get<TriangleBatch>(list.commands()[0]);
    ASSERT_EQ(batch.vertices.size(), 12u);  // six solid corners inside, six clear ones outside
    // Six corners fill with 6 - 2 = 4 triangles, and the soft band has six sides of two triangles
    // each, 12 more.
    EXPECT_EQ(list.triangleCount(), 4u + 12u);
    const Vec2 centre{540, 960};
    auto dist = [&](Vec2 p) { return std::hypot(p.x - centre.x, p.y - centre.y); };
    // The hexagon is stretched to the full 200 by 200 rectangle, so it isn't regular. The order
    // must match the vertices: corner i pairs with inner vertex i and outer vertex i + 6.
    const Vec2 corners[6] = {{640, 960}, {590, 860}, {490, 860}, {440, 960}, {490, 1060}, {590, 1060}};
    for (int i = 0; i < 6; ++i) {
        const Vertex& inner = batch.vertices[size_t(i)];
        const Vertex& outer = batch.vertices[size_t(i) + 6];
        EXPECT_FLOAT_EQ(inner.color.a, 0.8f);
        EXPECT_EQ(outer.color.a, 0);
        // The clear ring keeps the red channel values, so only alpha changes across the band and
        // the edge doesn't shift towards another colour.
        EXPECT_EQ(outer.color.WithAlpha(1), RED);
        EXPECT_GT(dist(outer.position), dist(inner.position));
        // The soft band straddles the true outline, about a pixel wide.
        const float toInner = std::hypot(inner.position.x - corners[i].x, inner.position.y - corners[i].y);
        const float toOuter = std::hypot(outer.position.x - corners[i].x, outer.position.y - corners[i].y);
        EXPECT_GT(toInner, 0.3f) << i;
        EXPECT_LT(toInner, 1.2f) << i;
        // Equal distances on both sides put the true corner midway between the two rings, so
        // smoothing neither grows nor shrinks the shape.
        EXPECT_NEAR(toInner, toOuter, 1e-3) << i;
    }
    for (int idx : batch.indices) {
        EXPECT_GE(idx, 0);
        EXPECT_LT(idx, 12);
    }
}

// The list remembers the soft edges of the outlines it drew last; a shape must come out the same
// whether or not similar ones came before it.
TEST(DrawListEdges, EachShapeGetsTheSameSoftEdgeWhateverCameBefore) {
    // Takes the centre and the full width and height. Reversing the points keeps the outline but
    // turns its winding round.
    auto hex = [](Vec2 c, float w, float h, bool reversed = false) {
        std::vector<Vec2> p = {{c.x + w / 2, c.y}, {c.x + w / 4, c.y + h / 2}, {c.x - w / 4, c.y + h / 2},
                               {c.x - w / 2, c.y}, {c.x - w / 4, c.y - h / 2}, {c.x + w / 4, c.y - h / 2}};
        if (reversed) std::reverse(p.begin(), p.end());
        return p;
    };
    // 80 by 70, 40 by 35 and 20 by 17.5 share one aspect and so the same edge directions. Other
    // shapes stand between them, so remembered edges are tried both directly after a similar shape
    // and after different ones.
    const std::vector<std::vector<Vec2>> shapes = {
        hex({100, 100}, 80, 70),
        hex({300, 100}, 40, 35),                   // similar: same directions
        hex({100, 300}, 80, 40),                   // another aspect
        hex({300, 300}, 60, 52, true),             // the other winding
        {{10, 10}, {50, 10}, {50, 30}, {10, 30}},  // a quad
        hex({500, 100}, 80, 70),
        hex({500, 300}, 20, 17.5f),
        {{0, 0}, {40, 0}, {20, 0.01f}},  // a sliver with a sharp corner
    };
    DrawList together;
    for (const auto& s : shapes) together.AddConvex(s, RED);
    together.AddRing(hex({700, 100}, 80, 70), hex({700, 100}, 60, 52.5f), BLUE);
    std::vector<Vertex> alone;
    for (const auto& s : shapes) {
        // A new list for each shape has no earlier outline to remember, which makes it the
        // reference for the shared list.
        DrawList one;
        one.AddConvex(s, RED);
        const auto& v = std::get<TriangleBatch>(one.commands()[0]).vertices;
        alone.insert(alone.end(), v.begin(), v.end());
    }
    DrawList ring;
    ring.AddRing(hex({700, 100}, 80, 70), hex({700, 100}, 60, 52.5f), BLUE);
    const auto& rv = std::get<TriangleBatch>(ring.commands()[0]).vertices;
    alone.insert(alone.end(), rv.begin(), rv.end());
    // Expects all the shapes to have merged into one batch in the order they were added. A split
    // would leave fewer vertices here and stop at the size check, before the loop indexes `alone`.
    const auto& tv = std::get<TriangleBatch>(together.commands()[0]).vertices;
    ASSERT_EQ(tv.size(), alone.size());
    for (size_t i = 0; i < tv.size(); ++i) {
        // Near 700 neighbouring floats are about 6e-5 apart, so this tolerance allows for rounding
        // but not for a visible shift.
        EXPECT_NEAR(tv[i].position.x, alone[i].position.x, 1e-4) << i;
        EXPECT_NEAR(tv[i].position.y, alone[i].position.y, 1e-4) << i;
        EXPECT_EQ(tv[i].color, alone[i].color) << i;
    }
}

TEST_F(DrawListTest, EveryKindOfHexagonLayerDrawsInsideItsRectangle) {
    runner.engine().renderer().SetHexagonTextures(false);
    for (HexLookId style : TEST_LOOKS) {
        SCOPED_TRACE(int(style));
        // Each pass registers scene 0 again with a lambda for the current look and loads it.
        LoadTestScene(runner, [style] {
            Canvas* c = MakeCanvas("canvas");
            MakeImage(c->object(), "hex", {0, 0}, {200, 200}, Sprite::Hexagon(style), BLUE);
        });
        const auto v = Vertices(Build());
        ASSERT_GE(v.size(), 12u);
        bool anyClear = false;
        for (const Vertex& x : v) {
            // The rectangle spans 440 to 640 across and 860 to 1060 down; the 1.5 pixels leave
            // room for the soft band outside the outline.
            EXPECT_GE(x.position.x, 440 - 1.5f);
            EXPECT_LE(x.position.x, 640 + 1.5f);
            EXPECT_GE(x.position.y, 860 - 1.5f);
            EXPECT_LE(x.position.y, 1060 + 1.5f);
            anyClear = anyClear || x.color.a == 0;
        }
        // At least one fully clear vertex is required, so a look drawn with hard edges only would
        // fail.
        EXPECT_TRUE(anyClear);
    }
}

TEST_F(DrawListTest, GroupAlphaMultipliesDownTheTree) {
    CanvasGroup* outer = nullptr;
    CanvasGroup* inner = nullptr;
    LoadTestScene(runner, [&] {
        Canvas* c = MakeCanvas("canvas");
        Object* panel = Object::Create("panel", c->object());
        outer = panel->AddComponent<CanvasGroup>();
        outer->alpha = 0.5f;
        MakeImage(panel, "a", {0, 0}, {100, 100}, {}, RED.WithAlpha(0.8f));
        Object* sub = Object::Create("sub", panel);
        inner = sub->AddComponent<CanvasGroup>();
        inner->alpha = 0.5f;
        MakeImage(sub, "b", {0, 0}, {100, 100}, {}, RED);
        Object* label = Object::Create("label", sub);
        label->SetSize({100, 40});
        label->AddComponent<Text>()->text = "x";
    });
    auto alphas = [&] {
        std::vector<float> out;
        const DrawList frame = Build();
        for (const auto& cmd : frame.commands()) {
            if (const auto* b = std::get_if<TriangleBatch>(&cmd))
                for (size_t i = 0; i < b->vertices.size(); i += 4) out.push_back(b->vertices[i].color.a);
            else
                out.push_back(std::get<TextDraw>(cmd).color.a);
        }
        return out;
    };
    // "a" is 0.8 * 0.5 = 0.4; "b" and the text are 1 * 0.5 * 0.5 = 0.25. Halving is exact in
    // binary floats, so exact comparison works.
    EXPECT_THAT(alphas(), ElementsAre(0.4f, 0.25f, 0.25f));
    inner->ignoreParentGroups = true;
    EXPECT_THAT(alphas(), ElementsAre(0.4f, 0.5f, 0.5f));
    // Must be restored before the outer alpha goes to 0, or the inner group would still draw its
    // content at 0.5.
    inner->ignoreParentGroups = false;
    outer->alpha = 0;
    EXPECT_TRUE(Build().commands().empty());
    outer->SetEnabled(false);  // a group switched off multiplies nothing
    // The outer alpha is still 0 here, so these values show that the disabled group is passed over
    // rather than read.
    EXPECT_THAT(alphas(), ElementsAre(0.8f, 0.5f, 0.5f));
}

TEST_F(DrawListTest, CameraCanvasDrawsAtItsWorldScale) {
    runner.device().SetScreen(540, 960);
    LoadTestScene(runner, [] {
        Object* camObject = Object::Create("camera");
        // The camera sits away from the world origin, so the positions below come out right only
        // if they are taken relative to it.
        camObject->SetPosition({2, -1, -10});
        auto* cam = camObject->AddComponent<Camera>();
        Canvas* c = MakeCanvas("world");
        c->renderMode = RenderMode::ScreenSpaceCamera;
        c->SetWorldCamera(cam);
        MakeImage(c->object(), "quad", {100, 0}, {100, 100}, {}, RED);
        Object* label = Object::Create("label", c->object());
        label->SetSize({200, 50});
        label->SetLocalPosition({0, -200, 0});
        auto* t = label->AddComponent<Text>();
        t->text = "Hi";
        t->fontSize = 40;
    });
    const DrawList list = Build();
    ASSERT_EQ(list.commands().size(), 2u);
    const auto v = std::get<TriangleBatch>(list.commands()[0]).vertices;
    // One world unit right of the camera is 50 pixels right of the centre at half size.
    EXPECT_NEAR(v[0].position.x, 270 + 25, 1e-3);
    // The right edge is at 100 + 50 = 150 reference pixels, or 75 at half size.
    EXPECT_NEAR(v[2].position.x, 270 + 75, 1e-3);
    EXPECT_NEAR(v[0].position.y, 480 - 25, 1e-3);
    const TextDraw& text = std::get<TextDraw>(list.commands()[1]);
    EXPECT_FLOAT_EQ(text.pixelSize, 20);
    EXPECT_NEAR(text.box.x, 270 - 50, 1e-3);
    // The box is given by its top left corner: the centre is 200 / 2 = 100 below the middle, less
    // half of the 25 pixel height.
    EXPECT_NEAR(text.box.y, 480 + 100 - 12.5f, 1e-3);
    EXPECT_NEAR(text.box.width, 100, 1e-3);
    EXPECT_NEAR(text.box.height, 25, 1e-3);
}

TEST_F(DrawListTest, NestedCanvasIsDrawnWithItsParentAndKeepsItsPlace) {
    LoadTestScene(runner, [] {
        Canvas* c = MakeCanvas("canvas");
        Object* holder = Object::Create("holder", c->object());
        holder->SetLocalPosition({300, 0, 0});
        Object* nested = Object::Create("nested", holder);
        nested->SetLocalPosition({0, 100, 0});
        // The nested canvas gets no scaler of its own, so its size and place must come from the
        // objects above it.
        nested->AddComponent<Canvas>();
        MakeImage(nested, "quad", {0, 0}, {100, 100}, {}, RED);
    });
    const auto v = Vertices(Build());
    // Exactly four vertices means the quad is drawn once, not a second time for the nested canvas.
    ASSERT_EQ(v.size(), 4u);
    // Both offsets add up: 300 right from the holder and 100 up from the nested object. Treated as
    // a root canvas, the quad would start at (490, 910) instead of (790, 810).
    EXPECT_EQ(v[0].position, (Vec2{540 + 300 - 50, 960 - 100 - 50}));
}

}  // namespace
}  // namespace engine::test
