// Level play drawn by the real SDL front end under the offscreen driver, from a saved record: the
// first level with the tutorial hand, the completion dialog with its gauge and with the opened box,
// and the gift box. Each frame is checked where it matters and kept as a PNG in the build's
// screenshots folder (docs/screenshots holds the ones shown in the README).
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <random>

#include "framework/data_manager.h"
#include "framework/screen_fader.h"
#include "platform/engine/drawing/camera.h"
#include "platform/engine/drawing/image.h"
#include "platform/engine/drawing/text.h"
#include "platform/engine/objects/engine_host.h"
#include "platform/engine/objects/object.h"
#include "platform/headless/headless_audio.h"
#include "platform/sdl/sdl_device.h"
#include "platform/sdl/sdl_render_backend.h"
#include "platform/store/key_value_store.h"
#include "play/complete_dialog.h"
#include "play/gift_dialog.h"
#include "play/main_controller.h"
#include "puzzle/piece.h"
#include "puzzle/tile.h"
#include "puzzle/tile_region.h"
#include "rules/layout_strings.h"
#include "scenes/game_setup.h"
#include "scenes/play_dialogs.h"
#include "scenes/scene_kit.h"
#include "screens/dialog_controller.h"
#include "support/pixels.h"
#include "support/sdl_game_window.h"

namespace {

using engine::Vec2;
using engine::Vec3;
using hexfill::MainController;
using hexfill::Piece;
using hexfill::test::ColourNear;
using hexfill::test::PixelAt;

class PlayRender : public ::testing::Test, protected hexfill::test::SdlGameWindow {
  protected:
    // Start writes its record through KeyValueStore::Current, so a store kept in dataDir has to be
    // made current first.
    void SetUp() override {
        OpenWindow("hexfill-play-render");
        engine::KeyValueStore::SetCurrent(
            engine::KeyValueStore::Open((dataDir / engine::STORE_FILE_NAME).string()));
    }

    void TearDown() override { CloseWindow(); }

    // The game on a saved record: world 0 at `level`, that many levels cleared.
    void Start(int level, int hints, int box) {
        nlohmann::json worlds = nlohmann::json::array();
        for (int id = 0; id < 4; ++id)
            worlds.push_back({{"worldId", id}, {"numberOfLevelCleared", id ? 0 : level}});
        const nlohmann::json record{{"selectedWorldId", 0},
                                    {"selectedLevelIndex", level},
                                    {"worldDatas", worlds},
                                    {"numberOfHint", hints},
                                    {"numberOfGameForRewardBox", box}};
        engine::KeyValueStore::Current().SetString("Data", record.dump());
        hexfill::scenes::PrepareGame({});
        hexfill::scenes::StartGame(*host, {});
        Frames(3);
        ASSERT_NE(MainController::Live(), nullptr);
    }
    void Seconds(float s) { Frames(int(std::lround(s * 60))); }
    static Vec2 Screen(Vec3 world) { return engine::Camera::main()->WorldToScreenPoint(world); }

    static MainController& controller() { return *MainController::Live(); }
    static hexfill::TileRegion& board() { return *controller().tileRegion.get(); }
    static hexfill::CompleteDialog& complete() { return *controller().completeDialog.get(); }

    // Every piece the solution needs, dragged onto its cells with the pointer.
    void Solve() {
        // The entries are looked up by piece id, not by the piece's place in board().pieces.
        const std::vector<hexfill::PieceEntry> solution = hexfill::ParsePieces(controller().gameLevel.pieces);
        // Loops over a copy of the handles, because frames run inside the loop and a change to
        // board().pieces would invalidate its iterators.
        for (const engine::Handle<Piece>& h : std::vector<engine::Handle<Piece>>(board().pieces)) {
            Piece& p = *h.get();
            // A redundant piece has no home on the board and stays in the tray. The checked at()
            // also covers the plain indexing with the same id below.
            if (solution.at(size_t(p.id)).isRedundant) continue;
            // The press gets six frames to take effect before the piece's begin positions and
            // upDelta are read.
            host->PostPointer({engine::PointerPhase::Down, Screen(p.tileCenter()->object()->position())});
            Frames(6);
            const Vec3 home = board().SlotAt(solution[size_t(p.id)].cells.front())->object()->position();
            // Solves home = beginPosition + upDelta + (pointer - beginTouchPosition) for the
            // pointer. With y values of 3 for home, -4, 1 and -4.2, the pointer must go to 3 + 4 -
            // 1 - 4.2 = 1.8.
            const Vec3 target = home - p.beginPosition - p.upDelta + p.beginTouchPosition;
            const Vec2 from = Screen(p.beginTouchPosition), to = Screen(target);
            // Eight moves, one frame each, at t = 1/8 up to 1, so the drag passes over the board
            // and its last move is at the target.
            for (int i = 1; i <= 8; ++i) {
                const float t = float(i) / 8;
                host->PostPointer({engine::PointerPhase::Move,
                                   {engine::Lerp(from.x, to.x, t), engine::Lerp(from.y, to.y, t)}});
                Frames(1);
            }
            host->PostPointer({engine::PointerPhase::Up, to});
            // The piece needs time to land before its status is checked.
            Frames(40);
            ASSERT_EQ(p.status, Piece::Status::OnBoard);
        }
    }
    // Tests the condition before each frame and once more after the last, so one that already
    // holds costs no frames. A limit of 12 seconds is 720 frames.
    bool WaitFor(const std::function<bool()>& condition, float seconds) {
        for (int i = 0; i < int(seconds * 60); ++i) {
            if (condition()) return true;
            Frames(1);
        }
        return condition();
    }
    // An empty handle counts as not shown, and so does an object with an inactive ancestor.
    static bool Shown(const engine::Handle<engine::Object>& o) {
        return o.get() && o.get()->activeInHierarchy();
    }

    static Vec2 ScreenOf(const engine::Object* o) { return Screen(o->position()); }
};

TEST_F(PlayRender, TheFirstLevelShowsTheHandOverTheTray) {
    Start(0, 0, 0);
    Seconds(3.5f + 0.5f + 0.7f);  // the wait, the fade in, a third of the way up
    engine::Image* hand = controller().handTutorial.get();
    ASSERT_TRUE(hand->object()->activeInHierarchy());
    const engine::RgbaImage img = Capture("level_start_hand.png");
    // The glove is white where its palm is, a little below the fingertip.
    EXPECT_TRUE(ColourNear(PixelAt(img, Screen(hand->object()->position() + Vec3{0, -1.2f, 0})),
                           engine::Color::White()));
}

TEST_F(PlayRender, TheCompletionDialogShowsTheGaugeAndTheOpenedBox) {
    struct Case {
        int box;
        const char* file;
        const char* progress;
    };
    for (const Case& c : {Case{2, "complete_gauge.png", "75%"}, Case{3, "complete_box_open.png", "100%"}}) {
        SCOPED_TRACE(c.file);
        if (c.box == 3) {
            TearDown();
            SetUp();
        }
        Start(4, 3, c.box);
        Solve();
        ASSERT_TRUE(WaitFor([] { return Shown(complete().buttonContainer); }, 12));
        Seconds(0.4f);
        const engine::RgbaImage img = Capture(c.file);
        EXPECT_EQ(complete().txtBoxProgress->text, c.progress);
        // The next button wears the accent colour.
        const engine::Object* next = complete().buttonContainer->FindChild(hexfill::scenes::NEXT_BUTTON);
        EXPECT_TRUE(
            ColourNear(PixelAt(img, ScreenOf(next) + Vec2{-60, 0}), hexfill::scenes::palette::ACCENT));
        if (c.box == 3) {
            EXPECT_TRUE(Shown(complete().rewardContainer));
            EXPECT_FALSE(Shown(complete().boxContainer));
        } else {
            // Three of the gauge's four cells are full, the last one still empty.
            ASSERT_EQ(complete().gaugeCells.size(), 4u);
            EXPECT_TRUE(ColourNear(PixelAt(img, ScreenOf(complete().gaugeCells[2].get())),
                                   hexfill::scenes::palette::ACCENT));
            EXPECT_FLOAT_EQ(complete().gaugeCells[3]->localScale().x, 0);
        }
    }
}

TEST_F(PlayRender, AGiftLevelOpensTheGiftBox) {
    Start(3, 0, 3);
    Seconds(0.5f + 0.5f);
    auto* dialogs = hexfill::DialogController::Live();
    ASSERT_TRUE(dialogs->IsDialogShowing(hexfill::DialogType::LevelGift));
    const engine::RgbaImage img = Capture("gift_box.png");
    auto* gift = static_cast<hexfill::GiftDialog*>(dialogs->current.get());
    const engine::Object* box = gift->boxAnimator->object();
    // The box's wrapping, coral, a little left of its ribbon.
    EXPECT_TRUE(ColourNear(PixelAt(img, ScreenOf(box) + Vec2{-40, -30}), engine::Color::Rgb(0xff5d7a)));
}

}  // namespace
