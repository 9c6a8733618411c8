// The quit warning as the player sees it: the back key on the play scene, drawn by the real SDL
// front end under the offscreen driver and kept as a PNG in the build's screenshots folder.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <random>

#include "platform/engine/input/input_event.h"
#include "platform/engine/objects/engine_host.h"
#include "platform/engine/objects/object.h"
#include "platform/headless/headless_audio.h"
#include "platform/outside/outside_services.h"
#include "platform/sdl/sdl_device.h"
#include "platform/sdl/sdl_render_backend.h"
#include "platform/store/key_value_store.h"
#include "scenes/game_setup.h"
#include "scenes/scene_kit.h"
#include "services/alert_panel.h"
#include "support/pixels.h"
#include "support/sdl_game_window.h"

namespace {

using hexfill::test::ColourNear;
using hexfill::test::Luma;
using hexfill::test::PixelAt;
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
    EXPECT_TRUE(ColourNear(PixelAt(shown, w / 2, h / 2 - 30), hexfill::scenes::palette::PANEL));

    // Escape again answers No: the warning goes and the game runs on.
    Frames(15);
    PressBack();
    EXPECT_FALSE(hexfill::AlertPanel::isShowing());
    EXPECT_FALSE(host->QuitRequested());
}

}  // namespace
