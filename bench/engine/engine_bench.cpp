// The engine's frame and its object churn, measured headless.
//
// Frame: a scene of 1,000 objects (a canvas, 40 rows and 959 hexagon images in them), 200 endless
// tweens and 200 routines, half of them resumed every frame and half waiting on a long timer. One
// iteration is one headless frame (starts, input, updates, routines, tweens, late updates, end of
// frame, destroys) followed by FrameRenderer::Build into a reused draw list: the headless runner has
// no render backend, so the draw list is built explicitly to count the cost of drawing too.
//
// Template tree: copying a template of 100 objects (a root, 9 rows, 90 hexagon images) into an
// otherwise empty scene, destroying it and stepping one frame, which is where the destroy happens.
#include <benchmark/benchmark.h>

#include "platform/engine/canvas.h"
#include "platform/engine/draw_list.h"
#include "platform/engine/engine.h"
#include "platform/engine/frame_renderer.h"
#include "platform/engine/image.h"
#include "platform/engine/log.h"
#include "platform/engine/object.h"
#include "platform/engine/routine_scheduler.h"
#include "platform/engine/scene.h"
#include "platform/engine/tween.h"
#include "platform/headless/headless_runner.h"

namespace {

using namespace engine;

constexpr int OBJECTS = 1000;
constexpr int ROWS = 40;
constexpr int TWEENS = 200;
constexpr int ROUTINES = 200;

Canvas* MakeCanvas() {
    Object* o = Object::Create("canvas");
    o->AddComponent<CanvasScaler>();
    return o->AddComponent<Canvas>();
}

Image* MakeHex(Object* parent, const std::string& name, Vec3 at, HexStyle style) {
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
    const HexStyle styles[] = {HexStyle::Cell, HexStyle::Piece, HexStyle::Underlay, HexStyle::Stone};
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

void BM_BusyFrame(benchmark::State& state) {
    Log::SetEchoToStderr(false);
    HeadlessRunner runner;
    SceneManager::Register(0, "Busy", BuildBusyScene);
    runner.LoadScene(0);
    runner.Step();  // starts: the tweens and routines begin
    if (Tweens::RunningCount() != TWEENS || runner.engine().routines().activeCount() != ROUTINES)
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
    state.counters["triangles"] = double(list.triangleCount());
}
BENCHMARK(BM_BusyFrame)->Arg(1)->ArgName("with_draw_list")->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BusyFrame)->Arg(0)->ArgName("with_draw_list")->Unit(benchmark::kMicrosecond);

void BM_BusyDrawListOnly(benchmark::State& state) {
    Log::SetEchoToStderr(false);
    HeadlessRunner runner;
    SceneManager::Register(0, "Busy", BuildBusyScene);
    runner.LoadScene(0);
    runner.Step();
    DrawList list;
    for (auto _ : state) {
        list.Clear();
        runner.engine().renderer().Build(list);
        benchmark::DoNotOptimize(list.commands().data());
    }
}
BENCHMARK(BM_BusyDrawListOnly)->Unit(benchmark::kMicrosecond);

// ---- the template tree ----

Template<Component> TreeTemplate() {
    return {"tree", [](Object* parent) -> Component* {
                Object* root = Object::Create("tree", parent);
                auto* rootImage = root->AddComponent<Image>();
                for (int r = 0; r < 9; ++r) {
                    Object* row = Object::Create("row", root);
                    row->SetLocalPosition({0, float(r) * 40, 0});
                    for (int c = 0; c < 10; ++c) MakeHex(row, "cell", {float(c) * 40, 0, 0}, HexStyle::Cell);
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

void BM_TemplateTreeCreateDestroyNow(benchmark::State& state) {
    Log::SetEchoToStderr(false);
    HeadlessRunner runner;
    Object* canvasObject = nullptr;
    SceneManager::Register(0, "Empty", [&] { canvasObject = MakeCanvas()->object(); });
    runner.LoadScene(0);
    runner.Step();
    const Template<Component> tree = TreeTemplate();
    for (auto _ : state) {
        Component* c = tree.Instantiate(canvasObject);
        runner.engine().DestroyNow(c->object());  // between frames, without the frame around it
    }
    if (canvasObject->childCount() != 0) state.SkipWithError("trees were left behind");
}
BENCHMARK(BM_TemplateTreeCreateDestroyNow)->Unit(benchmark::kMicrosecond);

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
