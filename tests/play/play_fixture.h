#pragma once
// The play scene started headless the way the game starts it, on a real store file in a temporary
// folder, from a saved progress record the test writes first; and a player's hands: pieces dragged to
// their homes with the pointer, buttons tapped where they are on the screen.
#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "framework/data_manager.h"
#include "framework/game_state.h"
#include "framework/play_test_support.h"
#include "framework/screen_fader.h"
#include "platform/engine/drawing/image.h"
#include "platform/engine/drawing/text.h"
#include "platform/engine/objects/log.h"
#include "platform/engine/objects/object.h"
#include "platform/engine/objects/scene.h"
#include "platform/engine/objects/time.h"
#include "platform/engine/widgets/button.h"
#include "play/complete_dialog.h"
#include "play/main_controller.h"
#include "puzzle/piece.h"
#include "puzzle/tile.h"
#include "puzzle/tile_region.h"
#include "rules/layout_strings.h"
#include "scenes/game_setup.h"
#include "scenes/play_dialogs.h"
#include "scenes/play_scene.h"
#include "scenes/scene_table.h"
#include "screens/dialog_controller.h"

namespace hexfill::test {

class PlayTest : public StoreAndEngineTest {
  protected:
    void SetUp() override {
        StoreAndEngineTest::SetUp();
        Prepare();
    }

    void Prepare() {
        runner().device().SetScreen(540, 960);
        runner().device().dataDirectory = dir().string();
    }

    // A saved record: {"selectedWorldId": w, ...}; written before the game starts.
    void SaveRecord(const nlohmann::json& record) { store().SetString("Data", record.dump()); }
    static nlohmann::json Record(int world, int level, const std::vector<std::pair<int, int>>& cleared,
                                 int hints = 0, int box = 0) {
        nlohmann::json worlds = nlohmann::json::array();
        for (auto [id, n] : cleared) worlds.push_back({{"worldId", id}, {"numberOfLevelCleared", n}});
        return {{"selectedWorldId", world},
                {"selectedLevelIndex", level},
                {"worldDatas", worlds},
                {"numberOfHint", hints},
                {"numberOfGameForRewardBox", box}};
    }
    // The record as the store holds it now.
    nlohmann::json StoredRecord() { return nlohmann::json::parse(store().GetString("Data", "{}")); }

    // Starts the game as the app does and runs until the level is open.
    void StartGame() {
        scenes::PrepareGame({});
        scenes::StartGame(runner().host(), {});
        ASSERT_TRUE(runner().StepUntil([] { return LevelOpen(); }, 600));
    }
    // Ends the run and starts another on the same store and data folder.
    void RestartGame() {
        Restart();
        Prepare();
        StartGame();
    }

    static bool LevelOpen() {
        const MainController* c = MainController::Live();
        const TileRegion* board = c ? c->tileRegion.get() : nullptr;
        const ScreenFader* fader = ScreenFader::Live();
        const engine::Image* cover = fader ? fader->image.get() : nullptr;
        return board && !board->pieces.empty() && !(cover && cover->enabled());
    }
    static MainController& controller() { return *MainController::Live(); }
    static TileRegion& board() { return *controller().tileRegion.get(); }
    static CompleteDialog& complete() { return *controller().completeDialog.get(); }
    static std::string Label(const engine::Handle<engine::Text>& t) {
        return t.get() ? t.get()->text : "<none>";
    }

    // The events of the engine's analytics record, in order.
    std::vector<std::string> Events() const {
        std::vector<std::string> names;
        std::ifstream in(dir() / "events.jsonl");
        for (std::string line; std::getline(in, line);)
            names.push_back(nlohmann::json::parse(line)["name"].get<std::string>());
        return names;
    }

    // Presses a piece, drags its anchor onto `cell` and lets go; returns once it has come to rest.
    void DragTo(Piece& piece, engine::Vec3 anchorWorld) {
        engine::Handle<Piece> p = piece.handleAs<Piece>();
        runner().PointerDown(runner().ScreenOfWorld(piece.tileCenter()->object()->position()));
        runner().Step(6);
        ASSERT_EQ(p->status, Piece::Status::Dragging);
        const engine::Vec3 target = anchorWorld - p->beginPosition - p->upDelta + p->beginTouchPosition;
        const engine::Vec2 from = runner().ScreenOfWorld(p->beginTouchPosition),
                           to = runner().ScreenOfWorld(target);
        for (int i = 1; i <= 8; ++i) {
            const float t = float(i) / 8;
            runner().PointerMove({engine::Lerp(from.x, to.x, t), engine::Lerp(from.y, to.y, t)});
            runner().Step();
        }
        runner().PointerUp(to);
        runner().StepUntil(
            [&] {
                return !p || (p->status != Piece::Status::OnTween && p->status != Piece::Status::Dragging);
            },
            240);
    }
    // Every piece the solution needs onto the cells the level lists for it, as a player would.
    void Solve() {
        const std::vector<PieceEntry> solution = ParsePieces(controller().gameLevel.pieces);
        const std::vector<engine::Handle<Piece>> pieces = board().pieces;
        for (const engine::Handle<Piece>& h : pieces) {
            Piece* p = h.get();
            const PieceEntry& entry = solution.at(size_t(p->id));
            if (entry.isRedundant) continue;
            DragTo(*p, board().SlotAt(entry.cells.front())->object()->position());
            ASSERT_EQ(h->status, Piece::Status::OnBoard);
        }
    }

    bool Shown(const engine::Handle<engine::Object>& o) {
        return o.get() && o.get()->activeInHierarchy() && !o.get()->destroyRequested();
    }
    void TapObject(const engine::Object* o) {
        ASSERT_NE(o, nullptr);
        runner().Tap(runner().ScreenPositionOf(o));
    }
    // Steps until the completion dialog's buttons are there; the game time it took.
    float WaitForButtons() {
        const float start = engine::Time::time();
        EXPECT_TRUE(runner().StepUntil([&] { return Shown(complete().buttonContainer); }, 60 * 15));
        return engine::Time::time() - start;
    }
    engine::Object* NextButton() { return complete().buttonContainer.get()->FindChild(scenes::NEXT_BUTTON); }

    static int Warnings(const std::string& containing) {
        int n = 0;
        for (const engine::LogLine& line : engine::Log::Lines())
            n += line.level != engine::LogLevel::Info && line.text.find(containing) != std::string::npos;
        return n;
    }
};

}  // namespace hexfill::test
