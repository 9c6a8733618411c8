// Drawing one frame of a busy board: 200 hexagons in every style and 20 text labels, drawn by the real
// SDL front end into a hidden window under whatever video driver SDL_VIDEODRIVER names (offscreen in
// the numbers we report). Goal: under 0.5 ms of main-thread CPU a frame.
//
//   DrawFrame           the engine's draw (layout, draw list, hand-off to SDL) and SDL handing the
//                       queued commands to GL (SDL_RenderFlush), on the main thread: the figure the
//                       goal is about. textures:1 draws hexagons as textured quads (the game's
//                       way), textures:0 as their triangles.
//   DrawFrame/process   the same, counting every thread of the process (a software GL driver
//                       rasterises on worker threads) against wall time
//   DrawFrameFinished   the draw plus a wait until GL has finished it, wall time: what a frame
//                       really costs end to end on this machine
//
// With HEXFILL_BENCH_PNG=FILE the measured frame is also written there, to see what was drawn.
#include <SDL.h>
#include <SDL_image.h>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>

#include "platform/engine/drawing/draw_list.h"
#include "platform/engine/drawing/frame_renderer.h"
#include "platform/engine/drawing/image.h"
#include "platform/engine/drawing/text.h"
#include "platform/engine/objects/engine.h"
#include "platform/engine/objects/engine_host.h"
#include "platform/engine/objects/object.h"
#include "platform/engine/objects/scene.h"
#include "platform/headless/headless_audio.h"
#include "platform/sdl/sdl_device.h"
#include "platform/sdl/sdl_render_backend.h"
#include "scenes/hex_looks.h"
#include "scenes/scene_kit.h"

namespace {

using engine::Color;
using engine::Sprite;
using engine::Vec2;
using engine::Vec3;
namespace palette = hexfill::scenes::palette;
namespace looks = hexfill::scenes::looks;

constexpr int COLUMNS = 20, ROWS = 10;  // 200 hexagons
constexpr int LABELS = 20;

void BuildBusyScene() {
    const hexfill::scenes::Stage stage = hexfill::scenes::MakeStage("Canvas");
    constexpr engine::HexLookId STYLES[] = {looks::CELL,  looks::UNDERLAY, looks::STONE,
                                            looks::PIECE, looks::SHADOW,   looks::TRAY_OUTLINE,
                                            looks::HINT,  looks::HIGHLIGHT};
    constexpr Color COLOURS[] = {palette::CELL,        palette::UNDERLAY, palette::STONE,
                                 Color::Rgb(0xff7a6b), palette::SHADOW,   palette::TRAY_OUTLINE,
                                 Color::Rgb(0x52a7ff), palette::HIGHLIGHT};
    // A flat-topped grid filling most of the width, columns staggered by half a cell.
    constexpr Vec2 CELL{64, 64 * 72.744f / 84};
    for (int c = 0; c < COLUMNS; ++c)
        for (int r = 0; r < ROWS; ++r) {
            const int style = (c + r * 3) % 8;
            const Vec3 at{-456 + float(c) * CELL.x * 0.75f,
                          760 - float(r) * CELL.y - (c % 2 ? CELL.y / 2 : 0), 0};
            hexfill::scenes::MakeImage(stage.root, "hex", CELL, Sprite::Hexagon(STYLES[style]),
                                       COLOURS[style], at);
        }
    for (int i = 0; i < LABELS; ++i) {
        const float size = 28 + float(i % 4) * 4;
        const Vec3 at{i % 2 ? 260.f : -260.f, 40 - float(i / 2) * 90, 0};
        hexfill::scenes::MakeText(stage.root, "label",
                                  "Level " + std::to_string(i + 1) + " - moves " + std::to_string(7 * i),
                                  size, {500, 70}, at, i % 3 ? palette::TEXT : palette::TEXT_DIM, i % 5 == 0);
    }
}

// The window, the SDL backends and an engine host with the busy scene loaded and drawn once.
struct Fixture {
    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = nullptr;
    std::unique_ptr<engine::SdlRenderBackend> render;
    std::unique_ptr<engine::SdlDevice> device;
    engine::HeadlessAudio audio;
    std::unique_ptr<engine::EngineHost> host;
    void (*glFinish)() = nullptr;

    bool Open(std::string& why) {
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return why = SDL_GetError(), false;
        window = SDL_CreateWindow("bench", 0, 0, 540, 960, SDL_WINDOW_HIDDEN | SDL_WINDOW_ALLOW_HIGHDPI);
        if (!window) return why = SDL_GetError(), false;
        renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED);
        if (!renderer) renderer = SDL_CreateRenderer(window, -1, 0);
        if (!renderer) return why = SDL_GetError(), false;
        SDL_RendererInfo info{};
        SDL_GetRendererInfo(renderer, &info);
        if (std::string(info.name).starts_with("opengl"))
            glFinish = reinterpret_cast<void (*)()>(SDL_GL_GetProcAddress("glFinish"));
        render = std::make_unique<engine::SdlRenderBackend>(renderer);
        device = std::make_unique<engine::SdlDevice>(window, renderer);
        host = std::make_unique<engine::EngineHost>(render.get(), &audio, device.get());
        hexfill::scenes::looks::RegisterHexLooks();
        engine::SceneManager::Register(0, "Busy", BuildBusyScene);
        host->LoadFirstScene(0);
        // A few whole frames: the starts run, the text cache fills.
        for (int i = 0; i < 3; ++i) host->Frame(1.f / 60, true);
        return true;
    }
    ~Fixture() {
        host.reset();
        render.reset();
        device.reset();
        if (renderer) SDL_DestroyRenderer(renderer);
        if (window) SDL_DestroyWindow(window);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
    void WritePng(const char* file) const {
        host->DrawFrame(std::nullopt, false);
        engine::RgbaImage img;
        if (!render->ReadPixels(img)) return;
        SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(img.pixels.data(), img.width, img.height, 32,
                                                            img.width * 4, SDL_PIXELFORMAT_RGBA32);
        if (s && IMG_SavePNG(s, file) == 0) std::fprintf(stderr, "frame written to %s\n", file);
        SDL_FreeSurface(s);
    }
    // SDL queues what is drawn and hands it to GL only at a present, a read or a flush.
    void Flush() const { SDL_RenderFlush(renderer); }
    void Finish() const {
        SDL_RenderFlush(renderer);
        if (glFinish) glFinish();
    }
};

Fixture* fixture = nullptr;

// With the argument 0 hexagons are drawn as their triangles, as they were before they were drawn
// as textured quads, to read the two side by side.
void DrawFrame(benchmark::State& state) {
    fixture->host->engine().renderer().SetHexagonTextures(state.range(0) != 0);
    fixture->host->DrawFrame(std::nullopt, false);  // the textures are made outside the measurement
    fixture->Flush();
    for (auto _ : state) {
        fixture->host->DrawFrame(std::nullopt, false);
        fixture->Flush();
    }
    fixture->Finish();
    const engine::DrawList& frame = fixture->host->engine().renderer().lastFrame();
    state.counters["hexagons"] = COLUMNS * ROWS;
    state.counters["labels"] = LABELS;
    state.counters["triangles"] = double(frame.triangleCount());
    state.counters["commands"] = double(frame.commands().size());
}
BENCHMARK(DrawFrame)->Arg(1)->ArgName("textures")->Unit(benchmark::kMillisecond);
BENCHMARK(DrawFrame)->Arg(0)->ArgName("textures")->Unit(benchmark::kMillisecond);
BENCHMARK(DrawFrame)
    ->Name("DrawFrame/process")
    ->Arg(1)
    ->MeasureProcessCPUTime()
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

void DrawFrameFinished(benchmark::State& state) {
    fixture->host->engine().renderer().SetHexagonTextures(true);
    for (auto _ : state) {
        fixture->host->DrawFrame(std::nullopt, false);
        fixture->Finish();
    }
}
BENCHMARK(DrawFrameFinished)->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    Fixture f;
    std::string why;
    if (!f.Open(why)) {
        std::fprintf(stderr, "could not open the SDL front end: %s\n", why.c_str());
        return 1;
    }
    fixture = &f;
    if (const char* png = std::getenv("HEXFILL_BENCH_PNG")) f.WritePng(png);
    SDL_RendererInfo info{};
    SDL_GetRendererInfo(f.renderer, &info);
    benchmark::AddCustomContext("video driver",
                                SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "none");
    benchmark::AddCustomContext("renderer", info.name);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    fixture = nullptr;
    return 0;
}
