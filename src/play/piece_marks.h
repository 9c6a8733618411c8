#pragma once
// The player's switch for the colour-blind marks: a small shape of its own on every cell of a piece,
// one for each of the sixteen piece colours, so that pieces stay apart for a player who cannot tell
// their hues apart. Saved at once, like the sound and music switches; on for a new player.
#include <string_view>

namespace hexfill {

class PieceMarks {
  public:
    static constexpr std::string_view KEY = "piece_marks";
    // A new player sees the marks: one who needs them cannot tell the pieces apart before finding
    // the switch, and for everyone else they are a quiet, darker tone of the piece's own colour.
    static constexpr bool DEFAULT = true;

    static bool IsEnabled();
    static void SetEnabled(bool enabled);
};

}  // namespace hexfill
