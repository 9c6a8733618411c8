// The engine's frame and its object churn, measured headless.
//
// Frames: scenes of 1,000 objects with 200 endless tweens and 200 routines, half of them resumed
// every frame and half waiting on a long timer. One iteration is one headless frame (starts, input,
// updates, routines, tweens, late updates, end of frame, destroys) followed by FrameRenderer::Build
// into a reused draw list: the headless runner's frames draw nothing, so the draw list is built
// explicitly to count the cost of drawing too (the with_draw_list:0 runs leave it out). Hexagons
// use the game's looks; with textures:1 (the game's way) each is one quad from the headless
// backend's atlas, rasterised before the measured frames; textures:0 builds their triangles.
//   GameScreen  laid out like a play screen: a board of 91 cells (underlay and face), a tray of 10
//               pieces of 4 tiles (shadow and face) with 109 slot nodes, a header of 6 buttons with
//               labels, and pools of 300 highlight and 300 hint markers kept inactive until used;
//               262 images and 6 labels drawn; the 91 cell faces scale endlessly, so they are
//               drawn as triangles either way (about 3,400 of them).
//   AllDrawn    the worst case: 959 of the objects are hexagon images, all on the screen.
//
// Template tree: copying a template of 100 objects (a root, 9 rows, 90 hexagon images) into an
// otherwise empty scene, destroying it and stepping one frame, which is where the destroy happens.
//
// Wide trees: a board-like tree of N hexagon cells under one container and N/7 pieces of 7 tiles,
// each piece made as a scene root and then moved under the tray, as the board loads a level. Manual
// timing: phase 0 times building the tree, phase 1 times tearing the scene down (a scene load).
// The time per cell should stay flat as N grows; the complexity fit reports it.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>

#include "platform/engine/drawing/canvas.h"
#include "platform/engine/drawing/draw_list.h"
#include "platform/engine/drawing/frame_renderer.h"
#include "platform/engine/drawing/image.h"
#include "platform/engine/drawing/text.h"
#include "platform/engine/objects/engine.h"
#include "platform/engine/objects/log.h"
#include "platform/engine/objects/object.h"
#include "platform/engine/objects/routine_scheduler.h"
#include "platform/engine/objects/scene.h"
#include "platform/engine/objects/tween.h"
#include "platform/headless/headless_runner.h"
#include "scenes/hex_looks.h"

namespace {

using namespace engine;
namespace looks = hexfill::scenes::looks;

constexpr int OBJECTS = 1000;
constexpr int ROWS = 40;
constexpr int TWEENS = 200;
constexpr int ROUTINES = 200;

Canvas* MakeCanvas() {
    Object* o = Object::Create("canvas");
    o->AddComponent<CanvasScaler>();
    return o->AddComponent<Canvas>();
}

Image* MakeHex(Object* parent, const std::string& name, Vec3 at, HexLookId style) {
    Object* o = Object::Create(name, parent);
    o->SetLocalPosition(at);
    o->SetSize({26, 22.5f});
    auto* img = o->AddComponent<Image>();
    img->sprite = Sprite::Hexagon(style);
    img->color = Color::Rgb(0x3a4a70);
    return img;
}

Routine EveryFrame(int* counter) {
    for (;;) {
        co_await Wait::NextFrame();
        ++*counter;
    }
}

Routine LongWait() {
    for (;;) co_await Wait::Seconds(3600);
}

// Owns the scene's tweens and routines.
class Driver : public Component {
  public:
    std::vector<Object*> movers;
    int ticks = 0;

  protected:
    void Start() override {
        for (size_t i = 0; i < movers.size(); ++i)
            Tweens::MoveLocal(movers[i], movers[i]->localPosition() + Vec3{12, 0, 0},
                              0.5f + float(i % 7) * 0.1f)
                .SetEase(Ease::InOutQuad)
                .SetPingPong();
        for (int i = 0; i < ROUTINES; ++i) StartRoutine(i % 2 == 0 ? EveryFrame(&ticks) : LongWait());
    }
};

void BuildBusyScene() {
    Canvas* canvas = MakeCanvas();
    Object* root = canvas->object();
    std::vector<Object*> rows;
    for (int r = 0; r < ROWS; ++r) rows.push_back(Object::Create("row " + std::to_string(r), root));
    const HexLookId styles[] = {looks::CELL, looks::PIECE, looks::UNDERLAY, looks::STONE};
    auto* driver = Object::Create("driver")->AddComponent<Driver>();
    // canvas + rows + driver + images = OBJECTS
    const int images = OBJECTS - 1 - ROWS - 1;
    for (int i = 0; i < images; ++i) {
        const int row = i % ROWS, col = i / ROWS;
        Image* img = MakeHex(rows[size_t(row)], "hex", {-500 + float(col) * 40, -900 + float(row) * 45, 0},
                             styles[i % 4]);
        if (int(driver->movers.size()) < TWEENS && i % 4 == 1) driver->movers.push_back(img->object());
    }
}

// Counts the objects of the loaded scenes, active or not.
size_t CountAll() {
    size_t n = 0;
    auto count = [&n](auto& self, const Object& o) -> void {
        ++n;
        for (const auto& c : o.children()) self(self, *c);
    };
    for (const Scene* s : SceneManager::LoadedScenes())
        for (const auto& r : s->roots()) count(count, *r);
    return n;
}

// Animates numbers (a score, a gauge) for the game screen.
class Counters : public Component {
  protected:
    void Start() override {
        for (int i = 0; i < 63; ++i)
            Tweens::Value(token(), 0, 100, 1 + float(i % 5) * 0.3f, [this](float v) {
                shown = v;
            }).SetPingPong();
    }

  public:
    float shown = 0;
};

class GameDriver : public Component {
  public:
    std::vector<Object*> faces, tiles;
    std::vector<Image*> buttons;
    int ticks = 0;

  protected:
    void Start() override {
        for (size_t i = 0; i < faces.size(); ++i)
            Tweens::Scale(faces[i], {1.08f, 1.08f, 1}, 0.6f + float(i % 5) * 0.1f).SetPingPong();
        for (size_t i = 0; i < tiles.size(); ++i)
            Tweens::MoveLocal(tiles[i], tiles[i]->localPosition() + Vec3{0, 8, 0}, 0.4f + float(i % 3) * 0.1f)
                .SetEase(Ease::InOutSine)
                .SetPingPong();
        for (Image* b : buttons) b->Fade(0.6f, 0.8f).SetPingPong();
        for (int i = 0; i < ROUTINES; ++i) StartRoutine(i % 2 == 0 ? EveryFrame(&ticks) : LongWait());
    }
};

void BuildGameScreen() {
    Object* root = MakeCanvas()->object();
    auto* driver = Object::Create("driver")->AddComponent<GameDriver>();
    driver->object()->AddComponent<Counters>();
    // The board: a hexagon of radius 5 in flat-topped axial coordinates.
    Object* board = Object::Create("board", root);
    board->SetLocalPosition({0, 300, 0});
    for (int q = -5; q <= 5; ++q)
        for (int r = std::max(-5, -q - 5); r <= std::min(5, -q + 5); ++r) {
            const Vec3 at{float(q) * 63 * 1.1f, (float(r) + float(q) / 2) * 72.744f * 1.1f, 0};
            Image* cell = MakeHex(board, "cell", at, looks::UNDERLAY);
            cell->object()->SetSize({84, 72.744f});
            Image* face = MakeHex(cell->object(), "face", {0, 0, 0}, looks::CELL);
            face->object()->SetSize({84, 72.744f});
            driver->faces.push_back(face->object());
        }
    Object* tray = Object::Create("tray", root);
    tray->SetLocalPosition({0, -650, 0});
    for (int p = 0; p < 10; ++p) {
        Object* piece = Object::Create("piece", tray);
        piece->SetLocalPosition({-450 + float(p % 5) * 220, float(p / 5) * -200, 0});
        piece->SetLocalScale(0.53f);
        for (int t = 0; t < 4; ++t) {
            Image* tile =
                MakeHex(piece, "tile", {float(t % 2) * 63, float(t / 2) * 72.744f, 0}, looks::SHADOW);
            tile->object()->SetSize({84, 72.744f});
            Image* face = MakeHex(tile->object(), "tile face", {0, 4, 0}, looks::PIECE);
            face->object()->SetSize({84, 72.744f});
            face->color = Color::Rgb(0xe8684a);
            driver->tiles.push_back(tile->object());
        }
    }
    for (int i = 0; i < 109; ++i) Object::Create("slot", tray)->SetLocalPosition({float(i) * 9, -100, 0});
    Object* header = Object::Create("header", root);
    header->SetLocalPosition({0, 880, 0});
    for (int b = 0; b < 6; ++b) {
        Object* button = Object::Create("button", header);
        button->SetLocalPosition({-450 + float(b) * 180, 0, 0});
        button->SetSize({160, 100});
        auto* img = button->AddComponent<Image>();
        img->sprite = Sprite::Rounded(24);
        img->color = Color::Rgb(0x222f4d);
        driver->buttons.push_back(img);
        Object* label = Object::Create("label", button);
        label->SetSize({150, 60});
        label->AddComponent<Text>()->text = "Button " + std::to_string(b);
    }
    for (const HexLookId style : {looks::HIGHLIGHT, looks::HINT}) {
        Object* pool = Object::Create("pool", root);
        for (int i = 0; i < 300; ++i) {
            Image* marker = MakeHex(pool, "marker", {0, 0, 0}, style);
            marker->object()->SetActive(false);
        }
    }
}

// One frame of a scene with OBJECTS objects, TWEENS running tweens and ROUTINES waiting routines;
// with_draw_list:1 builds the frame's draw list too (the headless runner itself draws nothing);
// textures:1 draws hexagons as textured quads (the game's way), textures:0 as their triangles.
void RunFrames(benchmark::State& state, const char* name, void (*build)()) {
    Log::SetEchoToStderr(false);
    HeadlessRunner runner;
    looks::RegisterHexLooks();
    runner.engine().renderer().SetHexagonTextures(state.range(1) != 0);
    SceneManager::Register(0, name, build);
    runner.LoadScene(0);
    runner.Step();  // starts: the tweens and routines begin
    if (CountAll() != OBJECTS || Tweens::RunningCount() != TWEENS ||
        runner.engine().routines().activeCount() != ROUTINES)
        state.SkipWithError("the scene is not as described");
    DrawList list;
    const bool draw = state.range(0) != 0;
    for (auto _ : state) {
        runner.Step();
        if (draw) {
            list.Clear();
            runner.engine().renderer().Build(list);
            benchmark::DoNotOptimize(list.commands().data());
        }
    }
    if (draw && list.triangleCount() == 0) state.SkipWithError("nothing was drawn");
    state.counters["triangles"] = double(list.triangleCount());
}

void BM_GameScreenFrame(benchmark::State& state) {
    RunFrames(state, "Game screen", BuildGameScreen);
}
BENCHMARK(BM_GameScreenFrame)
    ->ArgsProduct({{1}, {1, 0}})
    ->Args({0, 1})
    ->ArgNames({"with_draw_list", "textures"})
    ->Unit(benchmark::kMicrosecond);

void BM_AllDrawnFrame(benchmark::State& state) {
    RunFrames(state, "All drawn", BuildBusyScene);
}
BENCHMARK(BM_AllDrawnFrame)
    ->ArgsProduct({{1}, {1, 0}})
    ->Args({0, 1})
    ->ArgNames({"with_draw_list", "textures"})
    ->Unit(benchmark::kMicrosecond);

// ---- the template tree ----

Template<Component> TreeTemplate() {
    return {"tree", [](Object* parent) -> Component* {
                Object* root = Object::Create("tree", parent);
                auto* rootImage = root->AddComponent<Image>();
                for (int r = 0; r < 9; ++r) {
                    Object* row = Object::Create("row", root);
                    row->SetLocalPosition({0, float(r) * 40, 0});
                    for (int c = 0; c < 10; ++c) MakeHex(row, "cell", {float(c) * 40, 0, 0}, looks::CELL);
                }
                return rootImage;
            }};
}

size_t CountObjects(const Object& o) {
    size_t n = 1;
    for (const auto& c : o.children()) n += CountObjects(*c);
    return n;
}

void BM_TemplateTreeCreateDestroyFrame(benchmark::State& state) {
    Log::SetEchoToStderr(false);
    HeadlessRunner runner;
    Object* canvasObject = nullptr;
    looks::RegisterHexLooks();
    SceneManager::Register(0, "Empty", [&] { canvasObject = MakeCanvas()->object(); });
    runner.LoadScene(0);
    runner.Step();
    const Template<Component> tree = TreeTemplate();
    {
        Component* probe = tree.Instantiate(canvasObject);
        if (CountObjects(*probe->object()) != 100) state.SkipWithError("the template is not 100 objects");
        Object::Destroy(probe->object());
        runner.Step();
    }
    for (auto _ : state) {
        Component* c = tree.Instantiate(canvasObject);
        Object::Destroy(c->object());
        runner.Step();  // the destroy takes effect at the end of this frame
    }
    if (canvasObject->childCount() != 0) state.SkipWithError("trees were left behind");
}
BENCHMARK(BM_TemplateTreeCreateDestroyFrame)->Unit(benchmark::kMicrosecond);

// ---- wide trees ----

constexpr int TILES_PER_PIECE = 7;

void BuildWideTree(Object* root, int cells) {
    Object* board = Object::Create("board", root);
    for (int i = 0; i < cells; ++i)
        MakeHex(board, "cell", {float(i % 300) * 40, float(i / 300) * 40, 0}, looks::UNDERLAY);
    Object* tray = Object::Create("tray", root);
    for (int p = 0; p < cells / TILES_PER_PIECE; ++p) {
        Object* piece = Object::Create("piece");
        for (int t = 0; t < TILES_PER_PIECE; ++t) MakeHex(piece, "tile", {float(t) * 40, 0, 0}, looks::PIECE);
        piece->SetParent(tray, true);
    }
}

void BM_WideTree(benchmark::State& state) {
    Log::SetEchoToStderr(false);
    const int cells = int(state.range(0));
    const bool teardown = state.range(1) != 0;
    HeadlessRunner runner;
    looks::RegisterHexLooks();
    Object* canvasObject = nullptr;
    SceneManager::Register(0, "Empty", [&] { canvasObject = MakeCanvas()->object(); });
    runner.LoadScene(0);
    size_t objects = 0;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        BuildWideTree(canvasObject, cells);
        const auto t1 = std::chrono::steady_clock::now();
        objects = CountAll();
        const auto t2 = std::chrono::steady_clock::now();
        runner.LoadScene(0);  // tears the tree down and builds the empty scene again
        const auto t3 = std::chrono::steady_clock::now();
        runner.Step();  // the starts queued by the build run out
        state.SetIterationTime(std::chrono::duration<double>(teardown ? t3 - t2 : t1 - t0).count());
    }
    const size_t expected = 3 + size_t(cells) + size_t(cells / TILES_PER_PIECE) * (1 + TILES_PER_PIECE);
    if (objects != expected) state.SkipWithError("the tree is not as described");
    state.SetComplexityN(cells);
    state.counters["objects"] = double(objects);
}
BENCHMARK(BM_WideTree)
    ->ArgNames({"cells", "teardown"})
    ->ArgsProduct({benchmark::CreateRange(1 << 10, 1 << 16, 4), {0}})
    ->UseManualTime()
    ->Complexity(benchmark::oN)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WideTree)
    ->ArgNames({"cells", "teardown"})
    ->ArgsProduct({benchmark::CreateRange(1 << 10, 1 << 16, 4), {1}})
    ->UseManualTime()
    ->Complexity(benchmark::oN)
    ->Unit(benchmark::kMillisecond);

// The fixed cost of a frame in that scene, to read the two above against.
void BM_EmptySceneFrame(benchmark::State& state) {
    Log::SetEchoToStderr(false);
    HeadlessRunner runner;
    SceneManager::Register(0, "Empty", [] { MakeCanvas(); });
    runner.LoadScene(0);
    runner.Step();
    for (auto _ : state) runner.Step();
}
BENCHMARK(BM_EmptySceneFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
