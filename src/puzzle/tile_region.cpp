/*
 * Builds the board and its pieces from a level's strings, then keeps track of covered cells until
 * the level is complete, and finds and draws hints. Load reads the cells first and the pieces
 * after them, since a saved placement is checked against the playable slots. Pieces then call back
 * while they are moved: covers are cleared when one leaves, matches are sought while it is
 * dragged, and completion is tested when it lands. Load adds to slots_, pieces and the board's
 * offset without resetting them, so it expects a fresh region.
 */
#include "puzzle/tile_region.h"

#include <optional>

#include "framework/sound.h"
#include "platform/engine/drawing/image.h"
#include "platform/engine/objects/log.h"
#include "platform/engine/objects/object.h"
#include "platform/engine/objects/statics.h"
#include "platform/engine/objects/tween.h"
#include "puzzle/board_assets.h"
#include "puzzle/board_owner.h"
#include "puzzle/hint_candidates.h"
#include "puzzle/piece.h"
#include "puzzle/piece_builder.h"
#include "puzzle/tile.h"
#include "rules/hint_rules.h"
#include "rules/layout_error.h"
#include "rules/layout_strings.h"
#include "rules/shape_rules.h"

namespace hexfill {
namespace {

// Held inside a function, so the handle is made on first use and does not depend on the order in
// which statics are set up.
engine::Handle<TileRegion>& live() {
    static engine::Resettable<engine::Handle<TileRegion>> h;
    return h.value;
}

constexpr float FADE_DURATION = 0.5f;
constexpr float FADE_STAGGER = 0.03f;
constexpr float FADE_CLICK_INTERVAL = 0.1f;

}  // namespace

TileRegion* TileRegion::Live() {
    return live().get();
}

// The region that woke last is the live one.
void TileRegion::Awake() {
    live() = handleAs<TileRegion>();
}

// Loading cannot go on without the assets, so this throws, where code that runs during play tests
// BoardAssets::Live() and does without.
BoardAssets& TileRegion::Assets() {
    BoardAssets* a = BoardAssets::Live();
    if (!a) throw std::logic_error("the board needs a BoardAssets in its scene");
    return *a;
}

// The builder keeps references to the assets and their template, so use it at once and do not
// store it beyond their life.
PieceBuilder TileRegion::Builder() {
    BoardAssets& a = Assets();
    return {a, a.pieceTemplate};
}

// The name serves only the error message, to tell which container is not set in the scene.
engine::Object* TileRegion::Container(const engine::Handle<engine::Object>& h, const char* name) {
    engine::Object* o = h.get();
    if (!o) throw std::logic_error(std::string("the board's container ") + name + " is missing");
    return o;
}

Tile* TileRegion::MakeTile(const engine::Template<Tile>& tmpl, engine::Object* parent, float scale,
                           engine::Vec3 local, GridCoord position) {
    Tile* t = tmpl.Instantiate(parent);
    if (!t) throw std::logic_error("a tile template of the board is missing");
    t->object()->SetLocalScale(scale);
    t->object()->SetLocalPosition(local);
    t->position = position;
    return t;
}

// ---- loading ----

void TileRegion::Load(const GameLevel& gameLevel) {
    // The owner's preferences come first. With none at all, blank ones are made: levelPrefs can
    // then be used without a null test, and every piece starts in the tray.
    if (auto owner = BoardOwner::Current()) levelPrefs = owner->levelPrefs();
    if (!levelPrefs) levelPrefs = std::make_shared<LevelPrefs>();
    BoardAssets& a = Assets();
    engine::Object* cells = Container(a.topBoardBackgroundTileContainer, "topBoardBackgroundTileContainer");
    const std::vector<std::string> entries = BuildListFromString(gameLevel.positions, '|');

    // Underlays first, so every cell of the second pass stands above all of them.
    for (size_t i = 0; i < entries.size(); ++i) {
        const PositionEntry e = ParsePositionEntry(entries[i], i);
        const engine::Vec3 local = GetLocalPosition(e.coord);
        MakeTile(e.isStone ? a.tile_stone : a.tile_background2, cells, 1, local, e.coord);
    }
    std::vector<engine::Vec3> locals;
    for (size_t i = 0; i < entries.size(); ++i) {
        const PositionEntry e = ParsePositionEntry(entries[i], i);
        // Tested before the tile is made. A coordinate must lead to one slot only, since covers
        // are set and cleared by coordinate.
        if (!e.isStone && slots_.Contains(e.coord))
            throw LayoutFormatError("positions", i, entries[i],
                                    "playable cell " + ConvertToString(e.coord) + " is listed twice");
        const engine::Vec3 local = GetLocalPosition(e.coord);
        Tile* t = MakeTile(e.isStone ? a.tile_stone : a.tile_background, cells, 1, local, e.coord);
        // Stones get no slot, so they are never waited for in the completion test. Four playable
        // cells and one stone make ten tiles over the two passes, but four slots.
        if (!e.isStone) slots_.Add(e.coord, *t);
        // Stones count towards the board's area as well.
        locals.push_back(local);
    }
    const BoardArea area = ComputeBoardArea(locals);
    regionWidth = area.regionWidth;
    regionHeight = area.regionHeight;
    engine::Object* board = object();
    board->SetSize({regionWidth, regionHeight});
    // The offset is added to the place the board already has in the scene.
    board->SetLocalPosition(board->localPosition() + area.Offset());
    LoadPieces(gameLevel);
}

void TileRegion::LoadPieces(const GameLevel& gameLevel) {
    BoardAssets& a = Assets();
    const PieceBuilder builder = Builder();
    engine::Object* onBoard = Container(a.piecesTransform, "piecesTransform");
    engine::Object* inTray = Container(a.piecesBottomTransform, "piecesBottomTransform");
    engine::Object* traySlots = Container(a.bottomRegionBGTransform, "bottomRegionBGTransform");
    const std::vector<std::string> entries = BuildListFromString(gameLevel.pieces, '|');
    // A piece's id is its index in the level's string, and saved placements are found by it: the
    // third entry has id 2. Reordering the entries of a level would give saved placements to other
    // pieces.
    int counter = 0;
    for (const std::string& text : entries) {
        const PieceEntry e = ParsePieceEntry(text, counter);
        const PiecePrefs* saved = nullptr;
        size_t savedIndex = 0;
        for (size_t i = 0; i < levelPrefs->piecesPrefs.size(); ++i)
            if (levelPrefs->piecesPrefs[i].id == counter) {
                saved = &levelPrefs->piecesPrefs[i];
                savedIndex = i;
                break;
            }
        Piece* p = builder.CreatePiece(e, counter++, saved ? onBoard : inTray);
        pieces.push_back(p->handleAs<Piece>());
        if (!saved) {
            PieceBuilder::PutAtTrayPlace(*p);
        } else {
            // The piece was attached keeping its world position, so its scale and local place are
            // set anew in the board's space.
            p->object()->SetLocalScale(1);
            p->status = Piece::Status::OnBoard;
            const GridCoord at = ReadBoardPosition(*levelPrefs, savedIndex);
            p->object()->SetLocalPosition(GetLocalPosition(at));
            // Only the anchor's cell is saved; the other cells follow from the piece's shape. The
            // loop below expects one position for each tile, in the same order.
            p->boardPositions = GetMatchPositions(*p, at);
            for (size_t i = 0; i < p->tiles.size(); ++i)
                if (Tile* t = p->tiles[i].get()) t->boardPosition = p->boardPositions[i];
            for (const GridCoord& c : p->boardPositions) {
                Tile* cell = SlotAt(c);
                // A saved placement that does not fit the level stops the load, with the piece and
                // the cell named in the message.
                if (!cell)
                    throw LayoutFormatError("saved placement", savedIndex, saved->boardPosition,
                                            "piece " + std::to_string(p->id) + " would cover " +
                                                ConvertToString(c) + ", which is not a playable cell");
                cell->hasCover = true;
            }
        }
        // Slots are drawn for pieces on the board too, so their empty tray places show where they
        // will return to.
        for (const GridCoord& q : GetMatchPositions(*p, e.bottomPosition))
            MakeTile(a.tile_background_bottom, traySlots, TRAY_SCALE, GetLocalPosition(q) * TRAY_SCALE, q);
    }
}

Piece* TileRegion::CreatePiece(const std::vector<GridCoord>& positions, engine::Object* parent) {
    return Builder().CreatePiece(positions, parent);
}

// Gives the world position of a tray place. The local point is the same product that
// PutAtTrayPlace uses, so a piece flying home lands exactly where loading would have put it.
// Without a tray the local point is returned unconverted.
engine::Vec3 TileRegion::GetBotPosition(GridCoord bottomPosition) const {
    engine::Object* tray = BoardAssets::Live() ? BoardAssets::Live()->piecesBottomTransform.get() : nullptr;
    const engine::Vec3 local = GetLocalPosition(bottomPosition) * TRAY_SCALE;
    return tray ? tray->TransformPoint(local) : local;
}

std::vector<GridCoord> TileRegion::GetMatchPositions(const Piece& piece, GridCoord centerPosition) {
    return hexfill::GetMatchPositions(piece.tilePositions, piece.anchorCoord(), centerPosition);
}

// ---- dragging ----

bool TileRegion::CheckMatch(Piece* piece) {
    return slots_.CheckMatch(*piece, Piece::SNAP_DISTANCE * BoardAssets::Scale());
}

// Call this only for a piece that is leaving the board, while it still has its boardPositions.
// After a replay the old positions remain until the next press, and clearing by them could uncover
// cells that another piece has taken since.
void TileRegion::ClearCovers(Piece* piece) {
    for (const GridCoord& c : piece->boardPositions)
        if (Tile* cell = SlotAt(c)) cell->hasCover = false;
}

// ---- completion ----

std::vector<Tile*> TileRegion::GetTileOnBoard() const {
    std::vector<Tile*> out;
    for (const auto& h : pieces)
        if (const Piece* p = h.get(); p && p->status == Piece::Status::OnBoard)
            for (const auto& t : p->tiles)
                if (Tile* tile = t.get()) out.push_back(tile);
    return out;
}

// Writes what LoadPieces reads back: the id and the anchor's cell, which is the first board
// position. Pieces in the tray or in flight get no entry, and an entry's absence means the tray.
void TileRegion::SavePrefs() {
    levelPrefs->piecesPrefs.clear();
    for (const auto& h : pieces)
        if (const Piece* p = h.get(); p && p->status == Piece::Status::OnBoard && !p->boardPositions.empty())
            levelPrefs->piecesPrefs.push_back({p->id, ConvertToString(p->boardPositions.front())});
}

// One uncovered cell ends the test. A slot whose tile is gone does not hold completion back.
void TileRegion::CheckGameComplete() {
    for (const Slot& s : slots_.cells())
        if (const Tile* cell = s.tile.get(); cell && !cell->hasCover) return;
    SavePrefs();
    const std::vector<Tile*> onBoard = GetTileOnBoard();
    std::vector<GridCoord> at;
    // This list runs parallel to onBoard, so the indices that FadeOrder returns for the
    // coordinates pick the matching tiles.
    for (const Tile* t : onBoard) at.push_back(t->boardPosition);
    std::vector<engine::Handle<Tile>> sorted;
    for (size_t i : FadeOrder(at)) sorted.push_back(onBoard[i]->handleAs<Tile>());
    StartRoutine(FadeTiles(sorted));
    hintPieces.clear();
    if (BoardAssets* a = BoardAssets::Live())
        if (engine::Object* hints = a->hintPiecesTransform.get())
            for (const auto& c : hints->children()) engine::Object::Destroy(c.get());
    const int numTile = int(sorted.size());
    // The owner is told at once, while the tiles are still fading.
    if (auto owner = BoardOwner::Current()) owner->OnComplete(numTile);
}

// Takes the list by value because the routine goes on after CheckGameComplete has returned and its
// own list is gone. With 20 tiles the fades start 0.03 seconds apart, the last at about 0.57, and
// it ends near 1.07; the clicks stop at about 0.6.
engine::Routine TileRegion::FadeTiles(std::vector<engine::Handle<Tile>> fadedTiles) {
    engine::RoutineHandle clicks = StartRoutine(PlayFadeSound());
    for (auto& h : fadedTiles) {
        if (Tile* t = h.get())
            if (engine::Image* img = t->image()) img->Fade(0, FADE_DURATION).SetRealTime();
        co_await engine::Wait::Seconds(FADE_STAGGER);
    }
    // The clicks loop without end, so they must be stopped here.
    StopRoutine(clicks);
}

// Plays before it waits, so the first click comes with the first tile. The wait hands control back
// to the engine; without it the loop would never return.
engine::Routine TileRegion::PlayFadeSound() {
    for (;;) {
        if (Sound* s = Sound::Live()) s->Play(Sound::Others::OnBoard, 1.0f);
        co_await engine::Wait::Seconds(FADE_CLICK_INTERVAL);
    }
}

// ---- hints ----

bool TileRegion::Compare2List(const std::vector<GridCoord>& list1, const std::vector<GridCoord>& list2) {
    return hexfill::Compare2List(list1, list2);
}

std::vector<Piece*> TileRegion::FindSamePieces(Piece* sample) const {
    return HintCandidates(HintCandidates::Live(pieces), sample).FindSamePieces(sample);
}

// The new hint is remembered in hintPieces, from which HintPass takes the ids that already have a
// hint. It carries the advised piece's id, not that of the home.
void TileRegion::MakeHintPiece(const Piece& advised, const Piece& home) {
    Piece* h = Builder().CreateHintPiece(advised, home,
                                         Container(Assets().hintPiecesTransform, "hintPiecesTransform"));
    hintPieces.push_back(h->handleAs<Piece>());
}

// Answers for one given piece. The rules work on indices into the view, so the piece is turned
// into an index and the home found is turned back into a piece. With create false nothing on the
// board changes.
bool TileRegion::HintFor(Piece* piece, bool create) {
    const HintCandidates view(HintCandidates::Live(pieces), piece);
    const std::optional<size_t> home = HintHome(view.candidates(), view.IndexOf(piece));
    if (!home) return false;
    if (create) MakeHintPiece(*piece, view.piece(*home));
    return true;
}

// Lets the rules choose the piece, given the ids already hinted and with redundant pieces skipped.
bool TileRegion::HintPass(bool create) {
    const HintCandidates view(HintCandidates::Live(pieces));
    const std::optional<HintChoice> choice =
        ChooseHint(view.candidates(), HintCandidates::HintedIds(hintPieces), RedundantPieces::Skipped);
    if (!choice) return false;
    // A choice can come without a home; nothing is drawn then, but the answer is still true.
    if (create && choice->home) MakeHintPiece(view.piece(choice->piece), view.piece(*choice->home));
    return true;
}

// Asking and showing run the same search, so for an unchanged board the two agree.
bool TileRegion::CanShowHint() {
    return HintPass(false);
}
bool TileRegion::ShowHint() {
    return HintPass(true);
}
bool TileRegion::CanShowHint(Piece* piece) {
    return HintFor(piece, false);
}
bool TileRegion::ShowHint(Piece* piece) {
    return HintFor(piece, true);
}

}  // namespace hexfill
