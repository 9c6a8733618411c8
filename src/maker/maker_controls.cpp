/*
 * Holds the maker's controls as one constant table and answers three kinds of question from it:
 * the whole table as a span, the row of a given control, and a padded help text with one line per
 * row. The table's order is the order of both the span and the help text. Nothing here presses a
 * button or reads a key.
 */
#include "maker/maker_controls.h"

#include <cstring>
#include <stdexcept>

#include "platform/engine/input/input_event.h"

namespace hexfill {
namespace {

// The key code and its printed name are separate columns, so a changed shortcut needs both edited.
// A control added to the enum needs a row here, or MakerControlOf throws for it.
constexpr MakerControlInfo CONTROLS[] = {
    {MakerControl::SaveBoard, "Save board", 'b', "B", "write the switched-on cells as the level's positions"},
    {MakerControl::SaveTray, "Save tray", 't', "T",
     "write the pieces with their tray places as the level's pieces"},
    {MakerControl::PiecesUp, "Pieces +", engine::KEY_UP, "Up", "one more piece for the random level"},
    {MakerControl::PiecesDown, "Pieces -", engine::KEY_DOWN, "Down", "one piece fewer for the random level"},
    {MakerControl::RandomLevel, "Random level", 'r', "R",
     "divide the drawn board into that many random pieces"},
    {MakerControl::NewPiece, "New piece", 'n', "N", "one piece of every switched-on cell no piece holds"},
    {MakerControl::RedundantPiece, "Redundant piece", 'e', "E",
     "an extra piece of the switched-off cells no piece holds (written with the next new piece)"},
    {MakerControl::Hint, "Hint", 'h', "H", "show where the next tray piece belongs"},
    {MakerControl::PreviousLevel, "Previous level", engine::KEY_LEFT, "Left",
     "edit the level before (unsaved work is lost)"},
    {MakerControl::NextLevel, "Next level", engine::KEY_RIGHT, "Right",
     "edit the level after (unsaved work is lost)"},
    {MakerControl::Complete, "Complete", 'o', "O", "store the level's saved placement record back"},
    {MakerControl::Screenshot, "Screenshot", 'c', "C", "save the screen with a transparent background"},
    {MakerControl::WriteFile, "Write file", 'w', "W", "write the saved level to its file under assets/"},
};

}  // namespace

// The span views static storage, so callers may keep it, and references to its rows, for the whole
// run.
std::span<const MakerControlInfo> MakerControls() {
    return CONTROLS;
}

const MakerControlInfo& MakerControlOf(MakerControl control) {
    for (const MakerControlInfo& c : CONTROLS)
        if (c.control == control) return c;
    throw std::logic_error("a maker control without a row");
}

std::string MakerShortcutsHelp() {
    std::string text;
    for (const MakerControlInfo& c : CONTROLS) {
        std::string line = "  ";
        line += c.keyName;
        // resize pads a short line and cuts a long one. After the two-space indent a key name has
        // 7 characters of room, and a label has 18, from column 9 to 27; "Redundant piece" takes
        // 15 of them.
        line.resize(9, ' ');
        line += c.label;
        line.resize(27, ' ');
        text += line + c.help + "\n";
    }
    return text;
}

}  // namespace hexfill
