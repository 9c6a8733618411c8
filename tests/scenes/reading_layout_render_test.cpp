// Every screen and dialog in every language at every text size, drawn by the real SDL front end under
// the offscreen driver at the window's default size and at a tall phone's shape: the layout check
// holds (nothing a player reads runs out of its box or over another label, and the controls lie on
// the screen apart), and the pictures are kept in the build's screenshots folder under the
// language's code and the size (play_ar_150_tall.png).
#include <SDL.h>
#include <gtest/gtest.h>

#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <tuple>
#include <vector>

#include "framework/c_utils.h"
#include "framework/game_state.h"
#include "framework/level_controller.h"
#include "framework/reading_settings.h"
#include "platform/engine/drawing/camera.h"
#include "platform/engine/drawing/text.h"
#include "platform/engine/input/input_event.h"
#include "platform/engine/objects/scene.h"
#include "platform/i18n/localization.h"
#include "platform/store/key_value_store.h"
#include "play/complete_dialog.h"
#include "play/gift_dialog.h"
#include "play/main_controller.h"
#include "puzzle/piece.h"
#include "puzzle/tile.h"
#include "puzzle/tile_region.h"
#include "rules/layout_strings.h"
#include "scenes/dialog_templates.h"
#include "scenes/game_setup.h"
#include "scenes/scene_table.h"
#include "screens/dialog_controller.h"
#include "screens/quit_game.h"
#include "screens/world_controller.h"
#include "screens/world_row_controller.h"
#include "services/alert_panel.h"
#include "services/rate_us_manager.h"
#include "support/layout_check.h"
#include "support/sdl_game_window.h"

namespace {

using engine::Object;
using engine::Vec2;
using engine::Vec3;
using hexfill::MainController;
using hexfill::Piece;
namespace scenes = hexfill::scenes;

struct Reading {
    const char* language;
    int textSize;  // percent
    int width, height;
};

std::string NameOf(const Reading& r) {
    return std::string(r.language) + "_" + std::to_string(r.textSize) + (r.height == 1000 ? "_tall" : "");
}

class ReadingLayout : public ::testing::TestWithParam<Reading>, protected hexfill::test::SdlGameWindow {
  protected:
    void SetUp() override {
        OpenWindow("hexfill-reading", GetParam().width, GetParam().height);
        // A player four levels into the first world, with the reading settings of the case.
        nlohmann::json worlds = nlohmann::json::array();
        for (int id = 0; id < 4; ++id)
            worlds.push_back({{"worldId", id}, {"numberOfLevelCleared", id ? 1 : 4}});
        const nlohmann::json record{{"selectedWorldId", 0},
                                    {"selectedLevelIndex", 4},
                                    {"worldDatas", worlds},
                                    {"numberOfHint", 3},
                                    {"numberOfGameForRewardBox", 2}};
        scenes::PrepareGame({});
        scenes::OpenPlayerServices(*device);
        engine::KeyValueStore::Current().SetString("Data", record.dump());
        hexfill::ReadingSettings::SetChosenLanguage(GetParam().language);
        hexfill::ReadingSettings::SetTextSizePercent(GetParam().textSize);
        scenes::StartGame(*host, {});
        Frames(3);
        ASSERT_EQ(engine::Localization::Instance().CurrentLanguage(), GetParam().language);
    }
    void TearDown() override { CloseWindow(); }

    // Frames run without drawing them: only the frames the check reads are drawn, which keeps the
    // thirty cases quick.
    void Frames(int n) {
        for (int i = 0; i < n; ++i) {
            audio.Advance(1.0 / 60);
            host->Frame(1.f / 60, false);
        }
    }

    static Object* Root(const std::string& name) {
        for (const auto& root : engine::SceneManager::GetActiveScene().roots())
            if (root->name == name) return root.get();
        return nullptr;
    }
    static Vec2 Screen(Vec3 world) { return engine::Camera::main()->WorldToScreenPoint(world); }
    // Whether the object's centre is on the side of the screen a reader ends a line on: the right,
    // or the left for a language read from the right.
    bool AtTheEnd(const std::string& path) const { return AtTheEnd(hexfill::test::FindInScene(path), path); }
    bool AtTheEnd(const Object* o, const std::string& what) const {
        EXPECT_NE(o, nullptr) << what;
        if (!o) return false;
        const engine::Rect r = hexfill::test::ScreenRect(o);
        const bool right = r.x + r.width / 2 > float(GetParam().width) / 2;
        return engine::Localization::IsRightToLeftLanguage(GetParam().language) ? !right : right;
    }

    // The frame kept under the screen's name, and its labels checked over `layer`.
    void Check(const std::string& screen, const Object* layer) {
        ASSERT_NE(layer, nullptr) << screen;
        SCOPED_TRACE(screen);
        Capture(screen + "_" + NameOf(GetParam()) + ".png");
        hexfill::test::ExpectTextsFitApart(render->Text(), sdlRenderer, layer);
    }
    void PressBack() {
        host->PostKey({engine::KEY_BACK, true});
        Frames(1);
        host->PostKey({engine::KEY_BACK, false});
        Frames(20);
    }
    void Open(int scene) {
        hexfill::CUtils::LoadScene(scene, false);
        Frames(2);
        ASSERT_EQ(engine::SceneManager::GetActiveScene().buildIndex(), scene);
    }

    // Every piece the solution needs, dragged onto its cells with the pointer.
    void Solve() {
        MainController& controller = *MainController::Live();
        hexfill::TileRegion& board = *controller.tileRegion.get();
        const std::vector<hexfill::PieceEntry> solution = hexfill::ParsePieces(controller.gameLevel.pieces);
        for (const engine::Handle<Piece>& h : std::vector<engine::Handle<Piece>>(board.pieces)) {
            Piece& p = *h.get();
            if (solution.at(size_t(p.id)).isRedundant) continue;
            host->PostPointer({engine::PointerPhase::Down, Screen(p.tileCenter()->object()->position())});
            Frames(6);
            const Vec3 home = board.SlotAt(solution[size_t(p.id)].cells.front())->object()->position();
            const Vec2 from = Screen(p.beginTouchPosition),
                       to = Screen(home - p.beginPosition - p.upDelta + p.beginTouchPosition);
            for (int i = 1; i <= 8; ++i) {
                const float t = float(i) / 8;
                host->PostPointer({engine::PointerPhase::Move,
                                   {engine::Lerp(from.x, to.x, t), engine::Lerp(from.y, to.y, t)}});
                Frames(1);
            }
            host->PostPointer({engine::PointerPhase::Up, to});
            Frames(40);
        }
    }
};

TEST_P(ReadingLayout, EveryScreenFitsItsLabelsAndKeepsThemApart) {
    // The play screen, its dialogs and the two alert panels over it.
    Frames(30);
    Check("play", Root("Canvas"));
    hexfill::test::ExpectLaidOutApart(sdlRenderer, {"title", "worldsButton", scenes::PAUSE_BUTTON});
    EXPECT_TRUE(AtTheEnd(scenes::PAUSE_BUTTON));
    EXPECT_FALSE(AtTheEnd("worldsButton"));

    hexfill::DialogController& dialogs = *hexfill::DialogController::Live();
    dialogs.ShowDialog(int(hexfill::DialogType::Pause));
    Frames(30);
    Check("pause", dialogs.current.get()->object());
    dialogs.CloseCurrentDialog();
    Frames(20);
    hexfill::QuitGame::Live()->ShowConfirmDialog();
    Frames(30);
    Check("quit_dialog", dialogs.current.get()->object());
    EXPECT_TRUE(
        AtTheEnd(dialogs.current.get()->object()->FindChild(std::string("panel/") + scenes::YES_BUTTON),
                 "the quit dialog's yes"));
    dialogs.CloseCurrentDialog();
    Frames(20);

    // The gift box, closed and opened.
    dialogs.ShowDialog(int(hexfill::DialogType::LevelGift));
    Frames(30);
    auto* gift = static_cast<hexfill::GiftDialog*>(dialogs.current.get());
    ASSERT_NE(gift, nullptr);
    Check("gift", gift->object());
    gift->OnOkDialog();
    Frames(150);
    Check("gift_open", gift->object());
    dialogs.CloseCurrentDialog();
    Frames(20);

    PressBack();
    ASSERT_TRUE(hexfill::AlertPanel::isShowing());
    Check("quit_warning", hexfill::AlertPanel::Live()->object());
    PressBack();
    hexfill::RateUsManager::Instance()->PromptPopup();
    Frames(20);
    Check("rate_prompt", hexfill::AlertPanel::Live()->object());
    EXPECT_FALSE(
        AtTheEnd(hexfill::AlertPanel::Live()->_buttonOk.get()->object(), "rate now, the first answer"));
    PressBack();

    // The completion dialog once its buttons came.
    Solve();
    hexfill::CompleteDialog& complete = *MainController::Live()->completeDialog.get();
    for (int i = 0;
         i < 12 * 60 && !(complete.buttonContainer.get() && complete.buttonContainer->activeInHierarchy());
         ++i)
        Frames(1);
    Frames(24);
    Check("complete", complete.object());

    // The world list, a world's level pages and a chosen level.
    Open(scenes::WORLD_SCENE);
    Frames(180);
    auto* list = engine::SceneManager::FindObjectOfType<hexfill::WorldController>();
    ASSERT_NE(list, nullptr);
    Check("world_list", Root("Canvas"));
    std::vector<std::string> parts = {"backButton", "title", "totals"};
    for (size_t i = 0; i < list->rows.size(); ++i) {
        Object* row = list->rows[i]->object();
        row->name = "worldRow" + std::to_string(i);
        parts.push_back("worldList/rows/" + row->name);
    }
    hexfill::test::ExpectLaidOutApart(sdlRenderer, parts);
    // The back button at the start; each row's badge at the start and its chevron at the end,
    // pointing onwards.
    EXPECT_FALSE(AtTheEnd("backButton"));
    EXPECT_FALSE(AtTheEnd("worldList/rows/worldRow0/badge"));
    EXPECT_TRUE(AtTheEnd("worldList/rows/worldRow0/chevron"));
    EXPECT_EQ(
        hexfill::test::FindInScene("worldList/rows/worldRow0/chevron")->GetComponent<engine::Text>()->text,
        engine::Localization::IsRightToLeftLanguage(GetParam().language) ? "\u2039" : "\u203a");

    hexfill::GameState::chosenWorld = 2;
    hexfill::LevelController::SetUnlockLevel(2, 8);
    Open(scenes::SELECT_LEVEL_SCENE);
    Frames(30);
    Check("level_select", Root("Canvas"));
    hexfill::test::ExpectLaidOutApart(
        sdlRenderer, {"backButton", "title", "worldName", "worldTabs/world1", "pageCaption", "pageIndicators",
                      "previousPage", "nextPage"});
    hexfill::GameState::chosenLevel = 8;
    Open(scenes::LEVEL_SCENE);
    Frames(30);
    Check("level_chosen", Root("Canvas"));
    hexfill::test::ExpectLaidOutApart(sdlRenderer, {"backButton", "title", "chosen/panel"});
}

std::vector<Reading> EveryReading() {
    std::vector<Reading> out;
    for (const auto& language : hexfill::ReadingSettings::Languages())
        for (int size : hexfill::ReadingSettings::TEXT_SIZES)
            for (auto [w, h] : {std::pair{540, 960}, std::pair{450, 1000}})
                out.push_back({language.code.data(), size, w, h});
    return out;
}

INSTANTIATE_TEST_SUITE_P(Languages, ReadingLayout, ::testing::ValuesIn(EveryReading()),
                         [](const auto& p) { return NameOf(p.param); });

}  // namespace
