/*
 * Builds a playing board from a level's text, finds where a dragged piece would snap, detects a
 * full board, and places hints. Load comes first: it fills the slot list and its coordinate index,
 * and then LoadPieces puts each piece in the tray or back on its saved cells. From then on the
 * cells' hasCover flags are the shared state: CheckMatch searches the uncovered cells, ClearCovers
 * frees them, and CheckGameComplete waits until none is open before it saves, starts the fade and
 * tells the owner. The hint methods describe the live pieces to the hint rules and turn the
 * indices they return back into pieces.
 */
#include "puzzle/tile_region.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "framework/sound.h"
#include "platform/engine/image.h"
#include "platform/engine/log.h"
#include "platform/engine/object.h"
#include "platform/engine/statics.h"
#include "platform/engine/tween.h"
#include "puzzle/board_assets.h"
#include "puzzle/board_owner.h"
#include "puzzle/piece.h"
#include "puzzle/tile.h"
#include "rules/hint_rules.h"
#include "rules/layout_error.h"
#include "rules/layout_strings.h"
#include "rules/shape_rules.h"
#include "rules/snap_rules.h"

namespace hexfill {
namespace {

// A function-local static is built on first use, so no other static's start-up order matters. It
// holds a handle rather than a pointer, so a destroyed region reads as null.
engine::Handle<TileRegion>& live() {
    static engine::Resettable<engine::Handle<TileRegion>> h;
    return h.value;
}

constexpr float HINT_START_SCALE = 7;
constexpr float HINT_SHRINK_DURATION = 0.3f;
constexpr float FADE_DURATION = 0.5f;
constexpr float FADE_STAGGER = 0.03f;
constexpr float FADE_CLICK_INTERVAL = 0.1f;
const engine::Vec3 SHADOW_OFFSET{5, -5, 0};

// Tells from an object's local position alone that it lies farther than `reach` from a world point,
// without the walk up its parents that its world position costs. Objects that share a parent are
// measured against the point brought into that parent's space once. The test only ever answers
// "far" with a wide margin (rounding is a millionth of the coordinates, the slack a thousandth), and
// on an axis whose scale is zero or not finite it never does.
class FarTest {
  public:
    FarTest(engine::Vec3 world, float reach) : world_(world), reach_(reach) {}

    // The parent's origin and scale are read once and reused while consecutive objects share that
    // parent. One FarTest therefore serves one search, during which parents must not move.
    // Rotation is not read, so the answer holds for unrotated parents.
    bool SurelyFar(const engine::Object& o) {
        const engine::Object* parent = o.parent();
        if (!read_ || parent != parent_) Read(parent);
        const engine::Vec3 l = o.localPosition();
        // One axis is enough: the distance between two points is at least their difference along
        // either axis. An axis that is not usable is left out of the decision.
        return (x_.usable && std::abs(l.x - x_.local) > x_.limit) ||
               (y_.usable && std::abs(l.y - y_.local) > y_.limit);
    }

  private:
    static constexpr float SLACK = 1e-3f;

    struct Axis {
        bool usable = false;
        float local = 0;  // the world point in the parent's units
        float limit = 0;  // the reach (and the slack) in the parent's units
    };

    // Turns the world point and the reach into the parent's units. With scale 0.5, origin 100,
    // world 150 and reach 40, local is 100 and the limit is (40 + 0.25) / 0.5 = 80.5. The limit
    // divides by the absolute scale because a mirrored parent has a negative one, which would make
    // the limit negative.
    Axis MakeAxis(float scale, float origin, float world) const {
        Axis a;
        if (!std::isfinite(scale) || scale == 0 || !std::isfinite(origin) || !std::isfinite(world)) return a;
        a.local = (world - origin) / scale;
        a.limit = (reach_ + SLACK * (std::abs(world) + std::abs(origin))) / std::abs(scale);
        // A very small scale can still push either quotient to infinity, so the results are
        // checked as well as the inputs.
        a.usable = std::isfinite(a.local) && std::isfinite(a.limit);
        return a;
    }

    void Read(const engine::Object* parent) {
        read_ = true;
        parent_ = parent;
        // An object without a parent has its local position in world units, hence the zero origin
        // and the scale of one.
        const engine::Vec3 origin = parent ? parent->TransformPoint({0, 0, 0}) : engine::Vec3{0, 0, 0};
        const engine::Vec3 scale = parent ? parent->lossyScale() : engine::Vec3::One();
        x_ = MakeAxis(scale.x, origin.x, world_.x);
        y_ = MakeAxis(scale.y, origin.y, world_.y);
    }

    engine::Vec3 world_;
    float reach_;
    // Null is a valid parent, so parent_ alone cannot show that nothing has been read yet. Without
    // this flag the first object without a parent would match the initial null and skip Read.
    bool read_ = false;
    const engine::Object* parent_ = nullptr;
    Axis x_, y_;
};

}  // namespace

// Null until a region has woken and again once it is destroyed, so callers must check.
TileRegion* TileRegion::instance() {
    return live().get();
}

// The region that woke last is the one instance() returns.
void TileRegion::Awake() {
    live() = handleAs<TileRegion>();
}

BoardAssets& TileRegion::Assets() {
    BoardAssets* a = BoardAssets::instance();
    if (!a) throw std::logic_error("the board needs a BoardAssets in its scene");
    return *a;
}

engine::Object* TileRegion::Container(const engine::Handle<engine::Object>& h, const char* name) {
    engine::Object* o = h.get();
    if (!o) throw std::logic_error(std::string("the board's container ") + name + " is missing");
    return o;
}

// Null for a stone, for a coordinate outside the board and for a cell whose tile is gone.
// CheckMatch and LoadPieces rely on this to reject places a piece cannot cover.
Tile* TileRegion::SlotAt(GridCoord position) const {
    auto it = slotIndex_.find(position);
    return it == slotIndex_.end() ? nullptr : slots_[it->second].tile.get();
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
    // The prefs are shared with the owner, so what SavePrefs writes reaches the owner's object
    // too. Without any, an empty set is made, because LoadPieces and SavePrefs use the pointer
    // unchecked. Load is meant to run once for a region: slots, pieces and the board's offset add
    // up and nothing is cleared here.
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
        // A second slot for the same coordinate would take over its index entry. SlotAt could then
        // no longer reach the first tile, which would stay uncovered and keep CheckGameComplete
        // from finishing.
        if (!e.isStone && slotIndex_.count(e.coord))
            throw LayoutFormatError("positions", i, entries[i],
                                    "playable cell " + ConvertToString(e.coord) + " is listed twice");
        const engine::Vec3 local = GetLocalPosition(e.coord);
        Tile* t = MakeTile(e.isStone ? a.tile_stone : a.tile_background, cells, 1, local, e.coord);
        if (!e.isStone) {
            // The size before the push is the new slot's index: the first playable cell gets 0,
            // the next 1. Stones take no number.
            slotIndex_[e.coord] = slots_.size();
            slots_.push_back({e.coord, t->handleAs<Tile>()});
        }
        // Stones are included, so the board area encloses them as well as the playable cells.
        locals.push_back(local);
    }
    const BoardArea area = ComputeBoardArea(locals);
    regionWidth = area.regionWidth;
    regionHeight = area.regionHeight;
    engine::Object* board = object();
    board->SetSize({regionWidth, regionHeight});
    board->SetLocalPosition(board->localPosition() + area.Offset());
    // Must come after the slots are filled, because a saved piece marks the cells it covers
    // through SlotAt.
    LoadPieces(gameLevel);
}

void TileRegion::LoadPieces(const GameLevel& gameLevel) {
    BoardAssets& a = Assets();
    engine::Object* onBoard = Container(a.piecesTransform, "piecesTransform");
    engine::Object* inTray = Container(a.piecesBottomTransform, "piecesBottomTransform");
    engine::Object* traySlots = Container(a.bottomRegionBGTransform, "bottomRegionBGTransform");
    const std::vector<std::string> entries = BuildListFromString(gameLevel.pieces, '|');
    int counter = 0;
    for (const std::string& text : entries) {
        const PieceEntry e = ParsePieceEntry(text, counter);
        const PiecePrefs* saved = nullptr;
        size_t savedIndex = 0;
        // A piece's id is its place in the level's list, and a saved placement belongs to the
        // piece with the same id. If an id was saved twice, the first entry counts.
        for (size_t i = 0; i < levelPrefs->piecesPrefs.size(); ++i)
            if (levelPrefs->piecesPrefs[i].id == counter) {
                saved = &levelPrefs->piecesPrefs[i];
                savedIndex = i;
                break;
            }
        Piece* p = CreatePiece(e.cells, saved ? onBoard : inTray);
        p->isRedundant = e.isRedundant;
        pieces.push_back(p->handleAs<Piece>());
        p->id = counter++;
        p->bottomPosition = e.bottomPosition;
        p->object()->SetLocalScale(saved ? 1.f : TRAY_SCALE);
        if (!saved) {
            // The position shrinks together with the piece, so the piece lies exactly on the tray
            // cells made below with the same factor.
            p->object()->SetLocalPosition(GetLocalPosition(e.bottomPosition) * TRAY_SCALE);
        } else {
            p->status = Piece::Status::OnBoard;
            const GridCoord at = ReadBoardPosition(*levelPrefs, savedIndex);
            p->object()->SetLocalPosition(GetLocalPosition(at));
            // Positions and tiles run in the same order, one position for each tile. The loop
            // below indexes both with one counter.
            p->boardPositions = GetMatchPositions(*p, at);
            for (size_t i = 0; i < p->tiles.size(); ++i)
                if (Tile* t = p->tiles[i].get()) t->boardPosition = p->boardPositions[i];
            for (const GridCoord& c : p->boardPositions) {
                Tile* cell = SlotAt(c);
                if (!cell)
                    throw LayoutFormatError("saved placement", savedIndex, saved->boardPosition,
                                            "piece " + std::to_string(p->id) + " would cover " +
                                                ConvertToString(c) + ", which is not a playable cell");
                cell->hasCover = true;
            }
        }
        // Tray cells are also drawn for a piece that starts on the board, so its place is there if
        // it goes back.
        for (const GridCoord& q : GetMatchPositions(*p, e.bottomPosition))
            MakeTile(a.tile_background_bottom, traySlots, TRAY_SCALE, GetLocalPosition(q) * TRAY_SCALE, q);
    }
}

// Builds a piece whose origin is its first cell, so placing the object places that cell. The list
// must not be empty. The piece is not added to any list here, and callers set its scale and
// position afterwards.
Piece* TileRegion::CreatePiece(const std::vector<GridCoord>& positions, engine::Object* parent) {
    BoardAssets& a = Assets();
    Piece* p = a.pieceTemplate.Instantiate(nullptr);
    if (!p) throw std::logic_error("the board's piece template is missing");
    p->center = positions.front();
    p->object()->SetParent(parent, true);
    p->defaultPositions = positions;
    const engine::Vec3 anchor = GetLocalPosition(p->center);
    engine::Object* shadowLayer = p->shadows.get();
    for (const GridCoord& c : p->defaultPositions) {
        // Tiles are placed relative to the first cell, which itself lands on the piece's origin.
        // The grid coordinate stays the absolute one from the level.
        Tile* t = MakeTile(a.tile_normal, p->object(), 1, GetLocalPosition(c) - anchor, c);
        t->piece = p->handleAs<Piece>();
        if (shadowLayer)
            MakeTile(a.tile_shadow, shadowLayer, 1, t->object()->localPosition() + SHADOW_OFFSET, {});
        p->tiles.push_back(t->handleAs<Tile>());
    }
    // Plain coordinate differences from the first cell: (2,3) and (3,3) give (0,0) and (1,0).
    // GetMatchPositions passes the anchor's own coordinate along with them.
    for (const GridCoord& c : p->defaultPositions) p->tilePositions.push_back(c - positions.front());
    return p;
}

// Gives a world position while the tray container exists, and otherwise the scaled local position
// unchanged.
engine::Vec3 TileRegion::GetBotPosition(GridCoord bottomPosition) const {
    engine::Object* tray =
        BoardAssets::instance() ? BoardAssets::instance()->piecesBottomTransform.get() : nullptr;
    const engine::Vec3 local = GetLocalPosition(bottomPosition) * TRAY_SCALE;
    return tray ? tray->TransformPoint(local) : local;
}

std::vector<GridCoord> TileRegion::GetMatchPositions(const Piece& piece, GridCoord centerPosition) {
    const Tile* anchor = piece.tileCenter();
    return hexfill::GetMatchPositions(piece.tilePositions, anchor ? anchor->position : piece.center,
                                      centerPosition);
}

// ---- dragging ----

bool TileRegion::CheckMatch(Piece* piece) {
    // Stays null when the piece has lost its centre tile or no free cell is near enough. The old
    // highlight is still removed in that case, and the result is false.
    Tile* nearest = nullptr;
    if (Tile* anchor = piece->tileCenter()) {
        const engine::Vec3 at = anchor->object()->position();
        // Only a cell inside the snap distance matters: the nearest one beyond it snaps nothing. Cells
        // surely beyond twice that distance are passed over before their world position is taken, so
        // the cell found, and every tie, is the same as when all free cells are measured.
        FarTest far(at, 2 * Piece::SNAP_DISTANCE);
        NearestPoint search(at, Piece::SNAP_DISTANCE);
        size_t i = 0;
        for (const Slot& s : slots_) {
            const Tile* cell = s.tile.get();
            if (cell && !cell->hasCover && !far.SurelyFar(*cell->object()))
                search.Offer(i, cell->object()->position());
            // Counts skipped cells too, so that the number the search returns is an index into
            // slots_. If three covered cells come before the nearest one, it must be 3, not 0.
            ++i;
        }
        if (const std::optional<size_t> n = search.nearest()) nearest = slots_[*n].tile.get();
    }
    // Called while matches still holds the cells of the previous check; the list is emptied after
    // it.
    piece->ResetMatchColor();
    piece->matches.clear();
    if (!nearest) return false;
    // Only the nearest free cell is tried: a piece that does not fit there does not fall back.
    for (const GridCoord& q : GetMatchPositions(*piece, nearest->position)) {
        Tile* cell = SlotAt(q);
        // Cells accepted before the failing one remain in matches, so the list is a complete
        // placement only when the result is true.
        if (!cell || cell->hasCover) return false;
        piece->matches.push_back(cell->handleAs<Tile>());
    }
    piece->HighlightMatchColor();
    return true;
}

// Works from the piece's current boardPositions and leaves them in place. Call it before they are
// replaced, or the old cells stay covered.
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

void TileRegion::SavePrefs() {
    // The list is rebuilt from scratch, so a piece that has left the board loses its entry. One
    // coordinate for each piece is enough, because LoadPieces derives the other cells from it.
    levelPrefs->piecesPrefs.clear();
    for (const auto& h : pieces)
        if (const Piece* p = h.get(); p && p->status == Piece::Status::OnBoard && !p->boardPositions.empty())
            levelPrefs->piecesPrefs.push_back({p->id, ConvertToString(p->boardPositions.front())});
}

void TileRegion::CheckGameComplete() {
    // One open cell ends the check. Stones have no slot, and a slot whose tile is gone does not
    // hold completion up.
    for (const Slot& s : slots_)
        if (const Tile* cell = s.tile.get(); cell && !cell->hasCover) return;
    SavePrefs();
    const std::vector<Tile*> onBoard = GetTileOnBoard();
    std::vector<GridCoord> at;
    for (const Tile* t : onBoard) at.push_back(t->boardPosition);
    std::vector<engine::Handle<Tile>> sorted;
    // FadeOrder returns indices into the coordinate list, which runs parallel to onBoard. Handles
    // replace the raw pointers here because the fade outlasts this call and a tile may be
    // destroyed meanwhile.
    for (size_t i : FadeOrder(at)) sorted.push_back(onBoard[i]->handleAs<Tile>());
    StartRoutine(FadeTiles(sorted));
    hintPieces.clear();
    if (BoardAssets* a = BoardAssets::instance())
        if (engine::Object* hints = a->hintPiecesTransform.get())
            for (const auto& c : hints->children()) engine::Object::Destroy(c.get());
    const int numTile = int(sorted.size());
    // Called without waiting for the fade, but after SavePrefs, so the owner already finds the
    // final placement. The number counts piece tiles: pieces of 3, 4 and 5 cells give 12.
    if (auto owner = BoardOwner::Current()) owner->OnComplete(numTile);
}

// The list is taken by value so that it lives in the coroutine: the caller's vector is gone after
// the first wait. With 20 tiles the last fade starts after about 0.57 seconds, the clicks stop at
// about 0.6 and the last tile is clear at about 1.07.
engine::Routine TileRegion::FadeTiles(std::vector<engine::Handle<Tile>> fadedTiles) {
    engine::RoutineHandle clicks = StartRoutine(PlayFadeSound());
    for (auto& h : fadedTiles) {
        if (Tile* t = h.get())
            if (engine::Image* img = t->image()) img->Fade(0, FADE_DURATION).SetRealTime();
        // Waits for a destroyed tile as well, which keeps the rhythm and the total length the
        // same.
        co_await engine::Wait::Seconds(FADE_STAGGER);
    }
    // PlayFadeSound loops without end, so the clicks go on until this stop.
    StopRoutine(clicks);
}

engine::Routine TileRegion::PlayFadeSound() {
    for (;;) {
        if (Sound* s = Sound::instance()) s->Play(Sound::Others::OnBoard, 1.0f);
        co_await engine::Wait::Seconds(FADE_CLICK_INTERVAL);
    }
}

// ---- hints ----

bool TileRegion::Compare2List(const std::vector<GridCoord>& list1, const std::vector<GridCoord>& list2) {
    return hexfill::Compare2List(list1, list2);
}

std::vector<Piece*> TileRegion::HintCandidates(std::vector<HintCandidate>& out, Piece* include) const {
    // Filled in step with `out`, so an index from the hint rules names the same piece in both.
    // Inside this method the name hides the file's live() function.
    std::vector<Piece*> live;
    for (const auto& h : pieces)
        if (Piece* p = h.get()) live.push_back(p);
    if (include && std::find(live.begin(), live.end(), include) == live.end()) live.push_back(include);
    out.clear();
    out.reserve(live.size());
    for (const Piece* p : live) {
        const Tile* anchor = p->tileCenter();
        HintCandidate c;
        c.id = p->id;
        c.center = p->center;
        c.defaultPositions = p->defaultPositions;
        c.tilePositions = p->tilePositions;
        c.anchorCoord = anchor ? anchor->position : p->center;
        // Any status other than OnBoard and OnBottom counts as Moving.
        c.place = p->status == Piece::Status::OnBoard    ? HintPlace::OnBoard
                  : p->status == Piece::Status::OnBottom ? HintPlace::InTray
                                                         : HintPlace::Moving;
        if (!p->boardPositions.empty()) c.boardAnchor = p->boardPositions.front();
        c.isRedundant = p->isRedundant;
        out.push_back(c);
    }
    return live;
}

std::vector<Piece*> TileRegion::FindSamePieces(Piece* sample) const {
    std::vector<HintCandidate> candidates;
    const std::vector<Piece*> live = HintCandidates(candidates, sample);
    // The sample is added to the list if it was missing, so the search finds it. It must not be
    // null: a null is not added, and the index would lie past the end.
    const size_t index = size_t(std::find(live.begin(), live.end(), sample) - live.begin());
    std::vector<Piece*> out;
    for (size_t i : hexfill::FindSamePieces(candidates, index)) out.push_back(live[i]);
    return out;
}

void TileRegion::MakeHintPiece(const Piece& advised, const Piece& home) {
    BoardAssets& a = Assets();
    // Shape and place come from `home`, which may be a different piece than the advised one. Its
    // centre is a board coordinate, and the hint container shares the board's space.
    Piece* h = CreatePiece(home.defaultPositions, Container(a.hintPiecesTransform, "hintPiecesTransform"));
    h->object()->SetLocalScale(HINT_START_SCALE);
    h->object()->SetLocalPosition(GetLocalPosition(home.center));
    h->id = advised.id;  // the hint wears the advised piece's colour, whichever home it shows
    h->TakePictures();   // a hint made during a frame is drawn in it: it must not show unpainted
    engine::Tweens::Scale(h->object(), engine::Vec3::One(), HINT_SHRINK_DURATION)
        .SetEase(engine::Ease::OutQuad);
    hintPieces.push_back(h->handleAs<Piece>());
}

// With `create` false it answers the question and changes nothing. The piece must not be null, for
// the same reason as in FindSamePieces.
bool TileRegion::HintFor(Piece* piece, bool create) {
    std::vector<HintCandidate> candidates;
    const std::vector<Piece*> live = HintCandidates(candidates, piece);
    const size_t index = size_t(std::find(live.begin(), live.end(), piece) - live.begin());
    const std::optional<size_t> home = HintHome(candidates, index);
    if (!home) return false;
    if (create) MakeHintPiece(*piece, *live[*home]);
    return true;
}

bool TileRegion::HintPass(bool create) {
    std::vector<HintCandidate> candidates;
    const std::vector<Piece*> live = HintCandidates(candidates, nullptr);
    std::vector<int> hinted;
    // Hints carry the id of the piece they advise, so this lists the pieces that already have one
    // showing. Destroyed hints drop out.
    for (const auto& h : hintPieces)
        if (const Piece* hint = h.get()) hinted.push_back(hint->id);
    const std::optional<HintChoice> choice = ChooseHint(candidates, hinted);
    if (!choice) return false;
    // A choice can come without a home. No hint piece is made then, yet the result is still true.
    if (create && choice->home) MakeHintPiece(*live[choice->piece], *live[*choice->home]);
    return true;
}

// Asking and showing share one pass, so on an unchanged board both reach the same decision.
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
