#pragma once
// The game's hexagon looks: the board's cells and stones, the pieces, and the markers drawn over
// them. Scene data uses them by these ids; RegisterHexLooks hands their layers to the engine.
#include "platform/engine/drawing/hex_look.h"

namespace hexfill::scenes::looks {

inline constexpr engine::HexLookId CELL = 1;          // a board cell: soft face with a faint inner glow
inline constexpr engine::HexLookId UNDERLAY = 2;      // the darker rim drawn beneath every board cell
inline constexpr engine::HexLookId STONE = 3;         // a cell that is never covered: dark, bevelled, grained
inline constexpr engine::HexLookId PIECE = 4;         // a piece tile: bevelled rim, face, top light
inline constexpr engine::HexLookId SHADOW = 5;        // the soft drop shadow of a piece tile in the tray
inline constexpr engine::HexLookId TRAY_OUTLINE = 6;  // the outline of a piece's place in the tray
inline constexpr engine::HexLookId HINT = 7;          // a hint: translucent face with a bright rim
inline constexpr engine::HexLookId HIGHLIGHT = 8;     // a match marker: glowing rim over a light face

// The pictures of play and its dialogs, drawn from the same layers (each fills its image's rectangle;
// the image's colour tints the parts that take it).
inline constexpr engine::HexLookId HAND = 9;            // the tutorial's pointing glove, fingertip at the top
inline constexpr engine::HexLookId GIFT_BOX = 10;       // a wrapped box with a bow; tinted by the colour
inline constexpr engine::HexLookId GIFT_BOX_OPEN = 11;  // the same box, its lid flung up and light rising
inline constexpr engine::HexLookId BURST = 12;          // rays of light around a soft glow
inline constexpr engine::HexLookId BULB = 13;           // a hint: a lit bulb
inline constexpr engine::HexLookId SOUND_ON = 14;       // round button faces with their glyphs
inline constexpr engine::HexLookId SOUND_OFF = 15;
inline constexpr engine::HexLookId MUSIC_ON = 16;
inline constexpr engine::HexLookId MUSIC_OFF = 17;

inline constexpr engine::HexLookId ALL[] = {CELL, UNDERLAY,  STONE,     PIECE,    SHADOW,        TRAY_OUTLINE,
                                            HINT, HIGHLIGHT, HAND,      GIFT_BOX, GIFT_BOX_OPEN, BURST,
                                            BULB, SOUND_ON,  SOUND_OFF, MUSIC_ON, MUSIC_OFF};

// A piece tile in each of the sixteen piece colours: the piece look, with the colour's own mark on
// its face while the player has the colour-blind marks on (RegisterPieceLooks).
inline constexpr engine::HexLookId PIECE_OF_COLOUR = 32;  // 32 to 47, one a colour
inline constexpr int MARK_COUNT = 16;
constexpr engine::HexLookId PieceOfColour(int colour) {
    return engine::HexLookId(PIECE_OF_COLOUR + colour % MARK_COUNT);
}
// The piece look with colour's mark engraved on its face: a tone darker than the piece, over a
// lighter edge below it.
engine::HexLook MarkedPiece(int colour);

// The layers of a look (a PIECE_OF_COLOUR id gives the marked piece).
engine::HexLook Look(engine::HexLookId id);
// Registers every look with the running engine (again is harmless). Every scene of the game calls
// it before it builds anything that draws a hexagon.
void RegisterHexLooks();
// Registers the sixteen piece looks of the colours, marked or plain; what is drawn with them follows
// at once.
void RegisterPieceLooks(bool marks);

}  // namespace hexfill::scenes::looks
