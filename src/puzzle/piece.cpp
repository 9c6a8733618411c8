/*
 * Moves one piece between the tray and the board in answer to the pointer, with tweens for the
 * lift, the flights and the changes of size. The value of status decides which events count: a
 * press needs a resting piece, a drag or a release needs a lifted one, and the callback at the end
 * of a flight brings the piece to rest again. The release reads matches, which the press empties.
 * The piece and the board share the cells' hasCover flags, cleared on leaving and set on landing,
 * so the completion test can rely on them.
 */
#include "puzzle/piece.h"

#include <algorithm>
#include <limits>

#include "framework/common_utils.h"
#include "framework/game_state.h"
#include "framework/sound.h"
#include "platform/engine/drawing/camera.h"
#include "platform/engine/drawing/image.h"
#include "platform/engine/input/input.h"
#include "platform/engine/objects/object.h"
#include "platform/engine/objects/tween.h"
#include "puzzle/board_assets.h"
#include "puzzle/board_owner.h"
#include "puzzle/pooler.h"
#include "puzzle/tile.h"
#include "puzzle/tile_region.h"
#include "rules/hex_grid.h"

namespace hexfill {
namespace {

// The play canvas draws 100 board units to a world unit.
constexpr float BOARD_UNITS_PER_WORLD_UNIT = 100;

void PlaySound(Sound::Others type) {
    if (Sound* s = Sound::Live()) s->Play(type, 1.0f);
}

}  // namespace

// The builder makes the tiles in the order of the cells, anchor first, so the first tile is the
// anchor and sits at the piece's own origin.
Tile* Piece::tileCenter() const {
    return tiles.empty() ? nullptr : tiles.front().get();
}

GridCoord Piece::anchorCoord() const {
    const Tile* anchor = tileCenter();
    return anchor ? anchor->position : center;
}

// Without a main camera the raw screen position stands in for the world position.
engine::Vec3 Piece::PointerWorldPosition() {
    const engine::Camera* cam = engine::Camera::main();
    const engine::Vec2 screen = engine::Input::pointerPosition();
    return cam ? cam->ScreenToWorldPoint(screen) : engine::Vec3(screen);
}

void Piece::Start() {
    TakePictures();
    UpdatePiece();
}

// An id outside the sprite list leaves the tiles as they are: with 8 sprites, ids 0 to 7 get a
// picture and 8 does not. The id must therefore be set before this runs.
void Piece::TakePictures() {
    BoardAssets* assets = BoardAssets::Live();
    if (assets && id >= 0 && size_t(id) < assets->tileSprites.size())
        for (auto& t : tiles)
            if (Tile* tile = t.get())
                if (engine::Image* img = tile->image()) img->sprite = assets->tileSprites[size_t(id)];
}

void Piece::OnPointerDown(engine::PointerEventData&) {
    if ((status != Status::OnBoard && status != Status::OnBottom) || !GameState::canPlay) return;
    engine::Object* o = object();
    beginPosition = o->position();
    beginTouchPosition = PointerWorldPosition();
    // GetUpDelta reads beginTouchPosition, so the touch is recorded first. A piece lifted from the
    // board rises a sixth as far: 1.8 units become 0.3.
    upDelta = GetUpDelta();
    const bool fromBoard = status == Status::OnBoard;
    if (fromBoard) upDelta = upDelta / BOARD_LIFT_DIVISOR;
    scale_.Kill();
    scale_ = engine::Tweens::Scale(o, engine::Vec3::One(), LIFT_DURATION).SetEase(engine::Ease::OutQuad);
    liftMove_ =
        engine::Tweens::Move(o, beginPosition + upDelta, LIFT_DURATION).SetEase(engine::Ease::OutQuad);
    if (BoardAssets* assets = BoardAssets::Live())
        if (engine::Object* drag = assets->dragRegion.get()) o->SetParent(drag, true);
    // ClearCovers reads boardPositions, so it must run before they are emptied below; otherwise
    // the cells left behind would stay covered.
    if (fromBoard)
        if (TileRegion* board = TileRegion::Live()) board->ClearCovers(this);
    status = Status::Dragging;
    // With no matches left over, a tap without any drag finds no target on release and sends the
    // piece to the tray, even from the board.
    matches.clear();
    boardPositions.clear();
    UpdatePiece();
    PlaySound(Sound::Others::Select);
}

// The offset brings the centre of the lowest tile to the lift height above the finger. At scale 1,
// with the touch at y 2 and the lowest tile at y 1.5, y is 2 + 1.3 - 1.5 = 1.8, which puts that
// tile at 3.3. For three columns, x is -0.5 * 3 * 0.21 = -0.315.
engine::Vec3 Piece::GetUpDelta() const {
    float lowest = std::numeric_limits<float>::max();
    for (const auto& t : tiles)
        if (const Tile* tile = t.get()) lowest = std::min(lowest, tile->object()->position().y);
    if (tiles.empty()) lowest = object()->position().y;
    const float w = GetWidth();
    // On a board drawn larger, the piece keeps its lower edge as far above the finger as on the
    // designed one, and its shift left follows its wider columns.
    const float scale = BoardAssets::Scale();
    const float lift = LIFT_HEIGHT + (scale - 1) * HEIGHT / 2 / BOARD_UNITS_PER_WORLD_UNIT;
    return {-0.5f * w * LIFT_PER_COLUMN * scale, beginTouchPosition.y + lift - lowest, 0};
}

// Counts columns from the leftmost to the rightmost. Both ends start at 0, so column 0 counts even
// when no tile is in it: x values 1 and 2 give 3, and -1 to 2 give 4.
float Piece::GetWidth() const {
    float minX = 0, maxX = 0;
    for (const GridCoord& p : tilePositions) {
        minX = std::min(minX, p.x);
        maxX = std::max(maxX, p.x);
    }
    return maxX - minX + 1;
}

void Piece::StopLift() {
    liftMove_.Kill();
    scale_.Kill();
}

void Piece::OnDrag(engine::PointerEventData&) {
    if (status != Status::Dragging) return;
    // From the first drag on, the piece follows the finger, lifted; the lift's move would fight it.
    liftMove_.Kill();
    // Worked out from the positions at the press, not from the last drag event, so no error builds
    // up over a long drag.
    object()->SetPosition(beginPosition + upDelta + (PointerWorldPosition() - beginTouchPosition));
    if (TileRegion* board = TileRegion::Live()) board->CheckMatch(this);
}

void Piece::OnEndDrag(engine::PointerEventData&) {
    if (status != Status::Dragging) return;
    StopLift();
    engine::Object* o = object();
    engine::Handle<Piece> self = handleAs<Piece>();
    // Only a full match counts, one cell for each tile. The piece flies to the first match because
    // its own origin is the anchor tile's place.
    Tile* target = matches.size() == tiles.size() && !matches.empty() ? matches.front().get() : nullptr;
    if (target) {
        PlaySound(Sound::Others::OnBoard);
        // The flight lasts as long as the distance needs: 2 units at 10 a second take 0.2 seconds.
        // The callback holds a handle, so a piece destroyed on the way is left alone.
        engine::Tween flight = engine::Tweens::MoveAtSpeed(o, target->object()->position(), SPEED_TO_BOARD)
                                   .SetEase(engine::Ease::OutQuad)
                                   .OnComplete([self] {
                                       if (Piece* p = self.get()) p->CompleteMoveToBoard();
                                   });
        // Let go before the lift has ended (a quick flick): the piece grows the rest of the way
        // during the flight and arrives at full size, with every tile over its cell.
        scale_ =
            engine::Tweens::Scale(o, engine::Vec3::One(), flight.duration()).SetEase(engine::Ease::OutQuad);
    } else {
        scale_ = engine::Tweens::ScaleAtSpeed(o, engine::Vec3::One() * TRAY_SCALE, SHRINK_SPEED);
        const engine::Vec3 home =
            TileRegion::Live() ? TileRegion::Live()->GetBotPosition(bottomPosition) : beginPosition;
        engine::Tweens::MoveAtSpeed(o, home, SPEED_BACK_AFTER_DROP)
            .SetEase(engine::Ease::OutQuad)
            .OnComplete([self] {
                if (Piece* p = self.get()) p->CompleteMoveToBottom_EndDrag();
            });
    }
    // From here until the landing, presses, drags and replays are ignored.
    status = Status::OnTween;
    ResetMatchColor();
}

void Piece::CompleteMoveToBoard() {
    status = Status::OnBoard;
    if (BoardAssets* assets = BoardAssets::Live())
        if (engine::Object* onBoard = assets->piecesTransform.get()) object()->SetParent(onBoard, true);
    // A piece on the board is always at the board's size: its tiles sit exactly on their cells.
    scale_.Kill();
    object()->SetLocalScale(1);
    // boardPositions was emptied at the press and is filled here in the order of matches.
    // UpdateTileBoardPosition pairs it with the tiles by index, so both lists must run in the same
    // order.
    for (auto& m : matches)
        if (Tile* cell = m.get()) {
            cell->hasCover = true;
            boardPositions.push_back(cell->position);
        }
    UpdateTileBoardPosition();
    // The test reads the covers, the status and the tiles' board positions, so all of them are set
    // before it.
    if (TileRegion* board = TileRegion::Live()) board->CheckGameComplete();
    UpdatePiece();
    // Counted after the completion test, so the landing that completes the level counts too.
    CommonUtils::IncreaseNumMoves(GameState::chosenWorld, GameState::chosenLevel);
}

void Piece::CompleteMoveToBottom() {
    status = Status::OnBottom;
    if (BoardAssets* assets = BoardAssets::Live())
        if (engine::Object* tray = assets->piecesBottomTransform.get()) object()->SetParent(tray, true);
    UpdatePiece();
    FadeIn();
}

void Piece::CompleteMoveToBottom_EndDrag() {
    CompleteMoveToBottom();
    PlaySound(Sound::Others::OnBottom);
}

// Sends a resting board piece home for a replay. Without a live board it flies to where it already
// is, and still ends as a tray piece.
void Piece::MoveToBottom() {
    if (status != Status::OnBoard) return;
    StopLift();
    engine::Object* o = object();
    if (BoardAssets* assets = BoardAssets::Live())
        if (engine::Object* drag = assets->dragRegion.get()) o->SetParent(drag, true);
    TileRegion* board = TileRegion::Live();
    if (board) board->ClearCovers(this);
    scale_ = engine::Tweens::ScaleAtSpeed(o, engine::Vec3::One() * TRAY_SCALE, SHRINK_SPEED);
    engine::Handle<Piece> self = handleAs<Piece>();
    engine::Tweens::MoveAtSpeed(o, board ? board->GetBotPosition(bottomPosition) : o->position(),
                                SPEED_BACK_ON_REPLAY)
        .SetEase(engine::Ease::OutQuad)
        .OnComplete([self] {
            if (Piece* p = self.get()) p->CompleteMoveToBottom();
        });
    status = Status::OnTween;
}

// Shadows show only in the tray, so this must run after each change of status that enters or
// leaves it.
void Piece::UpdatePiece() {
    if (engine::Object* s = shadows.get()) s->SetActive(status == Status::OnBottom);
}

void Piece::UpdateTileBoardPosition() {
    for (size_t i = 0; i < tiles.size() && i < boardPositions.size(); ++i)
        if (Tile* t = tiles[i].get()) t->boardPosition = boardPositions[i];
}

void Piece::HighlightMatchColor() {
    const engine::Handle<BoardOwner> owner = BoardOwner::Current();
    BoardAssets* assets = BoardAssets::Live();
    if (!owner || !assets) return;
    engine::Object* layer = assets->highlightsTransform.get();
    // The pool is asked for once per call, not once per marker: this runs on every drag event.
    Pooler* pool = owner->pooler();
    if (!pool) return;
    for (auto& m : matches) {
        Tile* cell = m.get();
        engine::Object* marker = cell ? pool->GetPooledObject() : nullptr;
        if (!marker) continue;
        marker->SetParent(layer, false);
        marker->SetLocalScale(1);
        marker->SetPosition(cell->object()->position());
    }
}

void Piece::ResetMatchColor() {
    const engine::Handle<BoardOwner> owner = BoardOwner::Current();
    BoardAssets* assets = BoardAssets::Live();
    if (!owner || !assets) return;
    engine::Object* layer = assets->highlightsTransform.get();
    if (!layer) return;
    Pooler* pool = owner->pooler();
    if (!pool) return;
    // The active markers are gathered before the first is pushed. Inactive ones are skipped
    // because they already lie on the pool's stack: pushed again, one marker could be handed out
    // twice.
    std::vector<engine::Object*> active;
    active.reserve(layer->childCount());
    for (const auto& c : layer->children())
        if (c->activeSelf()) active.push_back(c.get());
    for (engine::Object* marker : active) pool->Push(marker);
}

// Sets full opacity at once, without a tween.
void Piece::FadeIn() {
    for (auto& t : tiles)
        if (Tile* tile = t.get())
            if (engine::Image* img = tile->image()) img->color.a = 1;
}

}  // namespace hexfill
