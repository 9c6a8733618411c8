// The baseline for the game's memory: a bare SDL window with a renderer, opened the way the game opens
// its own (same flags, same renderer choice), clearing and presenting at 60 frames a second until it
// is interrupted or the given seconds have passed. What the game uses above this is the game's own.
//
// With --draw it also draws each frame the way the game's renderer does, with none of the game: into
// a canvas texture the size of the window, blended triangles and a texture copied over them, then the
// canvas onto the window. A software GL driver pages in more of itself (and compiles shaders) for that
// than for a clear, so this second baseline tells the driver's share from the game's.
//
// With --wait it draws one frame and then only waits for events (SDL_WaitEvent, no time-out), as an
// idle game loop does: what that costs is the floor under the game's idle CPU with this driver.
//
// With --sprite it clears and draws one small sprite gliding across the window at 60 frames a
// second, straight into the window: the floor under a screen with one looping decoration.
//
// With --flush it hands every presented frame to the GL driver at once (glFlush after the present),
// as the game's renderer does. Under a driver whose present shows nothing (offscreen) a software GL
// driver otherwise never draws the frames at all, and a baseline that draws nothing is no floor.
//
// With HEXFILL_REPORT_FIRST_PRESENT set it prints the wall-clock time of its first present to
// stderr, as the game does, so start-up is measured the same way for both.
//
// --size WxH opens it at another size than the game's default 540 x 960 (the size the game's own
// window took on this screen, so the two draw the same number of pixels).
//   hexfill-bare-window [--draw | --wait | --sprite] [--flush] [--size WxH] [SECONDS]
#include <SDL.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <vector>

int main(int argc, char** argv) {
    bool draw = false, wait = false, sprite = false, flush = false;
    double seconds = 0;  // 0: until interrupted
    int width = 540, height = 960;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--size") == 0 && i + 1 < argc &&
            std::sscanf(argv[i + 1], "%dx%d", &width, &height) == 2 && width > 0 && height > 0)
            ++i;
        else if (std::strcmp(argv[i], "--draw") == 0)
            draw = true;
        else if (std::strcmp(argv[i], "--wait") == 0)
            wait = true;
        else if (std::strcmp(argv[i], "--sprite") == 0)
            sprite = true;
        else if (std::strcmp(argv[i], "--flush") == 0)
            flush = true;
        else
            seconds = std::atof(argv[i]);
    }
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        std::fprintf(stderr, "bare window: %s\n", SDL_GetError());
        return 1;
    }
    SDL_Window* window = SDL_CreateWindow("bare", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width,
                                          height, SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!window) {
        std::fprintf(stderr, "bare window: %s\n", SDL_GetError());
        return 1;
    }
    SDL_Renderer* renderer = nullptr;
    for (Uint32 flags : {Uint32(SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC),
                         Uint32(SDL_RENDERER_ACCELERATED), Uint32(SDL_RENDERER_SOFTWARE)})
        if ((renderer = SDL_CreateRenderer(window, -1, flags))) break;
    if (!renderer) {
        std::fprintf(stderr, "bare window: %s\n", SDL_GetError());
        return 1;
    }
    SDL_RendererInfo info{};
    SDL_GetRendererInfo(renderer, &info);
    std::fprintf(stderr, "bare window: renderer %s%s\n", info.name,
                 (info.flags & SDL_RENDERER_PRESENTVSYNC) ? ", presents with vsync" : "");
    using GlFlush = void (*)();
    GlFlush glFlush = nullptr;
    if (flush && info.name && std::strncmp(info.name, "opengl", 6) == 0 && SDL_GL_GetCurrentContext())
        glFlush = reinterpret_cast<GlFlush>(SDL_GL_GetProcAddress("glFlush"));

    int w = 0, h = 0;
    SDL_GetRendererOutputSize(renderer, &w, &h);
    SDL_Texture* canvas =
        draw ? SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGBA8888, SDL_TEXTUREACCESS_TARGET, w, h)
             : nullptr;
    SDL_Texture* picture = nullptr;
    if (draw || sprite) {
        // A small texture standing in for a text label (or the gliding sprite).
        SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 256, 64, 32, SDL_PIXELFORMAT_RGBA32);
        SDL_FillRect(s, nullptr, SDL_MapRGBA(s->format, 240, 240, 250, 200));
        picture = SDL_CreateTextureFromSurface(renderer, s);
        SDL_FreeSurface(s);
        if (canvas) SDL_SetTextureBlendMode(canvas, SDL_BLENDMODE_BLEND);
    }
    // Two hundred translucent triangles across the window.
    std::vector<SDL_Vertex> vertices;
    for (int i = 0; i < 200; ++i) {
        const float x = float(40 + (i % 20) * 24), y = float(100 + (i / 20) * 40);
        const SDL_Color c{Uint8(60 + i % 150), 120, 200, 220};
        vertices.push_back({{x, y}, c, {0, 0}});
        vertices.push_back({{x + 20, y}, c, {0, 0}});
        vertices.push_back({{x + 10, y + 30}, c, {0, 0}});
    }

    const Uint64 start = SDL_GetTicks64();
    bool drawn = false;
    for (bool quit = false; !quit;) {
        SDL_Event event;
        if (wait && drawn && SDL_WaitEvent(&event) && event.type == SDL_QUIT) quit = true;
        while (SDL_PollEvent(&event))
            if (event.type == SDL_QUIT) quit = true;
        if (seconds > 0 && double(SDL_GetTicks64() - start) / 1000 >= seconds) quit = true;
        if (wait && drawn) continue;
        if (canvas) SDL_SetRenderTarget(renderer, canvas);
        SDL_SetRenderDrawColor(renderer, 0x18, 0x22, 0x3a, 0xff);
        SDL_RenderClear(renderer);
        if (canvas) {
            SDL_RenderGeometry(renderer, nullptr, vertices.data(), int(vertices.size()), nullptr, 0);
            const SDL_Rect where{100, 600, 256, 64};
            SDL_RenderCopy(renderer, picture, nullptr, &where);
            SDL_SetRenderTarget(renderer, nullptr);
            SDL_RenderCopy(renderer, canvas, nullptr, nullptr);
        }
        if (sprite) {
            const double t = double(SDL_GetTicks64() - start) / 1000;
            const SDL_Rect where{int(double(w - 64) * (0.5 + 0.5 * std::sin(t * 2))), h / 2, 64, 64};
            SDL_RenderCopy(renderer, picture, nullptr, &where);
        }
        SDL_RenderPresent(renderer);
        if (glFlush) glFlush();
        if (!drawn) {
            if (const char* report = std::getenv("HEXFILL_REPORT_FIRST_PRESENT"); report && *report) {
                const auto now = std::chrono::system_clock::now().time_since_epoch();
                std::fprintf(stderr, "first present at %.6f\n", std::chrono::duration<double>(now).count());
            }
        }
        drawn = true;
        SDL_Delay(16);
    }
    if (picture) SDL_DestroyTexture(picture);
    if (canvas) SDL_DestroyTexture(canvas);
    SDL_DestroyRenderer(renderer);
    SDL_DestroyWindow(window);
    SDL_Quit();
    return 0;
}
