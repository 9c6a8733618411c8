/*
 * Builds the maker's top grid, its tray grid and its pieces from a level's layout strings, and
 * answers drags and hint requests on them. The top board takes its level from the live controller,
 * while LoadPieces is handed one, so pieces can be rebuilt without touching the grids. Drags are
 * matched against the cells LoadBottomBoard registers, so that must run before a piece can snap.
 * Missing scene parts throw logic_error, and a position outside the top board throws
 * LayoutFormatError.
 */
#include "maker/tile_region2.h"

#include <optional>
#include <stdexcept>
#include <string>

#include "maker/make_level_controller.h"
#include "maker/piece2.h"
#include "platform/engine/drawing/image.h"
#include "platform/engine/drawing/text.h"
#include "platform/engine/objects/object.h"
#include "platform/engine/objects/statics.h"
#include "puzzle/board_assets.h"
#include "puzzle/hint_candidates.h"
#include "puzzle/piece_builder.h"
#include "puzzle/tile.h"
#include "rules/hex_grid.h"
#include "rules/hint_rules.h"
#include "rules/layout_error.h"
#include "rules/layout_strings.h"

namespace hexfill {
namespace {

// A function-local static is built on first use, so it is ready however early the first board
// wakes.
engine::Handle<TileRegion2>& live() {
    static engine::Resettable<engine::Handle<TileRegion2>> h;
    return h.value;
}

engine::Object* Container(const engine::Handle<engine::Object>& h, const char* name) {
    engine::Object* o = h.get();
    if (!o) throw std::logic_error(std::string("the maker board's container ") + name + " is missing");
    return o;
}

// The position is multiplied by the same scale as the cell, so neighbours keep touching: at scale
// 0.5 a cell that would lie at x 2 lies at x 1. Scale and position are local values, so they are
// set after the parent.
Tile* MakeCell(const engine::Template<Tile>& tmpl, engine::Object* parent, float scale, GridCoord at) {
    Tile* t = tmpl.Instantiate(nullptr);
    if (!t) throw std::logic_error("the maker board's cell template is missing");
    t->object()->SetParent(parent, true);
    t->object()->SetLocalScale(scale);
    t->object()->SetLocalPosition(GetLocalPosition(at) * scale);
    t->position = at;
    t->type = Tile::Type::Background;
    return t;
}

// The maker's piece template must make maker pieces: a board piece would take the pointer as in play.
Piece2* MakerPiece(Piece* p) {
    // The cast gives null for a null piece as well as for one of another type, so both end in the
    // throw.
    auto* maker = dynamic_cast<Piece2*>(p);
    if (!maker) throw std::logic_error("the maker's piece template makes no maker piece");
    return maker;
}

}  // namespace

TileRegion2* TileRegion2::Live() {
    return live().get();
}

void TileRegion2::Awake() {
    // With several boards, the last one to wake is the live one.
    live() = handleAs<TileRegion2>();
}

BoardAssets& TileRegion2::Assets() {
    BoardAssets* a = BoardAssets::Live();
    if (!a) throw std::logic_error("the maker board needs a BoardAssets in its scene");
    return *a;
}

// Uses the maker's own piece template, which the cast in MakerPiece relies on.
PieceBuilder TileRegion2::Builder() {
    BoardAssets& a = Assets();
    return {a, a.piece2Template};
}

void TileRegion2::LoadTopBoard() {
    // The pointer is shared, not the level copied, so board and controller see the same GameLevel.
    // With no level from either side an empty one stands in.
    if (MakeLevelController* controller = MakeLevelController::Live()) gameLevel = controller->gameLevel;
    if (!gameLevel) gameLevel = std::make_shared<GameLevel>();
    BoardAssets& a = Assets();
    engine::Object* cells = Container(a.topBoardBackgroundTileContainer, "topBoardBackgroundTileContainer");
    // size.y counts columns and size.x rows: a size of x 5 and y 8 gives columns 0 to 7 and rows 0
    // to 4, the last cell being column 7, row 4.
    for (int c = 0; c < int(size.y); ++c)
        for (int r = 0; r < int(size.x); ++r) {
            const GridCoord at{float(c), float(r)};
            Tile* t = MakeCell(a.tile_background, cells, 1, at);
            if (t->object()->childCount())
                if (auto* label = t->object()->child(0)->GetComponent<engine::Text>())
                    label->text = ConvertToString(at);
            // Each cell starts switched off; the pass over the positions below turns on the listed
            // ones, which is why the whole grid has to exist first.
            t->isActive = false;
            t->RefreshActiveState();
            slots_.Add(at, *t);
        }
    const std::vector<std::string> entries = BuildListFromString(gameLevel->positions, '|');
    // The index counts stone entries too, so an error names the entry's real place in the string.
    for (size_t i = 0; i < entries.size(); ++i) {
        const PositionEntry e = ParsePositionEntry(entries[i], i);
        if (e.isStone) continue;  // the maker draws no stones: their cells stay off
        Tile* t = SlotAt(e.coord);
        // With 8 columns, an entry in column 8 finds no slot and stops the load; cells of earlier
        // entries are already on by then.
        if (!t)
            throw LayoutFormatError(
                "positions", i, entries[i],
                "cell " + ConvertToString(e.coord) + " lies outside the maker's top board (" +
                    std::to_string(int(size.y)) + " columns, " + std::to_string(int(size.x)) + " rows)");
        t->isActive = true;
        t->RefreshActiveState();
    }
}

void TileRegion2::LoadBottomBoard() {
    BoardAssets& a = Assets();
    engine::Object* tray = Container(a.bottomRegion, "bottomRegion");
    // These cells go into bottomSlots_, apart from the top board's slots_, so the same coordinate
    // can exist in both grids.
    for (int c = 0; c < BOTTOM_COLUMNS; ++c)
        for (int r = 0; r < BOTTOM_ROWS; ++r) {
            const GridCoord at{float(c), float(r)};
            Tile* t = MakeCell(a.tile_background, tray, TRAY_SCALE, at);
            // Only the alpha changes; the template's colour stays.
            if (engine::Image* img = t->image()) img->color.a = BOTTOM_CELL_ALPHA;
            bottomSlots_.Add(at, *t);
        }
}

// Replaces the present pieces: the old objects are destroyed and the list emptied before the first
// new piece is built. If an entry fails to parse, the pieces before it remain in the list.
void TileRegion2::LoadPieces(const GameLevel& level) {
    for (auto& h : pieces)
        if (Piece2* p = h.get()) engine::Object::Destroy(p->object());
    pieces.clear();
    const PieceBuilder builder = Builder();
    engine::Object* tray = Container(Assets().bottomRegion, "bottomRegion");
    const std::vector<std::string> entries = BuildListFromString(level.pieces, '|');
    int counter = 0;
    for (const std::string& text : entries) {
        // The parser and the builder get the same number for an entry, 0 for the first, because
        // the counter goes up only once the piece is created.
        const PieceEntry e = ParsePieceEntry(text, counter);
        Piece2* p = MakerPiece(builder.CreatePiece(e, counter++, tray));
        // Piece2::HomePosition reads the first of these cells when a drop fails before the piece
        // has ever snapped.
        p->boardPositions = TileRegion::GetMatchPositions(*p, e.bottomPosition);
        pieces.push_back(p->handleAs<Piece2>());
        PieceBuilder::PutAtTrayPlace(*p);
        p->TakePictures();  // pieces remade during a frame are drawn in it: never unpainted
    }
}

bool TileRegion2::CheckMatch(Piece2* piece) {
    // Only tray cells are searched, so letting go over the top board finds no match there and the
    // piece flies back.
    return bottomSlots_.CheckMatch(*piece, BOTTOM_SNAP_DISTANCE);
}

bool TileRegion2::ShowHint() {
    // Maker pieces never lie on the top board, so a hint always shows the home of the first piece
    // still waiting in the tray without one, redundant or not.
    const HintCandidates view(HintCandidates::Live(pieces));
    const std::optional<HintChoice> choice =
        ChooseHint(view.candidates(), HintCandidates::HintedIds(hintPieces), RedundantPieces::Included);
    // False means that there was nothing to choose. A choice without a home still returns true but
    // adds no hint piece.
    if (!choice) return false;
    if (choice->home) {
        Piece* h = Builder().CreateHintPiece(view.piece(choice->piece), view.piece(*choice->home),
                                             Container(Assets().hintPiecesTransform, "hintPiecesTransform"));
        // Kept because the next call reads this list to learn which pieces already have a hint.
        hintPieces.push_back(MakerPiece(h)->handleAs<Piece2>());
    }
    return true;
}

}  // namespace hexfill
