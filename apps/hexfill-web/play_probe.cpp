// What the browser tests ask the running game, as the desktop's autoplay finds it out: where each
// piece still in the tray and each piece on the board is on the page, where the finger must go to
// bring a lifted piece home (by the level's layout strings), the level's title and where its label's
// box is, the language in use, where the pause and worlds buttons are, whether the quit warning is
// shown, the moves the store holds for the level, the frames run so far, whether the store saves and
// which files its folder holds, and the screen's size and safe area. It only reads; every move is
// made by the test's own touches.
#include <emscripten.h>
#include <emscripten/html5.h>

#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <system_error>
#include <vector>

#include "framework/common_utils.h"
#include "framework/game_state.h"
#include "platform/engine/drawing/camera.h"
#include "platform/engine/drawing/graphic.h"
#include "platform/engine/drawing/text.h"
#include "platform/engine/objects/application.h"
#include "platform/engine/objects/object.h"
#include "platform/engine/objects/scene.h"
#include "platform/engine/objects/time.h"
#include "platform/i18n/localization.h"
#include "platform/store/key_value_store.h"
#include "platform/web/web_device.h"
#include "play/main_controller.h"
#include "puzzle/piece.h"
#include "puzzle/tile.h"
#include "puzzle/tile_region.h"
#include "rules/layout_strings.h"
#include "services/alert_panel.h"

namespace {

// Screen pixels (origin lower left) to the page's CSS pixels (origin top left).
nlohmann::json PageOf(engine::Vec3 world) {
    const engine::Camera* camera = engine::Camera::main();
    const engine::Vec2 screen = camera ? camera->WorldToScreenPoint(world) : world.xy();
    int w = 0, h = 0;
    emscripten_get_canvas_element_size("#canvas", &w, &h);
    const double ratio = emscripten_get_device_pixel_ratio();
    return {double(screen.x) / ratio, (double(h) - double(screen.y)) / ratio};
}

// The page rectangle {x, y, width, height} of an object's box.
nlohmann::json PageBoxOf(const engine::Object& o) {
    const engine::Rect r = o.localRect();
    const nlohmann::json a = PageOf(o.TransformPoint({r.x, r.yMax(), 0}));
    const nlohmann::json b = PageOf(o.TransformPoint({r.xMax(), r.y, 0}));
    return {a[0], a[1], double(b[0]) - double(a[0]), double(b[1]) - double(a[1])};
}

// The page position of the first object of the scene with this name.
nlohmann::json PageOfNamed(const std::string& name) {
    for (engine::Graphic* g : engine::SceneManager::FindObjectsOfType<engine::Graphic>())
        if (g->object()->name == name) return PageOf(g->object()->position());
    return nullptr;
}

}  // namespace

extern "C" EMSCRIPTEN_KEEPALIVE const char* hexfill_web_play_probe() {
    using hexfill::Piece;
    static std::string answer;
    nlohmann::json out = {{"quitWarning", hexfill::AlertPanel::isShowing()},
                          {"pieces", nlohmann::json::array()},
                          {"onBoard", nlohmann::json::array()},
                          {"frames", engine::Time::frameCount()},
                          {"language", engine::Localization::Instance().CurrentLanguage()},
                          {"pauseButton", PageOfNamed("pauseButton")},
                          {"worldsButton", PageOfNamed("worldsButton")}};
    const engine::Rect safe = engine::Screen::safeArea();
    out["screen"] = {engine::Screen::width(), engine::Screen::height()};
    out["safeArea"] = {safe.x, safe.y, safe.width, safe.height};  // pixels, origin lower left
    if (engine::KeyValueStore::HasCurrent()) {
        const engine::KeyValueStore& store = engine::KeyValueStore::Current();
        nlohmann::json files = nlohmann::json::array();
        std::error_code error;
        for (const auto& entry :
             std::filesystem::directory_iterator(engine::WebDevice::DATA_DIRECTORY, error))
            files.push_back(entry.path().filename().string());
        out["store"] = {{"saving", store.SavesToDisk()}, {"files", files}};
        out["moves"] = hexfill::CommonUtils::GetNumMoves(hexfill::GameState::chosenWorld,
                                                         hexfill::GameState::chosenLevel);
    }
    hexfill::MainController* controller = hexfill::MainController::Live();
    hexfill::TileRegion* board = controller ? controller->tileRegion.get() : nullptr;
    if (controller && board) {
        if (const engine::Text* title = controller->levelText.get()) {
            out["title"] = title->text;
            out["titleBox"] = PageBoxOf(*title->object());
        }
        const std::vector<hexfill::PieceEntry> solution = hexfill::ParsePieces(controller->gameLevel.pieces);
        for (const engine::Handle<Piece>& h : board->pieces) {
            const Piece* piece = h.get();
            if (!piece || piece->id < 0 || size_t(piece->id) >= solution.size()) continue;
            const hexfill::PieceEntry& entry = solution[size_t(piece->id)];
            if (entry.isRedundant || entry.cells.empty()) continue;
            const hexfill::Tile* home = board->SlotAt(entry.cells.front());
            const hexfill::Tile* centre = piece->tileCenter();
            if (!home || !centre) continue;
            if (piece->status == Piece::Status::Dragging) {
                // The anchor follows the finger at the offset the lift gave it.
                out["dragTo"] = PageOf(home->object()->position() - piece->beginPosition - piece->upDelta +
                                       piece->beginTouchPosition);
            } else if (piece->status == Piece::Status::OnBottom) {
                out["pieces"].push_back(PageOf(centre->object()->position()));
            } else if (piece->status == Piece::Status::OnBoard) {
                out["onBoard"].push_back(PageOf(centre->object()->position()));
            }
        }
    }
    answer = out.dump();
    return answer.c_str();
}
