#pragma once
// The level maker's controls, in the order the scene lays them out: what each button says and the
// key that presses it. The scene builds its buttons from this table and `hexfill-maker --help` lists
// it, so the two never disagree.
#include <span>
#include <string>

namespace hexfill {

enum class MakerControl {
    SaveBoard,
    SaveTray,
    PiecesUp,
    PiecesDown,
    RandomLevel,
    NewPiece,
    RedundantPiece,
    Hint,
    PreviousLevel,
    NextLevel,
    Complete,
    Screenshot,
    WriteFile,
};

struct MakerControlInfo {
    MakerControl control;
    const char* label;    // on the button
    int key;              // engine key code
    const char* keyName;  // as the button and the help show it
    const char* help;     // one line for --help
};

std::span<const MakerControlInfo> MakerControls();
const MakerControlInfo& MakerControlOf(MakerControl control);
// The keys, one line each, for --help.
std::string MakerShortcutsHelp();

}  // namespace hexfill
