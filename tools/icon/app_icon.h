#pragma once
// The game's icon, drawn with its own hexagon looks: a small board of seven cells on the game's
// background, most of them covered by two pieces, one cell still free.
#include "platform/engine/objects/backend.h"

namespace hexfill::icon {

// A square picture of size x size pixels, opaque to every edge (a phone may round or cut its corners:
// everything that matters stays within the middle four fifths).
engine::RgbaImage DrawAppIcon(int size);

}  // namespace hexfill::icon
