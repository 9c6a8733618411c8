#pragma once
// A hidden window of the real SDL front end with an engine host on it and a data folder of its own,
// for tests that draw the game's scenes under the offscreen driver and read the pixels back. A test
// target that uses it names the folder its pictures are kept in, HEXFILL_SCREENSHOT_DIR.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <random>
#include <string>

#include "platform/engine/objects/engine_host.h"
#include "platform/headless/headless_audio.h"
#include "platform/outside/outside_services.h"
#include "platform/sdl/sdl_device.h"
#include "platform/sdl/sdl_render_backend.h"
#include "platform/store/key_value_store.h"
#include "support/png_file.h"

namespace hexfill::test {

class SdlGameWindow {
  protected:
    SDL_Window* window = nullptr;
    SDL_Renderer* sdlRenderer = nullptr;
    std::unique_ptr<engine::SdlRenderBackend> render;
    std::unique_ptr<engine::SdlDevice> device;
    engine::HeadlessAudio audio;
    std::unique_ptr<engine::EngineHost> host;
    std::filesystem::path dataDir;

    // A fresh data folder named after `folder`, the window at this size, the host on it.
    void OpenWindow(const std::string& folder, int width = 540, int height = 960) {
        dataDir =
            std::filesystem::temp_directory_path() / (folder + "-" + std::to_string(std::random_device{}()));
        std::filesystem::create_directories(dataDir);
        setenv("HEXFILL_DATA_DIR", dataDir.c_str(), 1);
        ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError();
        window = SDL_CreateWindow("hexfill test", 0, 0, width, height, SDL_WINDOW_HIDDEN);
        ASSERT_NE(window, nullptr) << SDL_GetError();
        sdlRenderer = SDL_CreateRenderer(window, -1, 0);
        ASSERT_NE(sdlRenderer, nullptr) << SDL_GetError();
        render = std::make_unique<engine::SdlRenderBackend>(sdlRenderer);
        device = std::make_unique<engine::SdlDevice>(window, sdlRenderer);
        host = std::make_unique<engine::EngineHost>(render.get(), &audio, device.get());
    }

    // Everything OpenWindow made, and what the game opened on the way, in the reverse order.
    void CloseWindow() {
        engine::OutsideServices::ResetCurrent();
        host.reset();
        engine::KeyValueStore::ResetCurrent();
        render.reset();
        device.reset();
        if (sdlRenderer) SDL_DestroyRenderer(sdlRenderer);
        if (window) SDL_DestroyWindow(window);
        SDL_Quit();
        unsetenv("HEXFILL_DATA_DIR");
        std::filesystem::remove_all(dataDir);
    }

    // Whole frames at 1/60 s, drawn.
    void Frames(int n) {
        for (int i = 0; i < n; ++i) {
            audio.Advance(1.0 / 60);
            host->Frame(1.f / 60, true);
        }
    }

    // The last frame drawn again and read back, and kept as `file` in the screenshots folder for a
    // person to look at.
    engine::RgbaImage Capture(const std::string& file) {
        host->DrawFrame(std::nullopt, false);
        engine::RgbaImage image;
        if (!render->ReadPixels(image)) {
            ADD_FAILURE() << "the frame for " << file << " could not be read back";
            return image;
        }
        std::filesystem::create_directories(HEXFILL_SCREENSHOT_DIR);
        WritePng(image, (std::filesystem::path(HEXFILL_SCREENSHOT_DIR) / file).string());
        return image;
    }
};

}  // namespace hexfill::test
