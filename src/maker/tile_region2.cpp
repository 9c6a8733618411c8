/*
 * Builds the maker's two grids and its pieces, and answers where a dragged piece fits and where it
 * belongs. Each grid is a list of cells with an index from coordinate to list place; the top one
 * shows the level's positions, the bottom one is the tray. LoadPieces turns the pieces string into
 * Piece2 objects on the tray, CheckMatch fills a dragged piece's matches from the bottom cells,
 * and ShowHint adds enlarged copies that shrink onto the top board. The bottom grid must be loaded
 * before anything can snap.
 */
#include "maker/tile_region2.h"

#include <algorithm>
#include <stdexcept>
#include <string>

#include "maker/make_level_controller.h"
#include "maker/piece2.h"
#include "platform/engine/image.h"
#include "platform/engine/object.h"
#include "platform/engine/statics.h"
#include "platform/engine/text.h"
#include "platform/engine/tween.h"
#include "puzzle/board_assets.h"
#include "puzzle/tile.h"
#include "rules/hex_grid.h"
#include "rules/layout_error.h"
#include "rules/layout_strings.h"
#include "rules/snap_rules.h"

namespace hexfill {
namespace {

engine::Handle<TileRegion2>& live() {
    static engine::Resettable<engine::Handle<TileRegion2>> h;
    return h.value;
}

constexpr float HINT_START_SCALE = 7;
constexpr float HINT_SHRINK_DURATION = 0.3f;

// Turns a container not set in the scene into an error that names it, instead of a null pointer
// used later.
engine::Object* Container(const engine::Handle<engine::Object>& h, const char* name) {
    engine::Object* o = h.get();
    if (!o) throw std::logic_error(std::string("the maker board's container ") + name + " is missing");
    return o;
}

Tile* MakeCell(const engine::Template<Tile>& tmpl, engine::Object* parent, float scale, GridCoord at) {
    Tile* t = tmpl.Instantiate(nullptr);
    if (!t) throw std::logic_error("the maker board's cell template is missing");
    t->object()->SetParent(parent, true);
    t->object()->SetLocalScale(scale);
    // The spacing shrinks with the cell, so neighbours keep their relative distance: at scale 0.5
    // a cell that would lie at 2 lies at 1.
    t->object()->SetLocalPosition(GetLocalPosition(at) * scale);
    t->position = at;
    t->type = Tile::Type::Background;
    return t;
}

}  // namespace

TileRegion2* TileRegion2::instance() {
    return live().get();
}

void TileRegion2::Awake() {
    live() = handleAs<TileRegion2>();
}

BoardAssets& TileRegion2::Assets() {
    BoardAssets* a = BoardAssets::instance();
    if (!a) throw std::logic_error("the maker board needs a BoardAssets in its scene");
    return *a;
}

// Null means the coordinate is outside the grid or its tile is gone.
Tile* TileRegion2::SlotAt(GridCoord position) const {
    auto it = slotIndex_.find(position);
    return it == slotIndex_.end() ? nullptr : slots_[it->second].tile.get();
}

Tile* TileRegion2::BottomSlotAt(GridCoord position) const {
    auto it = bottomIndex_.find(position);
    return it == bottomIndex_.end() ? nullptr : bottomSlots_[it->second].tile.get();
}

void TileRegion2::LoadTopBoard() {
    // Shares the controller's level rather than copying it; without a controller or a level the
    // board starts empty.
    if (MakeLevelController* controller = MakeLevelController::instance()) gameLevel = controller->gameLevel;
    if (!gameLevel) gameLevel = std::make_shared<GameLevel>();
    BoardAssets& a = Assets();
    engine::Object* cells = Container(a.topBoardBackgroundTileContainer, "topBoardBackgroundTileContainer");
    // Columns come from size.y and rows from size.x. A size of x = 7, y = 5 gives 35 cells, the
    // last at (4,6).
    for (int c = 0; c < int(size.y); ++c)
        for (int r = 0; r < int(size.x); ++r) {
            const GridCoord at{float(c), float(r)};
            Tile* t = MakeCell(a.tile_background, cells, 1, at);
            if (t->object()->childCount())
                if (auto* label = t->object()->child(0)->GetComponent<engine::Text>())
                    label->text = ConvertToString(at);
            // Every cell starts switched off; the level's entries then switch on their own, so an
            // empty positions string leaves a blank board.
            t->isActive = false;
            t->RefreshActiveState();
            // The index is taken before push_back, so it is the place the new cell is about to
            // get.
            slotIndex_[at] = slots_.size();
            slots_.push_back({at, t->handleAs<Tile>()});
        }
    const std::vector<std::string> entries = BuildListFromString(gameLevel->positions, '|');
    for (size_t i = 0; i < entries.size(); ++i) {
        const PositionEntry e = ParsePositionEntry(entries[i], i);
        if (e.isStone) continue;  // the maker draws no stones: their cells stay off
        Tile* t = SlotAt(e.coord);
        // A level larger than the grid is refused with the entry's number and text, since dropping
        // the cell would lose it at the next save.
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
    for (int c = 0; c < BOTTOM_COLUMNS; ++c)
        for (int r = 0; r < BOTTOM_ROWS; ++r) {
            const GridCoord at{float(c), float(r)};
            Tile* t = MakeCell(a.tile_background, tray, TRAY_SCALE, at);
            if (engine::Image* img = t->image()) img->color.a = BOTTOM_CELL_ALPHA;
            bottomIndex_[at] = bottomSlots_.size();
            bottomSlots_.push_back({at, t->handleAs<Tile>()});
        }
}

// Replaces the whole tray, so it can be called again after every change to the pieces string. The
// old objects are destroyed first, and pieces come out in the order of the entries.
void TileRegion2::LoadPieces(const GameLevel& level) {
    for (auto& h : pieces)
        if (Piece2* p = h.get()) engine::Object::Destroy(p->object());
    pieces.clear();
    engine::Object* tray = Container(Assets().bottomRegion, "bottomRegion");
    const std::vector<std::string> entries = BuildListFromString(level.pieces, '|');
    int counter = 0;
    for (const std::string& text : entries) {
        // The counter gives the parser the entry's number and then becomes the piece's id,
        // counting from 0.
        const PieceEntry e = ParsePieceEntry(text, counter);
        Piece2* p = CreatePiece(e.cells, tray);
        // Filled at once, so a piece that was never dragged already knows the tray cells it
        // covers.
        p->boardPositions = GetMatchPositions(*p, e.bottomPosition);
        p->isRedundant = e.isRedundant;
        pieces.push_back(p->handleAs<Piece2>());
        p->id = counter++;
        p->bottomPosition = e.bottomPosition;
        p->object()->SetLocalScale(TRAY_SCALE);
        p->object()->SetLocalPosition(GetLocalPosition(e.bottomPosition) * TRAY_SCALE);
        p->TakePictures();  // pieces remade during a frame are drawn in it: never unpainted
    }
}

// The positions must not be empty: the first one becomes the piece's centre, and the other cells
// are measured from it.
Piece2* TileRegion2::CreatePiece(const std::vector<GridCoord>& positions, engine::Object* parent) {
    BoardAssets& a = Assets();
    Piece2* p = dynamic_cast<Piece2*>(a.piece2Template.Instantiate(nullptr));
    if (!p) throw std::logic_error("the maker's piece template is missing or makes no maker piece");
    p->center = positions.front();
    p->object()->SetParent(parent, true);
    p->defaultPositions = positions;
    const engine::Vec3 anchor = GetLocalPosition(p->center);
    for (const GridCoord& c : p->defaultPositions) {
        Tile* t = a.tile_normal.Instantiate(p->object());
        if (!t) throw std::logic_error("the maker's piece cell template is missing");
        t->object()->SetLocalScale(1);
        // Placed relative to the first cell, so putting the object at a grid position puts that
        // first cell there.
        t->object()->SetLocalPosition(GetLocalPosition(c) - anchor);
        t->position = c;
        // Lets the cell hand its pointer events to this piece.
        t->piece2 = p->link();
        t->type = Tile::Type::Normal;
        p->tiles.push_back(t->handleAs<Tile>());
    }
    // Offsets from the first cell: (2,1) and (2,2) become (0,0) and (0,1).
    for (const GridCoord& c : p->defaultPositions) p->tilePositions.push_back(c - positions.front());
    return p;
}

std::vector<GridCoord> TileRegion2::GetMatchPositions(const Piece2& piece, GridCoord centerPosition) {
    const Tile* anchor = piece.tileCenter();
    // Qualified because the member function of the same name hides the free one.
    return hexfill::GetMatchPositions(piece.tilePositions, anchor ? anchor->position : piece.center,
                                      centerPosition);
}

// Looks for the uncovered bottom cell nearest to the piece's centre tile within SNAP_DISTANCE,
// then tests every cell the piece would cover from there. A false result may leave some matches
// behind: if the third cell of a four-cell piece falls off the tray, two remain, and OnEndDrag
// sees that 2 is not 4 and sends the piece home.
bool TileRegion2::CheckMatch(Piece2* piece) {
    Tile* nearest = nullptr;
    if (Tile* anchor = piece->tileCenter()) {
        NearestPoint search(anchor->object()->position(), Piece2::SNAP_DISTANCE);
        for (size_t i = 0; i < bottomSlots_.size(); ++i)
            if (const Tile* cell = bottomSlots_[i].tile.get(); cell && !cell->hasCover)
                search.Offer(i, cell->object()->position());
        if (const std::optional<size_t> n = search.nearest()) nearest = bottomSlots_[*n].tile.get();
    }
    piece->ResetMatchColor();
    piece->matches.clear();
    if (!nearest) return false;
    for (const GridCoord& q : GetMatchPositions(*piece, nearest->position)) {
        Tile* cell = BottomSlotAt(q);
        if (!cell || cell->hasCover) return false;
        piece->matches.push_back(cell->handleAs<Tile>());
    }
    piece->HighlightMatchColor();
    return true;
}

// ---- hints ----

bool TileRegion2::IsHinted(const Piece2& piece) const {
    // A hint carries the id of the piece it was shown for, so a matching id means that piece has
    // had its hint.
    for (const auto& h : hintPieces)
        if (const Piece2* hint = h.get(); hint && hint->id == piece.id) return true;
    return false;
}

// Two pieces are the same when one, moved to the other's centre, covers exactly its cells in the
// same order. The sample comes first in the result, which makes ShowHint prefer a piece's own home
// over a twin's.
std::vector<Piece2*> TileRegion2::FindSamePieces(Piece2* sample) const {
    std::vector<Piece2*> out{sample};
    for (const auto& h : pieces)
        if (Piece2* p = h.get();
            p && p != sample && GetMatchPositions(*p, sample->center) == sample->defaultPositions)
            out.push_back(p);
    return out;
}

bool TileRegion2::ShowHint() {
    // Maker pieces never lie on the top board, so the first pass finds nothing; it is kept so the
    // maker advises exactly as the play board would.
    for (const auto& h : pieces) {
        Piece2* p = h.get();
        if (!p || IsHinted(*p) || p->status != Piece2::Status::OnBoard || p->boardPositions.empty()) continue;
        bool atHome = false;
        // A piece lying on the home of any same-shaped piece counts as well placed, as the two are
        // interchangeable.
        for (const Piece2* s : FindSamePieces(p)) atHome = atHome || s->center == p->boardPositions.front();
        if (atHome) continue;
        ShowHint(p);
        return true;
    }
    // Takes the first tray piece without a hint, so repeated presses work through the tray in
    // order. With three waiting pieces the fourth press finds none and returns false.
    for (const auto& h : pieces) {
        Piece2* p = h.get();
        if (!p || IsHinted(*p) || p->status != Piece2::Status::OnBottom) continue;
        ShowHint(p);
        return true;
    }
    return false;
}

void TileRegion2::ShowHint(Piece2* piece) {
    const std::vector<Piece2*> same = FindSamePieces(piece);
    for (const Piece2* s : same) {
        // A home is taken when a same-shaped piece lies on it. If twins belong at A and B and one
        // already lies at A, the hint shows B.
        const bool filled = std::any_of(same.begin(), same.end(), [s](const Piece2* q) {
            return q->status == Piece2::Status::OnBoard && !q->boardPositions.empty() &&
                   q->boardPositions.front() == s->center;
        });
        if (filled) continue;
        Piece2* h =
            CreatePiece(s->defaultPositions, Container(Assets().hintPiecesTransform, "hintPiecesTransform"));
        h->object()->SetLocalScale(HINT_START_SCALE);
        h->object()->SetLocalPosition(GetLocalPosition(s->center));
        // The id is that of the piece asked about, even when the cells shown are a twin's, so
        // IsHinted skips the right piece next time.
        h->id = piece->id;
        h->TakePictures();
        engine::Tweens::Scale(h->object(), engine::Vec3::One(), HINT_SHRINK_DURATION)
            .SetEase(engine::Ease::OutQuad);
        // Kept apart from pieces, so a hint is neither saved by TrayPieces nor destroyed by
        // LoadPieces.
        hintPieces.push_back(h->handleAs<Piece2>());
        // One free home is enough; going on would show a hint for each twin as well.
        return;
    }
}

}  // namespace hexfill
