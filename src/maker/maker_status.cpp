#include "maker/maker_status.h"

#include <chrono>
#include <exception>
#include <thread>
#include <unordered_set>
#include <vector>

#include "maker/make_level_controller.h"
#include "maker/piece2.h"
#include "maker/tile_region2.h"
#include "platform/engine/drawing/image.h"
#include "platform/engine/objects/main_loop_wake.h"
#include "puzzle/tile.h"
#include "rules/level_check.h"

namespace hexfill {

MakerStatus::~MakerStatus() {
    StopCheck();
}

void MakerStatus::StopCheck() {
    if (!worker_.joinable()) return;
    cancel_ = true;
    worker_.join();
    cancel_ = false;
}

void MakerStatus::LateUpdate() {
    MakeLevelController* c = controller.get();
    if (!c || !c->gameLevel) return;
    // Cheap to build every frame; the check runs only when something changed.
    const GameLevel drawn{c->DrawnPositions(), c->TrayPieces()};
    std::string seen = drawn.positions + "#" + drawn.pieces + "#" + c->gameLevel->positions + "#" +
                       c->gameLevel->pieces + (c->levelFileFound() ? "#file" : "#new");
    if (seen == seen_) {
        // The answer is taken on a later frame than the one that asked, so the line always shows
        // the wait first, however quick the check.
        if (!running_.valid() || running_.wait_for(std::chrono::seconds(0)) != std::future_status::ready)
            return;
        const std::vector<std::string> problems = running_.get();
        checkLine_ = problems.empty() ? "Level check: passes" : "Level check: " + problems.front();
        if (problems.size() > 1) checkLine_ += " (+" + std::to_string(problems.size() - 1) + " more)";
        ShowLine();
        return;
    }
    seen_ = std::move(seen);

    StopCheck();
    std::promise<std::vector<std::string>> answer;
    running_ = answer.get_future();
    worker_ = std::thread([this, level = drawn, answer = std::move(answer)]() mutable {
        try {
            answer.set_value(CheckLevel(level, &cancel_));
        } catch (...) {
            answer.set_exception(std::current_exception());
        }
        // A resting maker sleeps until input; the answer must not wait for the next mouse move.
        engine::WakeMainLoop();
    });
    checkLine_ = "Level check: still checking";
    std::string line;

    std::unordered_set<GridCoord, GridCoordHash> held;
    bool anyPiece = false;
    if (const TileRegion2* board = c->tileRegion.get())
        for (const auto& h : board->pieces)
            if (const Piece2* p = h.get(); p && !p->isRedundant) {
                anyPiece = true;
                held.insert(p->defaultPositions.begin(), p->defaultPositions.end());
            }
    // While there are no pieces yet every cell is in none: marking them all would say nothing.
    flagged_ = 0;
    for (const auto& h : c->listSlots) {
        Tile* t = h.get();
        if (!t) continue;
        const bool flag = anyPiece && t->isActive && !held.contains(t->position);
        flagged_ += flag ? 1 : 0;
        if (engine::Image* img = t->image()) {
            const engine::Color rgb = flag ? flagColor : cellColor;
            img->color = {rgb.r, rgb.g, rgb.b, img->color.a};
        }
    }
    if (flagged_ > 0) line += " | " + std::to_string(flagged_) + " marked cells are in no piece";

    std::string unsaved;
    if (drawn.positions != c->gameLevel->positions) unsaved += "board";
    if (drawn.pieces != c->gameLevel->pieces) unsaved += unsaved.empty() ? "tray" : " and tray";
    if (!unsaved.empty()) line += " | " + unsaved + " not saved";
    if (!c->levelFileFound()) line += " | new level, no file yet";
    rest_ = line;
    ShowLine();
}

void MakerStatus::ShowLine() {
    text_ = checkLine_ + rest_;
    if (engine::Text* l = label.get()) l->text = text_;
}

}  // namespace hexfill
