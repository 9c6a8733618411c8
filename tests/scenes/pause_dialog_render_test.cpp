// The pause dialog drawn by the real SDL front end under the offscreen driver: opened with the pause
// button over a level in play, checked pixel by pixel, kept as a PNG in the build's screenshots
// folder, and closed again with the back key.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <string>

#include "framework/reading_settings.h"
#include "platform/engine/drawing/camera.h"
#include "platform/engine/drawing/canvas.h"
#include "platform/engine/drawing/image.h"
#include "platform/engine/drawing/text.h"
#include "platform/engine/files/resources.h"
#include "platform/engine/input/input_event.h"
#include "platform/engine/objects/engine_host.h"
#include "platform/engine/objects/object.h"
#include "platform/engine/objects/scene.h"
#include "platform/headless/headless_audio.h"
#include "platform/i18n/localization.h"
#include "platform/sdl/sdl_device.h"
#include "platform/sdl/sdl_render_backend.h"
#include "platform/store/key_value_store.h"
#include "puzzle/piece.h"
#include "puzzle/tile.h"
#include "puzzle/tile_region.h"
#include "scenes/dialog_templates.h"
#include "scenes/game_setup.h"
#include "scenes/scene_kit.h"
#include "screens/dialog_controller.h"
#include "screens/quit_game.h"
#include "support/pixels.h"
#include "support/sdl_game_window.h"

namespace {

using engine::Vec2;
using engine::Vec3;
using hexfill::test::ColourNear;
using hexfill::test::PixelAt;
namespace palette = hexfill::scenes::palette;

class PauseDialogRender : public ::testing::Test, protected hexfill::test::SdlGameWindow {
  protected:
    void SetUp() override { OpenWindow("hexfill-pause"); }

    void TearDown() override { CloseWindow(); }

    static engine::Object* Named(const std::string& name) {
        for (engine::Graphic* g : engine::SceneManager::FindObjectsOfType<engine::Graphic>())
            if (g->object()->name == name) return g->object();
        return nullptr;
    }
    // Where an object's origin is on the screen, through its own canvas.
    static Vec2 ScreenOf(const engine::Object* o) {
        return o->GetComponentInParent<engine::Canvas>()->WorldToScreen(o->position());
    }
    static Vec2 ScreenOfWorld(Vec3 world) { return engine::Camera::main()->WorldToScreenPoint(world); }
    void Tap(Vec2 at) {
        host->PostPointer({engine::PointerPhase::Down, at});
        Frames(1);
        host->PostPointer({engine::PointerPhase::Up, at});
        Frames(1);
    }

    // Drags a piece from the tray onto its own place on the board.
    void PlaceOnBoard(hexfill::Piece& p) {
        const Vec2 from = ScreenOfWorld(p.tileCenter()->object()->position());
        host->PostPointer({engine::PointerPhase::Down, from});
        Frames(6);
        hexfill::TileRegion& board = *hexfill::TileRegion::Live();
        const Vec3 target =
            board.SlotAt(p.center)->object()->position() - p.beginPosition - p.upDelta + p.beginTouchPosition;
        const Vec2 to = ScreenOfWorld(target);
        for (int i = 1; i <= 8; ++i) {
            const float t = float(i) / 8;
            host->PostPointer(
                {engine::PointerPhase::Move, {engine::Lerp(from.x, to.x, t), engine::Lerp(from.y, to.y, t)}});
            Frames(1);
        }
        host->PostPointer({engine::PointerPhase::Up, to});
        Frames(40);
    }
};

engine::Color Dimmed(engine::Color c, float alpha) {
    return {c.r * (1 - alpha), c.g * (1 - alpha), c.b * (1 - alpha), 1};
}

}  // namespace

// A level of the test's own, so that the shipped pack can change: 40 cells, a stone, ten pieces.
constexpr const char* LEVEL =
    R"({"positions": "0,2|0,3|0,4|0,5|1,0|1,1|1,2|1,3|1,4|1,5|2,0|2,1|2,2|2,3|2,4|2,5|2,6|3,0|3,1|3,2|3,3,s|3,4|3,5|3,6|4,0|4,1|4,2|4,3|4,4|4,5|4,6|5,0|5,1|5,2|5,3|5,4|5,5|6,2|6,3|6,4|6,5|",)"
    R"("pieces": "1,5-2,4-2,5-2,6-3,4-3,6-0,2|0,2-1,0-1,1-1,2-2,2-3,1-0,6|0,3-0,4-0,5-1,4-4,0|2,0-2,1-3,0-4,0-5,0-5,3|)"
    R"(5,3-6,3-6,4-6,6|1,3-2,3-3,2-4,3-4,4-7,1|5,4-5,5-6,5-9,5|7,2-7,3-8,4-9,4-11,3-r|4,1-4,2-5,1-5,2-6,2-12,0|)"
    R"(3,5-4,5-4,6-13,3|"})";

TEST_F(PauseDialogRender, ThePauseDialogDimsTheBoardAndTheBackKeyClosesIt) {
    const std::filesystem::path file = dataDir / "level.json";
    std::ofstream(file, std::ios::binary) << LEVEL;
    hexfill::scenes::GameOptions options;
    options.levelFile = file.string();
    hexfill::scenes::PrepareGame(options);
    hexfill::scenes::StartGame(*host, options);
    Frames(3);
    // A level in play: two pieces already on the board.
    hexfill::TileRegion& board = *hexfill::TileRegion::Live();
    PlaceOnBoard(*board.pieces.at(0).get());
    PlaceOnBoard(*board.pieces.at(2).get());

    const Vec2 corner{3, 3};
    EXPECT_TRUE(ColourNear(PixelAt(Capture("pause_before.png"), corner), palette::BACKGROUND));

    engine::Object* pause = Named(hexfill::scenes::PAUSE_BUTTON);
    ASSERT_NE(pause, nullptr);
    Tap(ScreenOf(pause));
    Frames(30);  // the dialog has popped in
    ASSERT_TRUE(hexfill::DialogController::Live()->IsDialogShowing(hexfill::DialogType::Pause));
    const engine::RgbaImage shown = Capture("pause_dialog.png");
    // The scene is dimmed; the panel, its replay button and its switches show in their colours.
    EXPECT_TRUE(ColourNear(PixelAt(shown, corner), Dimmed(palette::BACKGROUND, 0.62f)));
    engine::Object* replay = Named(hexfill::scenes::REPLAY_BUTTON);
    ASSERT_NE(replay, nullptr);
    EXPECT_TRUE(ColourNear(PixelAt(shown, ScreenOf(replay) + Vec2{-150, 0}), palette::ACCENT));
    engine::Object* close = Named(hexfill::scenes::CLOSE_BUTTON);
    EXPECT_TRUE(ColourNear(PixelAt(shown, ScreenOf(close) + Vec2{-150, 0}), palette::PANEL_EDGE));
    // The sound switch is on: its track is lit at the left end, where the knob is not.
    engine::Object* sound = Named(hexfill::scenes::SOUND_TOGGLE);
    ASSERT_NE(sound, nullptr);
    EXPECT_TRUE(ColourNear(PixelAt(shown, ScreenOf(sound) + Vec2{-25, 0}), engine::Color::Rgb(0x3ec9b6)));

    host->PostKey({engine::KEY_BACK, true});
    Frames(1);
    host->PostKey({engine::KEY_BACK, false});
    Frames(3);
    EXPECT_FALSE(hexfill::DialogController::Live()->IsDialogShowing());
    EXPECT_TRUE(ColourNear(PixelAt(Capture("pause_closed.png"), corner), palette::BACKGROUND));

    // The quit question wears the same look, with its two answers side by side.
    hexfill::QuitGame::Live()->ShowConfirmDialog();
    Frames(30);
    const engine::RgbaImage quit = Capture("quit_dialog.png");
    EXPECT_TRUE(ColourNear(PixelAt(quit, ScreenOf(Named(hexfill::scenes::YES_BUTTON)) + Vec2{-60, 0}),
                           palette::ACCENT));
    EXPECT_TRUE(ColourNear(PixelAt(quit, ScreenOf(Named(hexfill::scenes::NO_BUTTON)) + Vec2{-60, 0}),
                           palette::PANEL_EDGE));
}

namespace {

// The pause dialog's language and text size rows, tapped as a player taps them: each tap stores the
// next choice and the screen comes back in it.
class ReadingRows : public PauseDialogRender {
  protected:
    void TapRow(const char* row) {
        engine::Object* pause = Named(hexfill::scenes::PAUSE_BUTTON);
        ASSERT_NE(pause, nullptr);
        Tap(ScreenOf(pause));
        Frames(30);
        engine::Object* choice = Named(row);
        ASSERT_NE(choice, nullptr) << row;
        Tap(ScreenOf(choice));
        Frames(10);
    }
    // How large the worlds button's label was drawn, in pixels.
    int WorldsLabelSize() {
        host->DrawFrame(std::nullopt, false);
        const std::string worlds = engine::Localization::Instance().Translate("UI/Worlds");
        for (const auto& p : render->Text().Placements())
            if (p.text == worlds) return p.drawnSize;
        ADD_FAILURE() << "the worlds button's label was not drawn";
        return 0;
    }
};

TEST_F(ReadingRows, TheLanguageAndTextSizeRowsStoreTheNextChoiceAndRebuildTheScreen) {
    hexfill::scenes::PrepareGame({});
    hexfill::scenes::OpenPlayerServices(*device);
    hexfill::ReadingSettings::SetChosenLanguage("es");
    hexfill::scenes::StartGame(*host, {});
    Frames(3);
    const float width = float(render->OutputSize().x);
    ASSERT_EQ(engine::Localization::Instance().CurrentLanguage(), "es");
    EXPECT_GT(ScreenOf(Named(hexfill::scenes::PAUSE_BUTTON)).x, width / 2);
    const int before = WorldsLabelSize();

    TapRow(hexfill::scenes::LANGUAGE_CHOICE);
    EXPECT_EQ(hexfill::ReadingSettings::ChosenLanguage(), "ar");
    EXPECT_EQ(engine::Localization::Instance().CurrentLanguage(), "ar");
    EXPECT_FALSE(hexfill::DialogController::Live()->IsDialogShowing());
    // The screen reads from the right: the pause button at the left, the worlds button at the right.
    EXPECT_LT(ScreenOf(Named(hexfill::scenes::PAUSE_BUTTON)).x, width / 2);
    EXPECT_GT(ScreenOf(Named("worldsButton")).x, width / 2);
    Capture("pause_language_ar.png");

    TapRow(hexfill::scenes::TEXT_SIZE_CHOICE);
    EXPECT_EQ(hexfill::ReadingSettings::TextSizePercent(), 125);
    EXPECT_FLOAT_EQ(engine::Text::SizeScale(), 1.25f);
    EXPECT_GT(WorldsLabelSize(), 0);

    // Round to English, where the label is bigger than at 100% in Spanish's words.
    TapRow(hexfill::scenes::LANGUAGE_CHOICE);
    EXPECT_EQ(engine::Localization::Instance().CurrentLanguage(), "en");
    EXPECT_GT(ScreenOf(Named(hexfill::scenes::PAUSE_BUTTON)).x, width / 2);
    EXPECT_GT(WorldsLabelSize(), before);
}

}  // namespace
