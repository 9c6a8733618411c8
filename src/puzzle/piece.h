#pragma once
// A piece: a group of hexagon tiles that the player lifts from the tray, drags and drops on the board.
//   OnBottom --press--> Dragging --release with a full match--> OnTween --lands--> OnBoard
//   OnBoard  --press--> Dragging --release without one------> OnTween --back---> OnBottom
//   OnBoard  --replay (MoveToBottom)-----------------------> OnTween --back---> OnBottom
// Every other event is ignored: a piece in flight cannot be touched.
#include <vector>

#include "platform/engine/objects/component.h"
#include "platform/engine/objects/handle.h"
#include "platform/engine/objects/tween.h"
#include "platform/engine/values/math.h"
#include "platform/engine/widgets/pointer_events.h"
#include "rules/grid_coord.h"

namespace engine {
class Object;
}

namespace hexfill {

class Tile;

class Piece : public engine::Component {
  public:
    enum class Status { Dragging = 0, OnBoard = 1, OnBottom = 2, OnTween = 3 };

    // Snap distance, lift and flight speeds, in world units and seconds.
    static constexpr float SNAP_DISTANCE = 0.4f;
    static constexpr float LIFT_DURATION = 0.06f;
    static constexpr float LIFT_HEIGHT = 1.3f;
    static constexpr float LIFT_PER_COLUMN = 0.21f;
    static constexpr float BOARD_LIFT_DIVISOR = 6;
    static constexpr float SPEED_TO_BOARD = 10;
    static constexpr float SPEED_BACK_AFTER_DROP = 15;
    static constexpr float SPEED_BACK_ON_REPLAY = 20;
    static constexpr float SHRINK_SPEED = 4;

    int id = 0;
    GridCoord center;
    std::vector<GridCoord> defaultPositions;
    std::vector<GridCoord> boardPositions;
    std::vector<GridCoord> tilePositions;
    std::vector<engine::Handle<Tile>> matches;
    std::vector<engine::Handle<Tile>> tiles;
    GridCoord bottomPosition;
    Status status = Status::OnBottom;
    engine::Vec3 beginPosition;
    engine::Vec3 beginTouchPosition;
    bool isRedundant = false;
    engine::Handle<engine::Object> shadows;
    engine::Vec3 upDelta;

    Tile* tileCenter() const;
    // The cell the anchor tile was made for: where the piece's shape is moved from.
    GridCoord anchorCoord() const;

    // The level maker's piece handles the pointer, its flights and the match highlight its own way;
    // these are virtual so that the board's shared match search, or anyone holding it as a piece,
    // reaches the maker's versions.
    virtual void OnPointerDown(engine::PointerEventData& e);
    virtual void OnDrag(engine::PointerEventData& e);
    virtual void OnEndDrag(engine::PointerEventData& e);
    void MoveToBottom();
    virtual void CompleteMoveToBoard();
    virtual void CompleteMoveToBottom();
    void CompleteMoveToBottom_EndDrag();
    void UpdatePiece();
    void UpdateTileBoardPosition();
    virtual void ResetMatchColor();
    virtual void HighlightMatchColor();
    void FadeIn();
    engine::Vec3 GetUpDelta() const;
    float GetWidth() const;
    // Every tile takes the picture of the piece's id (done when the piece starts).
    void TakePictures();

  protected:
    void Start() override;
    // The primary pointer's screen position turned into a world position by the main camera.
    static engine::Vec3 PointerWorldPosition();

  private:
    // Stops the lift and any change of size, so a flight that starts before they end is not undone
    // by them.
    void StopLift();

    engine::Tween liftMove_;
    // The one change of size the piece makes at a time: the lift to full size, the growth during a
    // flight onto the board, or the shrink to the tray scale. Whichever starts stops the one before,
    // so a shrink that outlasts its flight home cannot pull a piece picked up again back down.
    engine::Tween scale_;
};

}  // namespace hexfill
