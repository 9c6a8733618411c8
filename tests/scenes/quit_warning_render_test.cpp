// The quit warning as the player sees it: the back key on the play scene, drawn by the real SDL
// front end under the offscreen driver and kept as a PNG in the build's screenshots folder.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <random>

#include "platform/engine/engine_host.h"
#include "platform/engine/input_event.h"
#include "platform/engine/object.h"
#include "platform/headless/headless_audio.h"
#include "platform/outside/outside_services.h"
#include "platform/sdl/sdl_device.h"
#include "platform/sdl/sdl_render_backend.h"
#include "platform/store/key_value_store.h"
#include "scenes/game_setup.h"
#include "scenes/scene_kit.h"
#include "services/alert_panel.h"
#include "support/sdl_game_window.h"

namespace {

class QuitWarningRender : public ::testing::Test, protected hexfill::test::SdlGameWindow {
  protected:
    void SetUp() override { OpenWindow("hexfill-quit"); }

    void TearDown() override { CloseWindow(); }

    void PressBack() {
        host->PostKey({engine::KEY_BACK, true});
        Frames(1);
        host->PostKey({engine::KEY_BACK, false});
        Frames(20);
    }
    engine::RgbaImage Capture(const std::string& name) {
        host->DrawFrame(std::nullopt, false);
        engine::RgbaImage img;
        EXPECT_TRUE(render->ReadPixels(img));
        std::filesystem::create_directories(HEXFILL_SCREENSHOT_DIR);
        SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(img.pixels.data(), img.width, img.height, 32,
                                                            img.width * 4, SDL_PIXELFORMAT_RGBA32);
        IMG_SavePNG(s, (std::filesystem::path(HEXFILL_SCREENSHOT_DIR) / name).c_str());
        SDL_FreeSurface(s);
        return img;
    }
    static engine::Color PixelAt(const engine::RgbaImage& img, int x, int yFromTop) {
        const uint8_t* p = &img.pixels[size_t(yFromTop * img.width + x) * 4];
        return {p[0] / 255.f, p[1] / 255.f, p[2] / 255.f, p[3] / 255.f};
    }
    static float Luma(engine::Color c) { return 0.2126f * c.r + 0.7152f * c.g + 0.0722f * c.b; }
};

TEST_F(QuitWarningRender, TheBackKeyOnThePlaySceneDimsTheGameBehindTheQuitWarning) {
    hexfill::scenes::GameOptions options;
    hexfill::scenes::PrepareGame(options);
    hexfill::scenes::StartGame(*host, options);
    Frames(3);
    const engine::RgbaImage before = Capture("play_before_quit_warning.png");

    PressBack();
    ASSERT_TRUE(hexfill::AlertPanel::isShowing());
    const engine::RgbaImage shown = Capture("quit_warning.png");
    // Beside the box the game shows through, darker; the box is the panel colour.
    const int w = shown.width, h = shown.height;
    EXPECT_LT(Luma(PixelAt(shown, 6, 6)), Luma(PixelAt(before, 6, 6)) * 0.6f);
    const engine::Color box = PixelAt(shown, w / 2, h / 2 - 30);
    EXPECT_NEAR(box.r, hexfill::scenes::palette::PANEL.r, 6 / 255.f);
    EXPECT_NEAR(box.b, hexfill::scenes::palette::PANEL.b, 6 / 255.f);

    // Escape again answers No: the warning goes and the game runs on.
    Frames(15);
    PressBack();
    EXPECT_FALSE(hexfill::AlertPanel::isShowing());
    EXPECT_FALSE(host->QuitRequested());
}

}  // namespace
